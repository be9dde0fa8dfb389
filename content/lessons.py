#!/usr/bin/env python3
"""Writes the lesson scenes and their run scripts from content/words.tsv.

Each word of the table gets one scene: the word puzzle (its letters dragged onto their places
under its picture; a letter not yet taught when the child meets the word stands in its place
from the start, drawn and said when tapped, so the child drags only letters already taught and
the word's own letter), then its sentence puzzle (the sentence's words as cards), then the way on
to the next word. The first word of lesson n is the scene "Ln", the next ones "Ln-2", "Ln-3" ...;
the last word of a lesson leads to the next lesson, the last of all back to the letter menu;
before it, the way on may offer a few words already taught for practice, chosen by the child's
letter record (lessons/practice.h; the lessons' order when the record is empty).
Beside each scene, "<scene>.solve.run" solves it as a child would and waits for the next scene.

    content/lessons.py [--out DIR] [--clips FILE]
        (default: scenes/ of the source tree, and build/content/clips.tsv)

The sprite and clip names used here are the ones content/build.py makes from the same table;
the clips' lengths are the ones it measured (its clips.tsv), so that each scene waits for a
voice's real end before it moves on.
"""

import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import persian  # noqa: E402

GENERATED = ("Generated from content/words.tsv by content/lessons.py (make content); "
             "edit the table, not this file. ")

WORD_Y, PIECES_Y = 1.0, -3.0  # the word's places, and the row the letters start in
SENTENCE_Y, CARDS_Y = -1.2, -3.6  # the sentence's places, and the row its cards start in
PIECE_SIZE, PLACE_SIZE = 1.5, 1.0
CARD_SIZE = (2.2, 1.1)
CARD_SPACING = 2.6
FIRST_DRAG_AT = 1.0  # seconds after the scene starts
DRAG_SECONDS, BETWEEN_DRAGS = 0.4, 0.5
WORD_ANIMTIME, SENTENCE_ANIMTIME = 3.0, 2.0
NEXT_AFTER = 3.0  # the next scene loads this long after the way on is shown (splash)
# The manager's timeline from the last placement (games/game_manager.cpp): its win at 1.5 s, its
# own voice (the word, or the sentence) 4 s later, its transition at 1.5 s + animtime; after a
# word's transition the translation speaks 2.5 s later.
WINS_AT, COMPLETE_VOICE_AT, TRANSLATION_AFTER = 1.5, 5.5, 2.5
VOICE_GAP = 0.3  # quiet after a voice before the next thing is said or the scene moves on

CLIPS = {}  # clip name: measured seconds (build/content/clips.tsv)


def read_clip_lengths(path):
    lengths = {}
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines()[1:]:
            name, seconds = line.split("\t")[:2]
            lengths[name] = float(seconds)
    return lengths


def clip_length(clip):
    """A clip's measured length, rounded up to a tenth of a second."""
    if clip not in CLIPS:
        sys.exit(f"lessons.py: the clip {clip} has no measured length (make content first)")
    return r2(math.ceil(CLIPS[clip] * 10 - 1e-6) / 10)


def half_up(seconds):
    return r2(math.ceil(seconds * 2 - 1e-6) / 2)


def word_animtime(word):
    """The word's transition, where the parrot cheers again, comes once the word's own voice
    has ended: the voices speak one at a time, so a cheer asked for sooner would go first."""
    end = COMPLETE_VOICE_AT + clip_length(f"{word.key}-complete") + VOICE_GAP
    return max(WORD_ANIMTIME, half_up(end - WINS_AT))


def sentence_shows_after(word):
    """From the word's transition to the sentence said and translated: the parrot's cheer, then
    the translation (asked for TRANSLATION_AFTER in, it waits for the cheer to end)."""
    cheer = clip_length("parrot-bravo")
    return max(TRANSLATION_AFTER, cheer) + clip_length(f"{word.key}-translation") + VOICE_GAP


def sentence_animtime(word):
    """The way on shows 1.5 s + animtime after the last card and opens the next word NEXT_AFTER
    later: only once the sentence's voice has ended."""
    end = COMPLETE_VOICE_AT + clip_length(f"{word.key}-sentence") + VOICE_GAP
    return max(SENTENCE_ANIMTIME, half_up(end - WINS_AT - NEXT_AFTER))


