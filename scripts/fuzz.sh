#!/bin/bash
# scripts/fuzz.sh SECONDS: builds the decoder's libFuzzer target (the CMake preset fuzz: clang, ASan and UBSan,
# in build/fuzz) and runs it for SECONDS (default 60) on a corpus kept there, seeded with small files made
# here. The target also holds the UTF-8 kernels against a plain reference and against ICU (libicu-dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out=$root/build/fuzz
mkdir -p "$out/corpus" "$out/seeds"

cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target inkwarden_decode_fuzzer | { grep -v '^\[' || true; }
fuzzer=$out/tests/fuzz/inkwarden_decode_fuzzer

# One seed per decision: marks, 7-bit, NUL, invalid and valid UTF-8, UTF-16 without a mark, line breaks.
seed() { printf "$2" >"$out/seeds/$1"; }
seed empty ''
seed utf8-mark '\xef\xbb\xbfx\r\ny'
seed le-mark '\xff\xfea\x00\n\x00b\x00'
seed be-mark '\xfe\xff\x00a\x00\r\x00b'
seed half-mark '\xef\xbb'
seed seven-bit 'one\ntwo\rthree\r\n'
seed nul 'ab\x00cd'
seed ansi 'caf\xe9\r\n'
seed utf8 'caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\n'
seed le-plain 'H\x00e\x00l\x00l\x00o\x00\r\x00\n\x00'
seed be-plain '\x00H\x00e\x00l\x00l\x00o\x00\n'
seed surrogates '\xff\xfe\x00\xd8a\x00\x00\xdc'
seed utf8-ill-formed '\xef\xbb\xbfa\xe0\x80\x80b\xed\xa0\x80c\xf4\x90\x80\x80\xc0\xafd\xe2\x82\n\xf0\x9f\x98'
seed utf8-cut-at-end 'line\r\n\xe6\x97'

cd "$out"
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "$out/corpus" "$out/seeds" \
    2>&1 | tee "$out/last-run.log" | grep -E '^#[0-9]+ +DONE|^stat::|ERROR|SUMMARY|crash-' || true
# libFuzzer leaves a crash-* or leak-* file in the working folder when it finds something.
if grep -q 'ERROR: libFuzzer\|SUMMARY: ' "$out/last-run.log"; then
    echo "fuzz: a finding, see $out/last-run.log"
    exit 1
fi
echo "fuzz: no finding in ${seconds} s"
