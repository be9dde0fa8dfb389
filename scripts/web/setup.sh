#!/usr/bin/env bash
# The web edition's setup beyond its Debian packages (scripts/setup.sh web installs those):
# the deb-src line of the system's suite, for `apt-get source` of the libraries, and the
# browser tests' npm packages as pinned in tests/web/package-lock.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    sources=/etc/apt/sources.list.d/zorano-web-src.sources
    echo "setup: adding the Debian source packages of $suite ($sources)"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$suite" "$suite" | $sudo_cmd tee "$sources" >/dev/null
    $sudo_cmd apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
tests=$root/tests/web
if [ ! -d "$tests/node_modules/puppeteer-core" ] ||
   [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    echo "setup: installing the browser tests' npm packages (tests/web/package-lock.json)"
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
