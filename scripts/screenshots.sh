#!/usr/bin/env bash
# One picture of each screen of the game, from the real window, into docs/screens/, with an
# index page (docs/screens/README.md). Run by `make screenshots` (on a private X server when
# there is no display). Usage: scripts/screenshots.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
out=docs/screens
mkdir -p "$out"
shot() {  # shot SCENE SECONDS FILE [more options]
    local scene=$1 at=$2 file=$3
    shift 3
    SDL_AUDIODRIVER=dummy "./$build/app/zorano" --window --scenes scenes --no-network \
        --size 1280x720 --quiet --data "$(mktemp -d)" --first "$scene" \
        --screenshot "$at" "$out/$file" --time-limit "$at" "$@"
}
# The README's pictures.
shot start 1 first-scene.png
shot intro2 1 home-menu.png
shot L1 1.2 lesson-drag.png --script scenes/L1.run
shot L1 5.5 lesson-win.png --script scenes/L1.run

# Every screen, after its entrance has settled: scene, time, title.
screens=(
    "start|3|The first scene"
    "welcome|2|Onboarding slides"
    "intro2|3|The home menu"
    "main|3|The letter menu"
    "L1|7|Lesson 1, its first word"
    "lesson-intro|7|A lesson's entrance"
    "apple|3|The apple game"
    "poem|3|The poem"
    "poem-exercise|3|The poem exercise"
    "quiz|3|The quiz"
    "sentence|3|The sentence game"
    "opening|11|The animals' show"
    "result|3|My score"
    "tracing|4|Writing the letters"
    "leader board|3|The leader board"
    "gifts|3|Gifts"
    "links|3|Download links"
    "contact|3|Contact"
    "share|3|Share and rate"
)
index="$out/README.md"
{
    echo "# The screens"
    echo
    echo "Each screen of the game as the window draws it at 1280x720, from a fresh data folder"
    echo "and without a network (\`make screenshots\` makes them again)."
    echo
} >"$index"
for entry in "${screens[@]}"; do
    IFS='|' read -r scene at title <<<"$entry"
    file="screen-${scene// /-}.png"
    shot "$scene" "$at" "$file"
    printf '## %s\n\n`%s`, at %s s\n\n![%s](%s)\n\n' "$title" "$scene" "$at" "$title" "$file" >>"$index"
done
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
