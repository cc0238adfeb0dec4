#!/usr/bin/env bash
# Removal throughput benchmark (not a test): Dropsweep's removal of an
# installed package of 5,000 files in 200 folders against deleting the same
# tree with a plain Win32 loop (bench_loop delete: DeleteFileA, then
# RemoveDirectoryA bottom-up), in one throw-away prefix under one wineserver.
# Prints the median times, the ratio Dropsweep speed / loop speed (aim >= 0.95),
# and, for comparison, the removal core without its window (bench_loop scrub,
# scrub::RemoveTickedPackages on one ticked row).
#
#   bench/uninstall_throughput.sh [-n ROUNDS]
#
# Each round installs the package with the real install.exe (untimed), copies
# the installed tree for the loop (untimed, FileLog.ini included), then times
# both removals, alternating which goes first. Dropsweep runs as
# C:\windows\BNCHDropsweep.exe and is driven by bench_drive: a click on the
# row's box, "&OK", "No" to the driver question; timed from the click on OK
# to the question (removal_ms) and to the controls being usable again (run_ms).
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
dropsweep=$build/uninstall/Dropsweep.exe
drive=$build/bench/bench_drive.exe
loop=$build/bench/bench_loop.exe
packer=$host/tools/packer/packer
for f in "$install" "$dropsweep" "$drive" "$loop" "$packer"; do
  [ -f "$f" ] || { echo "uninstall_throughput.sh: no file $f (build first)" >&2; exit 2; }
done

source "$here/bench-env.sh"
bench_start_prefix || exit 1
cp "$dropsweep" "$cdrive/windows/BNCHDropsweep.exe"

# 5,000 files of 200 to 4,000 random bytes, 25 to each of 200 folders (two
# levels: 20 groups of 10), in folder order as a package would list them.
echo "Generating the package in $work ..."
python3 - "$work" <<'EOF' || exit 1
import os, random, sys
work = sys.argv[1]
rnd = random.Random(7)
lines = ["vendor\tBNCH", "package\tSWEEP"]
for i in range(5000):
    folder = i // 25
    rel = "g%02d\\f%03d\\r%04d.txt" % (folder // 10, folder, i)
    path = os.path.join(work, "src", *rel.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(rnd.randbytes(rnd.randint(200, 4000)))
    lines.append("file\t0\t%s\t%s\tD:\\bench\\sweep\\%s\t2024-01-02 03:04:06" % (rel, path, rel))
with open(os.path.join(work, "sweep.manifest"), "w") as f:
    f.write("\n".join(lines) + "\n")
EOF
"$packer" pack --image "$install" --manifest "$work/sweep.manifest" --out "$work/inst_sweep.exe" \
  >"$work/packer.log" 2>&1 || { cat "$work/packer.log" >&2; exit 1; }

run() {
  local name=$1; shift
  if ! timeout 600 wine "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null; then
    echo "uninstall_throughput.sh: $* failed:" >&2
    cat "$work/$name.err" "$work/$name.out" >&2
    return 1
  fi
}
field() { awk -v k="$1" '{ sub(/\r$/, "") } $1 == k { print $2 }' "$2"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
count() { find "$1" -type "$2" | wc -l; }

# install_tree NAME: the package installed to C:\bu\NAME, and the same tree
# copied to C:\bu\NAME_plain for the loop.
install_tree() {
  run inst "$drive" install "$work/inst_sweep.exe" "C:\\bu\\$1" "SWEEP Installer" || return 1
  cp -a "$cdrive/bu/$1" "$cdrive/bu/$1_plain"
  [ "$(count "$cdrive/bu/$1" f)" = 5001 ] && [ "$(count "$cdrive/bu/$1" d)" = 221 ] ||
    { echo "uninstall_throughput.sh: the installed tree is not 5,000 files + log in 200 (+20 +1) folders" >&2; return 1; }
}
gone() { [ ! -e "$cdrive/bu/$1" ] || { echo "uninstall_throughput.sh: $2 left $(count "$cdrive/bu/$1" f) files in C:\\bu\\$1" >&2; return 1; }; }

# One unmeasured round, so neither pays for Wine's first loads.
install_tree warm || exit 1
run warm_d "$drive" dropsweep "$cdrive/windows/BNCHDropsweep.exe" "BNCH Uninstaller" 'SWEEP, C:\bu\warm\' || exit 1
run warm_l "$loop" delete 'C:\bu\warm_plain' || exit 1
gone warm Dropsweep && gone warm_plain "the loop" || exit 1

drop_ms="" run_ms="" loop_ms="" core_ms=""
for r in $(seq 1 "$rounds"); do
  install_tree "r$r" || exit 1
  order="d l"; [ $((r % 2)) -eq 0 ] && order="l d"
  for who in $order; do
    sync
    if [ "$who" = d ]; then
      run drop "$drive" dropsweep "$cdrive/windows/BNCHDropsweep.exe" "BNCH Uninstaller" "SWEEP, C:\\bu\\r$r\\" || exit 1
      [ "$(field asked "$work/drop.out")" = 1 ] || { echo "uninstall_throughput.sh: no driver question" >&2; exit 1; }
      drop_ms+="$(field removal_ms "$work/drop.out") "
      run_ms+="$(field run_ms "$work/drop.out") "
      gone "r$r" Dropsweep || exit 1
    else
      run loop "$loop" delete "C:\\bu\\r${r}_plain" || exit 1
      loop_ms+="$(field delete_ms "$work/loop.out") "
      gone "r${r}_plain" "the loop" || exit 1
    fi
  done
  # The removal core alone, on a fresh installation of the same package.
  install_tree "k$r" || exit 1
  rm -rf "$cdrive/bu/k${r}_plain"
  sync
  run core "$loop" scrub BNCH SWEEP "C:\\bu\\k$r\\" || exit 1
  core_ms+="$(field scrub_ms "$work/core.out") "
  gone "k$r" "the removal core" || exit 1
done

d=$(median $drop_ms) g=$(median $run_ms) l=$(median $loop_ms) k=$(median $core_ms)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }
verdict() { awk -v v="$1" 'BEGIN { print (v >= 0.95 ? "within aim" : "MISSES AIM") }'; }
echo "rounds $rounds, 5000 files in 200 folders (medians; all runs in ms in brackets)"
printf '  %-40s %s ms  [%s]\n' "plain loop (DeleteFileA/RemoveDirectoryA)" "$l" "${loop_ms% }"
printf '  %-40s %s ms  [%s]\n' "Dropsweep, click on OK to question" "$d" "${drop_ms% }"
printf '  %-40s %s ms  [%s]\n' "Dropsweep, click on OK to controls back" "$g" "${run_ms% }"
printf '  %-40s %s ms  [%s]\n' "removal core, no window" "$k" "${core_ms% }"
printf '  %-40s %s (aim >= 0.95: %s)\n' "ratio Dropsweep/loop speed (to question)" "$(ratio "$d" "$l")" \
  "$(verdict "$(ratio "$d" "$l")")"
printf '  %-40s %s\n' "ratio, to controls back" "$(ratio "$g" "$l")"
printf '  %-40s %s\n' "ratio, removal core/loop speed" "$(ratio "$k" "$l")"
exit 0
