#!/usr/bin/env bash
# Collects every interface text of the C++ and QML sources into the Chinese catalogue,
# keeping the translations already made. Run it after adding or changing a text, then
# fill in the new <translation> entries.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/lib/qt6/bin/lupdate -locations none -no-obsolete -extensions cpp,h,qml src -ts translations/pelumbra_zh_CN.ts
