#!/usr/bin/env bash
# cmake/run-test-shard.sh against stand-in test programs: when a shard runs again, and what its
# last line says about a failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script="$here/../../cmake/run-test-shard.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A program that prints a GoogleTest run. $1: what each run does, one word per run ("pass",
# "tracer", "failed", "leak", "crash", "hang"); the last word stands for every later run.
make_program() {
  local name=$1 plan=$2
  cat > "$work/$name" <<PROGRAM
#!/usr/bin/env bash
count_file="$work/$name.runs"
runs=\$(( \$(cat "\$count_file" 2>/dev/null || echo 0) + 1 ))
echo "\$runs" > "\$count_file"
plan=($plan)
step=\${plan[\$(( runs <= \${#plan[@]} ? runs - 1 : \${#plan[@]} - 1 ))]}
echo "[==========] Running 2 tests from 1 test suite."
echo "[ RUN      ] Suite.First"
echo "[       OK ] Suite.First (1 ms)"
echo "[ RUN      ] Suite.Second"
case \$step in
  crash) echo "AddressSanitizer:DEADLYSIGNAL"; echo "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000008"; exit 1 ;;
  hang) exec sleep 30 ;;
  failed) echo "case.cpp:3: Failure"; echo "[  FAILED  ] Suite.Second (1 ms)" ;;
  *) echo "[       OK ] Suite.Second (1 ms)" ;;
esac
echo "[==========] 2 tests from 1 test suite ran. (2 ms total)"
if [ "\$step" = failed ]; then
  echo "[  PASSED  ] 1 test."; echo "[  FAILED  ] 1 test, listed below:"; echo "[  FAILED  ] Suite.Second"
else
  echo "[  PASSED  ] 2 tests."
fi
case \$step in
  tracer|failed)
    [ "\$step" = failed ] && [ "$name" != failed_and_tracer ] && exit 1
    echo "Tracer caught signal 11: addr=0x27258 pc=0x7f0000 sp=0x7f1000"
    echo "==1==LeakSanitizer has encountered a fatal error."; exit 1 ;;
  leak) echo "==1==ERROR: LeakSanitizer: detected memory leaks"; echo "SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s)."; exit 23 ;;
esac
exit 0
PROGRAM
  chmod +x "$work/$name"
}

# $1 name, $2 plan, $3 expected exit status (0 or "fail"), $4 expected runs, $5 text the output must hold.
check() {
  local name=$1 plan=$2 want_rc=$3 want_runs=$4 want_text=$5 out rc runs
  make_program "$name" "$plan"
  out=$(bash "$script" 5 "$work/$name" 2>&1)
  rc=$?
  runs=$(cat "$work/$name.runs")
  local ok=1
  if [ "$want_rc" = 0 ]; then (( rc == 0 )) || ok=0; else (( rc != 0 )) || ok=0; fi
  (( runs == want_runs )) || ok=0
  [[ "$out" == *"$want_text"* ]] || ok=0
  if (( ok )); then
    echo "ok: $name"
  else
    failures=$((failures + 1))
    echo "FAILED: $name: exit status $rc (wanted $want_rc), $runs runs (wanted $want_runs), text wanted: $want_text"
    echo "$out" | sed 's/^/    /'
  fi
}

check passes            "pass"                 0    1 "[  PASSED  ] 2 tests."
check tracer_once       "tracer pass"          0    2 "running the shard again (1 of 3)"
check tracer_always     "tracer"               fail 4 "failed shard: tracer_always shard 0/1: every case passed, but the leak checker's tracer crashed at exit 4 times"
check failed_case       "failed"               fail 1 "failed shard: failed_case shard 0/1: 1 failed case(s): Suite.Second"
check failed_and_tracer "failed"               fail 1 "failed shard: failed_and_tracer shard 0/1: 1 failed case(s): Suite.Second"
check leak              "leak"                 fail 1 "failed shard: leak shard 0/1: sanitizer report: ERROR: LeakSanitizer: detected memory leaks"
check crash             "crash"                fail 1 "failed shard: crash shard 0/1: sanitizer report: ERROR: AddressSanitizer: SEGV on unknown address (in Suite.Second)"
check hang              "hang"                 fail 1 "failed shard: hang shard 0/1: ran out of its 5 s in Suite.Second"

if (( failures > 0 )); then
  echo "$failures of 8 failed"
  exit 1
fi
echo "8 passed, 0 failed"
