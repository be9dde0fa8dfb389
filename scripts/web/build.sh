#!/usr/bin/env bash
# make web: the web edition's static site. scripts/web/build.sh NATIVE_BUILD WEB_BUILD JOBS
#   1. the libraries, once, into WEB_BUILD/libs (make web runs scripts/setup.sh web first)
#   2. the content (pictures, sounds, font) from the desktop build's content target
#   3. the game as WebAssembly in WEB_BUILD/game (emcmake cmake)
#   4. the site in WEB_BUILD/site (scripts/web/site.py)
set -euo pipefail
native=${1:-build} web=${2:-build-web} jobs=${3:-6}
cd "$(dirname "$0")/../.."
export NODE_PATH=/usr/share/nodejs  # Debian's acorn, which emscripten needs above -O0
libjobs=$(( jobs > 6 ? 6 : jobs ))
bash scripts/web/build-libs.sh "$web/libs" "$libjobs"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$native" --target content -j"$jobs" >/dev/null
emcmake cmake -S . -B "$web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZORANO_WEB_LIBS="$(realpath "$web/libs/prefix")" >/dev/null
cmake --build "$web/game" -j"$jobs"
python=/usr/bin/python3  # Debian's, with python3-pil
[ -x $python ] || python=python3
$python scripts/web/site.py --app "$web/game/app" --scenes scenes --content "$native/content" \
    --page web --out "$web/site"
