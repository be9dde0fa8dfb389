"""The strokes of the letters: drafts, the tracing pictures and the contact sheet.

content/strokes.tsv says how each letter is written, stroke by stroke, in the font's units
(Noto Naskh Arabic, 1000 to the em; x to the right, y up, the baseline at 0). The table is the
source; this script helps write it and draws from it:

    python3 content/strokes.py draft [LETTERS] > drafts.tsv   # first drafts from the font
    python3 content/strokes.py sheet OUT.png                  # the contact sheet
    python3 content/strokes.py route LETTER FORM X,Y X,Y ...  # a stroke through those places

A draft renders each glyph large and thins it to its centre-line (python3-skimage's
skeletonize): the body's longest line is its first stroke, started at its top (or, for a
level stroke, at its right, where Persian writing starts); long side branches follow; each
small separate part (a dot, a madda, a bar) is a dot stroke of its own, after the body, top to
bottom and right to left. A person then sets the order and direction by hand where the draft
is wrong: `route` gives the points of a stroke that follows the thinned centre-line through the
places named (font units, each taken to the nearest point of the line), going the shortest way
between them; where it goes back over itself (up a tooth and down again) the way up keeps a few
units to its right and the way down to its left, so the two stay apart. build.py draws each letter's tracing pictures (trace-<name>-<form>, printed, and
trace-<name>-<form>-track, pale) from the same glyph, centred on the middle of its strokes.
"""

import math
import os
import sys

import persian

UNITS = 1000  # the font's units to the em
SCALE = 0.6   # tracing pictures: pixels (canvas units) per font unit
COLUMNS = ("letter", "form", "stroke", "kind", "direction", "points")
FORMS = (persian.ISOLATED, persian.INITIAL, persian.MEDIAL, persian.FINAL)
# The letters whose joined forms differ from the isolated one and from each other.
JOINED = "ب پ ت ث ج چ ح خ س ش ص ض ع غ ف ق ک گ ل م ن ه ی".split()


def font(px):
    from PIL import ImageFont
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import build
    return ImageFont.truetype(build.find_font(build.NASKH), px,
                              layout_engine=ImageFont.Layout.RAQM)


def glyph_mask(letter, form, scale, centre=None, size=None, pad=20):
    """The glyph of `letter` in `form` as a mask image at `scale` pixels per font unit, and the
    function that takes a point in font units to the image's pixels. With `centre` (font
    units) and `size` (pixels) the image is that size with that point in its middle; without,
    it fits the glyph with `pad` pixels around."""
    from PIL import Image, ImageDraw
    f = font(round(UNITS * scale))
    text = persian.shaped_piece(letter, form)
    x0, y0, x1, y1 = f.getbbox(text, anchor="ls", direction="rtl")
    if centre is None:
        w, h = x1 - x0 + 2 * pad, y1 - y0 + 2 * pad
        ox, oy = pad - x0, pad - y0
    else:
        w, h = size
        ox, oy = w / 2 - centre[0] * scale, h / 2 + centre[1] * scale
    img = Image.new("L", (int(w), int(h)), 0)
    ImageDraw.Draw(img).text((ox, oy), text, font=f, fill=255, anchor="ls", direction="rtl")

    def to_pixel(p):
        return ox + p[0] * scale, oy - p[1] * scale
    return img, to_pixel


# ---- the table ------------------------------------------------------------------------------

def read(path=None):
    """{(letter, form): [(kind, direction, [(x, y), ...]), ...]} in stroke order."""
    path = path or os.path.join(os.path.dirname(os.path.abspath(__file__)), "strokes.tsv")
    table = {}
    with open(path, encoding="utf-8") as f:
        lines = [ln.rstrip("\n") for ln in f if ln.strip() and not ln.startswith("#")]
    header = lines[0].split("\t")
    if tuple(header) != COLUMNS:
        raise ValueError(f"strokes.tsv: the header is {header}, not {list(COLUMNS)}")
    for number, line in enumerate(lines[1:], start=2):
        cells = line.split("\t")
        if len(cells) != len(COLUMNS):
            raise ValueError(f"strokes.tsv: row {number} has {len(cells)} cells")
        row = dict(zip(COLUMNS, cells))
        points = [tuple(int(v) for v in p.split(",")) for p in row["points"].split()]
        strokes = table.setdefault((row["letter"], row["form"]), [])
        if int(row["stroke"]) != len(strokes) + 1:
            raise ValueError(f"strokes.tsv: row {number}: stroke {row['stroke']} of "
                             f"{row['letter']} {row['form']} is out of order")
        strokes.append((row["kind"], row["direction"], points))
    return table


