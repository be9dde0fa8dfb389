#!/usr/bin/env python3
"""Writes fonts/latin.ttf: the Latin letters, digits and signs the game shows (a client code,
an address, a picture's name), a subset of Debian's DejaVu Sans (fonts-dejavu-core), so that
they are never drawn as boxes where the machine has no fonts of its own (the browser).

    latin_font.py OUT_FILE
"""
import sys

from fontTools import subset  # python3-fonttools

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
# Basic Latin, Latin-1, general punctuation (dashes, quotes, the ellipsis), the euro sign.
UNICODES = [*range(0x20, 0x7F), *range(0xA0, 0x100), *range(0x2010, 0x2028), 0x20AC]


def main():
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # the licence and the font's names stay with it
    font = subset.load_font(SOURCE, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    subset.save_font(font, sys.argv[1], options)


if __name__ == "__main__":
    main()
