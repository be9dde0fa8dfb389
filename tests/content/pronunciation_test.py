"""Every Persian text the game speaks against the pronunciation table (content/pronunciation.tsv):
espeak-ng's reading of what the build says for it must be the table's pronunciation, so that a
new word whose vowels espeak-ng guesses wrong fails the build instead of teaching a child the
wrong word."""

import os
import re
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


# Nouns and adjectives are stressed on their last syllable, verbs with the prefixes mi-, na- and
# be- (and imperatives) on the prefix; verbs without a prefix and a few others on their stem.
VERBS_ON_THEIR_PREFIX = {"بگذار", "بگیریم", "بسازیم", "بنویس", "نکن", "بیا"}
# ح is "he-ye jimi", two words; روی is "ru-ye", the preposition with its ezafe.
STRESSED_ON_THE_STEM = {"دارد", "دارم", "هستند", "کنیم", "ح", "روی"}
# Sentences whose word (by its place) links the next with ezafe: sib-e sorkh, tofang-e abi ...
EZAFE = {"مداد رنگی": 0, "ضبط صوت": 0, "سیب سرخ است": 0, "تفنگ آبی دارم": 0, "روی درخت سبز است": 1, "سیب سرخ و خوشمزه": 0,
         "توپ من گرد است": 0, "مداد رنگی قشنگ است": 0, "اثاث خانه زیاد است": 0,
         "ضبط صوت روشن است": 0, "این سیب سرخ است": 1}


def vowels(phonemes):
    return re.findall(r"[aeiouA]:?", phonemes)


def stressed_syllable(phonemes):
    """Which vowel the primary stress mark (') stands before, counted from 0."""
    mark = phonemes.index("'")
    return len(vowels(phonemes[:mark]))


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

    def test_every_polysyllabic_word_is_stressed_as_tehrani_speech_stresses_it(self):
        wrong = []
        for t, r in self.rows.items():
            if " " in t or t in STRESSED_ON_THE_STEM or len(vowels(r["phonemes"])) < 2:
                continue
            where = "first" if t.startswith("می‌") or t in VERBS_ON_THEIR_PREFIX else "last"
            last = len(vowels(r["phonemes"])) - 1
            if stressed_syllable(r["phonemes"]) != (0 if where == "first" else last):
                wrong.append(f"{t} {r['phonemes']}: stress on the {where} syllable")
        self.assertEqual(wrong, [])

    def test_a_sentence_says_each_word_as_its_own_row_does_and_links_with_ezafe(self):
        wrong = []
        for t, r in self.rows.items():
            words = [w.strip("!.،؟?,") for w in t.split()]
            said = r["phonemes"].split()
            if len(words) < 2 or len(words) != len(said):
                continue
            for i, (word, phonemes) in enumerate(zip(words, said)):
                own = self.rows.get(word, {}).get("phonemes")
                linked = EZAFE.get(t) == i
                if own and linked:
                    own += "e"
                if own and len(vowels(own)) >= 2 and phonemes != own:
                    wrong.append(f"{t}: {word} is {phonemes}, its row says {own}")
                if linked and not phonemes.endswith("e"):
                    wrong.append(f"{t}: {word} links the next word with ezafe, not {phonemes}")
        self.assertEqual(wrong, [])
        for t in EZAFE:
            self.assertIn(t, self.rows)

    def test_the_stress_rule_reads_the_marks(self):
        for phonemes, syllable in (("kabut'aR", -1), ("m'ixoRad", 0), ("s'ib", 0),
                                   ("p,edaR_b'ozoRg", 2), ("xoSmaz'e:", -1)):
            self.assertEqual(stressed_syllable(phonemes) % len(vowels(phonemes)),
                             syllable % len(vowels(phonemes)), phonemes)

    def test_a_wrong_guess_is_caught(self):
        # حوض read by itself comes out "huz"; the table says howz.
        self.assertNotEqual(espeak_reads("حوض"), self.rows["حوض"]["phonemes"])
        self.assertEqual(self.reads["حوض"], "h'owz")


if __name__ == "__main__":
    unittest.main()
