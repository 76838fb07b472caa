#!/usr/bin/env bash
# The performance figures in one go, from the release tree, one after the other (llvmpipe is shared, so
# nothing runs side by side): the frame time against three.js on the demo sedan (bench/peer), the car
# pipeline frame at 1280x720 on GLES and on the recording device, load to the first frame with the car
# (cold and cached), idle wake-ups and CPU in the still state over SHOWROOM_IDLE_SECONDS (60 by default),
# command answer times in-process and through the JVM. Output goes to stdout; not run by CI.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if [ ! -d build/release ]; then
  CCACHE_BASEDIR="$root" CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache cmake --preset release >/dev/null
fi
cmake --build --preset release -j 4 --target session_bench idle_bench bench_app bench_bridge showroom-run demo-car-gen demo_bundles >/dev/null
b=build/release/bench
echo "== frame time against three.js (bench/peer)"
bench/peer/run.sh --runs "${PEER_RUNS:-3}" --frames "${PEER_FRAMES:-20}"
echo "== car pipeline frame and load to the first car frame"
"$b/session/session_bench"
echo "== still state: wake-ups and CPU"
SHOWROOM_IDLE_SECONDS="${SHOWROOM_IDLE_SECONDS:-60}" "$b/idle/idle_bench"
echo "== command answers in-process"
"$b/app/bench_app"
echo "== command answers through the JVM"
"$b/bridge/bench_bridge"
