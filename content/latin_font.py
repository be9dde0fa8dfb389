#!/usr/bin/env python3
"""The content's fonts for Latin letters, digits and signs (a client code, an address, a
picture's name), so that they are never drawn as boxes where the machine has no fonts of its
own (the browser):

- fonts/latin.ttf: those of Debian's DejaVu Sans (fonts-dejavu-core), a subset;
- fonts/default.ttf, the font of every Text: Noto Naskh Arabic (fonts-noto-core) with the
  Latin glyphs it lacks taken from that subset, scaled to its units. A text draws with one font,
  so a Persian sentence that names «SN» keeps one look and one size, in both editions.

    latin_font.py OUT_FILE              (latin.ttf)
    latin_font.py --default OUT_FILE    (default.ttf)
"""
import os
import sys
import tempfile

from fontTools import merge, subset  # python3-fonttools
from fontTools.ttLib import TTFont
from fontTools.ttLib.scaleUpem import scale_upem

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
NASKH = "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"
# Basic Latin, Latin-1, general punctuation (dashes, quotes, the ellipsis), the euro sign.
UNICODES = [*range(0x20, 0x7F), *range(0xA0, 0x100), *range(0x2010, 0x2028), 0x20AC]
# The merged font's own name: a modified Noto Naskh with glyphs of DejaVu Sans (whose licence
# asks that a modified font not be named Bitstream or Vera).
FAMILY = "Zorano Naskh"


def latin_subset(unicodes):
    options = subset.Options()
    options.layout_features = ["kern", "liga"]
    options.name_IDs = ["*"]  # the licence and the font's names stay with it
    font = subset.load_font(SOURCE, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    return font, options


def write_latin_font(path):
    font, options = latin_subset(UNICODES)
    subset.save_font(font, path, options)


def write_default_font(path):
    naskh = TTFont(NASKH)
    have = naskh.getBestCmap()
    latin, _ = latin_subset([u for u in UNICODES if u not in have])
    scale_upem(latin, naskh["head"].unitsPerEm)
    for table in ("MATH",):  # a table the merge cannot take, of no use to a text
        if table in latin:
            del latin[table]
    with tempfile.TemporaryDirectory() as folder:
        parts = [os.path.join(folder, "naskh.ttf"), os.path.join(folder, "latin.ttf")]
        naskh.save(parts[0])
        latin.save(parts[1])
        font = merge.Merger().merge(parts)  # the first font's glyphs, metrics and layout first
    # Lines as tall and as far apart as Noto Naskh's: the merge takes the larger of each
    # vertical metric, and DejaVu's line gap would spread every paragraph.
    for table, fields in (("hhea", ("ascent", "descent", "lineGap")),
                          ("OS/2", ("sTypoAscender", "sTypoDescender", "sTypoLineGap",
                                    "usWinAscent", "usWinDescent"))):
        for field in fields:
            setattr(font[table], field, getattr(naskh[table], field))
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 4):
            names.setName(FAMILY + " Regular", record.nameID, record.platformID, record.platEncID,
                          record.langID)
        elif record.nameID == 6:
            names.setName(FAMILY.replace(" ", "") + "-Regular", record.nameID, record.platformID,
                          record.platEncID, record.langID)
    font.save(path)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--default":
        write_default_font(sys.argv[2])
    elif len(sys.argv) == 2:
        write_latin_font(sys.argv[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
