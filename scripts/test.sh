#!/usr/bin/env bash
# make test: builds everything the suite needs, side by side, then runs the suite plain and
# under ASan+UBSan.   scripts/test.sh BUILD SAN_BUILD WEB_BUILD JOBS
#   1. at once: the web edition's libraries (once per version, see scripts/web/build-libs.sh),
#      the plain build with the game's content, and the sanitizer build, which takes the plain
#      build's content instead of making it again;
#   2. the web edition's game and site, on the libraries and the plain build's content;
#   3. the plain suite (the web edition's tests with it), then the sanitizer suite.
# Each builder writes its output to BUILD/logs/; a failing one has its log's end printed.
set -euo pipefail
build=${1:-build} san=${2:-build-san} web=${3:-build-web} jobs=${4:-$(nproc)}
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs  # Debian's acorn, which emscripten needs above -O0
logs=$build/logs
mkdir -p "$logs"
start=$(date +%s)
say() { echo "test: $* ($(( $(date +%s) - start )) s)"; }

bash scripts/setup.sh web

# A fresh clone on a machine that has built the game before compiles nothing twice: ccache keeps
# each object by what it was compiled from, paths taken from the checkout's own folder.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

libjobs=$(( jobs > 6 ? 6 : jobs ))
say "building the web libraries, the game with its content and the sanitizer build side by side"
bash scripts/web/build-libs.sh "$web/libs" "$libjobs" >"$logs/web-libs.log" 2>&1 &
libs=$!
{ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
      -DZORANO_WEB_BUILD="$(realpath -m "$web")" >/dev/null &&
  cmake --build "$build" -j"$jobs"; } >"$logs/plain.log" 2>&1 &
plain=$!
{ cmake -S . -B "$san" -DCMAKE_BUILD_TYPE=Debug -DZORANO_SANITIZE=ON -DZORANO_BENCH=OFF "${launcher[@]}" \
      -DZORANO_CONTENT_FROM="$(realpath -m "$build")" >/dev/null &&
  cmake --build "$san" -j"$jobs"; } >"$logs/san.log" 2>&1 &
sanitized=$!

failed=0
for job in "web-libs:$libs" "plain:$plain" "san:$sanitized"; do
    if wait "${job#*:}"; then
        say "built: ${job%%:*}"
    else
        echo "test: the ${job%%:*} build failed; the end of $logs/${job%%:*}.log:"
        tail -60 "$logs/${job%%:*}.log"
        failed=1
    fi
done
[ "$failed" = 0 ] || exit 1

say "building the web edition's game and site"
bash scripts/web/build.sh "$build" "$web" "$jobs" >"$logs/web.log" 2>&1 ||
    { echo "test: the web edition's build failed; the end of $logs/web.log:"; tail -60 "$logs/web.log"; exit 1; }

say "the plain suite"
(cd "$build" && ctest --output-on-failure -j"$jobs")
say "the suite under ASan+UBSan"
(cd "$san" && ctest --output-on-failure -j"$jobs")
say "done"
