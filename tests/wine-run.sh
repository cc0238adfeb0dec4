#!/usr/bin/env bash
# Runs one Win32 test program under Wine: a throw-away 32-bit prefix copied
# from the template, its own wineserver, its own Xvfb display and, as root,
# its own PID namespace; bounded by KIT_WINE_TIMEOUT seconds (kit_test sets it
# below the CTest timeout), so this script, not CTest's kill, ends a hung run.
# When the run did not end by itself, the last line says why: the time limit,
# a signal this run received (which, from whom, when), or a signal that ended
# the program. tests/wine_run.py does the work; this file gives it the
# settings of scripts/wine-env.sh.
#   tests/wine-run.sh <program.exe> [args...]
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
exec /usr/bin/python3 "$here/wine_run.py" "$@"
