#!/usr/bin/env bash
# Takes screenshots of the main window with the sample job open, under a
# virtual X server: build/screenshot.png (the pieces sheet) and
# build/screenshot-patrones.png (the patterns sheet of the calculated job), and
# build/screenshot-editor.png (the shape editor with a shape selected), and
# build/screenshot-opciones.png (the options dialog). Uses a throw-away
# configuration folder so the user's settings stay untouched. Not for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
dravo_install_deps

BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target dravo dravo_muestra
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BUILD/bin/dravo_muestra" "$TMP/muestra.vix" --optimizar
captura() { # OUT SHEET
  rm -f "$1"
  XDG_CONFIG_HOME="$TMP/config" XDG_DATA_HOME="$TMP/data" DRAVO_CAPTURA="$1" DRAVO_CAPTURA_HOJA="$2" \
    QT_QPA_PLATFORM=xcb timeout 60 xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/dravo" "$TMP/muestra.vix"
  test -s "$1"
  echo "Screenshot: $1"
}
captura "$PWD/build/screenshot.png" 0
captura "$PWD/build/screenshot-patrones.png" 5
# The shape editor with a shape selected, drawn by its own test.
cmake -S . -B "$BUILD" -DDRAVO_TESTS=ON >/dev/null
cmake --build "$BUILD" --parallel "$(nproc)" --target test_app_EditorFormaTest
rm -f build/screenshot-editor.png
XDG_CONFIG_HOME="$TMP/config" DRAVO_CAPTURA_EDITOR="$PWD/build/screenshot-editor.png" QT_QPA_PLATFORM=xcb \
  timeout 60 xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/test_app_EditorFormaTest" pictureOfASelectedShape
test -s build/screenshot-editor.png
echo "Screenshot: $PWD/build/screenshot-editor.png"
# The options dialog on its technology page, drawn by its own test.
cmake --build "$BUILD" --parallel "$(nproc)" --target test_app_OpcionesTest
rm -f build/screenshot-opciones.png
XDG_CONFIG_HOME="$TMP/config" DRAVO_CAPTURA_OPCIONES="$PWD/build/screenshot-opciones.png" QT_QPA_PLATFORM=xcb \
  timeout 60 xvfb-run -a -s "-screen 0 1280x900x24" "$BUILD/bin/test_app_OpcionesTest" pageListShowsEveryNameWhole
test -s build/screenshot-opciones.png
echo "Screenshot: $PWD/build/screenshot-opciones.png"
