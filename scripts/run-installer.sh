#!/usr/bin/env bash
# Installs what is missing, builds the kit and starts the shipped installer
# under Wine, in the kit's own prefix (build/wine/kit), never the user's ~/.wine.
# With a display it runs there until the user closes it. Without one it runs
# on a virtual display, saves a screenshot of the window as
# build/install-window.png and exits once the window is up.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
# The user's own locale, not the one the tests assume.
KIT_KEEP_LOCALE=1 source "$root/scripts/wine-env.sh"
kit_make_template
export WINEPREFIX=${KIT_RUN_PREFIX:-$KIT_BUILD/wine/kit}
if [ ! -d "$WINEPREFIX" ]; then cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"; fi
# A kit prefix made before the template had Marlett keeps what was installed
# in it, and gets the caption glyphs too.
kit_add_marlett "$WINEPREFIX"
installer=$KIT_BUILD/win32/kit/install.exe

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec wine "$installer" "$@"
fi

KIT_FORCE_XVFB=1 kit_start_xvfb
trap 'wineserver -k >/dev/null 2>&1 || true; kit_stop_xvfb' EXIT
wineserver -p >/dev/null 2>&1 </dev/null
wine "$installer" "$@" >"$KIT_BUILD/install-run.log" 2>&1 </dev/null &
shot=$KIT_BUILD/install-window.png
for _ in $(seq 1 120); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"[^"]* Installer"'; then
    sleep 1  # let it paint
    bash "$root/tests/screenshot.sh" " Installer" "$shot"
    echo "The installer's window is up; screenshot: $shot"
    exit 0
  fi
  sleep 0.5
done
echo "The installer's window did not come up within 60 s (log: $KIT_BUILD/install-run.log)" >&2
exit 1
