#!/usr/bin/env bash
# Runs one shard of a GoogleTest program for CTest and, when it fails, ends its output with one
# line that says why ("failed shard: ..."), the cases that failed, and the case that was running
# when the program crashed or ran out of time.
#
#   run-test-shard.sh <seconds> <program> [arguments...]
#
# The shard is chosen by GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX (set by CTest). The time limit
# is applied here, a little before CTest's own, so that the report can still be written.
set -uo pipefail
limit=$1
shift
log=$(mktemp "${TMPDIR:-/tmp}/qmx-shard-XXXXXX")
trap 'rm -f "$log"' EXIT
shard="$(basename "$1") shard ${GTEST_SHARD_INDEX:-0}/${GTEST_TOTAL_SHARDS:-1}"

run_shard() {
  timeout --kill-after=10 "$limit" "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
}

# A sanitizer's own report: memory errors, leaks, undefined behaviour.
sanitizer_report() {
  grep -m1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer): [A-Za-z-]+( [A-Za-z-]+)*|runtime error: .{0,80}' "$log"
}

# True when every case ran and passed and the one failure is the leak checker's tracer crashing
# at the program's exit, with no report of its own.
only_the_tracer() {
  grep -q "Tracer caught signal" "$log" &&
    grep -qE '^\[  PASSED  \] [0-9]+ tests?\.' "$log" &&
    ! grep -qE '^\[  FAILED  \]' "$log" &&
    [ -z "$(sanitizer_report)" ] &&
    (( rc != 124 && rc != 137 ))
}

run_shard "$@"
# The leak checker's tracer, which stops every thread at exit, can crash when a thread is still
# ending then or when it is given a wrong range of a thread's memory to read. The programs end
# their threads before main() returns and keep the checker from recording the ranges it guesses
# wrong (platform/ThreadsAtEnd.h), so this should not happen; where it still does, a shard whose
# every case passed runs again, at most three times. Any other failure stands at once.
tries=0
while (( rc != 0 && tries < 3 )) && only_the_tracer; do
  tries=$((tries + 1))
  echo "==== $shard: every case passed, but the leak checker's tracer crashed at exit (Tracer caught signal);" \
    "running the shard again ($tries of 3)"
  run_shard "$@"
done

if (( rc != 0 )); then
  echo
  echo "==== $shard: exit status $rc"
  # A case whose start is logged without its end crashed the program or was running out of time.
  cases=$(awk '
    /^\[ RUN      \] / { running = $4 }
    /^\[       OK \] / || /^\[  FAILED  \] / || /^\[  SKIPPED \] / { name = $4; sub(/,$/, "", name); if (name == running) running = "" }
    /^\[  FAILED  \] [^ ]+(,| \()/ { name = $4; sub(/,$/, "", name); failed[name] = 1 }
    END {
      for (name in failed) print "failed case: " name
      if (running != "") print "unfinished case (crashed or timed out): " running
    }' "$log" | sort)
  [ -n "$cases" ] && echo "$cases"
  # Why, in one line, for the summary at the end of scripts/test.sh.
  failed=$(echo "$cases" | grep -c '^failed case' || true)
  unfinished=$(echo "$cases" | sed -n 's/^unfinished case (crashed or timed out): //p')
  report=$(sanitizer_report)
  if (( rc == 124 || rc == 137 )); then
    why="ran out of its ${limit} s${unfinished:+ in $unfinished}"
  elif (( failed > 0 )); then
    why="$failed failed case(s): $(echo "$cases" | sed -n 's/^failed case: //p' | paste -sd ' ')"
    [ -n "$report" ] && why="$why; $report"
  elif [ -n "$report" ]; then
    why="sanitizer report: $report${unfinished:+ (in $unfinished)}"
  elif grep -q "Tracer caught signal" "$log"; then
    why="every case passed, but the leak checker's tracer crashed at exit $((tries + 1)) times"
  elif [ -n "$unfinished" ]; then
    why="crashed in $unfinished (exit status $rc)"
  elif ! grep -qE '^\[==========\] [0-9]+ tests? from .* ran\.' "$log"; then
    why="ended before its cases were all run (exit status $rc)"
  else
    why="every case passed, the program then failed at exit (exit status $rc): $(grep -vE '^\[|^$' "$log" | tail -n 1 | cut -c1-120)"
  fi
  echo "failed shard: $shard: $why"
  (( rc == 124 || rc == 137 )) && echo "the shard ran out of its ${limit} s"
fi
exit "$rc"
