#!/usr/bin/env bash
# Builds the fuzz targets (package reader, form-text parser, JPEG decoder)
# with clang's libFuzzer (ASan + UBSan)
# and runs each for a bounded time. Exits non-zero when a fuzzer finds a crash;
# the crashing input is left in the build folder as crash-*.
#
# usage: tests/fuzz/run.sh [build-folder] [seconds] [workers]
#   (defaults: build/fuzz, 30, 1). Each target runs for the given seconds;
#   with more than one worker, in libFuzzer's fork mode on that many
#   processes sharing the target's corpus, for long runs.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/fuzz}
secs=${2:-30}
workers=${3:-1}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# CXX_FUZZ and CC_FUZZ are commands and may carry words of their own (a launcher).
cxx=${CXX_FUZZ:-clang++}
# Flags, sources and dependencies are arrays, expanded quoted, so that a
# checkout path with spaces stays one word each.
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined)
incs=("-I$root/classlib" "-I$root/install" "-I$root/tools/packer")
reader=("$root/install/Package.cpp" "$root/install/InstallRules.cpp" "$root/classlib/rtl/Stream.cpp"
        "$root/classlib/rtl/SysUtils.cpp" "$root/classlib/rtl/IniFile.cpp" "$root/classlib/rtl/StringList.cpp")
packer=("$root/tools/packer/Packer.cpp" "$root/tools/packer/Manifest.cpp")
deps=("${reader[@]}" "${packer[@]}" "$root/install/Package.h" "$root/install/InstallRules.h" "$root/classlib/rtl/Stream.h"
      "$root/classlib/rtl/Exception.h" "$root/tools/packer/Packer.h" "$root/tests/fuzz/package_fuzz.cpp"
      "$root/tests/fuzz/make_seeds.cpp" "$0")

# stale <binary> <sources...>: true when the binary is missing or a source is newer.
stale() {
    local bin=$1 f; shift
    [ -x "$bin" ] || return 0
    for f in "$@"; do
        [ "$f" -nt "$bin" ] && return 0
    done
    return 1
}

if stale "$out/package_fuzz" "${deps[@]}"; then
    echo "building $out/package_fuzz"
    $cxx "${flags[@]}" -fsanitize=fuzzer "${incs[@]}" "$root/tests/fuzz/package_fuzz.cpp" "${reader[@]}" -o "$out/package_fuzz"
fi
if stale "$out/make_seeds" "${deps[@]}"; then
    echo "building $out/make_seeds"
    $cxx "${flags[@]}" "${incs[@]}" "$root/tests/fuzz/make_seeds.cpp" "${reader[@]}" "${packer[@]}" -ljpeg -o "$out/make_seeds"
fi

# fuzz <name> <args...>: runs one target, its output into $out/<name>.log.
fuzz() {
    name=$1; shift
    log="$out/$name.log"
    if [ "$workers" -gt 1 ]; then
        echo "fuzzing $name for $secs s on $workers workers (log: $log)"
        set -- -fork="$workers" "$@"
    else
        echo "fuzzing $name for $secs s (log: $log)"
    fi
    if "$out/$name" "$@" >"$log" 2>&1; then
        grep -E '^(Done [0-9]+ runs|stat::(number_of_executed_units|peak_rss_mb|new_units_added))' "$log" | sed 's/^/  /'
        # Fork mode prints no totals; its last status line has the inputs run.
        [ "$workers" -gt 1 ] && grep -E '^#[0-9]+' "$log" | tail -n 1 | sed 's/^/  /'
        return 0
    fi
    echo "$name FAILED; the end of its log:"
    tail -n 60 "$log"
    return 1
}
status=0

mkdir -p "$out/seeds" "$out/corpus"
"$out/make_seeds" "$out/seeds"

# Seeds are about 8 KiB (the smallest installer install accepts); allow
# room to grow. A rare input may take long under the sanitizers: 10 s.
fuzz package_fuzz -max_total_time="$secs" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" "$out/seeds" || status=1

# The form-text parser: every program reads its windows through it.
form_deps=("$root/classlib/ui/FormText.cpp" "$root/classlib/ui/FormText.h" "$root/tests/fuzz/formtext_fuzz.cpp"
           "$root/classlib/rtl/Exception.h" "$root/classlib/rtl/SysUtils.cpp" "$root/classlib/rtl/SysUtils.h" "$0")
if stale "$out/formtext_fuzz" "${form_deps[@]}"; then
    echo "building $out/formtext_fuzz"
    $cxx "${flags[@]}" -fsanitize=fuzzer -I"$root/classlib" "$root/tests/fuzz/formtext_fuzz.cpp" "$root/classlib/ui/FormText.cpp" \
        "$root/classlib/rtl/SysUtils.cpp" -o "$out/formtext_fuzz"
fi
mkdir -p "$out/form-corpus" "$out/form-seeds"
for f in "$root"/install/*.dfm; do cp "$f" "$out/form-seeds/"; done
fuzz formtext_fuzz -max_total_time="$secs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/form-" -print_final_stats=1 "$out/form-corpus" "$out/form-seeds" || status=1

# The JPEG decoder's C layer, the setup assistant's own, against the host's
# libjpeg-turbo; seeded with small pictures made like the board picture.
jpeg_deps=("$root/classlib/ui/JpegDecode.c" "$root/classlib/ui/JpegDecode.h" "$root/tests/fuzz/jpeg_fuzz.cpp"
           "$root/tests/fuzz/jpeg_header.c" "$root/tests/fuzz/jpeg_header.h" "$0")
if stale "$out/jpeg_fuzz" "${jpeg_deps[@]}"; then
    echo "building $out/jpeg_fuzz"
    cc=${CC_FUZZ:-clang}
    cflags=(-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined)
    $cc "${cflags[@]}" -c "$root/classlib/ui/JpegDecode.c" -o "$out/JpegDecode.o"
    $cc "${cflags[@]}" -c "$root/tests/fuzz/jpeg_header.c" -o "$out/jpeg_header.o"
    $cxx "${flags[@]}" -fsanitize=fuzzer -I"$root/classlib" "$root/tests/fuzz/jpeg_fuzz.cpp" "$out/JpegDecode.o" \
        "$out/jpeg_header.o" -ljpeg -o "$out/jpeg_fuzz"
fi
rm -rf "$out/jpeg-seeds"
mkdir -p "$out/jpeg-corpus" "$out/jpeg-seeds"
"$out/make_seeds" jpeg "$out/jpeg-seeds"
# Seeds are a few hundred bytes; room to grow, not to hold pictures the
# decoder does not meet.
fuzz jpeg_fuzz -max_total_time="$secs" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/jpeg-" -print_final_stats=1 "$out/jpeg-corpus" "$out/jpeg-seeds" || status=1
exit $status
