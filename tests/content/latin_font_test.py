"""The content's fonts for Latin (content/latin_font.py): every Latin letter, digit and sign a
screen shows has its glyph in the Latin font, and every text a scene shows in the default font
has all its letters there, Persian and Latin, so that a sentence is drawn with one font (in the
browser, which has no fonts of its own, any other letter would be a box)."""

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
        default = os.path.join(cls.folder.name, "default.ttf")
        subprocess.run([sys.executable, os.path.join(ROOT, "content", "latin_font.py"),
                        "--default", default], check=True)
        cls.default = TTFont(default)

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

    def test_every_text_of_the_default_font_has_all_its_letters_there(self):
        cmap = self.default.getBestCmap()
        lacking = {}

        def check(value, where):
            if isinstance(value, dict):
                if value.get("type") == "Text" and isinstance(value.get("text"), str) and \
                        not value.get("font"):
                    for c in value["text"]:
                        # Joiners and marks of direction draw nothing of their own.
                        if ord(c) >= 0x21 and not 0x200B <= ord(c) <= 0x200F and ord(c) not in cmap:
                            lacking.setdefault(c, where)
                for v in value.values():
                    check(v, where)
            elif isinstance(value, list):
                for v in value:
                    check(v, where)

        for f in glob.glob(os.path.join(ROOT, "scenes", "*.json")):
            with open(f, encoding="utf-8") as s:
                check(json.load(s), os.path.basename(f))
        self.assertEqual(lacking, {})

    def test_the_default_font_keeps_its_persian_and_takes_latin_at_its_own_units(self):
        font = self.default
        self.assertEqual(font["head"].unitsPerEm, TTFont(
            "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf")["head"].unitsPerEm)
        cmap = font.getBestCmap()
        for c in "ابپجچزژسشکگیۀ۰۹«»،؛؟SNORaz@":
            self.assertIn(ord(c), cmap, c)
        # A Latin capital stands about as high as the Persian alef (not twice or half as high).
        glyphs = font["glyf"]
        height = lambda c: glyphs[cmap[ord(c)]].yMax
        self.assertLess(abs(height("S") / height("ا") - 1), 0.35)
        self.assertEqual(font["name"].getDebugName(1), "Zorano Naskh")
        # Its lines stand as Noto Naskh's do: a paragraph keeps its height.
        naskh = TTFont("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf")
        for table, field in (("hhea", "ascent"), ("hhea", "descent"), ("hhea", "lineGap"),
                             ("OS/2", "sTypoAscender"), ("OS/2", "sTypoDescender"),
                             ("OS/2", "sTypoLineGap"), ("OS/2", "usWinAscent"),
                             ("OS/2", "usWinDescent")):
            self.assertEqual(getattr(font[table], field), getattr(naskh[table], field), field)


if __name__ == "__main__":
    unittest.main()
