#!/usr/bin/env bash
# scripts/deps.sh with stand-ins for id, sudo, dpkg, dpkg-query, apt-cache
# and apt-get first on PATH, and its apt folder in a temporary one: it asks
# for nothing when nothing is missing; not as root it asks sudo only without
# a prompt (sudo -n), and when sudo would ask it stops before changing
# anything and says what to run by hand; as root it runs the steps itself.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/kit-deps-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# The stand-ins read FAKE_UID, FAKE_SUDO (nopasswd | password) and
# FAKE_MISSING (packages not installed), and log what they are asked in
# $FAKE_LOG, each line with the uid it runs as.
mkdir -p "$tmp/bin"
cat >"$tmp/bin/id" <<'FAKE'
#!/bin/sh
[ "$1" = -u ] && { echo "$FAKE_UID"; exit 0; }
exec /usr/bin/id "$@"
FAKE
cat >"$tmp/bin/sudo" <<'FAKE'
#!/bin/sh
echo "[$FAKE_UID] sudo $*" >>"$FAKE_LOG"
if [ "$1" != -n ]; then
  # What sudo does with no terminal to ask on.
  echo "sudo: a terminal is required to read the password" >&2; exit 1
fi
shift
[ "$FAKE_SUDO" = nopasswd ] || { echo "sudo: a password is required" >&2; exit 1; }
FAKE_UID=0 exec "$@"
FAKE
cat >"$tmp/bin/dpkg" <<'FAKE'
#!/bin/sh
[ "$1" = --print-foreign-architectures ] && { echo i386; exit 0; }
echo "[$FAKE_UID] dpkg $*" >>"$FAKE_LOG"
FAKE
cat >"$tmp/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for p in $FAKE_MISSING; do [ "$3" = "$p" ] && exit 1; done
printf 'install ok installed'
FAKE
cat >"$tmp/bin/apt-cache" <<'FAKE'
#!/bin/sh
echo "Package: libjpeg-turbo"
FAKE
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "[$FAKE_UID] apt-get $*" >>"$FAKE_LOG"
FAKE
chmod +x "$tmp/bin/"*

failures=0
fail() { echo "FAIL [$case]: $*"; sed 's/^/  | /' "$tmp/$case.out" "$tmp/$case.log"; failures=$((failures + 1)); }
ok() { [ $failures -eq "$before" ] && echo "ok   [$case]"; }

# run <case> <uid> <sudo> <missing> <Types line of debian.sources>
run() {
  case=$1 before=$failures
  mkdir -p "$tmp/$case/apt/sources.list.d"
  printf 'Types: %s\nURIs: http://deb.example/debian\nSuites: bookworm\nComponents: main\n' "$5" \
    >"$tmp/$case/apt/sources.list.d/debian.sources"
  : >"$tmp/$case.log"
  PATH="$tmp/bin:$PATH" FAKE_LOG=$tmp/$case.log FAKE_UID=$2 FAKE_SUDO=$3 FAKE_MISSING=$4 \
    KIT_APT_DIR=$tmp/$case/apt timeout 60 bash "$here/../scripts/deps.sh" >"$tmp/$case.out" 2>&1 </dev/null
  rc=$?
}
logged() { grep -qF -- "$1" "$tmp/$case.log"; }
said() { grep -qF -- "$1" "$tmp/$case.out"; }

# Nothing missing, sources already there: sudo is not asked, even one that
# would ask for a password.
run complete 1000 password "" "deb deb-src"
[ $rc -eq 0 ] || fail "status $rc"
logged sudo && fail "sudo was asked"
logged apt-get && fail "apt-get was run"
ok

# A package missing, sudo that goes on unasked: the steps run through sudo -n.
run sudo-unasked 1000 nopasswd socat "deb deb-src"
[ $rc -eq 0 ] || fail "status $rc"
logged "[0] apt-get update -q" || fail "no apt-get update as root"
logged "[0] apt-get install -y -q --no-install-recommends socat" || fail "socat was not installed as root"
grep -v '^\[0\]' "$tmp/$case.log" | grep -v '^\[1000\] sudo -n ' | grep -q . && fail "a call not through sudo -n"
ok

# A package missing, sudo that would ask: nothing is changed, the user is
# told what to run.
run sudo-asks 1000 password socat "deb deb-src"
[ $rc -ne 0 ] || fail "status 0 although nothing was installed"
logged "apt-get" && fail "apt-get ran"
grep -v '^\[1000\] sudo -n ' "$tmp/$case.log" | grep -q sudo && fail "sudo was asked with a prompt"
said "Run these by hand" || fail "no word on what to run by hand"
said "apt-get install -y -q --no-install-recommends socat" || fail "the install to run is not named"
ok

# As root: no sudo; no source configured: the deb-src entries are added.
run root 0 password socat "deb"
[ $rc -eq 0 ] || fail "status $rc"
logged sudo && fail "sudo was asked as root"
logged "[0] apt-get install -y -q --no-install-recommends socat" || fail "socat was not installed"
grep -qx 'Types: deb-src' "$tmp/$case/apt/sources.list.d/kit-deb-src.sources" 2>/dev/null ||
  fail "no deb-src entries were added"
ok

if [ $failures -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all cases passed"
