#!/usr/bin/env bash
# Builds the application (release) and runs it, by default against the stand-in servers inside the
# program. Extra arguments go to the application.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${QMX_RUN_BUILD:-build/release}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
# Against the stand-in servers inside the program unless QMX_STANDIN=0 (then the configured servers).
if [ "${QMX_STANDIN:-1}" != 0 ]; then set -- --standin "$@"; fi
exec "$BUILD/app/QMXquillmarsh" "$@"
