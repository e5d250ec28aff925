# Sourced by the benchmark scripts: timing and the figures they print. Every script prints lines of
#   name value unit ratio
# where ratio = our speed / the peer's speed measured in the same run, so above 1 is faster (or smaller,
# for memory): cost_ratio takes two times or sizes and rate_ratio two throughputs, and both read that way.
now() { date +%s.%N; }
# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# cost_ratio OURS PEER, for what is better smaller (a time, a size): the peer's / ours.
cost_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }
# rate_ratio OURS PEER: our rate / the peer's.
rate_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A figure that could not be measured says which it is and why, on standard output where the figures go;
# the script carries on with the others and ends with status 1 (end_bench).
bench_failures=0
fail_figure() {
    echo "$1 FAILED: $2"
    bench_failures=$((bench_failures + 1))
}
end_bench() { exit $((bench_failures > 0)); }

# wine_figure NAME VAR ARGS...: runs one Wine command whose output is a number of seconds into VAR; on
# failure says why (the program's own words on standard error) and returns 1.
wine_figure() {
    local name=$1 var=$2 err value
    shift 2
    err=$(mktemp)
    if value=$(wine "$@" 2>"$err" | tr -d '\r') && [[ -n $value ]]; then
        printf -v "$var" '%s' "$value"
        rm -f "$err"
        return 0
    fi
    fail_figure "$name" "$(grep -v '^wine: Read access denied' "$err" | tr -d '\r' | tr '\n' ' ' | cut -c1-400)"
    rm -f "$err"
    return 1
}

# core_vs_perl NAME RUNS INPUT OUT PERL_SCRIPT CORE_COMMAND...: times CORE_COMMAND INPUT OUT-core.out beside
# perl -pe PERL_SCRIPT INPUT > OUT-perl.out, RUNS times each, as whole processes; the two outputs must be the
# same. Prints NAME.core and NAME.perl (medians, ours with the ratio), or why the figure failed.
core_vs_perl() {
    local name=$1 runs=$2 input=$3 out=$4 script=$5
    shift 5
    local ours=() peers=() t0 t1 t2 k
    for ((k = 0; k < runs; k++)); do
        t0=$(now)
        if ! "$@" "$input" "$out-core.out"; then
            fail_figure "$name.core" "the core program ended with an error"
            return 1
        fi
        t1=$(now)
        perl -pe "$script" "$input" >"$out-perl.out"
        t2=$(now)
        ours+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
        peers+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
    done
    if ! cmp -s "$out-core.out" "$out-perl.out"; then
        fail_figure "$name.core" "the output differs from perl's"
        return 1
    fi
    local ours_median peer_median
    ours_median=$(printf '%s\n' "${ours[@]}" | median)
    peer_median=$(printf '%s\n' "${peers[@]}" | median)
    printf '%s.core %.3f s %s\n' "$name" "$ours_median" "$(cost_ratio "$ours_median" "$peer_median")"
    printf '%s.perl %.3f s 1.00\n' "$name" "$peer_median"
}

# command_vs_bare NAME RUNS EXE MODE INPUT: the whole command under Wine (EXE command MODE INPUT) beside one
# bare EM_REPLACESEL of the same new text (EXE bare MODE INPUT), RUNS times each. Prints NAME.command and
# NAME.em_replacesel, or why the figure failed.
command_vs_bare() {
    local name=$1 runs=$2 exe=$3 mode=$4 input=$5
    local ours=() peers=() seconds k
    for ((k = 0; k < runs; k++)); do
        wine_figure "$name.command" seconds "$exe" command "$mode" "$input" || return 1
        ours+=("$seconds")
        wine_figure "$name.em_replacesel" seconds "$exe" bare "$mode" "$input" || return 1
        peers+=("$seconds")
    done
    local ours_median peer_median
    ours_median=$(printf '%s\n' "${ours[@]}" | median)
    peer_median=$(printf '%s\n' "${peers[@]}" | median)
    printf '%s.command %.3f s %s\n' "$name" "$ours_median" "$(cost_ratio "$ours_median" "$peer_median")"
    printf '%s.em_replacesel %.3f s 1.00\n' "$name" "$peer_median"
}
