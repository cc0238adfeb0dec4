# Sourced by the build and test scripts: the Wine settings every run shares,
# and the template prefix that throw-away test prefixes are copied from.
# Never touches the user's own ~/.wine.
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop entries, no Mono or Gecko install prompts.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

# Wine takes its Windows locale from the Unix one (LC_ALL, the LC_* of each
# category, LANG, and LANGUAGE for its own texts). The tests and benchmarks
# read what an English Windows shows ("&Yes", "77.5"), so every Wine run of
# this environment gets the C locale, which Wine shows as US English, whatever
# the user's own. run-installer.sh sets KIT_KEEP_LOCALE=1: the installer a
# person starts speaks that person's language.
kit_test_locale() {
  export LC_ALL=C.UTF-8 LANG=C.UTF-8
  unset LANGUAGE
}
[ -n "${KIT_KEEP_LOCALE:-}" ] || kit_test_locale

KIT_ROOT=${KIT_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
KIT_BUILD=${KIT_BUILD:-$KIT_ROOT/build}
export KIT_WINE_TEMPLATE=${KIT_WINE_TEMPLATE:-$KIT_BUILD/wine/template}

# Makes the template prefix once; later runs reuse it. It is marked ready
# only when every step succeeded (wineboot, the registry settings, the
# server's end, the check that the prefix is whole, the font), so a failed
# first run is made again next time instead of being copied into every test.
# The stamp names the recipe, so a template made by an older recipe (one
# without Marlett, say) is made again instead of being reused.
KIT_TEMPLATE_RECIPE="2: unmanaged X11, Marlett"
kit_make_template() {
  local t=$KIT_WINE_TEMPLATE
  if [ -f "$t/.kit-ready" ] && [ "$(cat "$t/.kit-ready")" = "$KIT_TEMPLATE_RECIPE" ]; then return 0; fi
  rm -rf "$t"; mkdir -p "$(dirname "$t")"
  echo "Creating the Wine template prefix in $t"
  # A function called from `if !` runs with set -e switched off, so each
  # step returns on its own failure.
  if ! kit_template_steps "$t"; then
    echo "Could not make the Wine template prefix in $t" >&2
    WINEPREFIX=$t timeout 30 wineserver -k >/dev/null 2>&1 </dev/null || true
    rm -rf "$t"
    return 1
  fi
  echo "$KIT_TEMPLATE_RECIPE" > "$t/.kit-ready"
}

# kit_template_steps <prefix>: the template's recipe; non-zero, with the step
# named on stderr, at the first step that fails.
kit_template_steps() {
  local t=$1 rc
  WINEPREFIX=$t timeout -k 10 300 wineboot -i >/dev/null 2>&1 </dev/null ||
    { rc=$?; echo "wineboot -i failed (status $rc)" >&2; return 1; }
  # Without a window manager every window close waits 2 s; unmanaged avoids it.
  WINEPREFIX=$t timeout -k 10 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null ||
    { rc=$?; echo "setting X11 Driver\\Managed failed (status $rc)" >&2; return 1; }
  WINEPREFIX=$t timeout -k 10 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1 </dev/null ||
    { rc=$?; echo "setting X11 Driver\\Decorated failed (status $rc)" >&2; return 1; }
  # The registry is written when the server ends.
  WINEPREFIX=$t timeout -k 10 120 wineserver -w </dev/null ||
    { rc=$?; echo "the prefix's wineserver did not end (status $rc)" >&2; return 1; }
  if [ ! -f "$t/system.reg" ] || [ ! -d "$t/drive_c/windows/system32" ]; then
    echo "the prefix has no system.reg or system32 after wineboot" >&2
    return 1
  fi
  # The captions' minimize, maximize and close glyphs come from Wine's
  # Marlett (fonts-wine), which this Wine does not find where the package
  # puts it: the prefix gets its own copy. Only that font, so the forms'
  # text keeps the metrics the tests were written against.
  kit_add_marlett "$t" || { echo "copying Marlett into the prefix failed" >&2; return 1; }
}

# Gives a prefix its own copy of Wine's Marlett when it has none.
kit_add_marlett() {
  local fonts=$1/drive_c/windows/Fonts
  if [ -f /usr/share/wine/fonts/marlett.ttf ] && [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts" && cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
}

# Starts Xvfb on a free display unless one is given; sets DISPLAY and
# KIT_XVFB_PID. Xvfb picks the number itself (-displayfd), so two runs
# starting at once never share a display. KIT_XVFB_SCREEN sets the screen
# (default 1280x1024x24).
kit_start_xvfb() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${KIT_FORCE_XVFB:-}" ]; then return 0; fi
  local file i
  file=$(mktemp /tmp/kit-xvfb.XXXXXX) || return 1
  Xvfb -displayfd 3 -screen 0 "${KIT_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$file" >/dev/null 2>&1 </dev/null &
  KIT_XVFB_PID=$!
  for i in $(seq 1 300); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  if [ ! -s "$file" ]; then
    echo "Xvfb gave no display number within 30 s" >&2
    rm -f "$file"; kit_stop_xvfb; return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$file")"
  rm -f "$file"
}

# Ends the Xvfb of kit_start_xvfb, only while it is still this shell's child:
# once it has ended and been reaped, its process id may be someone else's.
kit_stop_xvfb() {
  [ -n "${KIT_XVFB_PID:-}" ] || return 0
  if kit_is_own_child "$KIT_XVFB_PID"; then
    kill "$KIT_XVFB_PID" 2>/dev/null
    wait "$KIT_XVFB_PID" 2>/dev/null
  fi
  KIT_XVFB_PID=""
}

# kit_is_own_child <pid>: true when the process is a child of this shell.
kit_is_own_child() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  set -- ${stat##*) }  # state, parent, ...
  [ "$2" = "$BASHPID" ]
}
