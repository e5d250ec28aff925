#!/bin/bash
# What a user does many times in a large document, in the real main window under Wine (status bar and
# recovery snapshots on, the program's own message loop), beside a bare multi-line edit control with the
# same text, styles, font and size in the same run (bench/keystrokes_bench.cpp):
#   typing     200 keys and 200 backspaces at the end of a 0.1, 2 and 20 MB text (ASCII words, lines of
#              about 50 units, CR LF), each key handled to the end (painted, status bar up to date) before
#              the next: ms per key; also with word wrap on at 20 MB
#   burst      the same keys as the keyboard's input, 20 at a time waiting in the queue as a held-down key
#              gives them, at 0.1 and 2 MB: ms per key
#   pagedown   200 Page Downs from the start of the 20 MB text: ms per page; also with word wrap on
#   *.without-status-bar  the same with View > Status Bar off, which shows what the position part costs
#   findnext   F3 from the start of the 20 MB text to its one occurrence, 97% of the way in, plain and as a
#              regular expression: ms, beside the search engine's own find in the same text in memory plus
#              one EM_SETSEL and EM_SCROLLCARET of the bare control
# Goals: typing and Page Down within 1.05x of the bare control (ratio >= 0.95), F3 within 1.1x (>= 0.91).
# Lines: name value unit ratio (ratio = the peer's time / ours, so above 1 is faster; medians of the runs).
set -uo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
source "$root/bench/common.sh"
exe=${KEYSTROKES_BENCH_EXE:-${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/keystrokes_bench.exe}
small_runs=${KEYSTROKES_BENCH_RUNS:-3}
large_runs=${KEYSTROKES_BENCH_LARGE_RUNS:-1}
find_runs=${KEYSTROKES_BENCH_FIND_RUNS:-9}
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

# figure NAME UNIT PEER ARGS...: one run of the program; prints NAME (ours, with the ratio) and NAME.PEER.
figure() {
    local name=$1 unit=$2 peer=$3 out ours bare
    shift 3
    wine_figure "$name" out "$exe" "$@" || return 1
    ours=$(awk '$1 == "ours" { print $2 }' <<<"$out")
    bare=$(awk '$1 == "bare" { print $2 }' <<<"$out")
    if [[ -z $ours || -z $bare ]]; then
        fail_figure "$name" "unexpected output: $(tr '\n' ' ' <<<"$out")"
        return 1
    fi
    echo "$name $ours $unit $(cost_ratio "$ours" "$bare")"
    echo "$name.$peer $bare $unit 1.00"
}

figure keystrokes.typing.0.1mb ms/key bare typing 0.1 "$small_runs"
figure keystrokes.typing.0.1mb.without-status-bar ms/key bare typing 0.1 "$small_runs" nostatus
figure keystrokes.typing.2mb ms/key bare typing 2 "$small_runs"
figure keystrokes.typing.20mb ms/key bare typing 20 "$large_runs"
figure keystrokes.typing.wrap.20mb ms/key bare typing 20 "$large_runs" wrap
figure keystrokes.burst.0.1mb ms/key bare burst 0.1 "$small_runs"
figure keystrokes.burst.2mb ms/key bare burst 2 "$small_runs"
figure keystrokes.pagedown.20mb ms/page bare pagedown 20 "$small_runs"
figure keystrokes.pagedown.20mb.without-status-bar ms/page bare pagedown 20 "$small_runs" nostatus
figure keystrokes.pagedown.wrap.20mb ms/page bare pagedown 20 "$small_runs" wrap
figure keystrokes.findnext.20mb ms engine+setsel findnext 20 "$find_runs"
figure keystrokes.findnext.regex.20mb ms engine+setsel findnext 20 "$find_runs" regex
end_bench