def direction_of(kind, points):
    """The way a stroke goes from its first point to its last: rtl, ltr, down, up, or dot."""
    if kind == "dot" or len(points) == 1:
        return "dot"
    dx = points[-1][0] - points[0][0]
    dy = points[-1][1] - points[0][1]
    if abs(dx) >= abs(dy):
        return "rtl" if dx < 0 else "ltr"
    return "down" if dy < 0 else "up"


def centre_of(strokes):
    xs = [p[0] for _, _, pts in strokes for p in pts]
    ys = [p[1] for _, _, pts in strokes for p in pts]
    return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2


# ---- drafts ---------------------------------------------------------------------------------

def skeleton_paths(component, min_branch):
    """Paths through a thinned component (a boolean array): its longest first, then branches
    longer than `min_branch` pixels. Each path a list of (row, col)."""
    import networkx as nx
    import numpy as np
    from skimage.morphology import skeletonize
    skel = skeletonize(component)
    g = nx.Graph()
    pixels = list(zip(*np.nonzero(skel)))
    on = set(pixels)
    for r, c in pixels:
        g.add_node((r, c))
        for dr, dc in ((0, 1), (1, 0), (1, 1), (1, -1)):
            q = (r + dr, c + dc)
            if q in on:
                g.add_edge((r, c), q, weight=math.hypot(dr, dc))
    paths = []
    while g.number_of_nodes():
        part = max(nx.connected_components(g), key=len)
        sub = g.subgraph(part).copy()
        if len(part) < min_branch:
            break
        ends = [n for n in sub if sub.degree(n) == 1]
        if not ends:  # a closed loop: open it at its top right
            cut = min(sub, key=lambda n: (n[0] - n[1]))
            neighbours = list(sub.neighbors(cut))
            sub.remove_node(cut)
            ends = [neighbours[0]]
        best = None
        for e in ends:
            dist, route = nx.single_source_dijkstra(sub, e)
            far = max(dist, key=dist.get)
            if best is None or dist[far] > best[0]:
                best = (dist[far], route[far])
        path = best[1]
        if len(path) >= min_branch:
            paths.append(path)
        # What is left once the path and a band around it are taken away.
        taken = set(path)
        for _ in range(3):
            taken |= {q for n in taken for q in g.neighbors(n)} if taken else set()
        g.remove_nodes_from([n for n in taken if n in g])
    return paths


def simplify(points, tolerance):
    """Ramer-Douglas-Peucker over a polyline."""
    if len(points) < 3:
        return list(points)
    (ax, ay), (bx, by) = points[0], points[-1]
    length = math.hypot(bx - ax, by - ay) or 1e-9
    far, index = 0.0, 0
    for i in range(1, len(points) - 1):
        px, py = points[i]
        d = abs((bx - ax) * (ay - py) - (ax - px) * (by - ay)) / length
        if d > far:
            far, index = d, i
    if far <= tolerance:
        return [points[0], points[-1]]
    return simplify(points[:index + 1], tolerance)[:-1] + simplify(points[index:], tolerance)


def oriented(points):
    """Starts a stroke at its top, or at its right when it runs level."""
    (ax, ay), (bx, by) = points[0], points[-1]
    level = abs(ay - by) < 0.35 * abs(ax - bx)
    start_second = (bx > ax) if level else (by > ay)
    return list(reversed(points)) if start_second else points


