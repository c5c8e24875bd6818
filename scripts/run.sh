#!/usr/bin/env bash
# Builds the application (RelWithDebInfo: optimized, with debug information, in build/release) and
# runs it, by default against the stand-in servers inside the program. Extra arguments go to the
# application. QMX_JOBS sets the number of compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

# Qt aborts without a display; say so before a build that would end that way.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open.
Run it without a window:          QT_QPA_PLATFORM=offscreen scripts/run.sh
or on a virtual X display:        xvfb-run -a scripts/run.sh   (Debian package xvfb)
MSG
  exit 1
fi

BUILD=$(bash scripts/build-program.sh | tail -n 1)
# Against the stand-in servers inside the program unless QMX_STANDIN=0 (then the configured servers).
if [ "${QMX_STANDIN:-1}" != 0 ]; then set -- --standin "$@"; fi
exec "$BUILD/app/QMXquillmarsh" "$@"
