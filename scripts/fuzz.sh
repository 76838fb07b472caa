#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 in build/fuzz and runs each for a fixed time (seconds, default
# 30), starting from the seeds in platform/assets/fuzz/corpus/. New inputs go to build/fuzz/corpus/, never into the seeds.
# Non-zero when a target finds a crash; the crashing input is left in build/fuzz/.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
  -DSHOWROOM_FUZZ=ON -DSHOWROOM_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target bundle_fuzzer script_fuzzer

mkdir -p build/fuzz/corpus/bundle
cd build/fuzz
./platform/assets/fuzz/bundle_fuzzer -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
  -print_final_stats=1 corpus/bundle ../../platform/assets/fuzz/corpus/bundle

# The script parser: at most 30 s.
mkdir -p corpus/script
./apps/script/fuzz/script_fuzzer -max_total_time="$(( seconds < 30 ? seconds : 30 ))" -rss_limit_mb=2048 -malloc_limit_mb=512 \
  -timeout=10 -print_final_stats=1 corpus/script ../../apps/script/fuzz/corpus
