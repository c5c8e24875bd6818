#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${QMX_TEST_BUILD:-build/test}
JOBS=${QMX_JOBS:-$(nproc)}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths under the project are hashed relative to it and the build folder is left out of the hash,
# so a clone in another folder (CI builds a fresh one) hits what an earlier build stored.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=1
# rcc stamps each resource with its file's time of change, which a fresh clone sets anew: without a
# fixed stamp the compiled resources never hit the cache.
export QT_RCC_SOURCE_DATE_OVERRIDE=${QT_RCC_SOURCE_DATE_OVERRIDE:-1}

# The compiler cache's hit and miss counts, to tell how much of this build it saved.
cache_counts() {
  command -v ccache >/dev/null || { echo "0 0"; return; }
  ccache --print-stats 2>/dev/null | awk '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
    $1 == "cache_miss" { m += $2 }
    END { print h + 0, m + 0 }'
}
read -r hits0 misses0 < <(cache_counts)

start=$(date +%s)
# Unity batches make the cold build about twice as fast; QMX_UNITY=0 builds file by file.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQMX_SANITIZE=ON -DQMX_TESTS=ON \
  -DQMX_UNITY="${QMX_UNITY:-ON}" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
built=$(date +%s)
read -r hits1 misses1 < <(cache_counts)
hits=$((hits1 - hits0)) misses=$((misses1 - misses0))
if (( hits + misses > 0 )); then
  cache_line="compiler cache: $hits hits, $misses misses ($(( 100 * hits / (hits + misses) )) % hits)"
else
  cache_line="compiler cache: nothing compiled"
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
rc=0
# Each test program runs as a few shards, each one process (see qmx_add_test in cmake/Qmx.cmake).
# A shard that fails ends with the reason (cmake/run-test-shard.sh). The leak checker's tracer
# crashing at a program's exit ("Tracer caught signal 11") when every case passed is the one failure
# after which a shard runs again, at most three times, saying so; any other failure stands.
# A shard spends about half its time waiting (animations, timers, the stand-in's answers), so half
# as many again as there are cores run at once. On one or two cores the waits leave more of them
# idle: there twice as many and one more run (on two cores five shards took 15.5 minutes where three
# took 20.7).
if (( JOBS <= 2 )); then default_test_jobs=$(( 2 * JOBS + 1 )); else default_test_jobs=$(( JOBS + (JOBS + 1) / 2 )); fi
TEST_JOBS=${QMX_TEST_JOBS:-$default_test_jobs}
(cd "$BUILD" && ctest -j "$TEST_JOBS" --output-on-failure --timeout 300) || rc=$?
done_at=$(date +%s)
if (( rc != 0 )); then
  # Every failing shard and why, gathered from the shards' own reports; a shard that left no report
  # (CTest ended it, or it never started) is named from CTest's list of failures.
  echo "failing shards:"
  reported=""
  if [ -f "$BUILD/Testing/Temporary/LastTest.log" ]; then
    reported=$(grep -hE '^failed shard: ' "$BUILD/Testing/Temporary/LastTest.log" | sort -u)
    [ -n "$reported" ] && echo "$reported" | sed 's/^failed shard: /  /'
  fi
  if [ -f "$BUILD/Testing/Temporary/LastTestsFailed.log" ]; then
    while IFS=: read -r _ name; do
      program=${name%.*} index=${name##*.}
      echo "$reported" | grep -q "^failed shard: $program shard $index/" ||
        echo "  $name: failed without a report of its own (ended by CTest's time limit, or did not start)"
    done < "$BUILD/Testing/Temporary/LastTestsFailed.log"
  fi
fi
echo "build: $((built - start)) s, tests: $((done_at - built)) s, $cache_line"
exit $rc
