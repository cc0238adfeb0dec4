#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the kit:
# the host and i686 cross compilers, GoogleTest (its sources, built by the
# cross build), clang's fuzzing runtime, Wine with 32-bit support and the
# fonts its windows draw with, Xvfb and the screenshot tools, socat and
# python3 for the serial test peer, and what libjpeg-turbo's cross build and
# the board picture generator need.
# Safe to run again: it installs only what is missing, and when nothing is
# missing it asks for nothing. Not as root, it asks sudo without a prompt
# (sudo -n), so that a run with no terminal neither hangs nor fails without
# a word: when sudo cannot go on unasked it says what to run by hand.
set -euo pipefail
# The apt configuration folder; tests/deps_script_test.sh points it elsewhere.
apt_dir=${KIT_APT_DIR:-/etc/apt}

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

# What needs root, gathered first, each step one shell command.
steps=()
need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  steps+=("dpkg --add-architecture i386")
  need_update=1
fi

# deb-src entries, taken from the machine's own Debian sources, so that
# `apt-get source` can fetch libjpeg-turbo for its cross build; only when no
# source is configured at all.
if ! grep -qsE '^Types:.*\bdeb-src\b' "$apt_dir"/sources.list.d/*.sources &&
   ! grep -qsE '^deb-src ' "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list; then
  d=$(printf %q "$apt_dir")
  if [ -f "$apt_dir/sources.list.d/debian.sources" ]; then
    steps+=("sed -e 's/^Types: deb\$/Types: deb-src/' $d/sources.list.d/debian.sources > $d/sources.list.d/kit-deb-src.sources")
  elif [ -f "$apt_dir/sources.list" ]; then
    steps+=("grep '^deb ' $d/sources.list | sed 's/^deb /deb-src /' > $d/sources.list.d/kit-deb-src.list")
  fi
  need_update=1
fi
# Configured but never fetched (an image whose package lists were removed).
if [ $need_update = 0 ] && ! apt-cache showsrc libjpeg-turbo 2>/dev/null | grep -q '^Package:'; then
  need_update=1
fi

missing=()
for p in "${pkgs[@]}"; do
  arch_p="$p"
  [ "$p" = wine32 ] && arch_p="wine32:i386"
  if ! dpkg-query -W -f='${Status}' "$arch_p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$arch_p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then need_update=1; fi
if [ $need_update = 1 ]; then steps+=("apt-get update -q"); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  steps+=("DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ${missing[*]}")
fi
[ ${#steps[@]} -gt 0 ] || exit 0

# by_hand: what to run as root, for a user whose sudo cannot go on unasked.
by_hand() {
  local step
  echo "deps.sh: installing what is missing needs root, and sudo cannot go on without asking here." >&2
  echo "Run these by hand (or once sudo can run unasked), then run this script again:" >&2
  for step in "${steps[@]}"; do printf "  sudo sh -c '%s'\n" "${step//\'/\'\\\'\'}" >&2; done
  exit 1
}

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || by_hand
  # One question first, so that nothing is half done when sudo would ask.
  sudo -n true 2>/dev/null || by_hand
fi
for step in "${steps[@]}"; do
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$step"
  else
    sudo -n sh -c "$step"
  fi
done
