#!/bin/bash
# make bench: runs every benchmark script in bench/ (bench/NAME.bench.sh). Each prints one line per figure:
#   name  value  unit  ratio
# where ratio = our speed / the peer's speed in the same run: above 1 is faster (bench/common.sh); each
# script's header names its peers. A figure a script could not measure prints "name FAILED: why"; the
# other figures and scripts still run, and the run ends with status 1 naming the scripts that had a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
export INKWARDEN_ROOT=$root
export BENCH_DATA=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$BENCH_DATA"
"$root/scripts/setup.sh"
cmake --preset native-release >/dev/null
cmake --build --preset native-release >/dev/null
cmake --preset mingw >/dev/null
cmake --build --preset mingw >/dev/null
# The windows of the benchmarks go to the checkout's own virtual display (INKWARDEN_XVFB), never to one
# inherited from the shell: another program's windows, keys or focus there would change what is measured.
export DISPLAY=$("$root/scripts/xvfb.sh")
failed=()
for script in "$root"/bench/*.bench.sh; do
    [[ -f $script ]] || continue
    only=${BENCH:-}
    [[ -z $only || $(basename "$script") == $only* ]] || continue
    echo "== $(basename "$script" .bench.sh)"
    bash "$script" || failed+=("$(basename "$script" .bench.sh)")
done
if ((${#failed[@]})); then
    echo "bench: figures failed in: ${failed[*]}" >&2
    exit 1
fi
