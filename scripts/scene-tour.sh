#!/usr/bin/env bash
# The scene tour of the Java stand-in host at 1280x720: the real module in a JVM driven through the host
# commands; the frames the docs show (noon, night, rain, snow, overcast, festival) go into docs/images as
# tour-*.png. Run after building the asan preset:
#   scripts/scene-tour.sh [build folder] [frame folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/asan}" && pwd)
out=${2:-$root/docs/images}
mkdir -p "$out"
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT
preload=/usr/lib/gcc/x86_64-linux-gnu/12/libasan.so:/usr/lib/gcc/x86_64-linux-gnu/12/libubsan.so
LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:handle_sigbus=0:handle_sigfpe=0 \
SHOWROOM_CONTENT_DIR=$root/content \
  java -Dshowroom.library="$(ls "$build"/showroom/module/libshowroom.so.* | head -1)" -Dshowroom.bundles="$build/bundles" \
    -cp "$build/java/showroom-glue.jar:$build/java/showroom-testhost.jar" com.lumex.mynativeapp.SceneTour "$frames" 1280x720
for name in noon night rain snow overcast festival; do cp "$frames/tour-$name.png" "$out/"; done
