// The tracing board's strokes for the browser tests and the figures: a letter's strokes from
// content/strokes.tsv, points along them, and where they stand on the page.
"use strict";
const fs = require("fs");
const path = require("path");

// The strokes of a letter's form in content/strokes.tsv, in their order: {kind, points}, in
// the font's units.
function letterStrokes(letter, form) {
  const rows = fs.readFileSync(path.join(__dirname, "../../content/strokes.tsv"), "utf8").split("\n")
    .filter(l => l && !l.startsWith("#")).slice(1).map(l => l.split("\t"))
    .filter(c => c[0] === letter && c[1] === form).sort((a, b) => Number(a[2]) - Number(b[2]));
  return rows.map(c => ({kind: c[3], points: c[5].trim().split(/\s+/).map(p => p.split(",").map(Number))}));
}
// Points every `gap` font units along a stroke (a dot: its place).
function along(stroke, gap) {
  const p = stroke.points;
  if (stroke.kind === "dot") return [p[0]];
  const out = [p[0]];
  let carried = 0;
  for (let i = 1; i < p.length; ++i) {
    const len = Math.hypot(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);
    let at = gap - carried;
    for (; at <= len; at += gap)
      out.push([p[i - 1][0] + (p[i][0] - p[i - 1][0]) * at / len, p[i - 1][1] + (p[i][1] - p[i - 1][1]) * at / len]);
    carried = len - (at - gap);
  }
  out.push(p[p.length - 1]);
  return out;
}
// Font units of the letter on the tracing board to page pixels: the board's pad is 7.2222 world
// units square around (0, -0.2778), 1300 font units across, centred on the middle of the strokes.
function boardPoints(strokes, width, height) {
  const xs = strokes.flatMap(s => s.points.map(p => p[0])), ys = strokes.flatMap(s => s.points.map(p => p[1]));
  const cx = (Math.min(...xs) + Math.max(...xs)) / 2, cy = (Math.min(...ys) + Math.max(...ys)) / 2;
  const unit = Math.min(height, width * 9 / 16) / 10;
  const middle = {x: width / 2, y: height / 2 + 0.2778 * unit};
  const pixels = 7.2222 * unit / 1300;
  return ([x, y]) => ({x: middle.x + (x - cx) * pixels, y: middle.y - (y - cy) * pixels});
}
module.exports = {letterStrokes, along, boardPoints};
