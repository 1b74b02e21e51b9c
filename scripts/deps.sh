# Sourced by the scripts: installs the Debian packages the build needs, when missing.
DRAVO_PACKAGES=(cmake ninja-build g++ clang libgtest-dev libgmock-dev libbenchmark-dev locales qt6-base-dev xvfb xauth fonts-dejavu-core python3-ezdxf libxlsxwriter-dev libzip-dev libpugixml-dev pkg-config python3-openpyxl poppler-utils python3-xlrd adwaita-icon-theme qt6-translations-l10n)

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
  # The tests prove that numbers ignore the user's locale under a German one.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}
