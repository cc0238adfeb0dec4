#!/usr/bin/env bash
# Install throughput benchmark (not a test): the real install.exe installing a
# generated package against a plain Win32 loop doing the same work
# (bench_loop write): the same bytes, already in memory, written to the same
# paths, and the same Start-menu links made through the same shell-link calls
# (IShellLinkA + IPersistFile), in one throw-away prefix under one wineserver.
# Two cases: 300 files of 100 MB in all (no links: install makes none for
# .dat files), and 5,000 small files in 50 subfolders (one link per folder).
# Prints per case the median times, the median of the rounds' ratios install
# speed / loop speed (aim >= 0.95), the loop's time for files and for links,
# and install.exe's peak memory read inside Wine with GetProcessMemoryInfo
# (aim <= package body + 20 MB).
#
#   bench/install_throughput.sh [-n ROUNDS]
#
# install.exe is timed by bench_drive from the click on "Install" to the OK
# button being visible (start-up and loading the package are not counted; the
# package is in memory by then, as the loop's bytes are before its clock).
# install.exe also writes its log (FileLog.ini) and two registry values, which
# the loop does not. Rounds alternate which of the two goes first; each writes
# into an empty target and menu folder, and the page cache is written back
# (sync) before every timed run, so neither pays for the other's writes.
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

