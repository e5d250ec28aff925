#!/bin/bash
# The main thread's pause per recovery snapshot (the locked read of the edit control's buffer and one copy
# handed to the writer's thread) for a 1 MB and a 20 MB document, in the real main window under Wine, beside
# one WM_GETTEXT of the same text into a buffer of its own (the peer). The goals are under 10 ms for 1 MB
# and under 40 ms for 20 MB.
#   pause        median of the snapshots after the first, whose copy buffer is reused
#   pause-first  the first snapshot, whose copy buffer is new (its pages touched for the first time)
#   worker       the writer thread's time for the snapshot (encoding, write, flush, rename): typing never
#                waits for it; beside the pause for scale
# Lines: name value unit ratio (ratio = WM_GETTEXT's time / ours in the same run, so above 1 is faster;
# median of the runs).
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
source "$root/bench/common.sh"
runs=${RECOVERY_BENCH_RUNS:-7}
exe=${RECOVERY_BENCH_EXE:-${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/recovery_bench.exe}
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

for mb in 1 20; do
    out=$(wine "$exe" "$mb" "$runs" | tr -d '\r')
    pause=$(awk '$1 == "pause" { print $2 }' <<<"$out")
    first=$(awk '$1 == "first" { print $2 }' <<<"$out")
    gettext=$(awk '$1 == "gettext" { print $2 }' <<<"$out")
    worker=$(awk '$1 == "worker" { print $2 }' <<<"$out")
    [[ -n $pause && -n $first && -n $gettext && -n $worker ]] || { echo "recovery_bench failed: $out" >&2; exit 1; }
    echo "recovery.pause.${mb}mb $pause ms $(cost_ratio "$pause" "$gettext")"
    echo "recovery.pause-first.${mb}mb $first ms $(cost_ratio "$first" "$gettext")"
    echo "recovery.gettext.${mb}mb $gettext ms 1.00"
    echo "recovery.worker.${mb}mb $worker ms $(cost_ratio "$worker" "$gettext")"
done
