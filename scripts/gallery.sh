#!/usr/bin/env bash
# A picture of every screen, for looking at without a display:
#
#   scripts/gallery.sh [ClassName ...]
#
# Builds the program as run.sh does (build/release), then opens every registered screen (or the
# named ones) offscreen against the embedded stand-in, signed in as the first demo account, with the
# parameters the documentation's `--open "ClassName?…"` commands give it (README.md and docs/*.md are
# the one table of them), waits until its first requests are answered and saves the window as
# build/gallery/<ClassName>.png. A screen that takes a record from its caller is reached by a
# documented road (`--open ... --press TEXT ...`): the program walks it and names the screen it ends
# on, whose picture that is. build/gallery/index.html is a contact sheet of all of them. Each
# screen runs in a home of its own, copied from one that signed in once; QMX_GALLERY_JOBS screens
# run at once (default: every core). A screen that does not end within 60 s, or ends with an error,
# is named at the end and the script exits non-zero.
#
# QMX_SCREEN=WxH takes the pictures on another phone (the program reads it) into a folder of its
# own, build/gallery-WxH/ (QMX_SCREEN=320x480: build/gallery-320x480/), so that the pictures of
# both phones can be looked at side by side; the default phone's stay in build/gallery/.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=$(bash scripts/build-program.sh | tail -n 1)

OUT=build/gallery
if [ -n "${QMX_SCREEN:-}" ] && [ "$QMX_SCREEN" != 320x568 ]; then
  OUT=build/gallery-$QMX_SCREEN
fi
export QT_QPA_PLATFORM=offscreen
exec python3 scripts/gallery.py "$BUILD/app/QMXquillmarsh" "$OUT" "${QMX_GALLERY_JOBS:-$(nproc)}" "$@"
