#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(g++ cmake make pkg-config libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev
          libcpp-httplib-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev
          libfribidi-dev libpng-dev libpcre2-dev clang-format locales
          python3 python3-pil python3-fonttools python3-skimage espeak-ng sox libsox-fmt-all fonts-noto-core fonts-noto-color-emoji
          librsvg2-bin fonts-dejavu-core
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          xvfb xauth libx11-dev libxtst-dev ccache)
# `make fuzz` (setup.sh fuzz) also needs clang with its libFuzzer and sanitizer runtimes.
# npm from Debian, unless the machine has one already (a Node.js of its own brings its npm).
if ! command -v npm >/dev/null; then
    packages+=(npm)
fi
if [ "${1:-}" = fuzz ]; then
    packages+=(clang libclang-rt-dev)
fi
# `make web` (setup.sh web): emscripten with Debian's node modules, chromium for the browser
# tests, and what `apt-get source` and the libraries' builds need; then scripts/web/setup.sh
# adds the deb-src line and installs the browser tests' npm packages.
if [ "${1:-}" = web ]; then
    packages+=(emscripten node-acorn nodejs chromium dpkg-dev tcl ninja-build)
    command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
# A locale that writes decimals with a comma, for the test that the number readers ignore the
# device's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "setup: generating the de_DE.UTF-8 locale"
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
    $sudo_cmd locale-gen >/dev/null
fi
# The picture set of the word pictures (content/package.json, pinned by its package-lock.json),
# from the npm registry into content/node_modules, which the content build reads offline.
content=$(cd "$(dirname "$0")/../content" && pwd)
if ! cmp -s "$content/package-lock.json" "$content/node_modules/.package-lock-installed"; then
    echo "setup: installing the word pictures' set (content/package-lock.json)"
    (cd "$content" && npm ci --no-audit --no-fund --loglevel=error &&
        cp package-lock.json node_modules/.package-lock-installed)
fi
if [ "${1:-}" = web ]; then
    bash "$(dirname "$0")/web/setup.sh"
fi
