#!/usr/bin/env bash
# Runs one Win32 test program under Wine in a throw-away 32-bit prefix copied
# from the template, with its own persistent wineserver whose stdio goes to
# /dev/null (otherwise Wine's helpers keep CTest's pipes open). The program's
# own output goes through files. It also gets its own Xvfb display. The
# prefix, its server and the display are gone afterwards, also when the
# program hangs: wine is bounded by KIT_WINE_TIMEOUT seconds (kit_test sets it
# below the CTest timeout), so this script, not CTest's kill, ends the run.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
if [ ! -f "$KIT_WINE_TEMPLATE/.kit-ready" ]; then
  echo "wine-run: no template prefix at $KIT_WINE_TEMPLATE (run scripts/test.sh)" >&2
  exit 2
fi
work=$(mktemp -d /tmp/kit-wine.XXXXXX)
export WINEPREFIX=$work/prefix
cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"
# Each test program gets a display of its own: tests run in parallel, and on a
# shared display one program's window takes the keyboard focus from another's.
# KIT_SHARED_DISPLAY=1 keeps $DISPLAY (to watch a test run).
xvfb_pid=""
if [ "${KIT_SHARED_DISPLAY:-0}" != 1 ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/display" ] && break
    sleep 0.02
  done
  if [ ! -s "$work/display" ]; then
    echo "wine-run: Xvfb did not start" >&2
    kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; exit 2
  fi
  export DISPLAY=":$(tr -d '\n' < "$work/display")"
elif [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: KIT_SHARED_DISPLAY=1 but no DISPLAY" >&2
  rm -rf "$work"; exit 2
fi
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
wineserver -p >/dev/null 2>&1 </dev/null
out=$work/out; err=$work/err
limit=${KIT_WINE_TIMEOUT:-280}
timeout -k 5 "$limit" wine "$@" >"$out" 2>"$err" </dev/null &
pid=$!
wait $pid; rc=$?
cat "$out"; cat "$err" >&2
if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
  echo "wine-run: $(basename "$1") did not end within $limit s; stopped" >&2
fi
exit $rc
