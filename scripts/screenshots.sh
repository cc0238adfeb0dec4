#!/usr/bin/env bash
# Pictures of the five programs as a user sees them, for the README. Installs
# the shipped kit (build/win32/kit/install.exe) in a throw-away Wine prefix on
# a virtual display, starts each installed program from where the installer
# put it, drives it with the automation driver (autodrive) to the state shown,
# and saves the part of the screen its windows cover:
#   install.png              the installer as it starts
#   install-destination.png  the installer with its destination dialog
#   dropsweep.png            the uninstaller with its package list
#   setup.png                the setup assistant with a hot spot's popup open
#   irqdemo.png              the interrupt demo with its card list dropped down
#   serterm.png              the serial terminal connected to a pseudo-terminal peer
# Run on demand, after a build, not in CI; look at every picture before it
# goes into the tree.
#   scripts/screenshots.sh [out-folder]      (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/wine-env.sh"
out=${1:-$root/docs/screenshots}
kit=$KIT_BUILD/win32/kit/install.exe
autodrive=$KIT_BUILD/win32/tests/driver/autodrive.exe
for f in "$kit" "$autodrive"; do
  [ -f "$f" ] || { echo "screenshots.sh: no $f (run scripts/build.sh first)" >&2; exit 2; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)

kit_make_template
work=$(mktemp -d /tmp/kit-shots.XXXXXX)
export WINEPREFIX=$work/prefix
socat_pid=""
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  if [ -n "$socat_pid" ] && kit_is_own_child "$socat_pid"; then kill "$socat_pid" 2>/dev/null || true; fi
  kit_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"
# The screen the setup assistant asks for at least: it fills it.
unset DISPLAY
KIT_FORCE_XVFB=1 KIT_XVFB_SCREEN=800x600x24 kit_start_xvfb
wineserver -p >/dev/null 2>&1 </dev/null
cdrive=$WINEPREFIX/drive_c

# drive NAME: runs the autodrive script $work/NAME.ad in the background, its
# output in $work/NAME.out; the session's process is $session.
drive() {
  : >"$work/$1.out"
  timeout 300 wine "$autodrive" -f "$(winepath -w "$work/$1.ad")" >"$work/$1.out" 2>"$work/$1.err" </dev/null &
  session=$!
}

# ready NAME TEXT [N]: waits (up to 60 s) until the session has printed TEXT
# on a line of its own (N times), then a moment for the windows to paint.
ready() {
  local i
  for i in $(seq 1 600); do
    if [ "$(tr -d '\r' <"$work/$1.out" | grep -cxF -- "$2")" -ge "${3:-1}" ]; then sleep 1.5; return 0; fi
    if ! kill -0 "$session" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "screenshots.sh: the $1 session did not reach \"$2\":" >&2
  cat "$work/$1.out" "$work/$1.err" >&2
  return 1
}

# finish NAME: waits for the session to end; it must have succeeded.
finish() {
  if ! wait "$session"; then
    echo "screenshots.sh: the $1 session failed:" >&2
    cat "$work/$1.out" "$work/$1.err" >&2
    return 1
  fi
}

# The box "WxH+X+Y" around every viewable top-level window of the screen
# (one program at a time is on it), clipped to the screen.
windows_box() {
  local id geometry x0=100000 y0=100000 x1=0 y1=0 screen_w screen_h
  geometry=$(xwininfo -root)
  screen_w=$(awk -F: '/^ *Width/ { print $2 + 0 }' <<<"$geometry")
  screen_h=$(awk -F: '/^ *Height/ { print $2 + 0 }' <<<"$geometry")
  while read -r id; do
    geometry=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q "Map State: IsViewable" <<<"$geometry" || continue
    local x y w h
    x=$(awk -F: '/Absolute upper-left X/ { print $2 + 0 }' <<<"$geometry")
    y=$(awk -F: '/Absolute upper-left Y/ { print $2 + 0 }' <<<"$geometry")
    w=$(awk -F: '/^ *Width/ { print $2 + 0 }' <<<"$geometry")
    h=$(awk -F: '/^ *Height/ { print $2 + 0 }' <<<"$geometry")
    [ "$w" -gt 2 ] && [ "$h" -gt 2 ] || continue
    [ "$x" -lt 0 ] && { w=$((w + x)); x=0; }
    [ "$y" -lt 0 ] && { h=$((h + y)); y=0; }
    [ "$x" -lt "$x0" ] && x0=$x
    [ "$y" -lt "$y0" ] && y0=$y
    [ $((x + w)) -gt "$x1" ] && x1=$((x + w))
    [ $((y + h)) -gt "$y1" ] && y1=$((y + h))
  done < <(xwininfo -root -children | awk '/^ +0x[0-9a-f]+ / { print $1 }')
  [ "$x1" -gt "$screen_w" ] && x1=$screen_w
  [ "$y1" -gt "$screen_h" ] && y1=$screen_h
  [ "$x1" -gt "$x0" ] && [ "$y1" -gt "$y0" ] || return 1
  echo "$((x1 - x0))x$((y1 - y0))+$x0+$y0"
}

