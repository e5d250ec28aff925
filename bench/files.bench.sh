#!/bin/bash
# Open and save of a 50 MB text file (UTF-8, about 2% non-ASCII, CR LF line breaks) in the real main window
# under Wine:
#   open: OpenDocument beside a bare WM_SETTEXT of the same decoded text into the same edit control; and
#         the process's peak working set and peak commit after its first open, beside the size of the text
#         in UTF-16 (what any editor holding it needs at the least)
#   save: SaveToFile (temporary file, write, flush to disk, rename, recent documents) beside `cp` of the
#         same bytes, and beside `cp` followed by `sync` of the copy (the save flushes its file; plain cp
#         does not), to a new name and over an existing copy of the same size (a save replaces a file,
#         whose blocks the file system then releases); save-write-only is the crash-safe write alone,
#         without the recent-documents update
# Times are medians in milliseconds, sizes MB. Ratio = our speed / the peer's in the same run, so above 1
# is faster: the peer's time / ours; for memory the text's size / ours, so 1.00 would be the text alone.
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
data=${BENCH_DATA:-$root/build/bench-data}
runs=${FILES_BENCH_RUNS:-3}
exe=${FILES_BENCH_EXE:-$root/build/mingw/bench/files_bench.exe}
mkdir -p "$data"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

input=$data/files-50mb.txt
if [[ ! -f $input ]]; then
    perl -e '
        srand(7);
        my @words = qw(the editor keeps every line of text as it was written and saves it back again);
        my @wide = ("caf\x{e9}", "na\x{ef}ve", "\x{e9}t\x{e9}", "stra\x{df}e", "\x{65e5}\x{672c}");
        binmode STDOUT, ":encoding(UTF-8)";
        my $size = 0;
        while ($size < 50_000_000) {
            my $line = join " ", map { rand() < 0.02 ? $wide[int rand @wide] : $words[int rand @words] } 1 .. 12;
            print $line, "\r\n";
            $size += length($line) + 2 + 2;
        }' >"$input"
fi
bytes=$(stat -c %s "$input")
work=$data/files-bench-work.txt
cp "$input" "$work"

source "$root/bench/common.sh"

# cp_ms [sync [over]]: median milliseconds of cp of the input next to it (with the copy flushed when
# asked, and over an earlier copy when asked).
cp_ms() {
    local times=() t0 t1 k
    for ((k = 0; k < runs; k++)); do
        rm -f "$data/files-bench-copy.txt"
        [[ ${2:-} == over ]] && cp "$input" "$data/files-bench-copy.txt"
        sync
        t0=$(now)
        cp "$input" "$data/files-bench-copy.txt"
        [[ ${1:-} == sync ]] && sync "$data/files-bench-copy.txt"
        t1=$(now)
        times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print (b - a) * 1000 }')")
    done
    rm -f "$data/files-bench-copy.txt"
    printf '%s\n' "${times[@]}" | median
}

out=$(wine "$exe" "$(winepath -w "$work" 2>/dev/null)" "$runs" | tr -d '\r')
open=$(awk '$1 == "open" { print $2 }' <<<"$out")
settext=$(awk '$1 == "settext" { print $2 }' <<<"$out")
save=$(awk '$1 == "save" { print $2 }' <<<"$out")
write=$(awk '$1 == "write" { print $2 }' <<<"$out")
units=$(awk '$1 == "units" { print $2 }' <<<"$out")
peak_ws=$(awk '$1 == "peak-working-set" { printf "%.1f", $2 / 1e6 }' <<<"$out")
peak_commit=$(awk '$1 == "peak-commit" { printf "%.1f", $2 / 1e6 }' <<<"$out")
[[ -n $open && -n $settext && -n $save && -n $units && -n $peak_ws ]] || { echo "files_bench failed: $out" >&2; exit 1; }
text_mb=$(awk -v u="$units" 'BEGIN { printf "%.1f", u * 2 / 1e6 }')
cmp -s "$input" "$work" || { echo "files.save: the saved file differs from the opened one" >&2; exit 1; }
plain_cp=$(cp_ms)
synced_cp=$(cp_ms sync)
synced_cp_over=$(cp_ms sync over)
rm -f "$work"

echo "files.open.50mb $open ms $(cost_ratio "$open" "$settext")"
echo "files.settext.50mb $settext ms 1.00"
echo "files.open.50mb.peak-working-set $peak_ws MB $(cost_ratio "$peak_ws" "$text_mb")"
echo "files.open.50mb.peak-commit $peak_commit MB $(cost_ratio "$peak_commit" "$text_mb")"
echo "files.open.50mb.text-utf16 $text_mb MB 1.00"
echo "files.save.50mb $save ms $(cost_ratio "$save" "$plain_cp")"
echo "files.save.50mb.vs-cp-sync $save ms $(cost_ratio "$save" "$synced_cp")"
echo "files.save.50mb.vs-cp-over-sync $save ms $(cost_ratio "$save" "$synced_cp_over")"
echo "files.save-write-only.50mb $write ms $(cost_ratio "$write" "$synced_cp")"
echo "files.cp.50mb $plain_cp ms 1.00"
echo "files.cp-sync.50mb $synced_cp ms 1.00"
echo "files.cp-over-sync.50mb $synced_cp_over ms 1.00"