def r2(x):
    v = round(x, 2)
    return int(v) if v == int(v) else v


def row(n, spacing):
    """x of n slots centred on 0, right to left (slot 0 on the right, where reading starts)."""
    return [r2((n - 1) / 2 * spacing - i * spacing) for i in range(n)]


def place_spacing(n):
    return min(2.5, 14 / (n - 1)) if n > 1 else 0


def start_slots(n):
    """Where piece i starts: the slots of the start row, shuffled by one rule for every word so
    that no letter starts under its own place's turn (piece 1 stays rightmost)."""
    xs = row(n, min(5.0, 15 / (n - 1)) if n > 1 else 0)
    order = [1, 0] if n == 2 else [(-i) % n for i in range(n)]
    return [xs[order[i]] for i in range(n)]


def card_start_slots(m):
    xs = row(m, min(4.0, 12 / (m - 1)) if m > 1 else 0)
    order = [1, 0] if m == 2 else [(-i) % m for i in range(m)]
    return [xs[order[i]] for i in range(m)]


def sprite(name, order=0):
    c = {"type": "SpriteRenderer", "sprite": name}
    if order:
        c["sortingOrder"] = order
    return c


def audio(clip, estimate=None, **more):
    """An audio source playing `clip` for its measured length (an estimate is used only for a
    clip the content does not make)."""
    length = clip_length(clip) if clip in CLIPS or estimate is None else estimate
    return {"type": "AudioSource", "clip": clip, "length": length, **more}


def says(clip, path, size):
    """What a tap on the object says: its voice, and a wiggle while it speaks."""
    length = clip_length(clip)
    return [audio(clip),
            {"type": "Rig", "animation": "idle", "loop": True,
             "animations": {"play": length, "idle": 1}, "motions": {"play": "wiggle"}},
            {"type": "BoxCollider2D", "size": size},
            {"type": "touchmain", "touch": path, "timerr": length}]


def manager(puzzle_count, move, animtime, complete_clip, **refs):
    fields = {"type": "GameManager", "PuzzleCount": puzzle_count, "move": move,
              "CurPuzzleCount": 0, "animtime": animtime}
    fields.update(refs)
    return [audio(complete_clip), fields]


def dragged_pieces(word, given):
    """[(piece index from 0, where it starts)] of the pieces the child drags, in piece order."""
    dragged = [i for i in range(len(word.letters)) if i not in given]
    return list(zip(dragged, start_slots(len(dragged))))


