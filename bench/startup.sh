#!/usr/bin/env bash
# Start-up benchmark (not a test): how long a program takes under Wine from
# being started to its window being visible, against bare_window.exe, the
# least a Win32 program can do. Prints both medians, their ratio, and the
# program's file size (an attached package left out), each with the aim it
# is held to.
#
#   bench/startup.sh [-n RUNS] [-c CAPTION] [--autodrive EXE] [--bare EXE] TARGET.exe
#
# CAPTION is the target's window caption (default *: its first visible
# window). autodrive.exe and bare_window.exe default to the win32 build in
# $KIT_WIN32_BUILD (default build/win32). Everything runs in one throw-away
# prefix copied from the test template, under one persistent wineserver, so
# that Wine's own start-up is paid once and not measured; autodrive's
# time-to-window starts each copy with CreateProcess inside Wine and stops the
# clock when the window is visible. (hyperfine would time whole wine
# invocations, start to exit, which is not what is asked here.)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}
runs=15 caption='*'
autodrive=$build/tests/driver/autodrive.exe
bare=$build/bench/bare_window.exe
target=""
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -c) caption=$2; shift 2 ;;
    --autodrive) autodrive=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    -*) echo "startup.sh: unknown option $1" >&2; exit 2 ;;
    *) target=$1; shift ;;
  esac
done
if [ -z "$target" ]; then
  echo "usage: $0 [-n RUNS] [-c CAPTION] [--autodrive EXE] [--bare EXE] TARGET.exe" >&2
  exit 2
fi
for f in "$target" "$autodrive" "$bare"; do
  [ -f "$f" ] || { echo "startup.sh: no file $f" >&2; exit 2; }
done

winpath() { local p; p=$(realpath "$1"); p=${p//\//\\}; printf 'Z:%s' "$p"; }

kit_make_template || exit 1
kit_start_xvfb || exit 1
work=$(mktemp -d /tmp/kit-bench.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  timeout 10 wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
  kit_stop_xvfb
}
trap cleanup EXIT
trap 'exit 143' TERM INT
cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 </dev/null

# median <exe> <caption> <runs>: prints the median in ms. Output goes through
# files: Wine's helpers would hold a pipe open.
median() {
  local limit=$((30 + $3 * 15))
  if ! timeout "$limit" wine "$autodrive" time-to-window "$(winpath "$1")" "$2" "$3" 30 \
       >"$work/out" 2>"$work/err" </dev/null; then
    echo "startup.sh: timing $1 failed:" >&2
    cat "$work/err" >&2
    return 1
  fi
  awk '/^median_ms/ { print $2 }' "$work/out"
}

# One unmeasured start each, so neither pays for loading Wine's DLLs first.
median "$bare" '*' 1 >/dev/null || exit 1
median "$target" "$caption" 1 >/dev/null || exit 1
bare_ms=$(median "$bare" '*' "$runs") || exit 1
target_ms=$(median "$target" "$caption" "$runs") || exit 1

# The program's own bytes: up to the end of its last section, so that a
# package attached behind an installer's image is not counted.
size=$(python3 - "$target" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
sections, optional = struct.unpack_from("<H12xH", data, pe + 6)
table = pe + 24 + optional
print(max(sum(struct.unpack_from("<II", data, table + 40 * i + 16)) for i in range(sections)))
PY
) || exit 1
image_hex=$(i686-w64-mingw32-objdump -p "$target" 2>/dev/null | awk '/^SizeOfImage/ { print $2 }')
image=""
[ -n "$image_hex" ] && image=$((16#$image_hex))
ratio=$(awk -v a="$target_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
verdict() { awk -v v="$1" -v aim="$2" 'BEGIN { print (v <= aim ? "within aim" : "OVER AIM") }'; }

printf '%-28s %s\n' "runs" "$runs"
printf '%-28s %s ms\n' "bare_window median" "$bare_ms"
printf '%-28s %s ms\n' "$(basename "$target") median" "$target_ms"
printf '%-28s %s (aim <= 1.2: %s)\n' "ratio" "$ratio" "$(verdict "$ratio" 1.2)"
printf '%-28s %s bytes (aim <= 393728: %s)\n' "program file size" "$size" "$(verdict "$size" 393728)"
[ -n "$image" ] && printf '%-28s %s bytes\n' "image size (SizeOfImage)" "$image"
exit 0
