"""The form each letter piece shows: the joined form its letter takes at its place in the word.

Run by CTest (content.JoinedForms) from this folder.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "content"))
import persian  # noqa: E402

I, B, M, E = persian.ISOLATED, persian.INITIAL, persian.MEDIAL, persian.FINAL

# Word, and the form of each of its letters in reading order.
GOLDEN = [
    ("سیب", [B, M, E]),                      # joins all through
    ("بز", [B, E]),                          # a final non-joining letter still joins back
    ("آش", [I, I]),                          # آ never joins forward: both stand alone
    ("موز", [B, E, I]),                      # و ends the join: ز stands alone after it
    ("بادبادک", [B, E, I, B, E, I, I]),      # ا and د break the word twice
    ("کبوتر", [B, M, E, B, E]),              # after و the join starts again: تر
    ("اثاث", [I, B, E, I]),
    ("ژاکت", [I, I, B, E]),                  # ژ never joins
    ("دندان", [I, B, E, I, I]),
    ("شیرینی", [B, M, E, B, M, E]),
    ("ضبط صوت", [B, M, E, B, E, I]),         # a space ends the join like a word's end
    ("می‌خورد", [B, E, B, E, I, I]),         # ZWNJ: می stands apart from خورد
    ("گل‌ها", [B, E, B, E]),                 # ZWNJ after a joining letter
    ("ماه", [B, E, I]),                      # ه alone after ا
    ("همسایه", [B, M, M, E, B, E]),
]


class JoinedForms(unittest.TestCase):
    def test_each_letter_takes_the_form_of_its_place(self):
        for word, forms in GOLDEN:
            with self.subTest(word=word):
                got = persian.joined_forms(word)
                self.assertEqual([letter for letter, _ in got],
                                 [c for c in word if c not in " \u200c"])
                self.assertEqual([form for _, form in got], forms)

    def test_the_piece_text_joins_on_its_joined_sides_only(self):
        cases = [("ب", I, "ب"), ("ب", B, "ب\u200d"), ("ب", M, "\u200dب\u200d"),
                 ("ب", E, "\u200dب")]
        for letter, form, text in cases:
            with self.subTest(form=form):
                self.assertEqual(persian.shaped_piece(letter, form), text)

    def test_every_word_of_the_table_has_a_form_for_each_letter(self):
        for w in persian.words():
            with self.subTest(word=w.word):
                self.assertEqual([c for c, _ in persian.joined_forms(w.word)], w.letters)


class DrawnPieces(unittest.TestCase):
    """The pictures of the pieces show the forms: a joining letter looks different in each of
    its four forms, a letter that never joins forward only in two."""

    def forms_drawn(self, letter, forms):
        import build  # the picture library is needed here only
        return {build.draw_piece(letter, form, build.PALETTE["sky"]).tobytes() for form in forms}

    def test_a_joining_letter_has_four_pictures(self):
        self.assertEqual(len(self.forms_drawn("ب", [I, B, M, E])), 4)  # beh

    def test_a_letter_joined_only_from_before_has_two(self):
        self.assertEqual(len(self.forms_drawn("ر", [I, E])), 2)  # reh


if __name__ == "__main__":
    unittest.main()
