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
  fonts-noto-cjk fonts-noto-color-emoji
)
# Helpful but optional: a compiler cache and a faster linker (the build uses them when present).
OPTIONAL=(ccache lld)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }
missing=()
for p in "${PACKAGES[@]}" "$@"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${OPTIONAL[@]}"; do
  installed "$p" || missing_optional+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || [ ${#missing_optional[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq || true
  if [ ${#missing[@]} -gt 0 ]; then
    echo "deps: installing ${missing[*]}"
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  for p in "${missing_optional[@]}"; do
    $SUDO apt-get install -y -qq --no-install-recommends "$p" >/dev/null 2>&1 \
      || echo "deps: optional $p not installed (the build goes on without it)"
  done
fi
