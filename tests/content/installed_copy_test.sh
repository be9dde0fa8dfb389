#!/usr/bin/env bash
# An installed copy starts from its menu entry: installs the build into a fresh prefix, runs the
# installed menu entry's command from a folder that is neither the source tree nor the build,
# with only the prefix's programs on the PATH, and expects the start route to reach the home
# menu and a lesson to be played to its end from the installed scenes and content.
#   installed_copy_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/zorano.desktop
grep -qx 'Type=Application' "$desktop"
grep -qx 'Icon=zorano' "$desktop"
test -s "$prefix/share/icons/hicolor/256x256/apps/zorano.png"
test -s "$prefix/share/zorano/content/sprites/piece-sib-1.png"
test -s "$prefix/share/zorano/content/sounds/letter-be.ogg"
# The credits go with the game: where everything comes from, and the licences it is shared under.
credits=$prefix/share/zorano/content/credits
grep -q 'OpenMoji' "$credits/SOURCES.md"
grep -q 'Attribution-ShareAlike 4.0 International' "$credits/openmoji-CC-BY-SA-4.0.txt"
grep -q 'SIL OPEN FONT LICENSE\|Open Font License' "$credits/fonts-noto-core-OFL-1.1.txt"
grep -q 'Bitstream Vera' "$credits/fonts-dejavu-core-copyright.txt"
command=$(sed -n 's/^Exec=//p' "$desktop")
test -n "$command"

cd "$prefix"
export PATH="$prefix/bin:/usr/bin:/bin"
out=$($command --data "$prefix/data" --time-limit 6)
grep -q ' load - intro2$' <<<"$out" || { echo "no home menu:"; echo "$out" | tail; exit 1; }
# The last word of the last lesson: the one whose way on leads back to the letter menu.
last=$(grep -l '"levelName": "main"' "$prefix"/share/zorano/scenes/L*.json | head -1)
last=$(basename "$last" .json)
out=$($command --data "$prefix/data" --first "$last" --time-limit 40 \
      --script "$prefix/share/zorano/scenes/$last.solve.run")
grep -q ' load - main$' <<<"$out" || { echo "the last lesson did not end:"; echo "$out" | tail; exit 1; }
# The installed content's measured clip lengths reach the run: the sentence's voice plays to its
# end, and the next scene loads after it.
ended=$(sed -n 's/^\([0-9.]*\) ended sentence\/manager .*/\1/p' <<<"$out")
loaded=$(sed -n 's/^\([0-9.]*\) load - main$/\1/p' <<<"$out")
[ -n "$ended" ] && awk -v e="$ended" -v l="$loaded" 'BEGIN { exit !(e <= l) }' ||
    { echo "the sentence's voice was cut:"; echo "$out" | grep -E 'sentence/manager|load'; exit 1; }
echo "installed copy: ok"