# The files, the manifests and the loop's plans. Random bytes, so nothing is
# cheaper than it looks.
echo "Generating the data and packages in $work ..."
python3 - "$work" <<'EOF' || exit 1
import os, random, sys
work = sys.argv[1]
rnd = random.Random(42)
# One content file per record: the package's source and the loop's bytes.
# The loop's plan names the same destinations install.exe writes (target
# C:\bt\<case>) and the links it makes there: one per top-level folder, in
# the menu folder vendor + " " + package; none for top-level .dat files.
def case(name, files):
    root = os.path.join(work, "src", name)
    target = "C:\\bt\\" + name
    lines = ["vendor\tBNCH", "package\t%s" % name.upper()]
    plan = []
    folders = []
    for rel, size in files:
        path = os.path.join(root, *rel.split("\\"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(rnd.randbytes(size))
        lines.append("file\t0\t%s\t%s\tD:\\bench\\%s\\%s\t2024-01-02 03:04:06" % (rel, path, name, rel))
        plan.append("file\tZ:%s\t%s\\%s" % (path.replace("/", "\\"), target, rel))
        top = rel.split("\\")[0]
        if "\\" in rel and top not in folders:
            folders.append(top)
    for top in folders:
        plan.append("link\tBNCH %s\t%s\t%s\\%s" % (name.upper(), top, target, top))
    with open(os.path.join(work, name + ".manifest"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(work, name + ".plan"), "w") as f:
        f.write("\n".join(plan) + "\n")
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

# One unmeasured round of each case for each, so neither pays for Wine's
# first loads, nor for the file system's first use of the space the case
# writes: the first 100 MB written into a new prefix took three to four times
# as long as the next, and the first timed round used to be install.exe's.
# The first one shows where the shell keeps the common Programs folder.
run warm_i "$drive" install "$work/inst_small.exe" 'C:\bt\small' "SMALL Installer" >/dev/null || exit 1
menu=$(find "$cdrive" -type d -name "BNCH SMALL" -print -quit)
if [ -z "$menu" ]; then
  echo "install_throughput.sh: install.exe made no menu folder BNCH SMALL" >&2
  exit 1
fi
programs=$(dirname "$menu")
# clean CASE: the target and menu folder gone, so the next run starts empty.
clean() { rm -rf "$cdrive/bt/$1" "$programs/BNCH ${1^^}"; }
clean small
run warm_c "$loop" write "Z:$work/small.plan" >/dev/null || exit 1
clean small
run warm_i "$drive" install "$work/inst_big.exe" 'C:\bt\big' "BIG Installer" >/dev/null || exit 1
clean big
run warm_c "$loop" write "Z:$work/big.plan" >/dev/null || exit 1
clean big
mkdir -p "$cdrive/bt"
run idle_bare "$drive" idle "$bare" >/dev/null || exit 1

# links CASE: the menu folder's links as "name size" lines.
links() { (cd "$programs/BNCH ${1^^}" 2>/dev/null && find . -name '*.lnk' -printf '%P %s\n' | sort); }

# The run's own numbers from its output: "name value" pairs anywhere on a line.
pick() { awk -v k="$1" '{ sub(/\r$/, ""); for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' "$2"; }

declare -A ins cop cop_files cop_links nlinks peak_ws samp_pf idle_pf
for c in big small; do
  caption="${c^^} Installer"
  for r in $(seq 1 "$rounds"); do
    order="i c"; [ $((r % 2)) -eq 0 ] && order="c i"
    for who in $order; do
      sync
      if [ "$who" = i ]; then
        run "i_$c" "$drive" install "$work/inst_$c.exe" "C:\\bt\\$c" "$caption" >/dev/null || exit 1
        ins[$c]+="$(field install_ms "$work/i_$c.out") "
        peak_ws[$c]+="$(field run_peak_ws "$work/i_$c.out") "
        idle_pf[$c]=$(field idle_peak_pf "$work/i_$c.out")
        tree_diff=$(diff -rq -x FileLog.ini "$cdrive/bt/$c" "$work/src/$c")
        links "$c" >"$work/links_i"
      else
        run "c_$c" "$loop" write "Z:$work/$c.plan" >/dev/null || exit 1
        cop[$c]+="$(pick write_ms "$work/c_$c.out") "
        cop_files[$c]+="$(pick files_ms "$work/c_$c.out") "
        cop_links[$c]+="$(pick links_ms "$work/c_$c.out") "
        tree_diff=$(diff -rq "$cdrive/bt/$c" "$work/src/$c")
        links "$c" >"$work/links_c"
      fi
      # Each run must have written the source's tree, file for file.
      if [ -n "$tree_diff" ]; then
        echo "install_throughput.sh: round $r ($c, $who): the tree differs from the source:" >&2
        echo "$tree_diff" | head -5 >&2
        exit 1
      fi
      clean "$c"
    done
    # The same links, of the same size: the same calls with the same settings.
    if ! cmp -s "$work/links_i" "$work/links_c"; then
      echo "install_throughput.sh: round $r ($c): the loop's links differ from install.exe's:" >&2
      diff "$work/links_i" "$work/links_c" | head -5 >&2
      exit 1
    fi
    nlinks[$c]=$(wc -l <"$work/links_i")
  done
  # Private memory is sampled in a run of its own, not timed: the sampling
  # asks the wineserver the run needs too, which the loop's runs do not.
  run "m_$c" "$drive" install "$work/inst_$c.exe" "C:\\bt\\$c" "$caption" sample >/dev/null || exit 1
  samp_pf[$c]=$(field sampled_pf "$work/m_$c.out")
  clean "$c"
done

verdict() { awk -v v="$1" -v aim="$2" -v dir="$3" 'BEGIN { ok = dir == "min" ? v >= aim : v <= aim; print (ok ? "within aim" : "MISSES AIM") }'; }
printf 'rounds %s (medians shown; all runs in ms in brackets)\n' "$rounds"
bare_ws=$(field idle_peak_ws "$work/idle_bare.out")
printf 'bare_window.exe, just started: PeakWorkingSetSize %s (what Wine itself costs any program)\n' "$(mb "$bare_ws")"
echo "Memory aim: package body + 20 MB, against (a) install.exe's PeakWorkingSetSize less bare_window's, and"
echo "(b) the highest private memory seen during a run of its own, untimed (PagefileUsage, sampled: under Wine PeakPagefileUsage"
echo "is the current value, not a peak)."
for c in big small; do
  [ $c = big ] && what="300 files, 100 MB" || what="5000 small files in 50 folders"
  i_ms=$(median ${ins[$c]}) c_ms=$(median ${cop[$c]})
  # The rounds' own ratios, each of two runs next to each other in time: the
  # disk's write-back makes whole rounds slower or faster together.
  read -r -a iv <<<"${ins[$c]}"; read -r -a cv <<<"${cop[$c]}"
  rr=(); for k in "${!iv[@]}"; do rr+=("$(awk -v i="${iv[$k]}" -v c="${cv[$k]}" 'BEGIN { printf "%.2f", c / i }')"); done
  ratio=$(median "${rr[@]}")
  body=$(body_bytes "$work/inst_$c.exe")
  pws=$(median ${peak_ws[$c]}) spf=${samp_pf[$c]}
  own=$((pws - bare_ws))
  limit=$((body + 20 * 1048576))
  echo
  echo "case $c: $what (package body $(mb "$body"))"
  printf '  %-36s %s ms  [%s]\n' "install.exe, click to OK" "$i_ms" "${ins[$c]% }"
  printf '  %-36s %s ms  [%s]\n' "plain loop, same work" "$c_ms" "${cop[$c]% }"
  printf '  %-36s %s ms files, %s ms links (%s links, the same names and sizes as install.exe'"'"'s)\n' "  of which" \
    "$(median ${cop_files[$c]})" "$(median ${cop_links[$c]})" "${nlinks[$c]}"
  printf '  %-36s %s (aim >= 0.95: %s)  [%s]\n' "ratio install/loop speed, median" "$ratio" \
    "$(verdict "$ratio" 0.95 min)" "${rr[*]}"
  printf '  %-36s %s; less bare_window: %s (aim <= %s: %s)\n' "PeakWorkingSetSize" "$(mb "$pws")" "$(mb "$own")" \
    "$(mb "$limit")" "$(verdict "$own" "$limit" max)"
  printf '  %-36s %s (aim <= %s: %s)\n' "private memory, sampled peak" "$(mb "$spf")" "$(mb "$limit")" \
    "$(verdict "$spf" "$limit" max)"
  printf '  %-36s %s\n' "private memory before the click" "$(mb "${idle_pf[$c]}")"
done
exit 0
