#!/usr/bin/env bash
# Long fuzzing runs with libFuzzer (clang 14), apart from the test suite, which only replays
# the seed corpora. Usage: scripts/fuzz.sh [TARGET] [SECONDS]   (TARGET: body_html, markdown, pasted_html, editor_commands)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
if ! command -v clang++-14 >/dev/null 2>&1; then
  ${SUDO:-$( [ "$(id -u)" -eq 0 ] || echo sudo )} apt-get install -y -qq clang-14 libclang-rt-14-dev
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DNIVORA_FUZZ=ON -DNIVORA_BUILD_TESTS=OFF -DNIVORA_BUILD_BENCH=OFF
targets="${1:-body_html markdown pasted_html editor_commands}"
export LSAN_OPTIONS="suppressions=$here/fuzz/leak_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
seconds="${2:-60}"
for t in $targets; do
  cmake --build "$here/build-fuzz" --target "${t}_fuzz"
  work="$here/build-fuzz/corpus-$t"
  mkdir -p "$work"
  # Findings go to the build folder, never into the checkout.
  "$here/build-fuzz/fuzz/${t}_fuzz" "$work" "$here/fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$here/build-fuzz/finding-$t-"
done
