# Sourced by the scripts: installs the Debian packages the build needs, when missing.
DRAVO_PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev)

dravo_install_deps() {
  local missing=()
  for p in "${DRAVO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
