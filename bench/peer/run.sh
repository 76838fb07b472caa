#!/usr/bin/env bash
# The peer comparison in one go: builds what it needs in the release tree, installs three.js from npm
# (pinned in package.json) and runs peer.py with the given options (peer.py --help). Not run by CI.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cd "$root"
if [ ! -d build/release ]; then
  CCACHE_BASEDIR="$root" CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache cmake --preset release >/dev/null
fi
cmake --build --preset release -j 4 --target showroom-run demo-car-gen demo_bundles >/dev/null
command -v chromium >/dev/null || { echo "peer: Debian's chromium is needed (apt-get install chromium)" >&2; exit 1; }
(cd "$here" && [ -d node_modules/three ] || npm install --no-audit --no-fund >/dev/null)
exec python3 "$here/peer.py" "$@"
