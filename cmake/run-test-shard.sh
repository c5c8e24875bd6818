#!/usr/bin/env bash
# Runs one shard of a GoogleTest program for CTest and, when it fails, ends its output with the
# cases that failed, and the case that was running when the program crashed or ran out of time.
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

timeout --kill-after=10 "$limit" "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}
# The leak checker's tracer has been seen to crash now and then at a program's exit, which says
# nothing about the tests: that shard alone runs once more. Any other failure stands.
if (( rc != 0 )) && grep -q "Tracer caught signal 11" "$log"; then
  echo "==== $(basename "$1") shard ${GTEST_SHARD_INDEX:-0}/${GTEST_TOTAL_SHARDS:-1}: the leak checker's tracer crashed (Tracer caught signal 11); running the shard once more"
  timeout --kill-after=10 "$limit" "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
fi
if (( rc != 0 )); then
  echo
  echo "==== $(basename "$1") shard ${GTEST_SHARD_INDEX:-0}/${GTEST_TOTAL_SHARDS:-1}: exit status $rc"
  # A case whose start is logged without its end crashed the program or was running out of time.
  awk '
    /^\[ RUN      \] / { running = $4 }
    /^\[       OK \] / || /^\[  FAILED  \] / || /^\[  SKIPPED \] / { name = $4; sub(/,$/, "", name); if (name == running) running = "" }
    /^\[  FAILED  \] [^ ]+(,| \()/ { name = $4; sub(/,$/, "", name); failed[name] = 1 }
    END {
      for (name in failed) print "failed case: " name
      if (running != "") print "unfinished case (crashed or timed out): " running
    }' "$log" | sort
  (( rc == 124 || rc == 137 )) && echo "the shard ran out of its ${limit} s"
fi
exit "$rc"
