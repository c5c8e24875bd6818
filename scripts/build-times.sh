#!/usr/bin/env bash
# How a build used the machine, from its folder's .ninja_log: the wall time of its last ninja run,
# the sum of its steps, the cores busy on average, how far the wall time lies from the sum spread
# over every core, the cores busy in each tenth of the run, and its ten longest steps.
#
#   scripts/build-times.sh [BUILD_FOLDER] [CORES]   (default: build/release, every core here)
#
# A cold build is judged on a fresh folder (or after `ninja -t clean`) with no compiler cache
# (CCACHE_DISABLE=1, or CCACHE_RECACHE=1 to fill the cache as it goes); a step the cache served
# takes next to no time and leaves the figures meaningless. See docs/build.md.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
CORES=${2:-$(nproc)}
log=$BUILD/.ninja_log
[ -f "$log" ] || { echo "build-times: $log does not exist (build the folder first)" >&2; exit 2; }

# Each line: start end mtime output hash, in milliseconds from the start of its ninja run. A step
# with several outputs has a line for each; a new run starts again from 0 (the end times, written
# as steps finish, then fall).
awk -v cores="$CORES" -v logname="$log" '
  /^#/ { next }
  NF >= 5 {
    if (seen_end != "" && $2 + 0 < last_end - 1000) { n = 0; delete key; delete st; delete en; delete out }
    last_end = $2 + 0; seen_end = 1
    k = $1 " " $2 " " $5
    if (k in key) next
    key[k] = 1; n++
    st[n] = $1 + 0; en[n] = $2 + 0; out[n] = $4
  }
  END {
    if (n == 0) { print "build-times: no steps in " logname; exit 1 }
    first = st[1]; last = en[1]; sum = 0
    for (i = 1; i <= n; i++) {
      if (st[i] < first) first = st[i]
      if (en[i] > last) last = en[i]
      sum += en[i] - st[i]
    }
    wall = last - first
    if (wall <= 0) wall = 1
    spread = sum / cores
    printf "%s: %d steps in its last run\n", logname, n
    printf "  wall time            %8.0f s\n", wall / 1000
    printf "  sum of steps         %8.0f s\n", sum / 1000
    printf "  cores busy           %8.1f   (sum / wall)\n", sum / wall
    printf "  sum / %d cores        %8.0f s   (wall = %.2f x this)\n", cores, spread / 1000, wall / spread
    # The cores busy in each tenth of the wall time.
    line = "  cores busy by tenth "
    for (t = 0; t < 10; t++) {
      from = first + wall * t / 10; to = first + wall * (t + 1) / 10; busy = 0
      for (i = 1; i <= n; i++) {
        a = st[i] > from ? st[i] : from; b = en[i] < to ? en[i] : to
        if (b > a) busy += b - a
      }
      line = line sprintf(" %4.1f", busy / (to - from))
    }
    print line
    print "  ten longest steps:"
    for (r = 1; r <= 10 && r <= n; r++) {
      best = 0
      for (i = 1; i <= n; i++) if (!(i in taken) && (best == 0 || en[i] - st[i] > en[best] - st[best])) best = i
      taken[best] = 1
      printf "  %8.1f s  %s\n", (en[best] - st[best]) / 1000, out[best]
    }
  }' "$log"
