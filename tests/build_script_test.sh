#!/usr/bin/env bash
# scripts/build.sh with a stand-in for cmake first on PATH, which refuses a
# build folder configured elsewhere as CMake does: a build folder reused in
# place is not configured again; one whose checkout was moved, or copied in
# from another checkout, is configured afresh and builds; the target's
# libraries (build/cache) and the Wine template (build/wine) stay.
set -u
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/kit-build-script-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/bin"
cat >"$tmp/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
# cmake -S <src> -B <dir> ...: writes the cache and build.ninja; refuses a
# cache made for another source tree. cmake --build <dir>: refuses a cache
# made in another folder. Each call is logged as "configure <dir>" or
# "build <dir>".
value() { sed -n "s/^$2:INTERNAL=//p" "$1/CMakeCache.txt"; }
if [ "$1" = --build ]; then
  dir=$2
  if ! [ "$(value "$dir" CMAKE_CACHEFILE_DIR)" -ef "$dir" ]; then
    echo "CMake Error: The current CMakeCache.txt directory $dir/CMakeCache.txt is different than the directory $(value "$dir" CMAKE_CACHEFILE_DIR) where CMakeCache.txt was created." >&2
    exit 1
  fi
  echo "build $dir" >>"$FAKE_LOG"
  exit 0
fi
while [ $# -gt 0 ]; do
  case $1 in -S) src=$2; shift ;; -B) dir=$2; shift ;; esac
  shift
done
if [ -f "$dir/CMakeCache.txt" ] && ! [ "$(value "$dir" CMAKE_HOME_DIRECTORY)" -ef "$src" ]; then
  echo "CMake Error: The source \"$src/CMakeLists.txt\" does not match the source used to generate cache." >&2
  exit 1
fi
mkdir -p "$dir"
printf 'CMAKE_CACHEFILE_DIR:INTERNAL=%s\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$dir" "$src" >"$dir/CMakeCache.txt"
: >"$dir/build.ninja"
echo "configure $dir" >>"$FAKE_LOG"
FAKE
chmod +x "$tmp/bin/cmake"

failures=0
fail() { echo "FAIL [$case]: $*"; sed 's/^/  | /' "$tmp/$case.out"; failures=$((failures + 1)); }

# run <case> <checkout>: build.sh of that checkout; its calls in $tmp/<case>.log.
run() {
  case=$1
  : >"$tmp/$case.log"
  PATH="$tmp/bin:$PATH" FAKE_LOG=$tmp/$case.log KIT_BUILD= KIT_JOBS=1 \
    bash "$2/scripts/build.sh" >"$tmp/$case.out" 2>&1
  rc=$?
}
# expect <calls...>: the calls of the last run, in order, as "configure host".
expect() {
  local want got
  want=$(printf '%s\n' "$@")
  got=$(sed -E 's#^(configure|build) .*/build/(host|win32)$#\1 \2#' "$tmp/$case.log")
  [ $rc -eq 0 ] || fail "status $rc"
  [ "$got" = "$want" ] || fail "calls: $(tr '\n' ';' <<<"$got"), expected: $(tr '\n' ';' <<<"$want")"
}
# kept <checkout>: the costly, path-free parts of build/ are still there.
kept() {
  [ -f "$1/build/cache/lib/libjpeg.a" ] || fail "build/cache is gone"
  [ -f "$1/build/wine/template/.kit-ready" ] || fail "the Wine template is gone"
}
done_case() { [ $failures -eq "$before" ] && echo "ok   [$case]"; }

one="$tmp/first place/kit"
mkdir -p "$one/scripts" "$one/build/cache/lib" "$one/build/wine/template"
cp "$here/../scripts/build.sh" "$one/scripts/"
: >"$one/build/cache/lib/libjpeg.a"
: >"$one/build/wine/template/.kit-ready"

before=$failures
run first "$one"
expect "configure host" "build host" "configure win32" "build win32"
done_case

before=$failures
run again "$one"
expect "build host" "build win32"
done_case

# The same checkout through a symbolic link is the same place.
before=$failures
ln -s "$one" "$tmp/link"
run linked "$tmp/link"
expect "build host" "build win32"
done_case

# The checkout moved (a renamed folder).
before=$failures
two="$tmp/second place/with a longer name/kit"
mkdir -p "$(dirname "$two")"
mv "$one" "$two"
run moved "$two"
expect "configure host" "build host" "configure win32" "build win32"
kept "$two"
done_case

# build/ copied in from another checkout that is still there (a restored cache).
before=$failures
three="$tmp/third/kit"
mkdir -p "$three/scripts"
cp "$two/scripts/build.sh" "$three/scripts/"
cp -a "$two/build" "$three/build"
run copied "$three"
expect "configure host" "build host" "configure win32" "build win32"
kept "$three"
done_case

if [ $failures -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all cases passed"
