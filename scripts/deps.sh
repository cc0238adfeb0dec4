#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the kit:
# the host and i686 cross compilers, GoogleTest (its sources, built by the
# cross build), clang's fuzzing runtime, Wine with 32-bit support and the
# fonts its windows draw with, Xvfb and the screenshot tools, socat and
# python3 for the serial test peer, and what libjpeg-turbo's cross build and
# the board picture generator need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# fonts-wine: Wine's own fonts, which draw the captions' buttons (without
#   them a caption shows letters in their place).
# fonts-liberation: Arial's metrics, which the forms' labels ask for.
# x11-utils: xwininfo and xdpyinfo; x11-apps: xwd; imagemagick: convert.
# nasm, dpkg-dev: libjpeg-turbo's SIMD code and `apt-get source` for its
#   cross build; libjpeg62-turbo-dev: the host's libjpeg for the board
#   picture generator.
pkgs=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest libgtest-dev
  wine wine32 fonts-wine fonts-liberation
  xvfb x11-utils x11-apps imagemagick socat python3
  nasm dpkg-dev libjpeg62-turbo-dev
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

# deb-src entries, taken from the machine's own Debian sources, so that
# `apt-get source` can fetch libjpeg-turbo for its cross build.
src_list=/etc/apt/sources.list.d/kit-deb-src.sources
if [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | $SUDO tee "$src_list" >/dev/null
  need_update=1
elif [ ! -f "$src_list" ] && [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
  grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
    | $SUDO tee /etc/apt/sources.list.d/kit-deb-src.list >/dev/null
  $SUDO touch "$src_list"
  need_update=1
fi

for p in "${pkgs[@]}"; do
  arch_p="$p"
  [ "$p" = wine32 ] && arch_p="wine32:i386"
  if ! dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$arch_p")
  fi
done

if [ ${#missing[@]} -gt 0 ] || [ "${need_update:-0}" = 1 ]; then
  $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
