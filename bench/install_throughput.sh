#!/usr/bin/env bash
# Install throughput benchmark (not a test): the real install.exe writing a
# generated package against a plain Win32 copy loop (bench_loop copy) writing
# the same files from a source folder, in one throw-away prefix under one
# wineserver. Two cases: 300 files of 100 MB in all, and 5,000 small files in
# 50 subfolders. Prints per case the median times, the ratio install speed /
# copy speed (aim >= 0.95) and install.exe's peak memory read inside Wine with
# GetProcessMemoryInfo (aim <= package body + 20 MB).
#
#   bench/install_throughput.sh [-n ROUNDS]
#
# install.exe is timed by bench_drive from the click on "Install" to the OK
# button being visible (start-up and loading the package are not counted).
# Rounds alternate which of the two goes first, and the page cache is written
# back (sync) before every timed run, so neither pays for the other's writes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}
host=${KIT_HOST_BUILD:-$KIT_ROOT/build/host}
rounds=3
while [ $# -gt 0 ]; do
  case $1 in
    -n) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [-n ROUNDS]" >&2; exit 2 ;;
  esac
done
install=$build/install/install.exe
drive=$build/bench/bench_drive.exe
loop=$build/bench/bench_loop.exe
bare=$build/bench/bare_window.exe
packer=$host/tools/packer/packer
for f in "$install" "$drive" "$loop" "$bare" "$packer"; do
  [ -f "$f" ] || { echo "install_throughput.sh: no file $f (build first)" >&2; exit 2; }
done

source "$here/bench-env.sh"
bench_start_prefix || exit 1

