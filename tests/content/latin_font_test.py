"""The content's Latin font (content/latin_font.py): every Latin letter, digit and sign a
screen shows has its glyph there, and so in the browser, which has no fonts of its own."""

import glob
import json
import os
import subprocess
import sys
import tempfile
import unittest

from fontTools.ttLib import TTFont  # python3-fonttools

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def texts(value):
    """The texts a scene shows: the values of its "text" fields."""
    if isinstance(value, dict):
        for k, v in value.items():
            if k == "text" and isinstance(v, str):
                yield v
            else:
                yield from texts(v)
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)


class LatinFont(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        font = os.path.join(cls.folder.name, "latin.ttf")
        subprocess.run([sys.executable, os.path.join(ROOT, "content", "latin_font.py"), font],
                       check=True)
        cls.cmap = TTFont(font).getBestCmap()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_letters_digits_and_signs_of_a_client_code_or_an_address(self):
        wanted = ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                  " :-_./@?=&%+#!()…–—‘’“”«»é")
        missing = [c for c in wanted if ord(c) not in self.cmap]
        self.assertEqual(missing, [])

    def test_every_latin_sign_a_scene_shows(self):
        shown = set()
        for f in glob.glob(os.path.join(ROOT, "scenes", "*.json")):
            with open(f, encoding="utf-8") as s:
                for text in texts(json.load(s)):
                    shown.update(c for c in text if 0x20 <= ord(c) < 0x250)
        self.assertTrue(shown)
        self.assertEqual(sorted(c for c in shown if ord(c) not in self.cmap), [])


if __name__ == "__main__":
    unittest.main()
