"""The stroke table (content/strokes.tsv): every letter and form the tracing board offers has
its strokes, in writing order (the body before the marks), each going the way its row says and
staying on the glyph's own shape, and covering all of it."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "content"))
import persian  # noqa: E402
import strokes  # noqa: E402

SCALE = 0.25       # pixels per font unit for the glyph's shape
TOLERANCE = 3      # pixels (12 font units): the thinned line's own wobble at the edges
# Ink farther than this from every stroke is not covered (font units): where strokes go along
# it, no ink of a letter is farther than about 75 from them (the thickest joins); the edge of
# the tracing band is 90 from the line.
UNCOVERED = 80
# The largest patch of uncovered ink allowed (square font units, 20 by 20): the smallest part
# left out so far (the tip of final ه's loop, the stub of final ل) was twice this, a joining
# stub or a loop's side ten times and more.
UNCOVERED_PATCH = 400


def inside(mask, to_pixel, point):
    x, y = to_pixel(point)
    for dx in range(-TOLERANCE, TOLERANCE + 1):
        for dy in range(-TOLERANCE, TOLERANCE + 1):
            px, py = int(round(x)) + dx, int(round(y)) + dy
            if 0 <= px < mask.width and 0 <= py < mask.height and mask.getpixel((px, py)) > 127:
                return True
    return False


def along(points, gap=10):
    """The stroke's points and more between them, `gap` font units apart."""
    out = [points[0]]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        n = max(1, int(((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5 // gap))
        out += [(ax + (bx - ax) * i / n, ay + (by - ay) * i / n) for i in range(1, n + 1)]
    return out


class StrokeTable(unittest.TestCase):
    table = strokes.read()

    def test_every_letter_and_form_has_strokes(self):
        for letter in persian.letter_index():
            forms = strokes.FORMS if letter in strokes.JOINED else (persian.ISOLATED,)
            for form in forms:
                with self.subTest(letter=letter, form=form):
                    self.assertTrue(self.table.get((letter, form)), "no strokes")
        known = set(persian.letter_index())
        for letter, form in self.table:
            self.assertIn(letter, known)
            self.assertIn(form, strokes.FORMS)

    def test_strokes_are_in_writing_order_and_go_their_way(self):
        for (letter, form), rows in self.table.items():
            with self.subTest(letter=letter, form=form):
                self.assertEqual(rows[0][0], "line", "the body comes first")
                kinds = [kind for kind, _, _ in rows]
                if "dot" in kinds:
                    self.assertNotIn("line", kinds[kinds.index("dot"):], "dots come last")
                for kind, direction, points in rows:
                    self.assertIn(kind, ("line", "dot"))
                    self.assertEqual(len(points) == 1, kind == "dot")
                    self.assertEqual(direction, strokes.direction_of(kind, points))

    def test_initial_and_middle_forms_end_with_their_joining_tail(self):
        # The joining tail (keshideh) is a stroke of its own: it goes on from where a stroke of
        # the body ends, right to left, to the letter's left end.
        for letter in strokes.JOINED:
            for form in (persian.INITIAL, persian.MEDIAL):
                rows = self.table[(letter, form)]
                with self.subTest(letter=letter, form=form):
                    tails = []
                    for n in range(1, len(rows)):
                        kind, direction, points = rows[n]
                        before = [r for r in rows[:n] if r[0] == "line"]
                        left = min(x for r in before + [rows[n]] for x, _ in r[2])
                        if (kind == "line" and direction == "rtl" and points[-1][0] <= left + 20
                                and any(abs(points[0][0] - r[2][-1][0]) <= 30
                                        and abs(points[0][1] - r[2][-1][1]) <= 30
                                        for r in before)):
                            tails.append(n + 1)
                    self.assertTrue(tails, "no stroke of its own for the joining tail")

    def test_every_stroke_stays_on_its_glyph(self):
        for (letter, form), rows in self.table.items():
            mask, to_pixel = strokes.glyph_mask(letter, form, SCALE)
            for n, (kind, _, points) in enumerate(rows, start=1):
                off = [p for p in along(points) if not inside(mask, to_pixel, p)]
                with self.subTest(letter=letter, form=form, stroke=n):
                    if off:
                        self.fail(f"leaves the glyph at {off[:3]}")

    def test_every_part_of_each_glyph_is_near_a_stroke(self):
        # A part of the letter no stroke goes along (a joining stub, the side of a loop) would
        # stay unwritten on the board.
        import numpy as np
        from skimage.measure import label, regionprops
        for (letter, form), rows in self.table.items():
            mask, to_pixel = strokes.glyph_mask(letter, form, SCALE)
            ink = np.array(mask) > 127
            ox, oy = to_pixel((0, 0))
            ys, xs = np.nonzero(ink)
            ux, uy = (xs - ox) / SCALE, (oy - ys) / SCALE
            near = np.full(ux.shape, np.inf)
            for _, _, points in rows:
                for (ax, ay), (bx, by) in zip(points, points[1:] or points):
                    vx, vy = bx - ax, by - ay
                    t = np.clip(((ux - ax) * vx + (uy - ay) * vy) / max(vx * vx + vy * vy, 1e-9),
                                0, 1)
                    near = np.minimum(near, np.hypot(ux - ax - t * vx, uy - ay - t * vy))
            far = np.zeros_like(ink)
            far[ys[near > UNCOVERED], xs[near > UNCOVERED]] = True
            patches = [(p.area / SCALE**2, p.bbox) for p in regionprops(label(far, connectivity=2))]
            with self.subTest(letter=letter, form=form):
                if patches and max(patches)[0] > UNCOVERED_PATCH:
                    area, (r0, c0, r1, c1) = max(patches)
                    x, y = ((c0 + c1) / 2 - ox) / SCALE, (oy - (r0 + r1) / 2) / SCALE
                    self.fail(f"{area:.0f} square units of ink about ({x:.0f},{y:.0f}) are "
                              f"farther than {UNCOVERED} from every stroke")

if __name__ == "__main__":
    unittest.main()