# The files and the manifests: one content file per record, which is also
# the copy loop's source. Random bytes, so nothing is cheaper than it looks.
echo "Generating the data and packages in $work ..."
python3 - "$work" <<'EOF' || exit 1
import os, random, sys
work = sys.argv[1]
rnd = random.Random(42)
def case(name, files):
    root = os.path.join(work, "src", name)
    lines = ["vendor\tBNCH", "package\t%s" % name.upper()]
    for rel, size in files:
        path = os.path.join(root, *rel.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(rnd.randbytes(size))
        lines.append("file\t0\t%s\t%s\tD:\\bench\\%s\\%s\t2024-01-02 03:04:06" % (rel, path, name, rel))
    with open(os.path.join(work, name + ".manifest"), "w") as f:
        f.write("\n".join(lines) + "\n")
total = 100 * 1024 * 1024
big = [("f%03d.dat" % i, total // 300 + (1 if i < total % 300 else 0)) for i in range(300)]
small = [("d%02d\\s%04d.txt" % (i // 100, i), rnd.randint(200, 4000)) for i in range(5000)]
case("big", big)
case("small", small)
EOF
for c in big small; do
  "$packer" pack --image "$install" --manifest "$work/$c.manifest" --out "$work/inst_$c.exe" >"$work/packer.log" 2>&1 ||
    { cat "$work/packer.log" >&2; exit 1; }
done
# The package body is what install.exe holds in memory for the whole run:
# everything after the program image.
body_bytes() { echo $(( $(stat -c %s "$1") - $(stat -c %s "$install") )); }

# run LOGNAME CMD...: runs a Win32 program under Wine, output through files
# (Wine's helpers would hold a pipe open); prints its stdout.
run() {
  local name=$1; shift
  if ! timeout 600 wine "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null; then
    echo "install_throughput.sh: $* failed:" >&2
    cat "$work/$name.err" "$work/$name.out" >&2
    return 1
  fi
  cat "$work/$name.out"
}
field() { awk -v k="$1" '{ sub(/\r$/, "") } $1 == k { print $2 }' "$2"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1048576 }'; }

# One unmeasured round of each, so neither pays for Wine's first loads.
run warm_i "$drive" install "$work/inst_small.exe" 'C:\bt\warm_i' "SMALL Installer" >/dev/null || exit 1
run warm_c "$loop" copy "Z:$work/src/small" 'C:\bt\warm_c' >/dev/null || exit 1
rm -rf "$cdrive/bt"; mkdir -p "$cdrive/bt"
run idle_bare "$drive" idle "$bare" >/dev/null || exit 1

declare -A ins cop peak_ws samp_pf idle_pf
for c in big small; do
  caption="${c^^} Installer"
  for r in $(seq 1 "$rounds"); do
    order="i c"; [ $((r % 2)) -eq 0 ] && order="c i"
    for who in $order; do
      sync
      if [ "$who" = i ]; then
        run "i_$c" "$drive" install "$work/inst_$c.exe" "C:\\bt\\${c}_i$r" "$caption" >/dev/null || exit 1
        ins[$c]+="$(field install_ms "$work/i_$c.out") "
        peak_ws[$c]+="$(field run_peak_ws "$work/i_$c.out") "
        samp_pf[$c]+="$(field sampled_pf "$work/i_$c.out") "
        idle_pf[$c]=$(field idle_peak_pf "$work/i_$c.out")
      else
        run "c_$c" "$loop" copy "Z:$work/src/$c" "C:\\bt\\${c}_c$r" >/dev/null || exit 1
        cop[$c]+="$(field copy_ms "$work/c_$c.out") "
      fi
    done
    # The installed tree must be the copied one, file for file.
    if ! diff -rq "$cdrive/bt/${c}_c$r" "$work/src/$c" >/dev/null ||
       ! diff -rq -x FileLog.ini "$cdrive/bt/${c}_i$r" "$work/src/$c" >/dev/null; then
      echo "install_throughput.sh: the trees of round $r ($c) differ from the source" >&2
      exit 1
    fi
    rm -rf "$cdrive/bt"; mkdir -p "$cdrive/bt"
  done
done

verdict() { awk -v v="$1" -v aim="$2" -v dir="$3" 'BEGIN { ok = dir == "min" ? v >= aim : v <= aim; print (ok ? "within aim" : "MISSES AIM") }'; }
printf 'rounds %s (medians shown; all runs in ms in brackets)\n' "$rounds"
bare_ws=$(field idle_peak_ws "$work/idle_bare.out")
printf 'bare_window.exe, just started: PeakWorkingSetSize %s (what Wine itself costs any program)\n' "$(mb "$bare_ws")"
echo "Memory aim: package body + 20 MB, against (a) install.exe's PeakWorkingSetSize less bare_window's, and"
echo "(b) the highest private memory seen during the run (PagefileUsage, sampled: under Wine PeakPagefileUsage"
echo "is the current value, not a peak)."
for c in big small; do
  [ $c = big ] && what="300 files, 100 MB" || what="5000 small files in 50 folders"
  i_ms=$(median ${ins[$c]}) c_ms=$(median ${cop[$c]})
  ratio=$(awk -v i="$i_ms" -v c="$c_ms" 'BEGIN { printf "%.2f", c / i }')
  body=$(body_bytes "$work/inst_$c.exe")
  pws=$(median ${peak_ws[$c]}) spf=$(median ${samp_pf[$c]})
  own=$((pws - bare_ws))
  limit=$((body + 20 * 1048576))
  echo
  echo "case $c: $what (package body $(mb "$body"))"
  printf '  %-36s %s ms  [%s]\n' "install.exe, click to OK" "$i_ms" "${ins[$c]% }"
  printf '  %-36s %s ms  [%s]\n' "plain copy loop" "$c_ms" "${cop[$c]% }"
  printf '  %-36s %s (aim >= 0.95: %s)\n' "ratio install/copy speed" "$ratio" "$(verdict "$ratio" 0.95 min)"
  printf '  %-36s %s; less bare_window: %s (aim <= %s: %s)\n' "PeakWorkingSetSize" "$(mb "$pws")" "$(mb "$own")" \
    "$(mb "$limit")" "$(verdict "$own" "$limit" max)"
  printf '  %-36s %s (aim <= %s: %s)\n' "private memory, sampled peak" "$(mb "$spf")" "$(mb "$limit")" \
    "$(verdict "$spf" "$limit" max)"
  printf '  %-36s %s\n' "private memory before the click" "$(mb "${idle_pf[$c]}")"
done
exit 0
