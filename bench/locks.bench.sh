#!/bin/bash
# What the program's one lock idiom costs under Wine (std::mutex and std::condition_variable of the static
# MinGW runtime, on winpthreads) beside the platform's own: a critical section for a lock, an event for a
# wake-up. The program takes a lock a few times per snapshot, save chunk or recent document, so only the
# order of magnitude matters.
#   mutex, srw                 an uncontended lock and unlock, beside a critical section's
#   contended-mutex            two threads taking turns at one lock, beside a critical section's
#   wake-condition-variable    two threads waking each other, beside two auto-reset events
# Lines: name value unit ratio (ratio = the peer's time / ours, so above 1 is faster; medians of the runs).
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
source "$root/bench/common.sh"
runs=${LOCKS_BENCH_RUNS:-5}
exe=${LOCKS_BENCH_EXE:-${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/bench/locks_bench.exe}

out=$(wine "$exe" "$runs" | tr -d '\r') || { echo "locks FAILED: $out"; exit 1; }
value() { awk -v n="$1" '$1 == n { print $2 }' <<<"$out"; }
mutex=$(value mutex) section=$(value critical-section) srw=$(value srw)
contended=$(value contended-mutex) contended_section=$(value contended-critical-section)
cv=$(value wake-condition-variable) event=$(value wake-event)
[[ -n $mutex && -n $section && -n $srw && -n $contended && -n $contended_section && -n $cv && -n $event ]] ||
    { echo "locks FAILED: $out"; exit 1; }
echo "locks.mutex $mutex ns $(cost_ratio "$mutex" "$section")"
echo "locks.srw $srw ns $(cost_ratio "$srw" "$section")"
echo "locks.critical-section $section ns 1.00"
echo "locks.contended-mutex $contended ns $(cost_ratio "$contended" "$contended_section")"
echo "locks.contended-critical-section $contended_section ns 1.00"
echo "locks.wake-condition-variable $cv us $(cost_ratio "$cv" "$event")"
echo "locks.wake-event $event us 1.00"
