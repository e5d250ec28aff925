#!/bin/bash
# Cyclic Replace (3 items), Replace multiple at once (20 pairs) and a list of 1,000 pairs (the 20 and 980
# that never occur) on a 10 MB text where about 5% of the words are cycle items and about 5% are find texts.
#   core:  the builder and the batch run in memory, beside the equivalent perl -pe one-liner (whole
#          processes, reading and writing the same files; outputs must be identical)
#   wine:  the whole command on a real edit control, beside one bare EM_REPLACESEL of the same new text
#          over the same span
#   dialog-open: Cyclic Replace and Replace multiple at once opening with 1,000 items (pairs) of 511 units,
#          until the dialog first idles (filled and painted), beside the same dialog template opened by a
#          bare procedure that fills its list box with the same entries; the goal is under 500 ms
# Lines: name value unit ratio (ratio = the peer's time / ours, so above 1 is faster; median of the runs).
# A figure that cannot be measured prints "NAME FAILED: why" instead; the others still run.
set -uo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
data=${BENCH_DATA:-$root/build/bench-data}
runs=${BATCH_BENCH_RUNS:-3}
mkdir -p "$data"
input=$data/batch-10mb.txt
[[ -f $input ]] || python3 "$root/bench/batch_bench_data.py" "$input"

core=${INKWARDEN_NATIVE_RELEASE_BUILD:-$root/build/native-release}/bench/batch_core_bench
command_exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/batch_command_bench.exe

source "$root/bench/common.sh"

# The same lists as bench/batch_bench_lists.h.
perl_cyclic='BEGIN { %h = (alpha => "bravo", bravo => "charlie", charlie => "alpha") } s/(alpha|bravo|charlie)/$h{$1}/g'
perl_multiple='BEGIN { @k = map { sprintf("kw%02d", $_) } 0 .. 19; @h{@k} = map { sprintf("zz%02d", $_) } 0 .. 19;
                       $re = join "|", @k; $re = qr/($re)/ } s/$re/$h{$1}/g'
perl_multiple1000='BEGIN { @k = map { sprintf("kw%02d", $_) } 0 .. 19; @h{@k} = map { sprintf("zz%02d", $_) } 0 .. 19;
                           @x = map { sprintf("kx%03dyz", $_) } 0 .. 979; @h{@x} = map { sprintf("zy%03d", $_) } 0 .. 979;
                           $re = join "|", @k, @x; $re = qr/($re)/ } s/$re/$h{$1}/g'
modes=(cyclic multiple multiple1000)

for mode in "${modes[@]}"; do
    script_var=perl_$mode
    core_vs_perl "batch.$mode" "$runs" "$input" "$data/batch-$mode" "${!script_var}" "$core" "$mode"
done

wine_runs=${BATCH_BENCH_WINE_RUNS:-1}
wine_input=$(winepath -w "$input" 2>/dev/null)
[[ -n ${DISPLAY:-} ]] || export DISPLAY=$("$root/scripts/xvfb.sh")
for mode in "${modes[@]}"; do
    command_vs_bare "batch.$mode" "$wine_runs" "$command_exe" "$mode" "$wine_input"
done

dialog_exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/batch_dialog_bench.exe
dialog_runs=${BATCH_BENCH_DIALOG_RUNS:-3}
for list in cyclic multiple; do
    name=batch.dialog-open.$list.1000x511
    wine_figure "$name" out "$dialog_exe" "$list" "$dialog_runs" || continue
    ours=$(awk '$1 == "ours" { print $2 }' <<<"$out")
    bare=$(awk '$1 == "bare" { print $2 }' <<<"$out")
    echo "$name $ours ms $(cost_ratio "$ours" "$bare")"
    echo "$name.bare-list $bare ms 1.00"
done
end_bench