def word_scene(word, index, count, scene, next_scene, given=(), taught_words=()):
    L = persian.letter_index()
    n = len(word.letters)
    table = word.component
    ends = end_animations(table)
    places = row(n, place_spacing(n))
    dragged = dragged_pieces(word, given)
    m = len(word.sentence)
    sentence_places = row(m, CARD_SPACING)
    card_starts = card_start_slots(m)
    key = word.key
    taught = L[word.letter].name
    comment = (GENERATED + f"Lesson {word.lesson}, word {index} of {count}: {word.word} "
               f"({word.meaning}). The child drags {dragged_note(len(dragged))} under the "
               f"picture{given_note(word, given)}; the manager cheers and moves on to the sentence \""
               f"{' '.join(word.sentence)}\", whose {m} word cards go onto their places; then "
               f"the way on to \"{next_scene}\" shows and opens it by itself after "
               f"{NEXT_AFTER:g} s. A tap on the taught letter says it, on the picture or the question "
               f"mark the word. The home button goes to the home menu, the back key to the "
               f"letter menu.")

    pieces = []
    for i, start in dragged:
        letter = word.letters[i]
        name = str(i + 1)
        pieces.append({
            "name": name, "position": [start, PIECES_Y],
            "components": [
                audio(f"letter-{L[letter].name}"),
                {"type": "Rig", "animation": "idle", "loop": True, "sortingOrder": 2,
                 "animations": {"play": 0.6, "idle": 1.5, ends[i]: 1.2},
                 "motions": {"play": "wiggle", ends[i]: "pop"}},
                sprite(f"piece-{key}-{name}", 2),
                {"type": "BoxCollider2D", "size": [PIECE_SIZE, PIECE_SIZE], "body": True},
                {"type": table, "gm": "manager", "snd": "sounds/place",
                 "skeleUnit": "word/rig"}]})

    # The letters not yet taught stand in their places: drawn, said when tapped, not dragged.
    given_letters = [{"name": str(i + 1), "position": [places[i], WORD_Y],
                      "components": [sprite(f"piece-{key}-{i + 1}", 2),
                                     *says(f"letter-{L[word.letters[i]].name}",
                                           f"given/{i + 1}", [PIECE_SIZE, PIECE_SIZE])]}
                     for i in given]

    cards = []
    for j, _ in enumerate(word.sentence):
        name = str(j + 1)
        cards.append({
            "name": name, "position": [card_starts[j], CARDS_Y],
            "components": [
                audio(f"{key}-w{name}"),
                sprite(f"card-{key}-{name}", 3),
                {"type": "Animator", "state": "wobble", "lengths": {"wobble": 0.8},
                 "motions": {"wobble": "wiggle"}, "enabled": False},
                {"type": "BoxCollider2D", "size": list(CARD_SIZE), "body": True},
                {"type": "Dragjomle", "gm": "sentence/manager", "anim": f"sentence/cards/{name}",
                 "snd": "sounds/card"}]})

    shared_refs = dict(changescene="transitions", skeleharf="letter", tooti="toot",
                       sagfarar="dogs/runner", sagetaajob="dogs/surprised",
                       sagearrow="dogs/pointer", toot="toot", reset="next", fast1="fast1",
                       fast2="fast2", newword=None, jiqjiqqq="sounds/squeak",
                       tarjome1="sounds/translation1", tarjome2="sounds/translation2",
                       backmusic="Music", coins="coins", winnn="stars")

    # The button's UI box stands where its picture is drawn in the world (108 canvas units a
    # world unit), so that a click lands on the picture rather than on the middle of the screen.
    skip = [{"type": "SpriteRenderer", "sprite": "skip-button", "sortingOrder": 8},
            {"type": "Button", "onClick": [{"target": "practice", "call": "skip"}]},
            {"type": "Layout", "rect": [864, -464, 130, 108]},
            {"type": "BoxCollider2D", "size": [1.2, 1]}]

    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5}]},
        {"name": "background", "components": [sprite("lesson-background", -10)]},
        {"name": "Music", "comment": "Started by its switch when the game music is on.",
         "components": [audio("lesson-music", loop=True),
                        {"type": "soundManager", "ismain": False}]},
        {"name": "manager",
         "components": manager(len(dragged), 1, word_animtime(word), f"{key}-complete",
                               QMark="QMark", WinAnim="word/win", skelewin="word/outline",
                               kamrangewin="word/faded", kalameewin="word",
                               skeleUnit="word/rig", kalame2="sentence",
                               obj2="sentence-stage", **shared_refs)},
        {"name": "transitions",
         "components": [{"type": "Animator", "state": "kalame1",
                         "lengths": {"k1toj1": 1.5, "j1tok2": 1.5, "k2toj2": 1.5}}]},
        {"name": "letter", "position": [-5.8, 3.6],
         "comment": f"The letter this word teaches: {word.letter}; a tap says it.",
         "components": [{"type": "Animator", "state": "intro",
                         "lengths": {"intro": 2, "idle": 1},
                         "motions": {"intro": "pop", "idle": "pulse"}},
                        sprite(f"letter-{taught}"),
                        *says(f"letter-{taught}", "letter", [2, 2])]},
        {"name": "picture", "position": [0, 3.4], "comment": "A tap says the word.",
         "components": [sprite(f"{key}-picture", 1),
                        *says(f"{key}-complete", "picture", [2.6, 2.6])]},
        {"name": "QMark", "position": [2, 4.2], "comment": "A tap says the word.",
         "components": [sprite("question-mark", 2),
                        *says(f"{key}-complete", "QMark", [1.4, 1.4])]},
        {"name": "word", "position": [0, WORD_Y],
         "components": [{"type": "Animator", "state": "kalame", "lengths": {"kalame": 2}}],
         "children": [
             {"name": "rig", "comment": "The word's rig; its pictures are the word's "
                                          "other parts, so its renderer draws none.",
              "components": [{"type": "Rig", "animation": "idle", "loop": True,
                              "sortingOrder": 0, "animations": {"idle": 2, "play": 1.2}},
                             {"type": "SpriteRenderer", "sprite": ""}]},
             {"name": "win",
              "components": [{"type": "Animator", "state": "still", "lengths": {"Win": 2.5},
                              "motions": {"Win": "pulse"}}]},
             {"name": "outline", "components": [sprite(f"{key}-outline", -3)]},
             {"name": "faded", "components": [sprite(f"{key}-faded", -4)]}]},
        {"name": "places", "comment": "Where the letters go, right to left.",
         "children": [{"name": str(i + 1), "position": [x, WORD_Y],
                       "components": [{"type": "BoxCollider2D",
                                       "size": [PLACE_SIZE, PLACE_SIZE]}]}
                      for i, x in enumerate(places) if i not in given]},
        {"name": "pieces", "comment": "The letters, shuffled along the bottom.",
         "children": pieces},
        *([{"name": "given", "comment": "The letters not yet taught, already in their places.",
            "children": given_letters}] if given_letters else []),
        {"name": "toot", "active": False, "position": [6.5, 2.5], "comment": "The parrot.",
         "components": [audio("parrot-bravo"),
                        {"type": "Rig", "animation": "idle", "loop": True, "sortingOrder": 4,
                         "animations": {"win": 1.5, "omadan": 1.1, "idle": 2},
                         "motions": {"idle": "bob", "omadan": "slide", "win": "wiggle"}},
                        sprite("parrot", 4)]},
        {"name": "dogs",
         "children": [
             {"name": "runner", "position": [-7.6, -1.2],
              "components": [{"type": "Rig", "animation": "idle", "loop": True,
                              "animations": {"play": 1, "idle": 2},
                              "motions": {"idle": "bob", "play": "shake"}},
                             sprite("dog-running", 1)]},
             {"name": "surprised", "position": [-7.6, -1.2],
              "components": [sprite("dog-surprised", 2)]},
             {"name": "pointer", "position": [7.5, -1.5],
              "components": [{"type": "Rig", "animation": "idle", "loop": True,
                              "animations": {"arrow": 1, "idle": 2},
                              "motions": {"idle": "bob", "arrow": "pulse"}},
                             sprite("dog-pointing", 1)]}]},
        # At a win the stars stand between the letter and the picture, the coins between the
        # picture and the parrot's head: each clear of the others.
        {"name": "stars", "active": False, "position": [-3.05, 3.6], "scale": [0.55, 0.55, 1],
         "components": [sprite("stars", 5)]},
        {"name": "coins", "active": False, "position": [4.2, 4.2],
         "components": [sprite("coins", 6)]},
        {"name": "sentence-stage", "active": False, "position": [0, -2.4],
         "components": [sprite("sentence-background", -5)]},
        {"name": "sentence", "active": False,
         "comment": f"The sentence: {' '.join(word.sentence)}",
         "children": [
             {"name": "manager",
              "components": manager(m, 4, sentence_animtime(word), f"{key}-sentence",
                                    QMark=None, WinAnim="sentence/win",
                                    skelewin="sentence/places", kamrangewin=None,
                                    kalameewin="sentence/shine", skeleUnit="word/rig",
                                    kalame2=None, obj2=None, **shared_refs)},
             {"name": "win",
              "components": [{"type": "Animator", "state": "still", "lengths": {"Win": 2}}]},
             {"name": "shine",
              "components": [{"type": "Animator", "state": "shine", "lengths": {"shine": 1},
                              "motions": {"shine": "pulse"}}]},
             {"name": "places", "comment": "Where the words go, right to left.",
              "children": [{"name": str(j + 1), "position": [x, SENTENCE_Y],
                            "components": [sprite("card-slot", -3),
                                           {"type": "BoxCollider2D",
                                            "size": [PLACE_SIZE, PLACE_SIZE]}]}
                           for j, x in enumerate(sentence_places)]},
             {"name": "cards", "comment": "The sentence's words, shuffled along the bottom.",
              "children": cards}]},
        {"name": "next", "active": False, "position": [0, -3.4],
         "comment": f"The way on to \"{next_scene}\": a tap, or by itself after "
                    f"{NEXT_AFTER:g} s.",
         "components": [sprite("next-button", 8),
                        {"type": "BoxCollider2D", "size": [2, 2]},
                        {"type": "OpenLevel", "levelName": next_scene},
                        {"type": "splash", "nextscene": next_scene}],
         "children": [
             {"name": "write", "position": [330, -367],
              "comment": "The lesson's letter on the tracing board, before the way on opens.",
              "components": [{"type": "Image", "sprite": "tracing-lesson-button"},
                             {"type": "Button", "onClick": [
                                 {"target": "next/write", "call": "open"}]},
                             {"type": "TracingOpener", "letter": taught}]}]},
        {"name": "fast1", "active": False, "position": [8, -4.3],
         "comment": "Skip the sentence: straight to the next word.", "components": skip},
        {"name": "fast2", "active": False, "position": [8, -4.3], "components": skip},
        {"name": "practice",
         "comment": "Where the way on leads: the next word, or at the lesson's end a few words "
                    "already taught that hold the child's weak letters, then the next lesson.",
         "components": [{"type": "PracticeWord", "next": next_scene, "wayOn": "next",
                         **({"words": list(taught_words)} if taught_words else {})}]},
        {"name": "loader", "components": [{"type": "golayout"}]},
        {"name": "back", "components": [{"type": "bk", "sceneName": "main"}]},
        {"name": "bookmark", "comment": "The letter menu's continue button comes back here.",
         "components": [{"type": "LessonBookmark"}]},
        {"name": "Canvas", "children": [
            {"name": "home", "position": [-860, 450],
             "components": [{"type": "Image", "sprite": "button-home"},
                            {"type": "Button", "onClick": [
                                {"target": "loader", "call": "go2LevelAsync", "arg": "intro2"}]}]}]},
        {"name": "sounds",
         "children": [
             {"name": "place", "components": [audio("letter-placed")]},
             {"name": "card", "components": [audio("card-placed")]},
             {"name": "squeak", "components": [audio("squeak")]},
             {"name": "translation1", "components": [audio(f"{key}-translation")]},
             {"name": "translation2", "components": [audio(f"{key}-sentence")]}]},
    ]
    return {"comment": comment, "objects": objects}


