#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and
# runs every one of them for the given time, a few at once, then prints the executions per target.
#
#   scripts/fuzz.sh [seconds-per-target] [target ...]     (default 60 s, every target)
#
# QMX_FUZZ_JOBS targets run at once (default 3). What a run finds lands in build/fuzz/artifacts/,
# the corpus it grows in build/fuzz/corpus/<target>/ (the committed seeds stay in fuzz/corpus/).
# Reproduce a finding with: build/fuzz/fuzz/fuzz_<target> build/fuzz/artifacts/<target>-crash-...
# Not part of the CI run: clang and the libFuzzer runtime are installed here, not by deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
SECONDS_PER_TARGET=${1:-60}
shift || true
JOBS=${QMX_FUZZ_JOBS:-3}
BUILD=${QMX_FUZZ_BUILD:-build/fuzz}

bash scripts/deps.sh
# The fuzzing toolchain: Debian's clang with its sanitizer and libFuzzer runtimes, and the
# symbolizer for readable reports.
need=()
for p in clang-14 libclang-rt-14-dev llvm-14; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "fuzz: installing ${need[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQMX_FUZZ=ON -DQMX_TESTS=OFF -DQMX_UNITY="${QMX_UNITY:-ON}" >/dev/null
cmake --build "$BUILD" -j "${QMX_JOBS:-$(nproc)}" --target qmx_fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || command -v llvm-symbolizer || true)}
LOGS="$BUILD/logs"
mkdir -p "$LOGS" "$BUILD/artifacts"

run_one() {
  local t=$1
  mkdir -p "$BUILD/corpus/$t"
  # -timeout: an input that takes longer is reported as a hang.
  "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_PER_TARGET" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/artifacts/$t-" \
    "$BUILD/corpus/$t" "fuzz/corpus/$t" >"$LOGS/$t.log" 2>&1
}

echo "fuzz: ${#targets[@]} targets, ${SECONDS_PER_TARGET} s each, $JOBS at once"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
  ( set +e; run_one "$t"; echo $? >"$LOGS/$t.rc" ) &
done
wait

failed=0
printf '%-16s %14s %10s %8s  %s\n' target executions "exec/s" corpus result
for t in "${targets[@]}"; do
  log="$LOGS/$t.log"
  execs=$(awk '/^stat::number_of_executed_units:/ {v=$2} END {print v}' "$log")
  speed=$(awk '/^stat::average_exec_per_sec:/ {v=$2} END {print v}' "$log")
  corpus=$(find "$BUILD/corpus/$t" -type f | wc -l)
  code=$(cat "$LOGS/$t.rc" 2>/dev/null || echo 1)
  if [ "$code" = 0 ]; then
    result=ok
  else
    failed=1
    result="FAILED ($(grep -m1 -oE 'ERROR: [A-Za-z]+: [^ ]+|runtime error: .*|deadly signal|timeout' "$log" || echo "exit $code"); see $log)"
  fi
  printf '%-16s %14s %10s %8s  %s\n' "$t" "${execs:-?}" "${speed:-?}" "$corpus" "$result"
done
exit $failed
