#!/usr/bin/env bash
# Serterm throughput benchmark (not a test): 1 MB of lines from a serial
# peer through a pseudo-terminal into Serterm.exe under Wine; prints the
# time the peer needed to write them, the time until the last line was
# shown, their ratio and whether every line arrived whole and in order.
#
#   bench/serial_throughput.sh [WIN32_BUILD_DIR]    (default build/win32)
#
# Needs the targets Serterm and serial_throughput of that build.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../scripts/wine-env.sh"
build=${1:-${KIT_WIN32_BUILD:-$KIT_ROOT/build/win32}}
serterm=$build/demos/serial/Serterm.exe
bench=$build/tests/e2e/serial_throughput.exe
for f in "$serterm" "$bench"; do
  [ -f "$f" ] || { echo "serial_throughput.sh: no file $f (build Serterm and serial_throughput)" >&2; exit 2; }
done
kit_make_template || exit 1
kit_start_xvfb || exit 1
trap kit_stop_xvfb EXIT
timeout 300 /usr/bin/python3 "$here/../tests/e2e/serial_peer.py" -- \
  "$here/../tests/wine-run.sh" "$bench" "$serterm"
