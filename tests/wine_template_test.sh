#!/usr/bin/env bash
# kit_make_template (scripts/wine-env.sh) with stand-ins for wineboot, wine
# and wineserver first on PATH: a template is stamped ready only when every
# step of its recipe succeeded, and a failed attempt leaves no prefix behind.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/kit-template-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# Each stand-in fails or skips its work when $FAKE_FAULT names it.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/wineboot" <<'FAKE'
#!/bin/sh
[ "$FAKE_FAULT" = wineboot ] && exit 1
mkdir -p "$WINEPREFIX/drive_c/windows/system32"
[ "$FAKE_FAULT" = no-registry ] || : >"$WINEPREFIX/system.reg"
exit 0
FAKE
cat >"$tmp/bin/wine" <<'FAKE'
#!/bin/sh
[ "$FAKE_FAULT" = reg ] && exit 1
exit 0
FAKE
cat >"$tmp/bin/wineserver" <<'FAKE'
#!/bin/sh
# -w: the server did not end in time, as timeout reports it.
[ "$FAKE_FAULT" = server ] && [ "$1" = -w ] && exit 124
exit 0
FAKE
chmod +x "$tmp/bin/"*

failures=0
# case <fault> <expected: ready | none>
check() {
  local fault=$1 expect=$2 template=$tmp/template-$1 rc
  ( export PATH="$tmp/bin:$PATH" FAKE_FAULT=$fault KIT_WINE_TEMPLATE=$template
    source "$here/../scripts/wine-env.sh"
    kit_make_template ) >"$tmp/$fault.log" 2>&1
  rc=$?
  if [ "$expect" = ready ]; then
    if [ $rc -ne 0 ] || [ ! -f "$template/.kit-ready" ]; then
      echo "FAIL [$fault]: expected a ready template, got status $rc and no stamp"; cat "$tmp/$fault.log"
      failures=$((failures + 1))
    fi
  else
    if [ $rc -eq 0 ] || [ -e "$template/.kit-ready" ] || [ -e "$template" ]; then
      echo "FAIL [$fault]: expected no template, got status $rc$( [ -e "$template/.kit-ready" ] && echo ' and a ready stamp')"
      cat "$tmp/$fault.log"
      failures=$((failures + 1))
    else
      echo "ok   [$fault]: status $rc, no template; said: $(grep -v '^Creating' "$tmp/$fault.log" | head -1)"
    fi
  fi
}

check wineboot none      # wineboot fails
check no-registry none   # wineboot "succeeds" but leaves no system.reg
check reg none           # a registry setting fails
check server none        # the server does not end
check none ready         # every step succeeds: the stand-ins can make a template

if [ $failures -ne 0 ]; then echo "$failures case(s) failed"; exit 1; fi
echo "all cases passed"
