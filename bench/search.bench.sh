#!/bin/bash
# Replace All of a plain word (alpha -> omega) and of a regular expression (\b(al)pha\b -> $1fa) over a 10 MB
# text with about 530,000 occurrences.
#   core:     the in-memory Replace All as a whole process (read, replace, write), beside perl -pe doing the
#             same substitution on the same file; the outputs must be identical
#   command:  the whole Replace All command under Wine on a real edit control, beside one bare EM_REPLACESEL
#             of the same new text over the same span, each measured alone
#   stepwise: for contrast, the one-edit-per-occurrence loop on a 1 MB text under Wine, run for
#             SEARCH_BENCH_STEPS occurrences (default 2000) and extrapolated to all of them, beside the
#             one-edit command on the same text
# Lines: name value unit ratio (ratio = the peer's time / ours, so above 1 is faster; median of the runs).
# A figure that cannot be measured prints "NAME FAILED: why" instead; the others still run.
set -uo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
data=${BENCH_DATA:-$root/build/bench-data}
runs=${SEARCH_BENCH_RUNS:-5}
wine_runs=${SEARCH_BENCH_WINE_RUNS:-1}
steps=${SEARCH_BENCH_STEPS:-2000}
mkdir -p "$data"
input=$data/search-10mb.txt
small=$data/search-1mb.txt
[[ -f $input ]] || python3 "$root/bench/search_bench_data.py" "$input"
[[ -f $small ]] || python3 "$root/bench/search_bench_data.py" "$small" 1000000

core=${INKWARDEN_NATIVE_RELEASE_BUILD:-$root/build/native-release}/bench/search_core_bench
command_exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/search_command_bench.exe

source "$root/bench/common.sh"

perl_plain='s/alpha/omega/g'
perl_regex='s/\b(al)pha\b/$1fa/g'

for mode in plain regex; do
    script_var=perl_$mode
    core_vs_perl "search.$mode" "$runs" "$input" "$data/search-$mode" "${!script_var}" "$core" "$mode"
done

[[ -n ${DISPLAY:-} ]] || export DISPLAY=$("$root/scripts/xvfb.sh")
wine_input=$(winepath -w "$input" 2>/dev/null)
wine_small=$(winepath -w "$small" 2>/dev/null)
for mode in plain regex; do
    command_vs_bare "search.$mode" "$wine_runs" "$command_exe" "$mode" "$wine_input"
done

# seconds, steps taken, occurrences in the text
if wine_figure search.plain.1mb.stepwise_estimate stepwise "$command_exe" stepwise plain "$wine_small" "$steps" &&
    wine_figure search.plain.1mb.command one_edit "$command_exe" command plain "$wine_small"; then
    read -r step_seconds step_count occurrences <<<"$stepwise"
    estimate=$(awk -v t="$step_seconds" -v n="$step_count" -v m="$occurrences" 'BEGIN { printf "%.3f", t / n * m }')
    printf 'search.plain.1mb.stepwise_estimate %s s %s\n' "$estimate" "$(cost_ratio "$estimate" "$one_edit")"
    printf 'search.plain.1mb.command %.3f s 1.00\n' "$one_edit"
fi
end_bench
