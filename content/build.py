#!/usr/bin/env python3
"""Builds the game's content folder from the tables of content/: pictures, voices, music.

    content/build.py --out build/content [--jobs N]

Writes sprites/<name>.png, sounds/<name>.ogg, fonts/default.ttf, video/<stem>.png,
manifest.tsv (every file made, by kind and name), clips.tsv (every clip's measured length and
kind: voice, music or effect) and
words.png (a contact sheet of the 55 words and their pictures). Everything is made on this
machine, offline: the letters and words are drawn with Noto Naskh Arabic (fonts-noto-core), the
word pictures are OpenMoji's SVGs (content/node_modules, from content/package.json) and our own
in content/pictures/, drawn by librsvg, the characters and icons come from Noto Color Emoji
(fonts-noto-color-emoji), the voices are espeak-ng's Persian and English voices, said as
content/pronunciation.tsv says, and the music and effects are synthesised with sox.
content/SOURCES.md lists the sources and their licences.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import latin_font  # noqa: E402
import lessons  # noqa: E402
import persian  # noqa: E402
import strokes as strokes_table  # noqa: E402

FONT_DIRS = ["/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/farsiweb",
             "/usr/share/fonts/truetype/noto-color-emoji", "/usr/share/fonts"]
NASKH = "NotoNaskhArabic-Regular.ttf"
NASKH_BOLD = "NotoNaskhArabic-Bold.ttf"
LATIN, LATIN_BOLD = "NotoSans-Regular.ttf", "NotoSans-Bold.ttf"  # Naskh has no Latin letters
EMOJI = "NotoColorEmoji.ttf"
EMOJI_SIZE = 109  # the one size of the emoji font's bitmaps
HERE = os.path.dirname(os.path.abspath(__file__))
# The word pictures: OpenMoji's SVGs (npm package "openmoji", pinned in content/package.json and
# installed by scripts/setup.sh) and the game's own in the same style (content/pictures/).
OPENMOJI = os.path.join(HERE, "node_modules", "openmoji", "color", "svg")
OWN_PICTURES = os.path.join(HERE, "pictures")
PICTURE_SIZE = 260

# The palette: soft, bright colours on a cream ground, dark plum ink.
PALETTE = {
    "sky": (91, 184, 245), "grass": (92, 201, 120), "sun": (255, 196, 64),
    "coral": (255, 122, 107), "berry": (236, 96, 160), "lilac": (169, 139, 232),
    "sea": (64, 196, 196), "sand": (230, 190, 140), "night": (58, 64, 120),
    "cloud": (236, 240, 248),
}
CREAM = (255, 248, 234)
INK = (59, 51, 85)
WHITE = (255, 255, 255)
WORD_COLOURS = ["sky", "grass", "coral", "lilac", "sea", "berry", "sun"]

SAMPLE_RATE = "22050"
# espeak-ng's Persian voice as a child hears it best (content/SOURCES.md says why): the female
# variant f3, slower than espeak-ng's 175 words a minute, a little lower pitch than the
# variant's own, and a short extra pause between words so each word of a sentence stands apart.
PERSIAN_VOICE = ["-v", "fa+f3", "-s", "125", "-p", "50", "-g", "2"]
ENGLISH_VOICE = ["-v", "en-us+f3", "-s", "135", "-p", "50"]


def find_font(name):
    for d in FONT_DIRS:
        for root, _, files in os.walk(d):
            if name in files:
                return os.path.join(root, name)
    raise SystemExit(f"build.py: the font {name} is missing (scripts/setup.sh installs it)")


def colour(name):
    if name.startswith("#") and len(name) == 7:
        return tuple(int(name[i:i + 2], 16) for i in (1, 3, 5))
    if name in PALETTE:
        return PALETTE[name]
    raise ValueError(f"unknown colour {name!r}")


def lighter(rgb, amount):
    return tuple(int(c + (255 - c) * amount) for c in rgb)


def darker(rgb, amount):
    return tuple(int(c * (1 - amount)) for c in rgb)


def safe_name(name):
    return bool(name) and "/" not in name and "\\" not in name and not name.startswith(".") \
        and "\0" not in name


# ---- drawing (runs in worker processes) --------------------------------------------------

_fonts = {}


def font(name, size):
    from PIL import ImageFont
    key = (name, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(find_font(name), size,
                                         layout_engine=ImageFont.Layout.RAQM)
    return _fonts[key]


def canvas(w, h, fill=(0, 0, 0, 0)):
    from PIL import Image
    return Image.new("RGBA", (w, h), fill)


def rounded(img, box, radius, fill, outline=None, width=0, shadow=True):
    from PIL import ImageDraw
    d = ImageDraw.Draw(img)
    if shadow:
        x0, y0, x1, y1 = box
        d.rounded_rectangle((x0, y0 + max(3, (y1 - y0) // 30), x1, y1), radius,
                            fill=darker(fill, 0.25) + (255,))
        box = (x0, y0, x1, y1 - max(3, (y1 - y0) // 30))
    d.rounded_rectangle(box, radius, fill=fill + (255,) if len(fill) == 3 else fill,
                        outline=outline, width=width)


def text_size(text, f):
    x0, y0, x1, y1 = f.getbbox(text, direction="rtl" if is_rtl(text) else None)
    return x1 - x0, y1 - y0, x0, y0


def is_rtl(text):
    return any("\u0600" <= c <= "\u06ff" for c in text)


def draw_text(img, text, centre, size, fill, bold=True, max_width=None, stroke=0,
              stroke_fill=None):
    """Draws text centred on `centre`, shrunk to max_width; Persian is shaped and laid out
    right to left by raqm."""
    from PIL import ImageDraw
    latin = any("a" <= c.lower() <= "z" for c in text) and not is_rtl(text)
    name = (LATIN_BOLD if bold else LATIN) if latin else (NASKH_BOLD if bold else NASKH)
    f = font(name, size)
    w, h, x0, y0 = text_size(text, f)
    while max_width and w > max_width and size > 10:
        size = int(size * 0.9)
        f = font(name, size)
        w, h, x0, y0 = text_size(text, f)
    d = ImageDraw.Draw(img)
    cx, cy = centre
    d.text((cx - w / 2 - x0, cy - h / 2 - y0), text, font=f, fill=fill,
           direction="rtl" if is_rtl(text) else None, stroke_width=stroke,
           stroke_fill=stroke_fill)


def openmoji_image(code_point, target):
    """OpenMoji's picture of a code point, trimmed and scaled to fit a target x target square;
    None when the set has none."""
    from PIL import Image
    path = os.path.join(OPENMOJI, code_point.upper() + ".svg")
    if not os.path.isfile(path):
        return None
    img = render_svg(path, max(64, target * 2))
    img = img.crop(img.getbbox())
    scale = target / max(img.size)
    return img.resize((max(1, round(img.width * scale)), max(1, round(img.height * scale))),
                      Image.LANCZOS)


# OpenMoji pictures that show Latin letters or digits (its coin is stamped "1"): a child reads
# Persian, so these come from the colour emoji font, whose coin has a building and stars.
LATIN_IN_OPENMOJI = {"1FA99"}


def emoji_image(code_points, target):
    """The emoji (one or more code points joined) scaled to fit a target x target square: from
    OpenMoji, like the word pictures, where it has the picture, else from the colour emoji font."""
    from PIL import Image, ImageDraw
    if len(code_points) == 1 and code_points[0] not in LATIN_IN_OPENMOJI:
        drawn = openmoji_image(code_points[0], target)
        if drawn is not None:
            return drawn
    f = font(EMOJI, EMOJI_SIZE)
    text = "".join(chr(int(cp, 16)) for cp in code_points)
    img = canvas(EMOJI_SIZE * 2 * len(code_points), EMOJI_SIZE * 2)
    ImageDraw.Draw(img).text((EMOJI_SIZE // 2, EMOJI_SIZE // 2), text, font=f,
                             embedded_color=True)
    box = img.getbbox()
    if not box:
        # The font draws nothing at all for a code point it has no picture for.
        raise ValueError(f"the emoji font has no picture for {'+'.join(code_points)} "
                         "(choose another, or \"card\")")
    img = img.crop(box)
    scale = target / max(img.size)
    return img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))),
                      Image.LANCZOS)


def paste_centred(img, part, centre):
    img.alpha_composite(part, (int(centre[0] - part.width / 2), int(centre[1] - part.height / 2)))


def emojis_in(label):
    """The emoji parts of a label "emoji:1F415+emoji:1F449", else None."""
    parts = label.split("+")
    if all(p.startswith("emoji:") for p in parts):
        return [p[len("emoji:"):] for p in parts]
    return None


def draw_emojis(img, codes, box_w, box_h, centre):
    size = int(min(box_w / len(codes), box_h) * 0.9)
    step = box_w / len(codes)
    for i, cp in enumerate(codes):
        # Several pictures stand side by side, the first on the left.
        x = centre[0] - box_w / 2 + step * (i + 0.5)
        paste_centred(img, emoji_image([cp], size), (x, centre[1]))


def draw_background(w, h, rgb, label):
    from PIL import ImageDraw
    img = canvas(w, h, lighter(rgb, 0.55) + (255,))
    d = ImageDraw.Draw(img)
    for i in range(h):  # a soft vertical gradient
        t = i / max(1, h - 1)
        d.line([(0, i), (w, i)], fill=tuple(int(a + (b - a) * t) for a, b in
                                             zip(lighter(rgb, 0.7), lighter(rgb, 0.35))) + (255,))
    # Soft light bubbles, blended over the gradient.
    bubbles = canvas(w, h)
    b = ImageDraw.Draw(bubbles)
    r = h // 6
    for cx, cy, k in ((w * 0.12, h * 0.2, 1.0), (w * 0.85, h * 0.15, 0.7),
                      (w * 0.7, h * 0.85, 1.3), (w * 0.2, h * 0.8, 0.8)):
        b.ellipse((cx - r * k, cy - r * k, cx + r * k, cy + r * k), fill=WHITE + (70,))
    img.alpha_composite(bubbles)
    d.rectangle((0, int(h * 0.9), w, h), fill=lighter(rgb, 0.1) + (255,))
    if label != "-":
        codes = emojis_in(label)
        if codes:
            draw_emojis(img, codes, w * 0.5, h * 0.4, (w / 2, h / 2))
        else:
            draw_text(img, label, (w / 2, h / 2), h // 8, INK, max_width=w * 0.8)
    return img


def draw_panel(w, h, rgb, label):
    img = canvas(w, h)
    rounded(img, (0, 0, w - 1, h - 1), min(w, h) // 8, CREAM, outline=rgb + (255,),
            width=max(4, min(w, h) // 40), shadow=False)
    if label != "-":
        band = min(h // 4, 160)
        rounded(img, (min(w, h) // 16, min(w, h) // 16, w - 1 - min(w, h) // 16,
                      min(w, h) // 16 + band), band // 3, rgb, shadow=False)
        codes = emojis_in(label)
        centre = (w / 2, min(w, h) // 16 + band / 2)
        if codes:
            draw_emojis(img, codes, w * 0.4, band * 0.8, centre)
        else:
            draw_text(img, label, centre, int(band * 0.55), WHITE, max_width=w * 0.85)
    return img


def picture_and_word(label):
    """A label "emoji:1F34E+بازی سیب": its picture's code point and its word, else None."""
    parts = label.split("+", 1)
    if len(parts) == 2 and parts[0].startswith("emoji:") and not parts[1].startswith("emoji:"):
        return parts[0][len("emoji:"):], parts[1]
    return None


