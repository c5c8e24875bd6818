#!/usr/bin/env bash
# scripts/check-docs.sh: the repository's documents pass, and a command a reader would run fails the
# check while it holds a placeholder in angle brackets; a file name or a syntax with one does not.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-docs.sh"
command -v python3 >/dev/null || bash "$here/../../scripts/deps.sh" python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# $1: pass or fail; $2: the document's text.
expect() {
  local want=$1 text=$2 out rc
  printf '%s\n' "$text" > "$work/doc.md"
  out=$(bash "$check" "$work/doc.md" 2>&1)
  rc=$?
  if { [ "$want" = pass ] && [ $rc -ne 0 ]; } || { [ "$want" = fail ] && [ $rc -eq 0 ]; }; then
    echo "FAIL: the check should $want on:"
    echo "$text"
    echo "it said ($rc): $out"
    failures=$((failures + 1))
  fi
}

expect fail 'by id `scripts/run.sh --open "DivarazuCommentPage?model=DivarazuPageParam&commentPageViewId=<a view id>"`'
expect fail 'run `QT_QPA_PLATFORM=offscreen build/test/app/QMXquillmarsh --standin --open "DivarazuCommentPage?commentPageViewId=<id>"`'
expect fail 'the page: `--open DivarazuCommentPage?commentPageViewId=<id>`'
expect fail $'```sh\nscripts/run.sh --open "DivarazuCommentPage?commentPageViewId=<id>"\n```'
expect fail $'```\n$ bash scripts/gallery.sh <folder>\n```'
expect pass 'by id `scripts/run.sh --open "DivarazuCommentPage?model=DivarazuPageParam&commentPageViewId=1138400"`'
expect pass 'the gallery saves `build/gallery/<ClassName>.png`'
expect pass 'the stand-in keeps them in `<data folder>/standin/accounts.json`'
expect pass 'a screen takes its parameters as `model=<name>`, the reply "回复@<name>:"'
expect pass 'from a file: `scripts/bench.sh < programs.txt > table.txt`'
expect pass $'```cpp\nregistry.add<HotspotListVC>(QStringLiteral("HotspotListVC"));\n```'

# The repository's own documents.
if ! out=$(bash "$check" 2>&1); then
  echo "FAIL: the repository's documents: $out"
  failures=$((failures + 1))
fi

if [ "$failures" -eq 0 ]; then
  echo "check-docs: all cases passed"
  exit 0
fi
echo "check-docs: $failures failed"
exit 1
