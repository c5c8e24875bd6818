#!/usr/bin/env bash
# Builds the program as the user runs it (RelWithDebInfo, the batched layout) in $QMX_RUN_BUILD
# (default build/release), installing what is missing first; prints the build folder on its last
# line. Used by run.sh and gallery.sh. QMX_JOBS sets the compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh >&2
BUILD=${QMX_RUN_BUILD:-build/release}
JOBS=${QMX_JOBS:-$(nproc)}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_TESTS=OFF \
  -DQMX_UNITY="${QMX_UNITY:-ON}" >/dev/null
cmake --build "$BUILD" -j "$JOBS" >&2
echo "$BUILD"
