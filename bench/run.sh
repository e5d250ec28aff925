#!/bin/bash
# make bench: runs every benchmark script in bench/ (bench/NAME.bench.sh). Each prints one line per figure:
#   name  value  unit  ratio-against-its-peer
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
for script in "$root"/bench/*.bench.sh; do
    [[ -f $script ]] || continue
    only=${BENCH:-}
    [[ -z $only || $(basename "$script") == $only* ]] || continue
    echo "== $(basename "$script" .bench.sh)"
    bash "$script"
done
