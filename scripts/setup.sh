#!/usr/bin/env bash
# Installs the Debian packages Pelumbra needs to build, run and test, but only those missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
  qt6-base-dev qt6-declarative-dev qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qttest qml6-module-qt-labs-platform xvfb at-spi2-core python3-pyatspi
  libcurl4-openssl-dev zlib1g-dev libglib2.0-dev libcpp-httplib-dev
  ccache nginx dbus xdg-utils desktop-file-utils fonts-material-design-icons-iconfont fonts-noto-cjk
  microsocks openssl qtkeychain-qt6-dev clang-format
  chromium chromium-driver python3-selenium firefox-esr
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends -o Acquire::Retries=3 "${missing[@]}"
fi