def draw_button(w, h, rgb, label):
    img = canvas(w, h)
    rounded(img, (0, 0, w - 1, h - 1), h // 2, rgb)
    if label != "-":
        codes = emojis_in(label)
        both = picture_and_word(label)
        if both:
            # The picture on the right, where a Persian word starts, and the word beside it,
            # for a child who cannot read yet.
            side = h * 0.72
            paste_centred(img, emoji_image([both[0]], int(side)), (w - h * 0.55, h * 0.5))
            left = h * 0.3
            right = w - h * 0.55 - side / 2 - h * 0.05
            draw_text(img, both[1], ((left + right) / 2, h * 0.45), int(h * 0.4), WHITE,
                      max_width=right - left)
        elif codes:
            draw_emojis(img, codes, w * 0.6, h * 0.7, (w / 2, h * 0.47))
        else:
            draw_text(img, label, (w / 2, h * 0.45), int(h * 0.45), WHITE, max_width=w * 0.8)
    return img


def draw_card(w, h, rgb, label):
    img = canvas(w, h)
    rounded(img, (0, 0, w - 1, h - 1), min(w, h) // 5, WHITE, outline=rgb + (255,),
            width=max(3, min(w, h) // 18))
    if label != "-":
        codes = emojis_in(label)
        if codes:
            draw_emojis(img, codes, w * 0.7, h * 0.7, (w / 2, h / 2))
        else:
            draw_text(img, label, (w / 2, h * 0.46), int(h * 0.5), INK, max_width=w * 0.8)
    return img


def draw_icon(w, h, rgb, label):
    from PIL import ImageDraw
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    r = min(w, h) / 2 - 2
    cx, cy = w / 2, h / 2
    d.ellipse((cx - r, cy - r + 3, cx + r, cy + r), fill=darker(rgb, 0.25) + (255,))
    d.ellipse((cx - r, cy - r, cx + r, cy + r - 3), fill=rgb + (255,))
    d.ellipse((cx - r * 0.82, cy - r * 0.82, cx + r * 0.82, cy + r * 0.82),
              fill=lighter(rgb, 0.6) + (255,))
    codes = emojis_in(label)
    if codes:
        draw_emojis(img, codes, r * 1.3, r * 1.3, (cx, cy))
    elif label != "-":
        draw_text(img, label, (cx, cy), int(r * 1.1), INK, max_width=r * 1.4)
    return img


def draw_character(w, h, rgb, label):
    img = canvas(w, h)
    codes = emojis_in(label)
    if codes:
        draw_emojis(img, codes, w * 0.95, h * 0.95, (w / 2, h / 2))
    else:
        rounded(img, (0, 0, w - 1, h - 1), min(w, h) // 3, rgb)
        draw_text(img, label, (w / 2, h / 2), int(h * 0.4), WHITE, max_width=w * 0.8)
    return img


def draw_ring(w, h, rgb, label):
    """A soft ring in the colour, lightly filled: where something goes."""
    from PIL import ImageDraw, ImageFilter
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    line = max(4, min(w, h) // 9)
    box = (line // 2, line // 2, w - 1 - line // 2, h - 1 - line // 2)
    d.ellipse(box, fill=lighter(rgb, 0.6) + (150,), outline=rgb + (255,), width=line)
    return img.filter(ImageFilter.GaussianBlur(line / 6))


ART_KINDS = {"background": draw_background, "panel": draw_panel, "button": draw_button,
             "card": draw_card, "icon": draw_icon, "character": draw_character,
             "ring": draw_ring}


def draw_art(row):
    w, h = (int(v) for v in row["size"].split("x"))
    return ART_KINDS[row["kind"]](w, h, colour(row["colour"]), row["label"])


def word_colour(index):
    return PALETTE[WORD_COLOURS[index % len(WORD_COLOURS)]]


def draw_piece(letter, form, rgb):
    """A letter piece: the letter in its joined form, white on a round-cornered tile."""
    size = int(lessons.PIECE_SIZE * 100)
    img = canvas(size, size)
    rounded(img, (4, 4, size - 5, size - 5), size // 5, rgb)
    draw_text(img, persian.shaped_piece(letter, form), (size / 2, size * 0.46), int(size * 0.6),
              WHITE, max_width=size * 0.85)
    return img


def draw_word_row(word, filled, rgb):
    """The word as its letters stand on their places: pale letters (filled) or their outline,
    each in its joined form, centred on its place."""
    n = len(word.letters)
    xs = lessons.row(n, lessons.place_spacing(n))
    size = int(lessons.PIECE_SIZE * 100)
    w = int((max(xs) - min(xs)) * 100) + size
    img = canvas(w, size)
    for (letter, form), x in zip(persian.joined_forms(word.word), xs):
        centre = (w / 2 + x * 100, size * 0.46)
        text = persian.shaped_piece(letter, form)
        if filled:
            draw_text(img, text, centre, int(size * 0.6), lighter(rgb, 0.6) + (255,),
                      max_width=size * 0.85)
        else:
            # A see-through fill over a wide stroke leaves only the letter's outline.
            draw_text(img, text, centre, int(size * 0.6), (0, 0, 0, 0), max_width=size * 0.85,
                      stroke=5, stroke_fill=darker(rgb, 0.2) + (255,))
    return img


def picture_files(picture):
    """The SVG files of a word's picture "openmoji:1F406+own:cheetah-marks", bottom first."""
    files = []
    for part in picture.split("+"):
        source, _, name = part.partition(":")
        if source == "openmoji":
            folder = OPENMOJI
            if not os.path.isdir(folder):
                raise SystemExit(f"build.py: OpenMoji is not installed in {folder} (scripts/"
                                 "setup.sh installs content/package.json)")
        elif source == "own":
            folder = OWN_PICTURES
        else:
            raise ValueError(f"the picture {part!r} is neither openmoji:<code> nor own:<name>")
        if not safe_name(name):
            raise ValueError(f"the picture name {name!r} cannot be a file name")
        path = os.path.join(folder, name + ".svg")
        if not os.path.isfile(path):
            raise ValueError(f"no picture {path}")
        files.append(path)
    return files


_rendered = {}


def render_svg(path, size):
    """An SVG drawn by librsvg (rsvg-convert) at size x size pixels (a copy: each drawing is
    made once per worker)."""
    from PIL import Image
    import io
    key = (path, size)
    if key not in _rendered:
        done = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), path],
                              capture_output=True)
        if done.returncode != 0:
            raise RuntimeError(f"rsvg-convert {path}: {done.stderr.decode().strip()}")
        _rendered[key] = Image.open(io.BytesIO(done.stdout)).convert("RGBA")
    return _rendered[key].copy()


def draw_picture(word, rgb, size=PICTURE_SIZE):
    """The word's picture, its SVGs drawn one over the other, trimmed of the empty margin the
    72-unit grid leaves and centred."""
    from PIL import Image
    drawn = canvas(size * 2, size * 2)
    for path in picture_files(word.picture):
        drawn.alpha_composite(render_svg(path, size * 2))
    box = drawn.getbbox()
    if not box:
        raise ValueError(f"the picture {word.picture} draws nothing")
    drawn = drawn.crop(box)
    scale = size * 0.94 / max(drawn.size)
    drawn = drawn.resize((max(1, round(drawn.width * scale)), max(1, round(drawn.height * scale))),
                         Image.LANCZOS)
    img = canvas(size, size)
    paste_centred(img, drawn, (size / 2, size / 2))
    return img


def draw_contact_sheet(words, sprites, path, columns=11):
    """Every word with its picture (the sprites already made) and the sentence that follows it,
    lesson by lesson, so that a picture that contradicts its sentence is seen at a glance:
    build/content/words.png."""
    from PIL import Image
    cell_w, cell_h, pic = 220, 300, 150
    rows = (len(words) + columns - 1) // columns
    title_h = 70
    img = canvas(columns * cell_w, title_h + rows * cell_h, CREAM + (255,))
    draw_text(img, "زورانو: ۵۵ کلمه، تصویرها و جمله‌هایشان", (img.width / 2, title_h / 2), 40, INK)
    for i, w in enumerate(words):
        # Right to left, as the words are read.
        col, row_ = columns - 1 - i % columns, i // columns
        x0, y0 = col * cell_w, title_h + row_ * cell_h
        rounded(img, (x0 + 6, y0 + 6, x0 + cell_w - 7, y0 + cell_h - 7), 22, WHITE,
                outline=word_colour(i) + (255,), width=4, shadow=False)
        drawn = Image.open(os.path.join(sprites, f"{w.key}-picture.png")).convert("RGBA")
        paste_centred(img, drawn.resize((pic, pic), Image.LANCZOS), (x0 + cell_w / 2, y0 + 88))
        draw_text(img, w.word, (x0 + cell_w / 2, y0 + 182), 34, INK, max_width=cell_w - 24)
        draw_text(img, " ".join(w.sentence), (x0 + cell_w / 2, y0 + 226), 22, INK, bold=False,
                  max_width=cell_w - 24)
        draw_text(img, f"{w.lesson}  {w.meaning}", (x0 + cell_w / 2, y0 + 266), 20,
                  darker(INK, 0.0) + (200,), bold=False, max_width=cell_w - 24)
    img.convert("RGB").save(path, optimize=True)
    return path


def draw_sentence_card(text, rgb):
    w, h = (int(v * 100) for v in lessons.CARD_SIZE)
    return draw_card(w, h, rgb, text)


def draw_letter(letter, rgb):
    size = 200
    img = draw_icon(size, size, rgb, "-")
    draw_text(img, letter, (size / 2, size * 0.45), int(size * 0.55), INK, max_width=size * 0.6)
    return img


def draw_tile(lesson, taught, rgb):
    """A lesson's tile of the letter menu: its number and the letters it teaches."""
    w, h = 250, 200
    img = canvas(w, h)
    rounded(img, (0, 0, w - 1, h - 1), 36, rgb)
    digits = "".join("۰۱۲۳۴۵۶۷۸۹"[int(c)] for c in str(lesson))
    draw_text(img, digits, (w / 2, h * 0.24), 52, WHITE)
    if len(taught) <= 4:
        draw_text(img, " ".join(taught), (w / 2, h * 0.62), 70, WHITE, max_width=w * 0.88)
    else:  # many letters: two rows, the first (the right-hand letters) on top
        half = (len(taught) + 1) // 2
        for row_, letters in enumerate((taught[:half], taught[half:])):
            draw_text(img, " ".join(letters), (w / 2, h * (0.53 + 0.27 * row_)), 48, WHITE,
                      max_width=w * 0.9)
    return img


def draw_title_card(w, h):
    img = draw_background(w, h, PALETTE["sun"], "-")
    paste_centred(img, emoji_image(["1F99C"], h // 3), (w / 2, h * 0.32))
    draw_text(img, "زورانو", (w / 2, h * 0.62), h // 6, INK)
    draw_text(img, "الفبای فارسی برای بچه‌ها", (w / 2, h * 0.8), h // 16, darker(INK, 0.1))
    return img


def draw_trace(letter, form, strokes, printed):
    """The tracing board's letter: printed in ink, or its pale track."""
    ink, track = strokes_table.tracing_pictures(letter, form, strokes, INK, lighter(INK, 0.8))
    return ink if printed else track


def picture_job(kind, args, path):
    builders = {"art": draw_art, "piece": draw_piece, "word-row": draw_word_row,
                "picture": draw_picture, "card": draw_sentence_card, "letter": draw_letter,
                "tile": draw_tile, "title": draw_title_card, "trace": draw_trace}
    img = builders[kind](*args)
    if img.mode == "RGBA" and img.getextrema()[3][0] == 255:
        img = img.convert("RGB")  # no see-through pixel: a smaller file, quicker to read
    img.save(path, optimize=True)
    return path


# ---- sounds -------------------------------------------------------------------------------

NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note_frequency(note):
    name, octave = note[:-1], int(note[-1])
    step = NOTE_STEPS[name[0]] + (1 if name.endswith("#") else -1 if name.endswith("b") else 0)
    return 440.0 * 2 ** ((step + 12 * (octave - 4)) / 12)


def tune_chains(text):
    """sox effect chains of a tune "tempo note note ...": one pluck (or rest) per note."""
    tempo, *notes = text.split()
    beat = 60.0 / float(tempo)
    chains = []
    for n in notes:
        length = beat
        if "*" in n:
            n, k = n.split("*")
            length *= float(k)
        elif "/" in n:
            n, k = n.split("/")
            length /= float(k)
        if n == "-":
            chains.append(["synth", f"{length:.3f}", "sine", "0"])
        else:
            chains.append(["synth", f"{length:.3f}", "pluck", f"{note_frequency(n):.2f}",
                           "fade", "0", f"{length:.3f}", f"{min(0.2, length / 2):.3f}"])
    out = []
    for i, c in enumerate(chains):
        if i:
            out.append(":")
        out += c
    return out


def run(cmd):
    done = subprocess.run(cmd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)}\n{done.stderr.strip()}")


# What the game makes of each kind of sound: voices speak one at a time, music ducks under them.
CLIP_KINDS = {"say": "voice", "say-en": "voice", "tune": "music", "effect": "effect"}


# Every clip's level, measured as speech is (active_level): the voices all at one, their peaks
# at most -1 dBFS after the OGG encoding; music and effects chosen against the speech. The
# game ducks music 12 dB more under a voice (platform/audio.h), so there it sits 20 dB under.
LEVELS = {"voice": -21.0, "music": -29.0, "effect": -27.0}
PEAK_AT_MOST = -1.5  # dBFS before the encoding, which may add a few tenths of a dB
FRAME_SECONDS = 0.05


def active_level(path):
    """(level, peak) of a 16-bit WAV file in dBFS: the level is the RMS of the 50 ms frames that
    sound (within 25 dB of the loudest and above -45 dBFS), so pauses do not count."""
    import array
    import math
    import wave
    with wave.open(path) as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise ValueError(f"{path}: not 16-bit mono")
        rate = w.getframerate()
        samples = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    frame = max(1, int(rate * FRAME_SECONDS))
    powers = [sum(x * x for x in samples[i:i + frame]) / frame
              for i in range(0, len(samples) - frame + 1, frame)]
    full = 32768.0 ** 2
    loudest = max(powers, default=0)
    sounding = [p for p in powers if p > 0 and p >= loudest / 10 ** 2.5 and p >= full * 10 ** -4.5]
    if not sounding:
        raise ValueError(f"{path}: silent")
    peak = max(abs(min(samples)), abs(max(samples))) / 32768.0
    return 10 * math.log10(sum(sounding) / len(sounding) / full), 20 * math.log10(peak)


def at_level(wav, path, kind):
    """Writes `wav` into `path` at the level of its kind, its peak kept under PEAK_AT_MOST."""
    level, peak = active_level(wav)
    gain = min(LEVELS[CLIP_KINDS[kind]] - level, PEAK_AT_MOST - peak)
    run(["sox", wav, path, "gain", f"{gain:.2f}"])


def sound_job(kind, text, path, scratch):
    wav = os.path.join(scratch, os.path.basename(path) + ".wav")
    made = os.path.join(scratch, os.path.basename(path) + ".made.wav")
    if kind in ("say", "say-en"):
        voice = PERSIAN_VOICE if kind == "say" else ENGLISH_VOICE
        # espeak-ng's own amplitude (100): louder ones flat-top the loudest vowels.
        run(["espeak-ng", *voice, "-a", "100", "-w", wav, text])
        run(["sox", wav, "-r", SAMPLE_RATE, "-c", "1", "-b", "16", made, "pad", "0.05", "0.1"])
    elif kind == "effect":
        run(["sox", "-n", "-r", SAMPLE_RATE, "-c", "1", "-b", "16", made, *text.split()])
    elif kind == "tune":
        run(["sox", "-n", "-r", SAMPLE_RATE, "-c", "1", wav, *tune_chains(text)])
        # Three rounds of the melody, softly echoed, to loop under a scene.
        run(["sox", wav, "-b", "16", made, "vol", "0.7", "repeat", "2", "reverb", "30",
             "fade", "0.2"])
    else:
        raise ValueError(f"unknown sound kind {kind!r}")
    at_level(made, path, kind)
    for f in (wav, made):
        if os.path.exists(f):
            os.remove(f)
    return path


def ogg_seconds(path):
    """The length of an OGG Vorbis file from its own pages: the last page's granule position
    (samples) over the sample rate of the identification header."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"OggS":
        raise ValueError(f"{path} is not an OGG file")
    ident = data.find(b"\x01vorbis")
    if ident < 0:
        raise ValueError(f"{path} has no Vorbis identification header")
    rate = int.from_bytes(data[ident + 12:ident + 16], "little")
    last = data.rfind(b"OggS")
    granule = int.from_bytes(data[last + 6:last + 14], "little", signed=True)
    if rate <= 0 or granule <= 0:
        raise ValueError(f"{path}: no length (rate {rate}, samples {granule})")
    return granule / rate


# ---- the plan -----------------------------------------------------------------------------

def spoken(text, said):
    """What espeak-ng reads for a Persian text: its "say" in pronunciation.tsv."""
    if text not in said:
        guess = subprocess.run(["espeak-ng", "-v", "fa", "-q", "-x", text], capture_output=True,
                               text=True).stdout
        raise SystemExit(f"build.py: {text!r} has no row in content/pronunciation.tsv; espeak-ng "
                         f"reads it {' '.join(guess.split())!r}: add the row, with \"say\" "
                         "where that is wrong")
    return text if said[text] == "-" else said[text]


def plan():
    """Every file to make: ([(kind, name, picture job)], [(name, sound job)])."""
    pictures, sounds = [], []
    said = {r["text"]: r["say"] for r in persian.read_table("pronunciation.tsv")}
    letters = persian.letter_index()
    for i, w in enumerate(persian.words()):
        rgb = word_colour(i)
        for j, (letter, form) in enumerate(persian.joined_forms(w.word)):
            pictures.append((f"piece-{w.key}-{j + 1}", ("piece", (letter, form, rgb))))
        pictures.append((f"{w.key}-outline", ("word-row", (w, False, rgb))))
        pictures.append((f"{w.key}-faded", ("word-row", (w, True, rgb))))
        pictures.append((f"{w.key}-picture", ("picture", (w, rgb))))
        for j, text in enumerate(w.sentence):
            pictures.append((f"card-{w.key}-{j + 1}", ("card", (text, rgb))))
            sounds.append((f"{w.key}-w{j + 1}", ("say", text)))
        sounds.append((f"{w.key}-complete", ("say", w.word)))
        sounds.append((f"{w.key}-translation", ("say-en", w.meaning)))
        if w.sentence:
            sounds.append((f"{w.key}-sentence", ("say", " ".join(w.sentence))))
    for i, l in enumerate(letters.values()):
        pictures.append((f"letter-{l.name}", ("letter", (l.letter, word_colour(i)))))
        sounds.append((f"letter-{l.name}", ("say", l.spoken)))
    # The tracing board's pictures of every letter and form that has strokes (strokes.py).
    for (letter, form), strokes in strokes_table.read().items():
        name = f"trace-{letters[letter].name}-{form}"
        pictures.append((name, ("trace", (letter, form, strokes, True))))
        pictures.append((name + "-track", ("trace", (letter, form, strokes, False))))
    for lesson, taught in persian.lesson_letters().items():
        pictures.append((f"letter-tile-{lesson}", ("tile", (lesson, taught,
                                                             word_colour(lesson - 1)))))
    for row in persian.read_table("art.tsv"):
        if row["kind"] not in ART_KINDS:
            raise SystemExit(f"art.tsv: {row['name']} has the unknown kind {row['kind']}")
        pictures.append((row["name"], ("art", (row,))))
    for row in persian.read_table("sounds.tsv"):
        sounds.append((row["name"], (row["kind"], row["text"])))
    sounds = [(name, (kind, spoken(text, said) if kind == "say" else text))
              for name, (kind, text) in sounds]
    for kind, items in (("sprite", pictures), ("clip", sounds)):
        seen = set()
        for name, _ in items:
            if not safe_name(name):
                raise SystemExit(f"build.py: the {kind} name {name!r} cannot be a file name")
            if name in seen:
                raise SystemExit(f"build.py: the {kind} {name} is made twice")
            seen.add(name)
    return pictures, sounds


def phone_digits_font(path):
    """The font of the typed phone number: Noto Naskh Arabic whose digits 0-9 are drawn as the
    Persian digits, so the number stays ASCII (what the pattern and the services read) and a
    parent sees the digits of the keypad."""
    from fontTools.ttLib import TTFont  # python3-fonttools
    font = TTFont(find_font(NASKH))
    for table in font["cmap"].tables:
        if table.isUnicode():
            for d in range(10):
                persian = table.cmap.get(0x06F0 + d)
                if persian:
                    table.cmap[0x30 + d] = persian
    font.save(path)


# The credits that go wherever the game goes (the installed copy, the web site): where each
# part of the content comes from, and the licence texts it is shared under, in credits/.
CREDITS = [
    ("SOURCES.md", os.path.join(HERE, "SOURCES.md")),
    ("openmoji-CC-BY-SA-4.0.txt", os.path.join(HERE, "node_modules", "openmoji", "LICENSE.txt")),
    ("fonts-noto-core-OFL-1.1.txt", "/usr/share/doc/fonts-noto-core/copyright"),
    ("fonts-noto-color-emoji-copyright.txt", "/usr/share/doc/fonts-noto-color-emoji/copyright"),
    ("fonts-dejavu-core-copyright.txt", "/usr/share/doc/fonts-dejavu-core/copyright"),
]


def copy_credits(folder):
    os.makedirs(folder, exist_ok=True)
    for name, source in CREDITS:
        if not os.path.exists(source):
            sys.exit(f"build.py: no {source} for the credits (scripts/setup.sh installs it)")
        shutil.copyfile(source, os.path.join(folder, name))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 2),
                    help="pictures drawn and sounds made at once (default: up to 6)")
    args = ap.parse_args()
    started = time.monotonic()
    out = os.path.abspath(args.out)
    for sub in ("sprites", "sounds", "fonts", "video"):
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    pictures, sounds = plan()
    # The intro video's poster, at the size of the common window: it is what the first frame
    # waits for.
    pictures.append(("zorano-intro", ("title", (1280, 720))))
    words = persian.words()

    failures = []
    with tempfile.TemporaryDirectory() as scratch, \
            ProcessPoolExecutor(max_workers=args.jobs) as draw:
        futures = []
        for name, (kind, job_args) in pictures:
            folder = "video" if kind == "title" else "sprites"
            path = os.path.join(out, folder, name + ".png")
            futures.append((name, draw.submit(picture_job, kind, job_args, path)))
        for name, (kind, text) in sounds:
            path = os.path.join(out, "sounds", name + ".ogg")
            futures.append((name, draw.submit(sound_job, kind, text, path, scratch)))
        for name, f in futures:
            try:
                f.result()
            except Exception as e:  # noqa: BLE001 - every failure is listed, then the build fails
                failures.append(f"{name}: {e}")
    if failures:
        sys.exit("build.py: could not make\n  " + "\n  ".join(failures))
    draw_contact_sheet(words, os.path.join(out, "sprites"), os.path.join(out, "words.png"))
    strokes_table.draw_sheet(os.path.join(out, "strokes.png"))  # the letters' strokes

    # Every clip's measured length and kind: the game plays a clip for this long and says one
    # voice at a time (platform/audio.h), and the lesson generator waits for it.
    with open(os.path.join(out, "clips.tsv"), "w", encoding="utf-8") as c:
        c.write("clip\tseconds\tkind\n")
        for name, (kind, _) in sorted(sounds):
            seconds = ogg_seconds(os.path.join(out, "sounds", name + ".ogg"))
            c.write(f"{name}\t{seconds:.3f}\t{CLIP_KINDS[kind]}\n")
    latin_font.write_default_font(os.path.join(out, "fonts", "default.ttf"))
    phone_digits_font(os.path.join(out, "fonts", "phone-digits.ttf"))
    copy_credits(os.path.join(out, "credits"))
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8") as m:
        m.write("kind\tname\n")
        for name, (kind, _) in pictures:
            m.write(f"{'video' if kind == 'title' else 'sprite'}\t{name}\n")
        for name, _ in sounds:
            m.write(f"clip\t{name}\n")
        m.write("font\tdefault\nfont\tphone-digits\n")
    size = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(out) for f in fs)
    print(f"content: {len(pictures)} pictures, {len(sounds)} sounds, "
          f"{size / 1e6:.1f} MB in {out}, {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    main()
