#!/usr/bin/env bash
# Installs what is missing, builds both builds and runs every test:
# host unit tests (ASan/UBSan), Win32 unit and end-to-end tests under Wine on
# a virtual display (each in a throw-away prefix), and the fuzz targets for a
# bounded time. Exits non-zero when anything fails.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" || exit 1
bash "$root/scripts/build.sh" || exit 1
source "$root/scripts/wine-env.sh"
kit_make_template || exit 1
KIT_FORCE_XVFB=1 kit_start_xvfb || exit 1
trap kit_stop_xvfb EXIT
jobs=${KIT_TEST_JOBS:-8}
status=0

echo "== Host tests"
ctest --test-dir "$KIT_BUILD/host" -j "$jobs" --output-on-failure || status=1
echo "== Win32 tests under Wine"
ctest --test-dir "$KIT_BUILD/win32" -j "$jobs" --output-on-failure || status=1
echo "== Fuzzing (bounded)"
for f in "$root"/tests/fuzz/run.sh; do
  [ -f "$f" ] && { bash "$f" "$KIT_BUILD/fuzz" "${KIT_FUZZ_SECONDS:-30}" || status=1; }
done

if [ $status -eq 0 ]; then echo "All tests passed."; else echo "Some tests FAILED."; fi
exit $status
