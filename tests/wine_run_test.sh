#!/usr/bin/env bash
# tests/wine-run.sh with a Win32 program that sleeps (wine_run_sleeper.exe):
# each way a run can end is reported as what happened. The time limit is
# named only when it was reached; a signal sent to the wrapper from outside is
# named with its sender; a signal that ends the program is named as such. A
# stopped run leaves no process behind.
#   tests/wine_run_test.sh <wine_run_sleeper.exe>
set -u
here=$(cd "$(dirname "$0")" && pwd)
sleeper=${1:?usage: wine_run_test.sh <wine_run_sleeper.exe>}
name=$(basename "$sleeper")
tmp=$(mktemp -d /tmp/kit-wine-run-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL [$case]: $*"
  sed 's/^/  | /' "$tmp/$case.err"
  failures=$((failures + 1))
}

# start <case> <limit> <sleeper args...>: wine-run.sh in the background; the
# wrapper's process is $run (the script ends in exec).
start() {
  case=$1 before=$failures
  KIT_WINE_TIMEOUT=$2 bash "$here/wine-run.sh" "$sleeper" "${@:3}" >"$tmp/$case.out" 2>"$tmp/$case.err" &
  run=$!
}

# Waits up to 120 s for the program to have started (its file exists).
started() {
  local i
  for i in $(seq 1 1200); do
    [ -e "$1" ] && return 0
    kill -0 "$run" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Every process below the run, one "pid starttime name" line each: the name
# is the last part of the process's own argv[0] (Wine gives a Windows
# program its executable's path there), read whole from its NUL-separated
# command line, so no checkout path, however long or whatever it holds, can
# hide or stand for it.
descendants() {
  local f pid stat rest arg0
  declare -A parent
  for f in /proc/[0-9]*/stat; do
    stat=$(cat "$f" 2>/dev/null) || continue
    pid=${stat%% *}
    rest=${stat##*) }
    set -- $rest
    parent[$pid]=$2
  done
  for pid in "${!parent[@]}"; do
    local p=$pid
    while [ -n "${parent[$p]:-}" ] && [ "$p" != 1 ] && [ "$p" != 0 ]; do
      p=${parent[$p]}
      if [ "$p" = "$run" ]; then
        stat=$(cat /proc/$pid/stat 2>/dev/null) || break
        rest=${stat##*) }
        set -- $rest
        arg0=""
        IFS= read -r -d '' arg0 </proc/$pid/cmdline 2>/dev/null
        arg0=${arg0##*/}
        echo "$pid ${20} ${arg0##*\\}"
        break
      fi
    done
  done
}

# Fails the case for every process of $1 (a descendants list) still there
# after 10 s.
none_left() {
  local pid start cmd i left
  for i in $(seq 1 100); do
    left=""
    while read -r pid start cmd; do
      [ -z "$pid" ] && continue
      local stat
      stat=$(cat /proc/$pid/stat 2>/dev/null) || continue
      set -- ${stat##*) }
      [ "${20}" = "$start" ] && left+="$pid ($cmd); "
    done <<<"$1"
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  fail "processes of the run are still there: $left"
}

finish() {
  wait "$run"
  rc=$?
}

# Closes a case: on success, the report it got.
done_case() {
  [ $failures -eq "$before" ] && echo "ok   [$case]: status $rc; $(grep 'wine-run:' "$tmp/$case.err" || echo 'no report')"
}

has() { grep -qF -- "$1" "$tmp/$case.err"; }

# 1. A program that ends by itself: its status, and no word from wine-run.
start ends 120 0 3
finish
[ $rc -eq 3 ] || fail "status $rc, expected the program's 3"
grep -q "sleeping 0 s" "$tmp/ends.out" || fail "the program's output is missing"
has "wine-run:" && fail "wine-run spoke about a run that ended by itself"
done_case

# 2. The limit is reached: status 124, said so, nothing left.
start limit 3 600 0 'Z:'"$tmp"'/limit.started'
started "$tmp/limit.started" || fail "the program did not start"
procs=$(descendants)
finish
[ $rc -eq 124 ] || fail "status $rc, expected 124"
has "wine-run: $name did not end within 3 s; stopped" || fail "no report of the limit"
none_left "$procs"
done_case

# 3. A signal from outside to the wrapper, long before the limit: the signal,
# its sender and the time are named, the limit is not; nothing left.
for sig in TERM QUIT HUP; do
  start "signal-$sig" 120 600 0 'Z:'"$tmp"'/signal-'"$sig"'.started'
  if started "$tmp/signal-$sig.started"; then
    procs=$(descendants)
    kill -s "$sig" "$run"
    finish
    n=$(kill -l "$sig")
    [ $rc -eq $((128 + n)) ] || fail "status $rc, expected $((128 + n))"
    has "wine-run: received SIG$sig from pid $BASHPID (" || fail "no report naming SIG$sig and its sender"
    has "stopped $name" || fail "the report does not say the program was stopped"
    has "did not end within" && fail "the report blames the time limit"
    none_left "$procs"
    done_case
  else
    finish
    fail "the program did not start"
  fi
done

# 4. A signal from outside ends the program itself: named, not the limit.
start program-killed 120 600 0 'Z:'"$tmp"'/program-killed.started'
if started "$tmp/program-killed.started"; then
  procs=$(descendants)
  program=$(while read -r pid start cmd; do [ "$cmd" = "$name" ] && { echo "$pid"; break; }; done <<<"$procs")
  if [ -z "$program" ]; then
    fail "no process of the program found among: $procs"
    kill -TERM "$run"
  else
    kill -KILL "$program"
  fi
  finish
  [ $rc -eq 137 ] || fail "status $rc, expected 137"
  has "wine-run: $name was ended by SIGKILL after" || fail "no report of the program's end by SIGKILL"
  has "did not end within" && fail "the report blames the time limit"
  none_left "$procs"
  done_case
else
  finish
  fail "the program did not start"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all cases passed"
