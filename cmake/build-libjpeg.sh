#!/usr/bin/env bash
# Cross-builds libjpeg-turbo's static library for the target from Debian's
# source package, into a cache folder that outlives the build folders:
#   build-libjpeg.sh <cache-dir> <toolchain-file>
# Leaves <cache-dir>/include (jpeglib.h, jconfig.h, jmorecfg.h, jerror.h),
# <cache-dir>/lib/libjpeg.a and <cache-dir>/VERSION. Only the library is
# built: no tools, no tests, no TurboJPEG API. Does nothing when the cache is
# complete.
set -euo pipefail
cache=$1
toolchain=$2
if [ -f "$cache/lib/libjpeg.a" ] && [ -f "$cache/include/jconfig.h" ] && [ -f "$cache/VERSION" ]; then
  exit 0
fi
work="$cache/work"
rm -rf "$work" "$cache/lib" "$cache/include" "$cache/VERSION"
mkdir -p "$work"
cd "$work"
# Debian's source, with Debian's patches applied (dpkg-source).
apt-get source -q libjpeg-turbo >apt-source.log 2>&1 || { cat apt-source.log >&2; exit 1; }
src=$(find . -maxdepth 1 -mindepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
[ -n "$src" ] || { echo "libjpeg-turbo source not unpacked" >&2; exit 1; }
version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)

# SIMD code needs nasm; where it does not build for the target, libjpeg-turbo
# falls back to its C code by itself (WITH_SIMD without REQUIRE_SIMD).
cmake -S "$src" -B out -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$cache" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
  -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >configure.log 2>&1 || { cat configure.log >&2; exit 1; }
cmake --build out --target jpeg-static >build.log 2>&1 || { tail -50 build.log >&2; exit 1; }

mkdir -p "$cache/include" "$cache/lib"
cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" out/jconfig.h "$cache/include/"
cp out/libjpeg.a "$cache/lib/"
simd=$(grep -q 'WITH_SIMD = 1' configure.log && echo on || echo off)
printf 'libjpeg-turbo %s (Debian source package), SIMD %s\n' "$version" "$simd" >"$cache/VERSION"
# The unpacked source and its build are not needed any more.
[ -n "${KEEP_WORK:-}" ] || { cd "$cache" && rm -rf "$work"; }
