#!/usr/bin/env bash
# The main job: installs dependencies, builds the runner and the built-in demo bundles (release tree),
# and previews a car. Arguments go to `showroom-run preview`, e.g. --car DemoSuv --orbit --frames 2.
# Default: --car DemoSedan --size 1280x720 --out frames.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target showroom-run demo_bundles

args=("$@")
[[ " ${args[*]-} " == *" --car "* ]] || args+=(--car DemoSedan)
[[ " ${args[*]-} " == *" --size "* ]] || args+=(--size 1280x720)
[[ " ${args[*]-} " == *" --out "* ]] || args+=(--out frames)
exec build/release/apps/showroom-run preview "${args[@]}"
