#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need.
# Only what is missing is installed; a machine that has everything pays one dpkg query.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-multimedia-dev qt6-svg-dev
  qt6-httpserver-dev qt6-websockets-dev qtkeychain-qt6-dev libqt6svgwidgets6 libgl-dev
  qt6-l10n-tools
  libyajl-dev libminizip-dev zlib1g-dev libmp3lame-dev libopencore-amrnb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk
)
# Helpful but optional: a compiler cache.
OPTIONAL=(ccache)

missing=()
for p in "${PACKAGES[@]}" "$@"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  for p in "${OPTIONAL[@]}"; do
    $SUDO apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 || true
  done
fi
