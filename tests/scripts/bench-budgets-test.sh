#!/usr/bin/env bash
# scripts/bench.sh's table against results made up here: every budget it holds judges its row (the
# start-up row's name carries its repetitions), and a budget that finds no row is listed as such.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../../scripts/bench.sh"
command -v python3 >/dev/null || bash "$here/../../scripts/deps.sh" python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The script's table, the part after the runs, as it stands in the script.
sed -n "/^python3 - \"\$results\" \"\${programs\[@\]}\" <<'PY'\$/,/^PY\$/p" "$bench" | sed '1d;$d' > "$work/table.py"
if [ ! -s "$work/table.py" ]; then
  echo "FAIL: the table's code was not found in scripts/bench.sh"
  exit 1
fi

# A result file of a program: each argument is NAME=MEDIAN_MS, or NAME=skipped.
results() {
  local program=$1
  shift
  python3 - "$work/$program.json" "$@" <<'MAKE'
import json, sys
rows = []
for item in sys.argv[2:]:
    name, value = item.split("=", 1)
    if value == "skipped":
        rows.append({"name": name, "run_name": name, "run_type": "iteration", "error_occurred": True,
                     "error_message": "no first frame", "real_time": 0, "time_unit": "ms"})
        continue
    for aggregate, factor in (("mean", 1.1), ("median", 1.0), ("stddev", 0.01)):
        rows.append({"name": f"{name}_{aggregate}", "run_name": name, "run_type": "aggregate",
                     "aggregate_name": aggregate, "real_time": float(value) * factor, "time_unit": "ms"})
with open(sys.argv[1], "w") as f:
    json.dump({"benchmarks": rows}, f)
MAKE
}

# $1: what the case is; $2: the table; then pairs of a line's start and a text the line must hold.
expect() {
  local what=$1 table=$2
  shift 2
  while [ $# -ge 2 ]; do
    local line
    line=$(grep -F -- "$1" <<<"$table" | head -1)
    if [ -z "$line" ] || [[ $line != *"$2"* ]]; then
      echo "FAIL: $what: the row of $1 should hold \"$2\"; the table:"
      echo "$table"
      failures=$((failures + 1))
    fi
    shift 2
  done
}

# The start-up benchmark as its program names its rows: the program's own time is judged, the
# whole process's is shown without a budget.
rm -f "$work"/*.json
results bench_Startup \
  "BM_StartToFirstFrame/standin:1/iterations:10/repeats:3/manual_time=31" \
  "BM_StartToFirstFrame/standin:0/iterations:10/repeats:3/manual_time=29" \
  "BM_ProcessStartToFirstFrame/standin:1/iterations:10/repeats:3/manual_time=112" \
  "BM_ProcessStartToFirstFrame/standin:0/iterations:10/repeats:3/manual_time=104"
table=$(python3 "$work/table.py" "$work" bench_Startup)
expect "start-up" "$table" \
  "bench_Startup/BM_StartToFirstFrame/standin:1/" "<= 50 ms  met" \
  "budgets:" "budgets: 1, met 1, missed 0, not judged 0, matching no row 0"
if grep -F "BM_ProcessStartToFirstFrame/standin:1/" <<<"$table" | grep -q "ms  "; then
  echo "FAIL: the whole process's start-up carries a budget:"
  echo "$table"
  failures=$((failures + 1))
fi
results bench_Startup "BM_StartToFirstFrame/standin:1/iterations:10/repeats:3/manual_time=64"
table=$(python3 "$work/table.py" "$work" bench_Startup)
expect "slow start-up" "$table" "bench_Startup/BM_StartToFirstFrame/standin:1/" "<= 50 ms  MISSED"

# A program whose rows lack two budgeted names, one of which skipped itself, beside a program
# that left no results at all.
rm -f "$work"/*.json
results bench_KLineChart "BM_RedrawDefaultWindow=0.2" "BM_PanStep=skipped" "BM_CrosshairMove=5" \
  "BM_FirstFrame/2000=0.5" "BM_FirstFrame/50000=8"
table=$(python3 "$work/table.py" "$work" bench_KLineChart bench_ChatStore)
expect "missing rows" "$table" \
  "bench_KLineChart/BM_RedrawDefaultWindow " "<= 8 ms  met" \
  "bench_KLineChart/BM_CrosshairMove " "<= 4 ms  MISSED" \
  "bench_KLineChart/BM_PanStep " "<= 4 ms  NOT JUDGED" \
  "bench_KLineChart/BM_RedrawAllBars " "<= 8 ms  NO ROW" \
  "bench_KLineChart/BM_FirstFrame/2000 " "<= 1 ms  met" \
  "bench_KLineChart/BM_FirstFrame/50000 " "<= 5 ms  MISSED" \
  "bench_ChatStore/BM_ParseAndStore500 " "NO ROW" \
  "bench_ChatStore/BM_ParseAndStore500 " "the program gave no results" \
  "budgets:" "budgets: 9, met 2, missed 2, not judged 1, matching no row 4"

# Every budget of every program, given a row of its own name, is judged.
rm -f "$work"/*.json
python3 - "$work/table.py" "$work" <<'ALL' > "$work/programs"
import ast, json, re, sys
code = open(sys.argv[1]).read()
targets = ast.literal_eval(re.search(r"^TARGETS = (\{.*?^\})", code, re.S | re.M).group(1))
programs = {}
for (program, name), (bound, value, unit) in targets.items():
    row = {"name": name, "run_name": name, "run_type": "iteration", "real_time": 0.001, "time_unit": "ms"}
    if unit == "MB/s":
        row["bytes_per_second"] = 1e12
    programs.setdefault(program, []).append(row)
# A budget on a counter of a row: the row reports that counter, within its bound.
counters = re.search(r"^COUNTER_TARGETS = (\{.*?^\})", code, re.S | re.M)
counters = ast.literal_eval(counters.group(1)) if counters else {}
for (program, name, counter), (bound, value, unit) in counters.items():
    rows = programs.setdefault(program, [])
    row = next((r for r in rows if r["name"] == name), None)
    if row is None:
        row = {"name": name, "run_name": name, "run_type": "iteration", "real_time": 0.001, "time_unit": "ms"}
        rows.append(row)
    row[counter] = 0 if bound == "<=" else value * 2
for program, rows in programs.items():
    with open(f"{sys.argv[2]}/{program}.json", "w") as f:
        json.dump({"benchmarks": rows}, f)
print(len(targets) + len(counters), *programs)
ALL
read -r count programs < "$work/programs"
# shellcheck disable=SC2086 # one word per program
table=$(python3 "$work/table.py" "$work" $programs)
expect "every budget" "$table" "budgets:" "budgets: $count, met $count, missed 0, not judged 0, matching no row 0"

if [ "$failures" -eq 0 ]; then
  echo "bench budgets: all cases passed"
  exit 0
fi
echo "bench budgets: $failures failed"
exit 1
