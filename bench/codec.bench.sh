#!/bin/bash
# The text codec on a 100 MB UTF-8 text (about 2% non-ASCII characters, LF line breaks), natively and
# cross-compiled under Wine:
#   decode: ReadTextFile of the file (detection, validation, conversion, line-break count, CR LF rewriting)
#   encode: WriteTextFile of its text back to UTF-8 with LF, to a file (the output must equal the input)
# beside three peers in the same run:
#   iconv        iconv -f UTF-8 -t UTF-16LE (and back) of the same file, as a whole process
#   icu, system  ICU natively, the platform's conversion under Wine, doing the same work in our place: the
#                file mapped through the same seam and converted into a new text block of the same kind;
#                the text converted a piece at a time into one buffer, each piece written to a file
#   *-alone      the same conversion alone: bytes and text already in memory, the output buffer reused
# Figures are MB of the UTF-8 file per second (median of the runs). Ratio = our speed / the peer's speed
# in the same run: above 1 is faster. A line names its peer after "vs-", or is the peer itself (1.00).
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
data=${BENCH_DATA:-$root/build/bench-data}
runs=${CODEC_BENCH_RUNS:-5}
mkdir -p "$data"

native=${CODEC_BENCH_NATIVE:-$root/build/native-release/bench/codec_bench}
exe=${CODEC_BENCH_EXE:-$root/build/mingw/bench/codec_bench.exe}
input=$data/codec-100mb.txt
utf16=$data/codec-100mb.utf16le
[[ -f $input ]] || "$native" generate "$input" 100
[[ -f $utf16 && $utf16 -nt $input ]] || iconv -f UTF-8 -t UTF-16LE "$input" >"$utf16"
megabytes=$(awk -v n="$(stat -c %s "$input")" 'BEGIN { print n / 1e6 }')

source "$root/bench/common.sh"
rate() { awk -v mb="$megabytes" -v s="$1" 'BEGIN { printf "%.1f", mb / s }'; }

# iconv_seconds FROM TO FILE: median seconds of whole iconv runs writing to a file.
iconv_seconds() {
    local times=() t0 t1 k
    for ((k = 0; k < runs; k++)); do
        t0=$(now)
        iconv -f "$1" -t "$2" "$3" >"$data/codec-iconv.out"
        t1=$(now)
        times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    done
    printf '%s\n' "${times[@]}" | median
}

iconv_decode=$(rate "$(iconv_seconds UTF-8 UTF-16LE "$input")")
iconv_encode=$(rate "$(iconv_seconds UTF-16LE UTF-8 "$utf16")")

native_decode=$(rate "$("$native" decode "$input" "$runs")")
icu_decode=$(rate "$("$native" peer-decode "$input" "$runs")")
icu_decode_alone=$(rate "$("$native" bare-decode "$input" "$runs")")
native_encode=$(rate "$("$native" encode "$input" "$data/codec-native.out" "$runs")")
cmp -s "$input" "$data/codec-native.out" || { echo "codec.encode.native: output differs from the input" >&2; exit 1; }
icu_encode=$(rate "$("$native" peer-encode "$input" "$data/codec-native.out" "$runs")")
icu_encode_alone=$(rate "$("$native" bare-encode "$input" "$runs")")

win_input=$(winepath -w "$input" 2>/dev/null)
win_output=$(winepath -w "$data/codec-wine.out" 2>/dev/null)
on_wine() { wine "$exe" "$@" | tr -d '\r'; }
wine_decode=$(rate "$(on_wine decode "$win_input" "$runs")")
system_decode=$(rate "$(on_wine peer-decode "$win_input" "$runs")")
system_decode_alone=$(rate "$(on_wine bare-decode "$win_input" "$runs")")
wine_encode=$(rate "$(on_wine encode "$win_input" "$win_output" "$runs")")
cmp -s "$input" "$data/codec-wine.out" || { echo "codec.encode.wine: output differs from the input" >&2; exit 1; }
system_encode=$(rate "$(on_wine peer-encode "$win_input" "$win_output" "$runs")")
system_encode_alone=$(rate "$(on_wine bare-encode "$win_input" "$runs")")

for direction in decode encode; do
    for side in native wine; do
        ours_var=${side}_$direction
        peer=$([[ $side == native ]] && echo icu || echo system)
        peer_var=${peer}_$direction
        alone_var=${peer}_${direction}_alone
        iconv_var=iconv_$direction
        echo "codec.$direction.$side.vs-$peer ${!ours_var} MB/s $(rate_ratio "${!ours_var}" "${!peer_var}")"
        echo "codec.$direction.$side.vs-iconv ${!ours_var} MB/s $(rate_ratio "${!ours_var}" "${!iconv_var}")"
        echo "codec.$direction.$side.vs-$peer-alone ${!ours_var} MB/s $(rate_ratio "${!ours_var}" "${!alone_var}")"
        echo "codec.$direction.$peer ${!peer_var} MB/s 1.00"
        echo "codec.$direction.$peer-alone ${!alone_var} MB/s 1.00"
    done
    iconv_var=iconv_$direction
    echo "codec.$direction.iconv ${!iconv_var} MB/s 1.00"
done
rm -f "$data/codec-iconv.out" "$data/codec-native.out" "$data/codec-wine.out"
