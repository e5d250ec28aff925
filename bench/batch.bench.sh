#!/bin/bash
# Cyclic Replace (3 items) and Replace multiple at once (20 pairs) on a 10 MB text where about 5% of the
# words are cycle items and about 5% are find texts.
#   core:  the builder and the engine's Replace All in memory, beside the equivalent perl -pe one-liner
#          (whole processes, reading and writing the same files; outputs must be identical)
#   wine:  the whole command on a real edit control, beside one bare EM_REPLACESEL of the same new text
#          over the same span
# Lines: name value unit ratio (ratio = our time / the peer's time; median of the runs).
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
data=${BENCH_DATA:-$root/build/bench-data}
runs=${BATCH_BENCH_RUNS:-3}
mkdir -p "$data"
input=$data/batch-10mb.txt
[[ -f $input ]] || python3 "$root/bench/batch_bench_data.py" "$input"

core=${INKWARDEN_NATIVE_RELEASE_BUILD:-$root/build/native-release}/bench/batch_core_bench
command_exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/batch_command_bench.exe

source "$root/bench/common.sh"

perl_cyclic='BEGIN { %h = (alpha => "bravo", bravo => "charlie", charlie => "alpha") } s/(alpha|bravo|charlie)/$h{$1}/g'
perl_multiple='BEGIN { %h = map { sprintf("kw%02d", $_) => sprintf("zz%02d", $_) } 0 .. 19;
                       $re = join "|", map { sprintf("kw%02d", $_) } 0 .. 19; $re = qr/($re)/ } s/$re/$h{$1}/g'

for mode in cyclic multiple; do
    script_var=perl_$mode
    ours=() peers=()
    for ((k = 0; k < runs; k++)); do
        t0=$(now); "$core" "$mode" "$input" "$data/batch-$mode-core.out"; t1=$(now)
        perl -pe "${!script_var}" "$input" > "$data/batch-$mode-perl.out"; t2=$(now)
        ours+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
        peers+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
    done
    if ! cmp -s "$data/batch-$mode-core.out" "$data/batch-$mode-perl.out"; then
        echo "batch.$mode.core: output differs from perl's" >&2
        exit 1
    fi
    ours_median=$(printf '%s\n' "${ours[@]}" | median)
    peer_median=$(printf '%s\n' "${peers[@]}" | median)
    printf 'batch.%s.core %.3f s %s\n' "$mode" "$ours_median" "$(ratio "$ours_median" "$peer_median")"
    printf 'batch.%s.perl %.3f s 1.00\n' "$mode" "$peer_median"
done

wine_runs=${BATCH_BENCH_WINE_RUNS:-1}
wine_input=$(winepath -w "$input" 2>/dev/null)
[[ -n ${DISPLAY:-} ]] || export DISPLAY=$("$root/scripts/xvfb.sh")
for mode in cyclic multiple; do
    ours=() peers=()
    for ((k = 0; k < wine_runs; k++)); do
        ours+=("$(wine "$command_exe" command "$mode" "$wine_input" | tr -d '\r')")
        peers+=("$(wine "$command_exe" bare "$mode" "$wine_input" | tr -d '\r')")
    done
    ours_median=$(printf '%s\n' "${ours[@]}" | median)
    peer_median=$(printf '%s\n' "${peers[@]}" | median)
    printf 'batch.%s.command %.3f s %s\n' "$mode" "$ours_median" "$(ratio "$ours_median" "$peer_median")"
    printf 'batch.%s.em_replacesel %.3f s 1.00\n' "$mode" "$peer_median"
done
