"""The word pictures: every word has one whose files are there, our own pictures are used and
well-formed, and content/SOURCES.md names every picture's source and licence."""

import os
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")
sys.path.insert(0, CONTENT)
import persian  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"


class WordPictures(unittest.TestCase):
    def test_every_word_has_a_picture_from_openmoji_or_our_own(self):
        for w in persian.words():
            with self.subTest(w.word):
                parts = w.picture.split("+")
                self.assertTrue(parts)
                for part in parts:
                    source, _, name = part.partition(":")
                    self.assertIn(source, ("openmoji", "own"), part)
                    self.assertRegex(name, r"^[0-9A-Za-z-]+$")
                    if source == "own":
                        self.assertTrue(os.path.isfile(
                            os.path.join(CONTENT, "pictures", name + ".svg")), part)

    def test_our_own_pictures_are_used_titled_and_on_the_openmoji_grid(self):
        used = {p.partition(":")[2] for w in persian.words() for p in w.picture.split("+")
                if p.startswith("own:")}
        files = {f[:-4] for f in os.listdir(os.path.join(CONTENT, "pictures"))
                 if f.endswith(".svg")}
        self.assertEqual(files, used, "a picture no word shows, or a word without its file")
        for name in sorted(files):
            with self.subTest(name):
                root = ET.parse(os.path.join(CONTENT, "pictures", name + ".svg")).getroot()
                self.assertEqual(root.get("viewBox"), "0 0 72 72")
                self.assertTrue((root.findtext(f"{SVG}title") or "").strip())

    def test_sources_name_every_picture_and_its_licence(self):
        with open(os.path.join(CONTENT, "SOURCES.md"), encoding="utf-8") as f:
            sources = f.read()
        self.assertIn("CC BY-SA 4.0", sources)
        self.assertIn("All emojis designed by [OpenMoji]", sources)
        for w in persian.words():
            with self.subTest(w.word):
                row = f"| {w.word} | {w.meaning} | `{w.picture}` |"
                self.assertTrue(row in sources, f"content/SOURCES.md has no row {row}")


if __name__ == "__main__":
    unittest.main()
