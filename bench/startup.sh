#!/usr/bin/env bash
# Start-up benchmark (not a test): how long a program takes under Wine from
# being started to its main window being shown and painted, against
# bare_window.exe, the least a Win32 program can do. Prints both medians,
# the median of the per-round ratios with the aim it is held to, the
# program's file size (an attached package left out), and the program's
# start-up phases.
#
#   bench/startup.sh [-n ROUNDS] [-c CAPTION] [-e MARK] [-u LAST]
#                    [--autodrive EXE] [--bare EXE] TARGET.exe
#
# CAPTION is the target's window caption (default *: its first visible
# window). The clock stops when the program writes the debug output line
# MARK (default "Application: first idle": the class library writes it when
# its message loop first runs out of messages, that is when the main window
# is shown and painted; bare_window.exe writes it when its queue is first
# empty after its paint). With -e "" the clock stops when the window becomes
# visible instead. The profile follows the program's debug lines up to LAST
# (default MARK), for example "THelpForm: shown" for Setup.exe. --bare sets
# another baseline: bench/plain_setup_window.exe does in plain Win32 calls
# what Setup's main window asks of Wine.
#
# Each round starts both programs once, in turns (bare first in odd rounds,
# the target first in even ones), so that a busy spell of the machine falls
# on both; the ratio reported is the median of the rounds' ratios.
# Everything runs in one throw-away prefix copied from the test template,
# under one persistent wineserver and one autodrive.exe, so that Wine's own
# start-up is paid once and not measured. autodrive.exe starts each copy
# with CreateProcess inside Wine and notes when each debug line arrives.
# (hyperfine would time whole wine invocations, start to exit, which is not
# what is asked here.)
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}
rounds=20 caption='*' mark='Application: first idle' last=''
autodrive=$build/tests/driver/autodrive.exe
bare=$build/bench/bare_window.exe
target=""
while [ $# -gt 0 ]; do
  case $1 in
    -n) rounds=$2; shift 2 ;;
    -c) caption=$2; shift 2 ;;
    -e) mark=$2; shift 2 ;;
    -u) last=$2; shift 2 ;;
    --autodrive) autodrive=$2; shift 2 ;;
    --bare) bare=$2; shift 2 ;;
    -*) echo "startup.sh: unknown option $1" >&2; exit 2 ;;
    *) target=$1; shift ;;
  esac
done
if [ -z "$target" ]; then
  echo "usage: $0 [-n ROUNDS] [-c CAPTION] [-e MARK] [-u LAST] [--autodrive EXE] [--bare EXE] TARGET.exe" >&2
  exit 2
fi
for f in "$target" "$autodrive" "$bare"; do
  [ -f "$f" ] || { echo "startup.sh: no file $f" >&2; exit 2; }
done
case $rounds in ''|*[!0-9]*|0) echo "startup.sh: ROUNDS must be a positive number" >&2; exit 2 ;; esac
[ -n "$last" ] || last=$mark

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

# One autodrive command per start: "B" for the bare window, "T" for the
# target, in the order run. One unmeasured start each comes first, so that
# neither pays for loading Wine's DLLs first.
bare_win=$(winpath "$bare") target_win=$(winpath "$target")
commands=() order=""
start() {  # start B|T
  [ ${#commands[@]} -gt 0 ] && commands+=(";")
  if [ "$1" = B ]; then
    commands+=(time-to-window "$bare_win" '*' 1 30)
    [ -n "$mark" ] && commands+=("$mark")
  else
    commands+=(time-to-window "$target_win" "$caption" 1 30)
    [ -n "$mark" ] && commands+=("$mark" "$last")
  fi
  order+=$1
}
start B; start T
for r in $(seq 1 "$rounds"); do
  if [ $((r % 2)) -eq 1 ]; then start B; start T; else start T; start B; fi
done
if ! timeout $((60 + rounds * 30)) wine "$autodrive" "${commands[@]}" >"$work/out" 2>"$work/err" </dev/null; then
  echo "startup.sh: timing failed:" >&2
  cat "$work/err" >&2
  exit 1
fi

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

python3 - "$work/out" "$order" "$(basename "$target")" "$size" "$image" "$mark" "$(basename "$bare")" <<'PY'
import statistics, sys

out, order, name, size, image, mark, baseline = sys.argv[1:8]
results = open(out).read().splitlines()
if len(results) != len(order):
    sys.exit("startup.sh: expected %d results from autodrive, got %d" % (len(order), len(results)))

def unescape(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == "\\" and i + 1 < len(s):
            out.append({"t": "\t", "r": "\r", "n": "\n"}.get(s[i + 1], s[i + 1]))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return "".join(out)

def parse(line):
    words = line.split(" lines ", 1)
    ms = float(words[0].split()[1])
    lines = []
    if len(words) > 1 and words[1]:
        for entry in words[1].split("\t"):
            stamp, text = entry.split(" ", 1)
            lines.append((float(stamp.split(":", 1)[1]), unescape(text)))
    return ms, lines

# The first two starts warmed up; then rounds of one bare and one target start.
runs = [(kind, *parse(line)) for kind, line in zip(order, results)][2:]
bare, target, ratios = [], [], []
profiles = {"B": {}, "T": {}}
for i in range(0, len(runs), 2):
    pair = {runs[i][0]: runs[i], runs[i + 1][0]: runs[i + 1]}
    b, t = pair["B"][1], pair["T"][1]
    bare.append(b)
    target.append(t)
    ratios.append(t / b)
    for kind in "BT":
        seen = set()
        for ms, text in pair[kind][2]:
            if text not in seen:  # a step's first time in each start
                seen.add(text)
                profiles[kind].setdefault(text, []).append(ms)

def verdict(v, aim):
    return "within aim" if v <= aim else "OVER AIM"

ratio = statistics.median(ratios)
q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratio, ratio, ratio]
print("%-28s %d (each: %s and %s once, in turns)" % ("rounds", len(ratios), baseline, name))
print("%-28s %s" % ("end point", 'debug line "%s"' % mark if mark else "window visible"))
print("%-28s %.1f ms" % (baseline + " median", statistics.median(bare)))
print("%-28s %.1f ms" % (name + " median", statistics.median(target)))
print("%-28s %.2f (aim <= 1.2: %s; middle half %.2f-%.2f)" % ("ratio (median of rounds)", ratio, verdict(ratio, 1.2), q[0], q[2]))
print("%-28s %s bytes (aim <= 393728: %s)" % ("program file size", size, verdict(int(size), 393728)))
if image:
    print("%-28s %s bytes" % ("image size (SizeOfImage)", image))
for kind, who in (("B", baseline), ("T", name)):
    if not profiles[kind]:
        continue
    print()
    print("%s start-up, medians over the rounds (ms since the start / since the line before):" % who)
    before = 0.0
    for text, times in sorted(profiles[kind].items(), key=lambda kv: statistics.median(kv[1])):
        at = statistics.median(times)
        note = "" if len(times) == len(ratios) else "  (in %d of %d starts)" % (len(times), len(ratios))
        print("  %7.1f  %+7.1f  %s%s" % (at, at - before, text, note))
        before = at
PY