def dragged_note(count):
    return "its letter onto its place" if count == 1 else f"its {count} letters onto their places"


def given_note(word, given):
    if not given:
        return ""
    letters = " ".join(word.letters[i] for i in given)
    if len(given) == 1:
        return f" ({letters}, not yet taught, stands in its place from the start)"
    return f" ({letters}, not yet taught, stand in their places from the start)"


def end_animations(component):
    """The end animation of each piece, from the placement tables in games/drag_piece.cpp."""
    return PLACEMENT_TABLES[component]


def read_placement_tables():
    """{component: ["end2", "end3", ...]} parsed from the compile-time table of the pieces."""
    import re
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    text = open(os.path.join(root, "games", "drag_piece.cpp"), encoding="utf-8").read()
    tables = {}
    for name, ends in re.findall(r'\{"(\w+)",\s*\{([0-9, ]+)\}\}', text):
        tables[name] = [f"end{e.strip()}" for e in ends.split(",") if e.strip() != "0"]
    return tables


PLACEMENT_TABLES = read_placement_tables()


def listened(voice):
    """The wait after a drag before the next: the piece's voice has ended, and a short pause."""
    return r2(max(BETWEEN_DRAGS, voice - DRAG_SECONDS + VOICE_GAP))


def solve_script(word, scene, next_scene, given=()):
    n = len(word.letters)
    places = row(n, place_spacing(n))
    m = len(word.sentence)
    sentence_places = row(m, CARD_SPACING)
    card_starts = card_start_slots(m)
    lines = [f"# Generated from content/words.tsv by content/lessons.py: solves \"{scene}\"",
             f"# ({word.meaning}) as a child would, letter by letter and then the sentence",
             f"# card by card, and waits for the next scene \"{next_scene}\".",
             f"wait {FIRST_DRAG_AT:g}"]
    # The child listens: the next letter is picked up once the name of the one before is said.
    names = [clip_length(f"letter-{persian.letter_index()[letter].name}")
             for letter in word.letters]
    previous = None
    for i, start in dragged_pieces(word, given):
        if previous is not None:
            lines.append(f"wait {listened(names[previous]):g}")
        lines.append(f"drag {start:g} {PIECES_Y:g} {places[i]:g} {WORD_Y:g} {DRAG_SECONDS:g}")
        previous = i
    # The sentence shows 1.5 + animtime seconds after the last letter is placed; its cards are
    # taken once the parrot and the translation have spoken.
    lines.append(f"wait {r2(WINS_AT + word_animtime(word) + max(1, sentence_shows_after(word))):g}")
    for j in range(m):
        if j:
            lines.append(f"wait {listened(clip_length(f'{word.key}-w{j}')):g}")
        lines.append(f"drag {card_starts[j]:g} {CARDS_Y:g} {sentence_places[j]:g} "
                     f"{SENTENCE_Y:g} {DRAG_SECONDS:g}")
    lines.append(f"wait {WINS_AT + sentence_animtime(word) + NEXT_AFTER + 1:g}")
    return "\n".join(lines) + "\n"


