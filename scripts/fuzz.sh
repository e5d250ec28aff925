#!/bin/bash
# scripts/fuzz.sh [SECONDS] [NAME...]: builds the libFuzzer targets (the CMake preset fuzz: clang, ASan and
# UBSan, in build/fuzz) and runs each NAME for SECONDS (default 60), one after the other, or every target
# when no NAME is given:
#   decode           the decoder, and the UTF-8 kernels against a plain reference and ICU
#   snapshot_header  the recovery snapshot's header parser, on any bytes and sizes
#   header_footer    the header and footer template expander
#   command_line     the command-line parser, with any answers of the file system
#   batch_lists      the Cyclic Replace and Replace multiple at once builders, run on any text
# Each target keeps its corpus in build/fuzz/NAME/corpus, seeded with the small inputs made here, its log in
# build/fuzz/NAME/last-run.log and what it finds (crash-*, leak-*, timeout-*) in build/fuzz/NAME/. Ends with
# an error when any target found something.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(decode snapshot_header header_footer command_line batch_lists)
seconds=60
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
fi
chosen=("$@")
[[ ${#chosen[@]} -gt 0 ]] || chosen=("${targets[@]}")
for name in "${chosen[@]}"; do
    if [[ " ${targets[*]} " != *" $name "* ]]; then
        echo "fuzz: no target '$name' (targets: ${targets[*]})" >&2
        exit 2
    fi
done

out=$root/build/fuzz
mkdir -p "$out"
cd "$root"
# Several runs may start at once (one target each): one build at a time.
(
    flock 9
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz $(printf -- '--target inkwarden_%s_fuzzer ' "${chosen[@]}") | { grep -v '^\[' || true; }
) 9>"$out/.build.lock"

# Seeds: raw bytes (printf escapes), UTF-16LE units of a text, and a text that says its length first as
# tests/fuzz/fuzz_input.h reads it (one byte of units; all seeds here are shorter than 255 units).
bytes() { printf "$@"; }
units() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE; }
text() {
    local count=$(($(units "$1" | wc -c) / 2))
    printf "\\x$(printf %02x "$count")"
    units "$1"
}
seed() { cat >"$seeds/$1"; }

seed_decode() {
    # One seed per decision: marks, 7-bit, NUL, invalid and valid UTF-8, UTF-16 without a mark, line breaks.
    bytes '' | seed empty
    bytes '\xef\xbb\xbfx\r\ny' | seed utf8-mark
    bytes '\xff\xfea\x00\n\x00b\x00' | seed le-mark
    bytes '\xfe\xff\x00a\x00\r\x00b' | seed be-mark
    bytes '\xef\xbb' | seed half-mark
    bytes 'one\ntwo\rthree\r\n' | seed seven-bit
    bytes 'ab\x00cd' | seed nul
    bytes 'caf\xe9\r\n' | seed ansi
    bytes 'caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80\n' | seed utf8
    bytes 'H\x00e\x00l\x00l\x00o\x00\r\x00\n\x00' | seed le-plain
    bytes '\x00H\x00e\x00l\x00l\x00o\x00\n' | seed be-plain
    bytes '\xff\xfe\x00\xd8a\x00\x00\xdc' | seed surrogates
    bytes '\xef\xbb\xbfa\xe0\x80\x80b\xed\xa0\x80c\xf4\x90\x80\x80\xc0\xafd\xe2\x82\n\xf0\x9f\x98' | seed utf8-ill-formed
    bytes 'line\r\n\xe6\x97' | seed utf8-cut-at-end
}

seed_snapshot_header() {
    # Choices 3: checksum made right, the file as long as the header says. Then the number (8 bytes), and the
    # header: magic, version, encoding, line ending, process id, start time, time, text length, path length,
    # (version 2) selection start and end, checksum (zeros, made right by the choice) and path.
    local number='\0\0\0\0\0\0\0\0' times='\x92\x10\0\0\xbc\x9a\x78\x56\x34\x12\xda\x01\0\0\xff\xff\x34\x12\xda\x01'
    local utf8_crlf='INKWSNAP\x02\0\0\0\x03\0\0\0\0\0\0\0' first_utf8_crlf='INKWSNAP\x01\0\0\0\x03\0\0\0\0\0\0\0'
    bytes "\x03$number$utf8_crlf$times\x02\0\0\0\0\0\0\0\x01\0\0\0\x02\0\0\0\0\0\0\0" | seed untitled
    { bytes "\x03$number$utf8_crlf$times\x03\0\0\0\x04\0\0\0\x03\0\0\0\x03\0\0\0\0\0\0\0"; units 'C:\a'; } |
        seed with-path
    { bytes "\x01$number$utf8_crlf$times\x03\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"; units 'C:\a'; units xyz
        bytes '\0\0\0\0'; } | seed whole-file
    { bytes "\x03$number$first_utf8_crlf$times\x03\0\0\0\x04\0\0\0\0\0\0\0"; units 'C:\a'; } | seed first-version
    bytes "\x03${number}INKWSNAP\x02\0\0\0\xff\xff\xff\xff\x01\0\0\0$times\x01\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0" |
        seed no-encoding-lf
    bytes "\x03${number}INKWSNAP\x03\0\0\0$(printf '\\0%.0s' {1..48})" | seed newer-format
    bytes "\x00${number}INKWSN" | seed cut-short
}

seed_header_footer() {
    # The page number (4 bytes), the file title, date and time, then the template.
    { bytes '\x0c\0\0\0'; text notes.txt; text 12/22/2026; text '6:15:02 AM'; units 'Page &p'; } | seed page
    { bytes '\x03\0\0\0'; text notes.txt; text 2026/12/22; text 6:15; units '&l&f&r&p'; } | seed left-right
    { bytes '\x07\0\0\0'; text a.txt; text d; text t; units '&L&F&C&D&R&T &P'; } | seed capitals
    { bytes '\x01\0\0\0'; text ''; text ''; text ''; units '100&&&x&X&é&'; } | seed ampersands
    { bytes '\x02\0\0\0'; text ''; text ''; text ''; units 'ページ &p'; } | seed japanese
    { bytes '\xff\xff\xff\xff'; text "x😀"; text "$(printf 'd%.0s' {1..126})😀"; text t; units "$(printf 'a%.0s' {1..253})&f&r&d&c😀"; } | seed long
}

seed_command_line() {
    # The file system's answers, the current folder's length, how full paths are made, then the text.
    { bytes '\x02\x04\0'; units '/p notes'; } | seed print-notes
    { bytes '\x01\x04\0'; units '"my notes.txt"'; } | seed quoted
    { bytes '\x01\x04\0'; units '"my notes.txtx'; } | seed open-quote
    { bytes '\x00\x04\0'; units '-x file.txt /p'; } | seed switches
    { bytes '\x00\x04\0'; units 'old.files\notes'; } | seed stem
    { bytes '\x00\x04\0'; units '/px'; } | seed switch-letter
    { bytes '\x00\xf0\0'; units "$(printf 'n%.0s' {1..300})"; } | seed too-long
    { bytes '\x01\x04\xff'; units 'C:\x.txt'; } | seed failing-full-path
}

seed_batch_lists() {
    # Choices (1 pairs, 2 whole word, 4 match case), the list's size, the items, the two templates, two
    # numbers (pairs only), then the text.
    { bytes '\x00\x03'; text a; text b; text c; text 'Too few.'; text 'We will:'; units 'a b c abc'; } | seed cyclic
    { bytes '\x07\x02'; text cat; text dog; text dog; text cat; text 'None.'; text 'Item %d and item %d.'
        bytes '\0\0\0\0\0\0\0\0'; units 'cat dog catdog dog.'; } | seed swap-whole-word
    { bytes '\x02\x02'; text 猫; text 犬; text ''; text ''; units '猫と犬 猫犬'; } | seed japanese-whole-word
    { bytes '\x01\x02'; text k; text x; text s; text y; text ''; text ''; bytes '\0\0\0\0\0\0\0\0'
        units 'K k ſ S'; } | seed caseless-mates
    { bytes '\x04\x03'; text '1+1'; text '$x:'; text '\{'; text ''; text ''; units '1+1 $x: \{ ${1:+a:}'; } | seed syntax
    { bytes '\x05\x03'; text a; text 1; text b; text 2; text ab; text 3; text ''; text '100%% %d-%d %d'
        bytes '\x01\0\0\0\x02\0\0\0'; units 'ab a b'; } | seed conflict
    { bytes '\x02\x02'; text "😀"; text "𠮷"; text ''; text ''; units "😀𠮷 x😀"; } | seed surrogate-pairs
}

failed=()
for name in "${chosen[@]}"; do
    dir=$out/$name
    seeds=$dir/seeds
    mkdir -p "$dir/corpus" "$seeds"
    "seed_$name"
    echo "== $name: $seconds s"
    (cd "$dir" && "$out/tests/fuzz/inkwarden_${name}_fuzzer" -max_total_time="$seconds" -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" "$seeds" >"$dir/last-run.log" 2>&1) || true
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|invariant broken|ERROR|SUMMARY|artifact_prefix|Test unit written' \
        "$dir/last-run.log" || true
    echo "corpus: $(ls "$dir/corpus" | wc -l) inputs"
    # libFuzzer writes a crash-*, leak-* or timeout-* file beside the corpus when it finds something.
    if grep -q 'ERROR: libFuzzer\|SUMMARY: \|invariant broken' "$dir/last-run.log"; then
        failed+=("$name")
    fi
done
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: findings in ${failed[*]}, see build/fuzz/NAME/last-run.log"
    exit 1
fi
echo "fuzz: no finding in ${chosen[*]} (${seconds} s each)"
