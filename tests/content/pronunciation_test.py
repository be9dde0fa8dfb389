"""Every Persian text the game speaks against the pronunciation table (content/pronunciation.tsv):
espeak-ng's reading of what the build says for it must be the table's pronunciation, so that a
new word whose vowels espeak-ng guesses wrong fails the build instead of teaching a child the
wrong word."""

import os
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "content"))
import persian  # noqa: E402


def spoken_texts():
    """{text: where it is spoken} for every word, letter name, sentence word, sentence and
    spoken prompt of the tables."""
    texts = {}
    for w in persian.words():
        texts.setdefault(w.word, f"the word of {w.component}")
        for part in w.sentence:
            texts.setdefault(part, f"a word of {w.component}'s sentence")
        if w.sentence:
            texts.setdefault(" ".join(w.sentence), f"{w.component}'s sentence")
    for l in persian.letters():
        texts.setdefault(l.spoken, f"the name of {l.letter}")
    for r in persian.read_table("sounds.tsv"):
        if r["kind"] == "say":
            texts.setdefault(r["text"], f"the clip {r['name']}")
    return texts


def espeak_reads(text):
    done = subprocess.run(["espeak-ng", "-v", "fa", "-q", "-x", text], capture_output=True,
                          text=True, check=True)
    return " ".join(done.stdout.split())


class Pronunciation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = {r["text"]: r for r in persian.read_table("pronunciation.tsv")}
        cls.texts = spoken_texts()
        said = [r["text"] if r["say"] == "-" else r["say"] for r in cls.rows.values()]
        with ThreadPoolExecutor(max_workers=6) as pool:
            cls.reads = dict(zip(cls.rows, pool.map(espeak_reads, said)))
            cls.guesses = dict(zip(cls.rows, pool.map(espeak_reads, cls.rows)))

    def test_every_spoken_text_has_a_pronunciation(self):
        missing = [f"{t} ({where}): espeak-ng reads {espeak_reads(t)!r}"
                   for t, where in self.texts.items() if t not in self.rows]
        self.assertEqual(missing, [], "add these rows to content/pronunciation.tsv, with "
                                      "\"say\" where espeak-ng's reading is wrong")

    def test_espeak_says_each_text_as_the_table_does(self):
        wrong = [f"{t}: the table {r['phonemes']!r}, espeak-ng {self.reads[t]!r}"
                 for t, r in self.rows.items() if self.reads[t] != r["phonemes"]]
        self.assertEqual(wrong, [])

    def test_phoneme_input_only_where_the_guess_is_wrong(self):
        needless = [t for t, r in self.rows.items()
                    if r["say"] != "-" and self.guesses[t] == r["phonemes"]]
        self.assertEqual(needless, [], "espeak-ng reads these right by itself: say \"-\"")
        for t, r in self.rows.items():
            if r["say"] != "-":
                self.assertIn("[[", r["say"], t)

    def test_every_row_is_spoken(self):
        self.assertEqual([t for t in self.rows if t not in self.texts], [])

    def test_a_wrong_guess_is_caught(self):
        # حوض read by itself comes out "huz"; the table says howz.
        self.assertNotEqual(espeak_reads("حوض"), self.rows["حوض"]["phonemes"])
        self.assertEqual(self.reads["حوض"], "h'owz")


if __name__ == "__main__":
    unittest.main()
