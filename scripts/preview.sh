#!/usr/bin/env bash
# The main job: installs dependencies, builds the runner and the built-in demo bundles (release tree), and
# without arguments runs the scripted tour of the demo sedan (scripts/demo-tour.txt: load, drive-in, paint,
# doors, a view flight, night with rain) into tour/*.png at 1280x720 with tour/contact-sheet.png, all
# frames side by side. With arguments it previews one car: they go to `showroom-run preview` unchanged,
# e.g. --car DemoSuv --orbit --frames 2 (or --car=DemoSuv), defaults --car DemoSedan --size 1280x720
# --out frames; a first argument `script`, `sheet` or `preview` goes to showroom-run as it is
# (`scripts/preview.sh script tour.txt`, docs/SCRIPTS.md). Relative paths are the caller's: the runner
# runs in the folder this script was called from.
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
if [[ $# -eq 0 ]]; then
  mkdir -p tour
  rm -f tour/0*.png tour/contact-sheet.png
  "$runner" script "$repo/scripts/demo-tour.txt" --size 1280x720
  "$runner" sheet --out tour/contact-sheet.png tour/0*.png
  exit 0
fi
if [[ "${1-}" == sheet || "${1-}" == script || "${1-}" == preview || "${1-}" == --help || "${1-}" == -h || "${1-}" == --version ]]; then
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
