#!/usr/bin/env bash
# Build the benchmarks into build/ and run every one of them; each prints its own ratios
# against baselines measured in the same run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${NIVORA_BUILD_DIR:-$here/build}"  # the folder scripts/build.sh fills, unless told otherwise
export CCACHE_NOHASHDIR=1
# Paths relative to the checkout, so that a fresh clone reuses what another checkout compiled.
export CCACHE_BASEDIR="$here"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi

# One target per bench/*_bench.cpp: new benchmarks are picked up without editing this script.
shopt -s nullglob
targets=()
for source in "$here"/bench/*_bench.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no benchmarks in $here/bench" >&2
  exit 1
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
  echo "== $target"
  if ! "$build/bench/$target"; then
    echo "$target failed" >&2
    status=1
  fi
  echo
done
exit $status