# shot NAME: the windows on the screen now, as $out/NAME.png; 256 colours
# keep the files small and show these windows as they are.
shot() {
  local box
  bash "$root/tests/screenshot.sh" root "$work/screen.png"
  box=$(windows_box) || { echo "screenshots.sh: no window on the screen for $1" >&2; return 1; }
  convert "$work/screen.png" -crop "$box" +repage -strip "PNG8:$out/$1.png"
  echo "saved $out/$1.png ($box)"
}

# The installer from the kit, as it starts and with its destination dialog;
# then the installation, into its default folder.
cat >"$work/install.ad" <<EOF
start $(winepath -w "$kit")
wait-window "BRDPK8 Installer" 60
sleep 6000
click ChDestButton
wait-window "Change Destination Directory" 20
sleep 6000
click CancelButton
wait-window "BRDPK8 Installer" 20
click InstallButton
sleep 10000
click OKButton
wait-exit 30
EOF
drive install
ready install "BRDPK8 Installer"
shot install
ready install "Change Destination Directory"
shot install-destination
finish install

# The uninstaller, as the uninstall entry starts it: its list holds the kit.
cat >"$work/dropsweep.ad" <<'EOF'
start C:\windows\ORVEXDropsweep.exe
wait-window "ORVEX Uninstaller" 60
sleep 6000
close
wait-exit 20
EOF
drive dropsweep
ready dropsweep "ORVEX Uninstaller"
shot dropsweep
finish dropsweep

# The setup assistant, started in its folder as its Start-menu link does; its
# help and the list of boards found closed, the pointer on the baud-rate
# jumper's hot spot.
cat >"$work/setup.ad" <<'EOF'
start C:\BRDPK8\Setup.exe
wait-window Help 60
click CloseButton
wait-window "BX-UART-4L Cards installed" 20
click CloseButton
wait-window Setup 20
sleep 1000
pointer ClockHighlight
wait-window "Baud Multiplier" 20
sleep 6000
EOF
cd "$cdrive/BRDPK8"
drive setup
cd "$root"
ready setup "Baud Multiplier"
shot setup
finish setup

# The interrupt demo over the kit's simulated cards, its card list open.
cat >"$work/irqdemo.ad" <<'EOF'
start C:\BRDPK8\WIN32\Irqdemo.exe
wait-window "QZVWDM Sample" 60
key CardCombo 0x73
sleep 500
wait-window "QZVWDM Sample" 5
sleep 6000
EOF
drive irqdemo
ready irqdemo "QZVWDM Sample" 2
shot irqdemo
finish irqdemo

# The serial terminal on COM5 (its default port), whose other end is a
# pseudo-terminal here: connected, a line typed and sent, the peer's answer
# received.
socat "pty,raw,echo=0,link=$WINEPREFIX/dosdevices/com5" "pty,raw,echo=0,link=$work/peer" \
  </dev/null >/dev/null 2>&1 &
socat_pid=$!
for _ in $(seq 1 100); do [ -e "$work/peer" ] && break; sleep 0.1; done
[ -e "$work/peer" ] || { echo "screenshots.sh: socat made no pseudo-terminal pair" >&2; exit 1; }
# Held open, so the line stays up between writes.
exec 7<>"$work/peer"
cat >"$work/serterm.ad" <<'EOF'
start C:\BRDPK8\WIN32\Serterm.exe
wait-window " " 60
click ConnectButton
sleep 2000
text ConnectButton
click LineEdit
type LineEdit "Hello, peer"
key LineEdit RETURN
sleep 8000
click ConnectButton
close
wait-exit 20
EOF
drive serterm
ready serterm "Disconnect"
# The peer answers the line Serterm sends (ended by a carriage return).
if ! IFS= read -r -t 20 -d $'\r' sent <&7; then
  echo "screenshots.sh: Serterm sent no line to its peer" >&2
  exit 1
fi
printf 'Hello from the pseudo-terminal peer on COM5.\rIt received: %s\r' "$sent" >&7
sleep 1.5
shot serterm
finish serterm
exec 7>&-