def draft(letter, form):
    import numpy as np
    from skimage.measure import label, regionprops
    scale = 0.5  # pixels per font unit while thinning
    img, to_pixel = glyph_mask(letter, form, scale)
    mask = np.array(img) > 127
    ox, oy = to_pixel((0, 0))

    def units(rc):
        r, c = rc
        return round((c - ox) / scale), round((oy - r) / scale)
    parts = sorted(regionprops(label(mask, connectivity=2)), key=lambda p: -p.area)
    biggest = parts[0].area
    bodies, marks = [], []
    for p in parts:
        (bodies if p.area > 0.3 * biggest else marks).append(p)
    strokes = []
    for p in bodies:
        component = np.zeros_like(mask)
        component[tuple(p.coords.T)] = True
        paths = skeleton_paths(component, min_branch=int(120 * scale))
        if not paths:  # as big as the body of a small letter, but a dot all the same
            marks.append(p)
        for path in paths:
            pts = simplify([units(rc) for rc in path], 6)
            strokes.append(("line", oriented(pts)))
    dots = []
    for p in marks:
        r, c = p.centroid
        if p.major_axis_length > 2.2 * max(p.minor_axis_length, 1) and p.area > 0.04 * biggest:
            component = np.zeros_like(mask)
            component[tuple(p.coords.T)] = True
            paths = skeleton_paths(component, min_branch=4)
            if paths:
                dots.append(("line", oriented(simplify([units(rc) for rc in paths[0]], 6))))
                continue
        rr, cc = p.coords[np.argmin(np.hypot(p.coords[:, 0] - r, p.coords[:, 1] - c))]
        dots.append(("dot", [units((rr, cc))]))
    # Marks top to bottom, right to left.
    dots.sort(key=lambda s: (-max(q[1] for q in s[1]), -max(q[0] for q in s[1])))
    return strokes + dots


def write_rows(out, letter, form, strokes):
    for i, (kind, pts) in enumerate(strokes, start=1):
        cells = [letter, form, str(i), kind, direction_of(kind, pts),
                 " ".join(f"{x},{y}" for x, y in pts)]
        out.write("\t".join(cells) + "\n")


def route(letter, form, places, apart=14):
    """The points of a stroke along the glyph's thinned centre-line through `places`."""
    import networkx as nx
    import numpy as np
    from skimage.morphology import skeletonize
    scale = 0.5
    img, to_pixel = glyph_mask(letter, form, scale)
    ox, oy = to_pixel((0, 0))
    on = set(zip(*np.nonzero(skeletonize(np.array(img) > 127))))
    g = nx.Graph()
    for r, c in on:
        for dr, dc in ((0, 1), (1, 0), (1, 1), (1, -1)):
            if (r + dr, c + dc) in on:
                g.add_edge((r, c), (r + dr, c + dc), weight=math.hypot(dr, dc))

    def units(rc):
        return (rc[1] - ox) / scale, (oy - rc[0]) / scale
    stops = [min(g, key=lambda n: math.dist(units(n), p)) for p in places]
    path = stops[:1]
    for a, b in zip(stops, stops[1:]):
        path += nx.shortest_path(g, a, b, weight="weight")[1:]
    visits = {}
    for n in path:
        visits[n] = visits.get(n, 0) + 1
    turns = [i for i in range(1, len(path) - 1) if path[i - 1] == path[i + 1]]
    points = []
    for i, n in enumerate(path):
        x, y = units(n)
        if visits[n] > 1 and turns:  # apart to the right of the way, less near a turn or end
            lo, hi = i, i
            while lo > 0 and visits[path[lo - 1]] > 1:
                lo -= 1
            while hi < len(path) - 1 and visits[path[hi + 1]] > 1:
                hi += 1
            s = min(1.0, min(abs(i - k) for k in turns) / 10, (i - lo) / 6, (hi - i) / 6)
            (ax, ay), (bx, by) = units(path[max(0, i - 3)]), units(path[min(len(path) - 1, i + 3)])
            length = math.hypot(bx - ax, by - ay) or 1
            x, y = x + (by - ay) / length * apart * s, y - (bx - ax) / length * apart * s
        points.append((round(x), round(y)))
    # A loop that comes back to its start is simplified in two halves.
    far = max(range(len(points)), key=lambda i: math.dist(points[i], points[0]))
    if 0 < far < len(points) - 1:
        return simplify(points[:far + 1], 6)[:-1] + simplify(points[far:], 6)
    return simplify(points, 6)


