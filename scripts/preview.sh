#!/usr/bin/env bash
# The main job: installs dependencies, builds the runner and the built-in demo bundles (release tree),
# and previews a car. Arguments go to `showroom-run preview` unchanged, e.g. --car DemoSuv --orbit
# --frames 2 (or --car=DemoSuv); a first argument `script` runs a host-command script instead
# (`scripts/preview.sh script tour.txt`, docs/SCRIPTS.md). Relative paths are the caller's: the runner
# runs in the folder this script was called from.
# Default: --car DemoSedan --size 1280x720 --out frames.
set -euo pipefail
caller=$PWD
repo=$(cd "$(dirname "$0")/.." && pwd)

# A folder named by the environment must exist; a typo would otherwise fall back to the defaults.
for var in SHOWROOM_BUNDLE_DIR SHOWROOM_CONTENT_DIR; do
  if [[ -n "${!var-}" && ! -d "${!var}" ]]; then
    echo "preview.sh: $var names '${!var}', which is not a folder" >&2
    exit 2
  fi
done

cd "$repo"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target showroom-run demo_bundles
runner=$repo/build/release/apps/showroom-run

cd "$caller"
if [[ "${1-}" == script || "${1-}" == preview || "${1-}" == --help || "${1-}" == -h || "${1-}" == --version ]]; then
  exec "$runner" "$@"
fi
# Defaults for the flags not given, in either form (--car X or --car=X).
has() {
  local flag=$1 arg
  shift
  for arg in "$@"; do [[ "$arg" == "$flag" || "$arg" == "$flag="* ]] && return 0; done
  return 1
}
args=("$@")
has --car "$@" || args+=(--car DemoSedan)
has --size "$@" || args+=(--size 1280x720)
has --out "$@" || args+=(--out frames)
exec "$runner" preview "${args[@]}"
