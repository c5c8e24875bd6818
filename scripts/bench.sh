#!/usr/bin/env bash
# Builds the benchmarks (Release) and runs every program of bench/, then prints one table: each
# benchmark's median over repeated runs, its unit, its throughput where it measures one, and the
# target it must meet where it has one.
#
#   scripts/bench.sh [program ...]     (bench_JsonDecode ...; default every program)
#
# QMX_BENCH_REPS repetitions per benchmark (default 5; a benchmark that sets its own keeps them).
# QMX_BENCH_JOBS programs run at once (default half the cores), each pinned to a core of its own
# and given a home folder of its own; the table keeps the order of the programs.
# The JSON of each program lands in build/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
command -v python3 >/dev/null || bash scripts/deps.sh python3
BUILD=${QMX_BENCH_BUILD:-build/bench}
REPS=${QMX_BENCH_REPS:-5}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMX_TESTS=OFF -DQMX_BENCH=ON \
  -DQMX_UNITY="${QMX_UNITY:-ON}" >/dev/null
cmake --build "$BUILD" -j "${QMX_JOBS:-$(nproc)}"

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for f in bench/*.cpp; do programs+=("bench_$(basename "$f" .cpp)"); done
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results="$BUILD/results"
mkdir -p "$results"
rm -f "$results"/*.json
rm -rf "$results/home"

# The cores this script may use, the last first (the first cores take most interrupts); one per
# running program.
mapfile -t cores < <(python3 -c 'import os; print("\n".join(map(str, sorted(os.sched_getaffinity(0), reverse=True))))')
jobs=${QMX_BENCH_JOBS:-$(( ${#cores[@]} / 2 ))}
[[ $jobs =~ ^[0-9]+$ ]] && [ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le ${#cores[@]} ] || jobs=${#cores[@]}
free=("${cores[@]:0:jobs}")

run_one() {
  local p=$1 core=$2 home="$results/home/$1"
  echo "bench: $p (core $core)" >&2
  mkdir -p "$home"
  # A program that fails still leaves the others to run; its rows say so. Programs running side
  # by side share no settings, database or cache: each has a home of its own.
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    taskset -c "$core" "$BUILD/bench/$p" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$p.json" --benchmark_out_format=json >"$results/$p.log" 2>&1 ||
    echo "bench: $p exited with an error, see $results/$p.log" >&2
  rm -rf "$home"
}

declare -A core_of=()
for p in "${programs[@]}"; do
  while [ ${#free[@]} -eq 0 ]; do
    done_pid=
    wait -n -p done_pid || true
    if [ -z "$(jobs -pr)" ]; then # nothing left running: every core is free again
      free=("${cores[@]:0:jobs}")
      core_of=()
      break
    fi
    [ -n "$done_pid" ] && [ -n "${core_of[$done_pid]:-}" ] || continue
    free+=("${core_of[$done_pid]}")
    unset "core_of[$done_pid]"
  done
  core=${free[0]}
  free=("${free[@]:1}")
  run_one "$p" "$core" &
  core_of[$!]=$core
done
wait
rmdir "$results/home" 2>/dev/null || true

python3 - "$results" "${programs[@]}" <<'PY'
import json, os, sys

results, programs = sys.argv[1], sys.argv[2:]
# The budgets the features were built to: (program, benchmark name) -> (bound, value, unit).
# "<=" bounds the median time, ">=" the median throughput.
TARGETS = {
    ("bench_MessageCentre", "BM_Store200/iterations:20"): ("<=", 40, "ms"),
    ("bench_MessageCentre", "BM_Store200Over20000/iterations:20"): ("<=", 40, "ms"),
    ("bench_MessageCentre", "BM_Heights20"): ("<=", 10, "ms"),
    ("bench_MessageCentre", "BM_Scroll200/3"): ("<=", 4, "ms"),
    ("bench_MessageCentre", "BM_Scroll200/80"): ("<=", 4, "ms"),
    ("bench_HttpRoundTrip", "BM_HttpRoundTrip/iterations:2000/real_time"): ("<=", 2, "ms"),
    ("bench_HomeList", "BM_HomeRebuildFromStore"): ("<=", 3, "ms"),
    ("bench_HomeList", "BM_HomeListScroll/3"): ("<=", 4, "ms"),
    ("bench_HomeList", "BM_HomeListScroll/96"): ("<=", 4, "ms"),
    ("bench_HomeList", "BM_HomeListScroll/300"): ("<=", 4, "ms"),
    ("bench_FriendList", "BM_OrderAndSection2000"): ("<=", 5, "ms"),
    ("bench_FriendList", "BM_FriendListScroll/3"): ("<=", 4, "ms"),
    ("bench_FriendList", "BM_FriendListScroll/69"): ("<=", 4, "ms"),
    ("bench_FriendList", "BM_FriendListScroll/300"): ("<=", 4, "ms"),
    ("bench_FriendsFeed", "BM_ApplyReply300"): ("<=", 30, "ms"),
    ("bench_FriendsFeed", "BM_Read20PostsWith200"): ("<=", 5, "ms"),
    ("bench_FriendsFeed", "BM_Measure20NewRows"): ("<=", 16, "ms"),
    ("bench_FriendsFeed", "BM_Scroll200Posts/3"): ("<=", 4, "ms"),
    ("bench_FriendsFeed", "BM_Scroll200Posts/90"): ("<=", 4, "ms"),
    ("bench_FriendsFeed", "BM_Scroll200Posts/300"): ("<=", 4, "ms"),
    ("bench_ProfessionListScroll", "professionListScroll/3"): ("<=", 4, "ms"),
    ("bench_ProfessionListScroll", "professionListScroll/44"): ("<=", 4, "ms"),
    ("bench_ProfessionListScroll", "professionListScroll/300"): ("<=", 4, "ms"),
    ("bench_SocketRoundTrip", "BM_SocketRoundTrip/repeats:5"): ("<=", 1, "ms"),
    ("bench_SocketBurst", "BM_ReadBurst5000Lines"): ("<=", 5, "ms"),
    # The program's own start-to-first-frame time; the whole process's (BM_ProcessStartToFirstFrame)
    # is shown beside it without a budget.
    ("bench_Startup", "BM_StartToFirstFrame/standin:1/iterations:10/repeats:3/manual_time"): ("<=", 50, "ms"),
    ("bench_QuoteParse", "BM_DecodeAndParseQuoteList"): (">=", 20, "MB/s"),
    ("bench_KeyboardSearch", "BM_SearchPf"): ("<=", 1, "ms"),
    ("bench_KeyboardSearch", "BM_KeyboardOrderPf"): ("<=", 1, "ms"),
    ("bench_KeyboardSearch", "BM_KeyboardWildcard"): ("<=", 1, "ms"),
    ("bench_StockKeyboard", "BM_KeystrokeToRepaint"): ("<=", 3, "ms"),
    ("bench_UserInfoUpsert", "BM_UserInfoUpsert1000/0"): ("<=", 20, "ms"),
    ("bench_UserInfoUpsert", "BM_UserInfoUpsert1000/1"): ("<=", 20, "ms"),
    ("bench_KLineIndicators", "BM_CalculationRate"): ("<=", 5, "ms"),
    ("bench_GridQuoteUpdate", "quoteUpdate"): ("<=", 8, "ms"),
    ("bench_WatchListRefresh", "listRefresh500"): ("<=", 4, "ms"),
    ("bench_WatchListRefresh", "gridRefresh100"): ("<=", 4, "ms"),
    ("bench_RichText", "BM_ConvertComment"): ("<=", 3, "ms"),
    ("bench_RichText", "BM_ParseCommentMarkup"): ("<=", 1, "ms"),
    ("bench_RichText", "BM_RCLabelLayout300"): ("<=", 2, "ms"),
    ("bench_RichText", "BM_MLEmojiLabelExtract"): ("<=", 3, "ms"),
    ("bench_RichText", "BM_ScrollCommentRows"): ("<=", 4, "ms"),
    ("bench_KLineChart", "BM_RedrawDefaultWindow"): ("<=", 8, "ms"),
    ("bench_KLineChart", "BM_RedrawAllBars"): ("<=", 8, "ms"),
    ("bench_KLineChart", "BM_PanStep"): ("<=", 4, "ms"),
    ("bench_KLineChart", "BM_CrosshairMove"): ("<=", 4, "ms"),
    # Data in -> first frame of a new chart. With the other programs running beside it, it takes
    # 0.5-0.7 ms at 2,000 bars and 3-4.3 ms at 50,000; when the bars' indicators were worked out
    # with the wide vector registers still dirty from the last frame, the same runs took 6-8 ms at
    # 50,000, which 5 ms misses. At 2,000 bars that slip is a few tenths of a millisecond, inside a
    # loaded machine's noise, so 1 ms there only keeps the first frame well under the 5 ms aimed
    # at (a browser chart takes 18 ms).
    ("bench_KLineChart", "BM_FirstFrame/2000"): ("<=", 1, "ms"),
    ("bench_KLineChart", "BM_FirstFrame/50000"): ("<=", 5, "ms"),
    ("bench_PaintEditor", "BM_StrokeSegmentRepaint"): ("<=", 4, "ms"),
    ("bench_PaintEditor", "BM_DragStampFrame"): ("<=", 4, "ms"),
    ("bench_PaintEditor", "BM_ExportJpeg"): ("<=", 60, "ms"),
    ("bench_Voice", "BM_WavToAmr60s"): ("<=", 300, "ms"),
    ("bench_Voice", "BM_AmrToWav60s"): ("<=", 80, "ms"),
    ("bench_HomeStrip", "BM_ApplySevenQuotes"): ("<=", 1, "ms"),
    ("bench_PaperShelf", "BM_ParsePapers500"): ("<=", 5, "ms"),
    ("bench_PaperShelf", "BM_StorePapers200"): ("<=", 30, "ms"),
    ("bench_PaperShelf", "BM_DrawShelf60"): ("<=", 16, "ms"),
    ("bench_HomeStrip", "BM_RedrawChart240"): ("<=", 4, "ms"),
    ("bench_Voice", "BM_Mp3Block"): ("<=", 10, "ms"),
    ("bench_Voice", "BM_StopToFinish/iterations:10/real_time"): ("<=", 300, "ms"),
    ("bench_Voice", "BM_TapToPlayCached60sMp3"): ("<=", 100, "ms"),
    ("bench_SignIn", "BM_WelcomeRoutingStoredLogin"): ("<=", 5, "ms"),
    ("bench_SignIn", "BM_TourPageScrollFrame"): ("<=", 4, "ms"),
    ("bench_InputBar", "BM_ChangeHandlingLongText"): ("<=", 1, "ms"),
    ("bench_InputBar", "BM_MatchingKeystroke"): ("<=", 2, "ms"),
    ("bench_InputBar", "BM_LayoutSixtyFaces"): ("<=", 3, "ms"),
    ("bench_RankingTick", "BM_RankingTick"): ("<=", 4, "ms"),
    ("bench_IndexHotTick", "BM_IndexHotTick"): ("<=", 4, "ms"),
    ("bench_CommentaryArticle", "BM_CommentaryArticle"): ("<=", 16, "ms"),
    ("bench_HotspotNews", "BM_HotspotListScroll/3"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotListScroll/80"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotListScroll/300"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotBodyLoad"): ("<=", 16, "ms"),
    ("bench_Grapevine", "BM_GrapevineUpdateAll"): ("<=", 20, "ms"),
    ("bench_Grapevine", "BM_GrapevineRowDraw"): ("<=", 0.5, "ms"),
    ("bench_Grapevine", "BM_GrapevineListScroll/3"): ("<=", 4, "ms"),
    ("bench_Grapevine", "BM_GrapevineListScroll/80"): ("<=", 4, "ms"),
    ("bench_Grapevine", "BM_GrapevineListScroll/300"): ("<=", 4, "ms"),
    ("bench_Grapevine", "BM_GrapevineDetailScroll/3"): ("<=", 4, "ms"),
    ("bench_Grapevine", "BM_GrapevineDetailScroll/80"): ("<=", 4, "ms"),
    ("bench_Grapevine", "BM_GrapevineDetailScroll/300"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotArticleScroll/3"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotArticleScroll/80"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotArticleScroll/300"): ("<=", 4, "ms"),
    ("bench_HotspotNews", "BM_HotspotCommentHeight"): ("<=", 0.2, "ms"),
    ("bench_ScheduleTimeLine", "BM_ScheduleMerge"): ("<=", 2, "ms"),
    ("bench_ScheduleTimeLine", "BM_ScheduleTimeLineScroll/3"): ("<=", 4, "ms"),
    ("bench_ScheduleTimeLine", "BM_ScheduleTimeLineScroll/53"): ("<=", 4, "ms"),
    ("bench_ScheduleTimeLine", "BM_ScheduleTimeLineScroll/300"): ("<=", 4, "ms"),
    ("bench_ChatStore", "BM_ParseAndStore500"): ("<=", 40, "ms"),
    ("bench_ChatStore", "BM_MessagePageOf20000"): ("<=", 2, "ms"),
    ("bench_ChatStore", "BM_TopicPageOf1000"): ("<=", 1, "ms"),
    ("bench_TalkStore", "BM_ParseAndStoreFloors500"): ("<=", 60, "ms"),
    ("bench_TalkStore", "BM_StoreIssues200"): ("<=", 40, "ms"),
    ("bench_TalkStore", "BM_ReadFloors3To5Of20000"): ("<=", 1, "ms"),
    ("bench_TalkRoomViews", "BM_DrawScale200"): ("<=", 4, "ms"),
    ("bench_TalkRoomViews", "BM_SelectorDragFrame"): ("<=", 4, "ms"),
    ("bench_TalkRoomViews", "BM_CarouselMove"): ("<=", 8, "ms"),
    ("bench_TalkRoomViews", "BM_CommentRowsScroll/3"): ("<=", 4, "ms"),
    ("bench_TalkRoomViews", "BM_CommentRowsScroll/80"): ("<=", 4, "ms"),
    ("bench_ChatConversation", "BM_TextHeight500"): ("<=", 1, "ms"),
    ("bench_ChatConversation", "BM_OpenChat"): ("<=", 30, "ms"),
    ("bench_ChatConversation", "BM_ScrollMessages500/3"): ("<=", 4, "ms"),
    ("bench_ChatConversation", "BM_ScrollMessages500/80"): ("<=", 4, "ms"),
    ("bench_ChatConversation", "BM_ScrollMessages500/300"): ("<=", 4, "ms"),
    ("bench_ChatConversation", "BM_MergeFetch50/manual_time"): ("<=", 10, "ms"),
    ("bench_PhotoPick", "BM_PickPhoto48MP/real_time"): ("<=", 300, "ms"),
}
# Budgets of a benchmark's counters (its median): (program, benchmark name, counter) -> (bound, value, unit).
COUNTER_TARGETS = {
    ("bench_PhotoPick", "BM_PickPhoto48MP/real_time", "peak_above_idle_MB"): ("<=", 150, "MB"),
}
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

def budget_text(target):
    bound, value, tunit = target
    return f"{bound} {value} {tunit}"

rows = []
judged = set()  # the budgets that found their row
failed = set()  # the programs that left no results
for program in programs:
    path = os.path.join(results, program + ".json")
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        rows.append((program, "-", "", "", "", "no results (the program failed)"))
        failed.add(program)
        continue
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            target = TARGETS.get((program, name))
            judged.add((program, name))
            verdict = f"{budget_text(target)}  NOT JUDGED" if target else ""
            rows.append((f"{program}/{name}", "-", "", "", verdict, "skipped: " + b.get("error_message", "")))
            continue
        # The median aggregate when the benchmark was repeated, else its single run.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        unit = b.get("time_unit", "ns")
        median = b["real_time"]
        rate = b.get("bytes_per_second")
        rate_text = f"{rate / 1e6:.1f} MB/s" if rate else ""
        target = TARGETS.get((program, name))
        verdict = ""
        if target:
            judged.add((program, name))
            bound, value, tunit = target
            if tunit == "MB/s":
                measured = (rate or 0) / 1e6
                met = measured >= value
            else:
                measured = median * TO_MS[unit]
                met = measured <= value
            verdict = f"{budget_text(target)}  {'met' if met else 'MISSED'}"
        rows.append((f"{program}/{name}", f"{median:.3f}", unit, rate_text, verdict, ""))
        for (cprogram, cname, counter), (bound, value, cunit) in COUNTER_TARGETS.items():
            if (cprogram, cname) != (program, name):
                continue
            judged.add((cprogram, cname, counter))
            measured = b.get(counter)
            if measured is None:
                rows.append((f"{program}/{name} {counter}", "-", cunit, "", f"{bound} {value} {cunit}  MISSED",
                             "the counter was not reported"))
                continue
            met = measured <= value if bound == "<=" else measured >= value
            rows.append((f"{program}/{name} {counter}", f"{measured:.1f}", cunit, "",
                         f"{bound} {value} {cunit}  {'met' if met else 'MISSED'}", ""))

# A budget of a program that ran but whose benchmark name matches no row judged nothing: it is
# listed as such (a renamed benchmark, a budget whose name lacks a part of the row's).
unmatched = [(p, n) for (p, n) in TARGETS if p in programs and (p, n) not in judged]
for program, name in unmatched:
    rows.append((f"{program}/{name}", "-", "", "", f"{budget_text(TARGETS[(program, name)])}  NO ROW",
                 "the program gave no results" if program in failed
                 else "the budget matches no benchmark of the program"))

unmatched_counters = [k for k in COUNTER_TARGETS if k[0] in programs and k not in judged]
for program, name, counter in unmatched_counters:
    bound, value, cunit = COUNTER_TARGETS[(program, name, counter)]
    rows.append((f"{program}/{name} {counter}", "-", "", "", f"{bound} {value} {cunit}  NO ROW",
                 "the program gave no results" if program in failed
                 else "the budget matches no benchmark of the program"))
unmatched += unmatched_counters

header = ("benchmark", "median", "unit", "throughput", "target", "")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(5)]
fmt = "{:<%d}  {:>%d}  {:<%d}  {:>%d}  {:<%d}  {}" % tuple(widths)
print(fmt.format(*header).rstrip())
for r in rows:
    print(fmt.format(*r).rstrip())
count = sum(1 for (p, _) in TARGETS if p in programs) + sum(1 for k in COUNTER_TARGETS if k[0] in programs)
met = sum(1 for r in rows if r[4].endswith("  met"))
print(f"budgets: {count}, met {met}, missed {sum(1 for r in rows if r[4].endswith('  MISSED'))}, "
      f"not judged {sum(1 for r in rows if r[4].endswith('  NOT JUDGED'))}, matching no row {len(unmatched)}")
PY
