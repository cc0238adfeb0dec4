#!/usr/bin/env bash
# PCI board list benchmark (not a test): Setup.exe's start until its PCI list
# window shows the whole list, with 2,000 boards in the registry against the
# same start with 2 boards, in one throw-away prefix under one wineserver.
# Prints the medians and the ratio 2,000 / 2 (aim <= 1.5).
#
#   bench/setup_pcilist.sh [-n ROUNDS]
#
# bench_drive writes the list into the registry as the PCI card finder would
# (untimed), then starts Setup.exe and times from the start until the list's
# memo answers with every board; the two sizes alternate which goes first.
# For comparison, bench_loop edit-fill times the system's own EDIT control
# taking the 2,000 boards' text in one insert: Wine's control measures each
# of the 12,000 lines, which no program that shows them can avoid.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}
rounds=5
while [ $# -gt 0 ]; do
  case $1 in
    -n) rounds=$2; shift 2 ;;
    *) echo "usage: $0 [-n ROUNDS]" >&2; exit 2 ;;
  esac
done
setup=$build/setup/Setup.exe
drive=$build/bench/bench_drive.exe
loop=$build/bench/bench_loop.exe
for f in "$setup" "$drive" "$loop"; do
  [ -f "$f" ] || { echo "setup_pcilist.sh: no file $f (build first)" >&2; exit 2; }
done

source "$here/bench-env.sh"
bench_start_prefix || exit 1

run() {
  local name=$1; shift
  if ! timeout 600 wine "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null; then
    echo "setup_pcilist.sh: $* failed:" >&2
    cat "$work/$name.err" "$work/$name.out" >&2
    return 1
  fi
}
field() { awk -v k="$1" '{ sub(/\r$/, "") } $1 == k { print $2 }' "$2"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# list N: one start of Setup.exe with N boards in the registry; prints list_ms.
list() {
  run rec "$drive" pcilist "$1" || return 1
  run list "$drive" setup-list "$setup" "$1" || return 1
  field list_ms "$work/list.out"
}

# One unmeasured start of each, so neither pays for Wine's first loads.
list 2 >/dev/null && list 2000 >/dev/null || exit 1

small="" large="" edit=""
for r in $(seq 1 "$rounds"); do
  order="2 2000"; [ $((r % 2)) -eq 0 ] && order="2000 2"
  for n in $order; do
    ms=$(list "$n") || exit 1
    if [ "$n" = 2 ]; then small+="$ms "; else large+="$ms "; fi
  done
  run fill "$loop" edit-fill 2000 || exit 1
  edit+="$(field edit_ms "$work/fill.out") "
done

s=$(median $small) l=$(median $large) e=$(median $edit)
ratio=$(awk -v a="$s" -v b="$l" 'BEGIN { printf "%.2f", b / a }')
echo "rounds $rounds, Setup.exe start to the whole PCI list shown (medians; all runs in ms in brackets)"
printf '  %-44s %s ms  [%s]\n' "2 boards" "$s" "${small% }"
printf '  %-44s %s ms  [%s]\n' "2,000 boards" "$l" "${large% }"
printf '  %-44s %s (aim <= 1.5: %s)\n' "ratio 2,000 / 2" "$ratio" \
  "$(awk -v v="$ratio" 'BEGIN { print (v <= 1.5 ? "within aim" : "MISSES AIM") }')"
printf '  %-44s %s ms  [%s]\n' "bare EDIT control, 2,000 boards' text" "$e" "${edit% }"
printf '  %-44s %s\n' "ratio without the EDIT control's own work" \
  "$(awk -v a="$s" -v b="$l" -v c="$e" 'BEGIN { printf "%.2f", (b - c) / a }')"
exit 0
