"""The content tables of content/ and the joined forms of Persian letters.

Read by the scene generator (lessons.py), the content build (build.py) and the tests. Only the
Python standard library is used here, so that the scenes can be regenerated without the
picture tools.
"""

import csv
import os
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))

ZWNJ = "\u200c"  # zero-width non-joiner: ends a join inside a word
ZWJ = "\u200d"  # zero-width joiner: draws a lone letter in a joined form
ARABIC_YEH, ARABIC_KAF = "\u064a", "\u0643"  # the Arabic forms the game's texts never use

ISOLATED, INITIAL, MEDIAL, FINAL = "isolated", "initial", "medial", "final"


def read_table(name):
    """Rows of a tab-separated table of content/ as dicts; '#' lines are comments."""
    path = os.path.join(HERE, name)
    with open(path, encoding="utf-8", newline="") as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    reader = csv.reader(lines, delimiter="\t", quoting=csv.QUOTE_NONE)
    header = next(reader)
    rows = []
    for number, cells in enumerate(reader, start=2):
        if len(cells) != len(header):
            raise ValueError(f"{name}: row {number} has {len(cells)} cells, "
                             f"the header {len(header)}: {cells}")
        rows.append(dict(zip(header, cells)))
    return rows


@dataclass
class Letter:
    letter: str
    name: str
    spoken: str
    joins_next: bool  # false for the letters that never join to the next one
    taught: int  # its place in the teaching order, from 1


@dataclass
class Word:
    component: str
    word: str
    letters: list
    meaning: str
    picture: str
    lesson: int
    letter: str
    sentence: list = field(default_factory=list)  # the sentence's words, in reading order

    @property
    def key(self):
        """The word's part of its file names: "sib" for Dragsib, "drag31" for Drag31."""
        rest = self.component[4:]
        return rest.lower() if rest and not rest.isdigit() else self.component.lower()


def letters():
    rows = read_table("letters.tsv")
    return [Letter(r["letter"], r["name"], r["spoken"], r["joins"] == "both", int(r["taught"]))
            for r in rows]


def letter_index():
    return {l.letter: l for l in letters()}


def words():
    out = []
    for r in read_table("words.tsv"):
        out.append(Word(r["component"], r["word"], r["letters"].split(), r["meaning"],
                        r["picture"], int(r["lesson"]), r["letter"],
                        r["sentence"].split() if r["sentence"] != "-" else []))
    return out


def joined_forms(text, joins_next=None):
    """The form each letter of `text` takes where it stands: a list of (letter, form).

    A letter joins the one before it when that one joins to the next; it joins the one after it
    when it joins to the next itself and a letter follows. Spaces and ZWNJ end a join and are
    not letters; so do characters that are not letters (digits, punctuation).
    """
    if joins_next is None:
        index = letter_index()
        joins_next = {c: l.joins_next for c, l in index.items()}
    out = []
    previous_joins = False  # the letter just before joins to this one
    chars = list(text)
    for i, c in enumerate(chars):
        if c not in joins_next:
            previous_joins = False
            continue
        nxt = chars[i + 1] if i + 1 < len(chars) else None
        to_next = joins_next[c] and nxt in joins_next
        if previous_joins and to_next:
            form = MEDIAL
        elif previous_joins:
            form = FINAL
        elif to_next:
            form = INITIAL
        else:
            form = ISOLATED
        out.append((c, form))
        previous_joins = to_next
    return out


def shaped_piece(letter, form):
    """The text that draws `letter` alone in `form`: the letter with joiners on its joined
    sides (logical order: the side before is the right-hand side)."""
    before = ZWJ if form in (MEDIAL, FINAL) else ""
    after = ZWJ if form in (MEDIAL, INITIAL) else ""
    return before + letter + after


def lesson_scene(word, number_in_lesson):
    """The scene of the n-th word of a lesson (from 1): "L3", then "L3-2", "L3-3" ..."""
    return f"L{word.lesson}" if number_in_lesson == 1 else f"L{word.lesson}-{number_in_lesson}"


def lessons():
    """{lesson: [words in table order]}"""
    out = {}
    for w in words():
        out.setdefault(w.lesson, []).append(w)
    return dict(sorted(out.items()))


def lesson_letters():
    """{lesson: the letters it teaches, in teaching order}"""
    order = {l.letter: l.taught for l in letters()}
    out = {}
    for lesson, ws in lessons().items():
        taught = sorted({w.letter for w in ws}, key=order.__getitem__)
        out[lesson] = taught
    return out


def play_order():
    """[(word, the letters taught by the time the child plays it)] in the order a child plays
    the words: lesson by lesson, each lesson's words in table order. A word teaches its own
    letter, so that letter counts as taught in its own puzzle."""
    taught = set()
    out = []
    for ws in lessons().values():
        for w in ws:
            taught.add(w.letter)
            out.append((w, frozenset(taught)))
    return out


def given_pieces(word, taught):
    """The pieces (from 0) of `word` whose letter is not yet taught: they stand in their places
    from the start, drawn and said when tapped, and the child drags only the others."""
    return [i for i, letter in enumerate(word.letters) if letter not in taught]
