#!/usr/bin/env bash
# Drawing benchmarks of the setup assistant (not tests), under Wine on a
# virtual display: decoding the board picture through the class library
# against plain libjpeg, and a full double-buffered repaint of a window with
# the picture and twenty jumpers against one plain block copy. Each prints
# medians, the ratio and its aim.
#   bench/setup_paint.sh [RUNS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}
exe=$build/bench/bench_setup.exe
[ -f "$exe" ] || { echo "setup_paint.sh: no $exe (scripts/build.sh)" >&2; exit 2; }
kit_make_template >/dev/null || exit 2
runs=${1:-200}
status=0
bash "$KIT_ROOT/tests/wine-run.sh" "$exe" decode "$runs" || status=1
bash "$KIT_ROOT/tests/wine-run.sh" "$exe" repaint "$runs" || status=1
exit $status
