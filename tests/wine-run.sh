#!/usr/bin/env bash
# Runs one Win32 test program under Wine in a throw-away 32-bit prefix copied
# from the template, with its own persistent wineserver whose stdio goes to
# /dev/null (otherwise Wine's helpers keep CTest's pipes open). The program's
# own output goes through files. The prefix and its server are gone afterwards.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
if [ ! -f "$KIT_WINE_TEMPLATE/.kit-ready" ]; then
  echo "wine-run: no template prefix at $KIT_WINE_TEMPLATE (run scripts/test.sh)" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: no DISPLAY (run scripts/test.sh, which starts Xvfb)" >&2
  exit 2
fi
work=$(mktemp -d /tmp/kit-wine.XXXXXX)
export WINEPREFIX=$work/prefix
cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
wineserver -p >/dev/null 2>&1 </dev/null
out=$work/out; err=$work/err
wine "$@" >"$out" 2>"$err" </dev/null &
pid=$!
wait $pid; rc=$?
cat "$out"; cat "$err" >&2
exit $rc
