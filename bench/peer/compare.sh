#!/usr/bin/env bash
# The picture comparison in one go: builds what it needs in the release tree, installs the pinned peers from
# npm (package.json: the Khronos glTF Sample Viewer and three.js) and runs compare.py with the given options
# (compare.py --help). Needs python3 with numpy and PIL (Debian's python3-numpy, python3-pil). Not run by CI.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cd "$root"
if [ ! -d build/release ]; then
  CCACHE_BASEDIR="$root" CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache cmake --preset release >/dev/null
fi
cmake --build --preset release -j 4 --target showroom-run demo-car-gen demo_bundles >/dev/null
command -v chromium >/dev/null || { echo "compare: Debian's chromium is needed (apt-get install chromium)" >&2; exit 1; }
(cd "$here" && [ -d node_modules/@khronosgroup/gltf-viewer ] && [ -d node_modules/three ] || npm install --no-audit --no-fund >/dev/null)
exec /usr/bin/python3 "$here/compare.py" "$@"
