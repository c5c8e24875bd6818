#!/usr/bin/env bash
# Compiles sources and headers on their own, outside any batch, to catch a file that builds only
# because a file before it in its batch included what it needs.
#
#   scripts/check-standalone.sh [REV]   the .cpp and .h files changed since REV (default: the last
#                                       commit of origin/main, or HEAD without a remote), and the
#                                       files not yet committed
#   scripts/check-standalone.sh --all   every source and header of the project
#
# Each source is compiled (syntax only) with its flags from the compile_commands.json of a file-by-
# file configuration (QMX_UNITY=0, tests and benchmarks on) kept in build/standalone. Each header is
# compiled as a translation unit holding only `#include "that/header.h"`, with the flags of its own
# source, else of a source that includes it (directly or through other headers), else of a source
# of its folder. Exits non-zero naming every file that does not compile; the compiler's messages for
# it are in build/standalone/check/<file>.log. QMX_JOBS sets the parallel compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
BUILD=build/standalone
JOBS=${QMX_JOBS:-$(nproc)}

mode=changed
rev=""
case "${1:-}" in
  --all) mode=all ;;
  -h|--help) sed -n '2,/^set /p' "$0" | grep -v '^set ' | sed 's/^# \{0,1\}//'; exit 0 ;;
  "") rev=$(git rev-parse -q --verify origin/main 2>/dev/null || git rev-parse HEAD) ;;
  *) rev=$1 ;;
esac

command -v python3 >/dev/null || bash scripts/deps.sh python3

# The configuration is made once; a source or header added later is picked up by re-running
# CMake (its globs are CONFIGURE_DEPENDS), which `cmake -S -B` does cheaply.
if [ ! -f "$BUILD/build.ninja" ]; then bash scripts/deps.sh; fi
mkdir -p "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMX_UNITY=OFF -DQMX_TESTS=ON \
  -DQMX_BENCH=ON >"$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log" >&2; exit 2; }

if [ "$mode" = all ]; then
  files=$(git ls-files -- '*.cpp' '*.h')
else
  files=$( { git diff --name-only --diff-filter=d "$rev" -- '*.cpp' '*.h'; \
             git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
fi
if [ -z "$files" ]; then
  echo "check-standalone: no source or header changed since ${rev:0:12}"
  exit 0
fi

# moc's output (the "Name.moc" that some tests include) without building the libraries first.
mocs=$(ninja -C "$BUILD" -t targets all | sed -n 's/^\(.*\.moc\): .*/\1/p')
if [ -n "$mocs" ]; then
  # shellcheck disable=SC2086
  ninja -C "$BUILD" -j "$JOBS" $mocs >"$BUILD/moc.log" 2>&1 || { tail -20 "$BUILD/moc.log" >&2; exit 2; }
fi

printf '%s\n' "$files" | python3 scripts/check_standalone.py "$top" "$BUILD" "$JOBS"
