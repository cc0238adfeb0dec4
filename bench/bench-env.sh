# Sourced by the throughput benchmarks: a throw-away Wine prefix copied from
# the test template, with its own persistent wineserver and virtual display,
# all gone when the script exits. Sets WINEPREFIX, work (a scratch folder)
# and cdrive (the prefix's C: drive).
bench_start_prefix() {
  kit_make_template || return 1
  KIT_FORCE_XVFB=1 kit_start_xvfb || return 1
  work=$(mktemp -d /tmp/kit-bench.XXXXXX)
  export WINEPREFIX=$work/prefix
  trap bench_cleanup EXIT
  trap 'exit 143' TERM INT
  cp -a "$KIT_WINE_TEMPLATE" "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1 </dev/null
  cdrive=$WINEPREFIX/drive_c
}

bench_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  timeout 10 wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
  kit_stop_xvfb
}