def scene_plan():
    """[(word, index in its lesson, words in the lesson, scene, next scene, given pieces)] in
    table order, the order a child plays them."""
    plan = []
    taught = dict((w.component, t) for w, t in persian.play_order())
    lessons = persian.lessons()
    numbers = list(lessons)
    for li, lesson in enumerate(numbers):
        ws = lessons[lesson]
        for i, w in enumerate(ws, start=1):
            scene = persian.lesson_scene(w, i)
            if i < len(ws):
                nxt = persian.lesson_scene(ws[i], i + 1)
            elif li + 1 < len(numbers):
                nxt = f"L{numbers[li + 1]}"
            else:
                nxt = "main"
            plan.append((w, i, len(ws), scene, nxt,
                         persian.given_pieces(w, taught[w.component])))
    return plan


def dumps(value, indent=0, width=100):
    """JSON with every short object or list on one line and longer ones opened up, so that a
    scene reads like the hand-written ones."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 2, width)
             for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def generated_files():
    """{file name: text} of every scene and run script the table makes."""
    files = {}
    L = persian.letter_index()
    taught = []  # "scene letter-name ...": the words played so far
    for word, index, count, scene, nxt, given in scene_plan():
        if word.component not in PLACEMENT_TABLES:
            sys.exit(f"lessons.py: {word.component} has no placement table in games/")
        taught.append(" ".join([scene] + [L[letter].name for letter in word.letters]))
        at_end = index == count
        files[scene + ".json"] = dumps(word_scene(word, index, count, scene, nxt, given,
                                                  taught if at_end else ())) + "\n"
        files[scene + ".solve.run"] = solve_script(word, scene, nxt, given)
    return files


def stale_files(folder, files):
    """Files an earlier table made that this one does not: generated, and no longer planned."""
    stale = []
    for name in sorted(os.listdir(folder)):
        if name in files or not (name.endswith(".json") or name.endswith(".solve.run")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            if "content/lessons.py" in f.read(400):
                stale.append(name)
    return stale


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(root, "scenes"))
    ap.add_argument("--check", action="store_true",
                    help="write nothing; fail when the folder's scenes differ from the table's")
    ap.add_argument("--stamp", help="touch this file when done (for the build)")
    ap.add_argument("--clips", default=os.path.join(root, "build", "content", "clips.tsv"),
                    help="the measured clip lengths of the built content (content/build.py)")
    args = ap.parse_args()
    if not os.path.exists(args.clips):
        sys.exit(f"lessons.py: no clip lengths in {args.clips} (make content first)")
    CLIPS.update(read_clip_lengths(args.clips))
    files = generated_files()
    if args.check:
        differ = []
        for name, text in files.items():
            path = os.path.join(args.out, name)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                differ.append(name)
        differ += stale_files(args.out, files)
        if differ:
            sys.exit("lessons.py: these scenes differ from content/words.tsv (run make "
                     "content and commit them):\n  " + "\n  ".join(differ))
        return
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        path = os.path.join(args.out, name)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:  # unchanged scenes keep their time stamps
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for name in stale_files(args.out, files):
        os.remove(os.path.join(args.out, name))
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("")


if __name__ == "__main__":
    main()