# ---- the contact sheet ----------------------------------------------------------------------

def draw_sheet(path, table=None):
    from PIL import Image, ImageDraw
    table = table or read()
    cell, scale, columns = 260, 0.17, 12
    keys = [(letter.letter, form) for letter in persian.letter_index().values()
            for form in FORMS if (letter.letter, form) in table]
    rows = (len(keys) + columns - 1) // columns
    sheet = Image.new("RGB", (columns * cell, rows * cell), (255, 250, 240))
    d = ImageDraw.Draw(sheet)
    from PIL import ImageFont
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import build
    label_font = ImageFont.truetype(build.find_font(build.LATIN), 18)
    number_font = ImageFont.truetype(build.find_font(build.LATIN_BOLD), 20)
    colours = [(220, 40, 40), (30, 110, 220), (20, 150, 60), (200, 120, 0), (150, 50, 190),
               (0, 150, 160)]
    for i, key in enumerate(keys):
        strokes = table[key]
        col, row = columns - 1 - i % columns, i // columns  # right to left, as read
        x0, y0 = col * cell, row * cell
        glyph, to_pixel = glyph_mask(key[0], key[1], scale, centre_of(strokes), (cell, cell))
        tint = Image.new("RGB", (cell, cell), (200, 200, 200))
        sheet.paste(tint, (x0, y0), glyph)
        d.rectangle((x0, y0, x0 + cell - 1, y0 + cell - 1), outline=(180, 170, 150))
        d.text((x0 + 6, y0 + 4), f"{persian.letter_index()[key[0]].name} {key[1]}",
               font=label_font, fill=(90, 80, 70))
        for n, (kind, _, pts) in enumerate(strokes, start=1):
            colour = colours[(n - 1) % len(colours)]
            px = [(x0 + x, y0 + y) for x, y in (to_pixel(p) for p in pts)]
            if len(px) == 1:
                cx, cy = px[0]
                d.ellipse((cx - 6, cy - 6, cx + 6, cy + 6), fill=colour)
            else:
                d.line(px, fill=colour, width=3, joint="curve")
                (ax, ay), (bx, by) = px[-2], px[-1]  # the arrow at its end
                a = math.atan2(by - ay, bx - ax)
                for side in (2.6, -2.6):
                    d.line((bx, by, bx + 14 * math.cos(a + side), by + 14 * math.sin(a + side)),
                           fill=colour, width=3)
                cx, cy = px[0]
                d.ellipse((cx - 5, cy - 5, cx + 5, cy + 5), outline=colour, width=2)
            d.text((px[0][0] + 8, px[0][1] - 24), str(n), font=number_font, fill=colour)
    sheet.save(path, optimize=True)
    return path


def tracing_pictures(letter, form, strokes, printed, track):
    """The printed letter and its pale track, centred on the middle of its strokes, at SCALE
    pixels per font unit (as the tracing board draws the strokes)."""
    from PIL import Image
    c = centre_of(strokes)
    size = (round(1300 * SCALE), round(1300 * SCALE))
    mask, _ = glyph_mask(letter, form, SCALE, c, size)
    out = []
    for rgb in (printed, track):
        img = Image.new("RGBA", size, rgb + (0,))
        img.putalpha(mask)
        out.append(img)
    return out


def main(argv):
    if len(argv) >= 2 and argv[1] == "draft":
        wanted = argv[2] if len(argv) > 2 else "".join(persian.letter_index())
        out = sys.stdout
        out.write("\t".join(COLUMNS) + "\n")
        for letter in wanted:
            forms = FORMS if letter in JOINED and (len(argv) > 3 and argv[3] == "all") \
                else (persian.ISOLATED,)
            for form in forms:
                write_rows(out, letter, form, draft(letter, form))
    elif len(argv) >= 6 and argv[1] == "route":
        places = [tuple(float(v) for v in a.split(",")) for a in argv[4:]]
        print(" ".join(f"{x},{y}" for x, y in route(argv[2], argv[3], places)))
    elif len(argv) == 3 and argv[1] == "sheet":
        draw_sheet(argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
