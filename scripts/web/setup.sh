#!/usr/bin/env bash
# The web edition's tools: Debian's emscripten (with its node modules), Debian's chromium for
# the browser tests, and the sources of the libraries the game links (the deb-src line of the
# same suite as the system's packages). Installs only what is missing.
set -euo pipefail
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
packages=(emscripten node-acorn chromium dpkg-dev tcl npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with a nodejs of another origin that already carries it.
if [[ " ${missing[*]} " == *" npm "* ]] && command -v npm >/dev/null; then
    missing=("${missing[@]/npm/}")
fi
sources=/etc/apt/sources.list.d/zorano-web-src.sources
update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "setup: adding the Debian source packages of $suite ($sources)"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$suite" "$suite" | $sudo_cmd tee "$sources" >/dev/null
    update=1
fi
read -r -a missing <<<"${missing[*]}"
if [ ${#missing[@]} -gt 0 ] || [ $update = 1 ]; then
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}"
fi
