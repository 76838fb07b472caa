#!/usr/bin/env bash
# Installs dependencies, builds the asan and tsan trees and runs the tests; non-zero on any failure.
# Usage: scripts/test.sh [ctest arguments, e.g. -L core]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)
# Races the sanitizer reports inside libraries built without it (see the file).
tsan_suppressions="$PWD/cmake/TsanSuppressions.txt"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Each test's own data and cache folders start empty.
rm -rf build/asan/test-home build/tsan/test-home
(cd build/asan && ctest --output-on-failure -j "$jobs" "$@")

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target concurrency_tests
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$tsan_suppressions" \
  ctest --output-on-failure -j "$jobs" -L concurrency "$@")

# The libFuzzer targets (bundle readers and the listener), 8 s each (full runs only, not for a label
# subset); scripts/reliability.sh runs them longer.
if [ $# -eq 0 ]; then
  bash scripts/fuzz.sh 8
fi
