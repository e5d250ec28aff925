#!/bin/bash
# The text codec on a 100 MB UTF-8 text (about 2% non-ASCII characters, LF line breaks):
#   decode: ReadTextFile of the file (detection, conversion, line-break count, CR LF normalisation)
#           beside iconv -f UTF-8 -t UTF-16LE of the same file
#   encode: WriteTextFile of its text back to UTF-8 with LF (the output must equal the input)
#           beside iconv -f UTF-16LE -t UTF-8 of the same text
# each for the native core and for the cross-compiled core under Wine. Figures are MB of the UTF-8 file
# per second (median of the runs); ratio = our throughput / iconv's in the same run (above 1: faster).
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
native_encode=$(rate "$("$native" encode "$input" "$data/codec-native.out" "$runs")")
cmp -s "$input" "$data/codec-native.out" || { echo "codec.encode.native: output differs from the input" >&2; exit 1; }

win_input=$(winepath -w "$input" 2>/dev/null)
win_output=$(winepath -w "$data/codec-wine.out" 2>/dev/null)
wine_decode=$(rate "$(wine "$exe" decode "$win_input" "$runs" | tr -d '\r')")
wine_encode=$(rate "$(wine "$exe" encode "$win_input" "$win_output" "$runs" | tr -d '\r')")
cmp -s "$input" "$data/codec-wine.out" || { echo "codec.encode.wine: output differs from the input" >&2; exit 1; }

echo "codec.decode.native $native_decode MB/s $(ratio "$native_decode" "$iconv_decode")"
echo "codec.decode.wine $wine_decode MB/s $(ratio "$wine_decode" "$iconv_decode")"
echo "codec.decode.iconv $iconv_decode MB/s 1.00"
echo "codec.encode.native $native_encode MB/s $(ratio "$native_encode" "$iconv_encode")"
echo "codec.encode.wine $wine_encode MB/s $(ratio "$wine_encode" "$iconv_encode")"
echo "codec.encode.iconv $iconv_encode MB/s 1.00"
rm -f "$data/codec-iconv.out" "$data/codec-native.out" "$data/codec-wine.out"
