#!/usr/bin/env bash
# Saves a PNG of one window of the X display the tests run on (Xvfb), for a
# person to look at when an end-to-end test fails or a form looks wrong.
#   tests/screenshot.sh <window title substring | root> <out.png>
# The window is the first viewable top-level X window whose name contains the
# text (Wine names each X window after the Win32 caption). When none matches,
# or grabbing it fails, the whole screen is saved instead and a note says so
# on stderr; the exit code is non-zero only when nothing could be saved.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 <window title substring | root> <out.png>" >&2
  exit 2
fi
title=$1 out=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "screenshot: no DISPLAY" >&2
  exit 2
fi

# Every X call is bounded: a wedged server must not hang a test run.
x() { timeout 10 "$@"; }

grab() {  # grab <window id> : writes $out
  x import -window "$1" "png:$out" 2>/dev/null && return 0
  # import can fail on windows without a usable visual; xwd reads them raw.
  x xwd -silent -id "$1" | x convert xwd:- "png:$out" 2>/dev/null
}

id=""
if [ "$title" != root ]; then
  # Lines look like:   0x600003 "Fake App": ("fake_app.exe" "Wine")  420x320+50+50  +50+50
  while read -r candidate; do
    if x xwininfo -id "$candidate" 2>/dev/null | grep -q "Map State: IsViewable"; then
      id=$candidate
      break
    fi
  done < <(x xwininfo -root -tree 2>/dev/null |
           awk -v t="$title" '{ if (match($0, /"[^"]*"/)) { n = substr($0, RSTART + 1, RLENGTH - 2);
                                  if (index(n, t) > 0) print $1 } }')
  if [ -z "$id" ]; then
    echo "screenshot: no viewable window named like \"$title\"; saving the whole screen" >&2
  fi
fi

if [ -n "$id" ] && grab "$id"; then
  exit 0
fi
[ -n "$id" ] && echo "screenshot: grabbing window $id failed; saving the whole screen" >&2
grab root
