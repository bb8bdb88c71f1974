#!/usr/bin/env bash
# Configure (once) and build everything with Ninja into build/ (Release: the test command
# must stay well inside its time on two cores; configure another folder for debugging).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_NOHASHDIR=1
# Paths relative to the checkout, so that a fresh clone reuses what another checkout compiled.
export CCACHE_BASEDIR="$here"
if [ ! -f "$here/build/build.ninja" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$here/build" -j"$(nproc)"
