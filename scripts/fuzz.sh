#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 in build/fuzz and runs each for a fixed time (seconds per
# target, default 30): the whole-bundle target, one per entry reader (manifest, mesh, material, texture,
# prefab), each starting from its seeds in platform/assets/fuzz/corpus/<target>/, the host listener
# (seeds in tests/app/fuzz/corpus/listener/) and the host-command script parser (showroom/script/fuzz/corpus/). New inputs go to build/fuzz/corpus/, never into the seeds.
# Prints one line per target (executions, result); non-zero when a target finds a crash, whose input is
# left in build/fuzz/.
# Usage: scripts/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bundle manifest mesh material texture prefab listener script)

flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer -g -O1"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
  -DSHOWROOM_FUZZ=ON -DSHOWROOM_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz -j "${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzzer}"

cd build/fuzz
failed=0
for t in "${targets[@]}"; do
  mkdir -p "corpus/$t"
  log="fuzz-$t.log"
  dir=platform/assets/fuzz
  seeds="../../$dir/corpus/$t"
  [ "$t" = listener ] && dir=tests/app/fuzz && seeds="../../$dir/corpus/$t"
  [ "$t" = script ] && dir=showroom/script/fuzz && seeds="../../$dir/corpus"
  if ./"$dir/${t}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
      -print_final_stats=1 "corpus/$t" "$seeds" >"$log" 2>&1; then
    result=ok
  else
    result=CRASH
    failed=1
    tail -40 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz $t: ${runs:-0} executions in ${seconds} s: $result"
done
exit $failed
