#!/usr/bin/env python3
"""Writes the web edition's static site.

    site.py --app DIR --scenes DIR --content DIR --page DIR --out DIR

The site: index.html (the page), zorano.js and zorano.wasm (the game), manifest.webmanifest
and its icons, credits.html (where the pictures, fonts, voices and sounds come from and their
licences, from the content's credits/, whose files ship beside it in credits/), sw.js (the
service worker, with this build's version), and packs/: the scenes
and content in one pack per scene. packs/index.json lists them in the order the page fetches
them: "boot" first (every scene file, the fonts, the clips' measured lengths, and what the
first scene "start" shows and plays), then each scene's own pictures and sounds (with those its
components name while it plays) in the order a child reaches the scenes
(breadth first from "start" along the scene names each scene gives), then the pictures and
sounds no scene names ("rest"). A file goes into the first pack that needs it. A pack is the
files one after another; the index gives each pack's bytes and SHA-256 and each file's path,
offset and length, and the bytes and SHA-256 of zorano.wasm (the page checks what arrives).
sw.js lists every file of the site with its bytes and SHA-256: a new version keeps only those.
version.json names the build, for the page to find a new one past any cache.
"""
import argparse
import hashlib
import html
import json
import re
import os
import shutil
from collections import deque
from pathlib import Path


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def content_files(content):
    """name -> files it stands for (a sprite or clip name, a video poster's stem)."""
    by_name = {}
    for kind in ("sprites", "sounds", "video"):
        folder = content / kind
        if not folder.is_dir():
            continue
        for f in sorted(folder.iterdir()):
            by_name.setdefault(f.stem, []).append(f"{kind}/{f.name}")
    return by_name


# Components that name their pictures while the game plays, not in their scene: the prefix of
# those names. They go with the scene, so that the board has them as it shows (the tracing
# board's letters, their tracks and printed shapes).
NAMED_IN_PLAY = {"TracingBoard": "trace-"}


def scene_order(scenes, first):
    names = set(scenes)
    order, seen, queue = [], {first}, deque([first])
    while queue:
        s = queue.popleft()
        order.append(s)
        for text in sorted(scenes[s]):  # sorted: the same order in every build
            if text in names and text not in seen:
                seen.add(text)
                queue.append(text)
    order += sorted(names - seen)
    return order


def inline(text):
    """One line of SOURCES.md as HTML: its links, code and bold marks."""
    text = html.escape(text, quote=False)
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r'<a href="\2">\1</a>', text)
    text = re.sub(r"`([^`]+)`", r"<code>\1</code>", text)
    return re.sub(r"\*\*([^*]+)\*\*", r"<strong>\1</strong>", text)


def credits_page(sources, files):
    """credits.html from SOURCES.md: its headings, paragraphs, lists and tables."""
    body, paragraph, table = [], [], []

    def flush():
        if paragraph:
            body.append("<p>" + inline(" ".join(paragraph)) + "</p>")
            paragraph.clear()
        if table:
            rows = [r for r in table if not re.fullmatch(r"[|\s:-]+", r)]
            cells = [[c.strip() for c in r.strip().strip("|").split("|")] for r in rows]
            body.append("<table>")
            body.append("<tr>" + "".join(f"<th>{inline(c)}</th>" for c in cells[0]) + "</tr>")
            for r in cells[1:]:
                body.append("<tr>" + "".join(f"<td>{inline(c)}</td>" for c in r) + "</tr>")
            body.append("</table>")
            table.clear()

    for line in sources.splitlines():
        if line.startswith("|"):
            if paragraph:
                flush()
            table.append(line)
            continue
        if table:
            flush()
        heading = re.match(r"(#+) (.*)", line)
        if heading:
            flush()
            level = len(heading.group(1))
            body.append(f"<h{level}>{inline(heading.group(2))}</h{level}>")
        elif line.startswith("- "):
            flush()
            paragraph.append("• " + line[2:])
        elif not line.strip():
            flush()
        else:
            paragraph.append(line.strip())
    flush()
    return ("<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width\">"
            "<title>Zorano: credits</title><style>body{font-family:sans-serif;max-width:60em;"
            "margin:auto;padding:1em}table{border-collapse:collapse}td,th{border:1px solid #ccc;"
            "padding:.2em .4em;vertical-align:top}</style></head><body>\n"
            "<p>Zorano's pictures: all emojis designed by <a href=\"https://openmoji.org/\">"
            "OpenMoji</a> – the open-source emoji and icon project. License: <a href=\""
            "https://creativecommons.org/licenses/by-sa/4.0/\">CC BY-SA 4.0</a>. The licence "
            "texts: " + ", ".join(f'<a href="credits/{f}">{f}</a>' for f in files) + ".</p>\n" +
            "\n".join(body) +
            "\n</body></html>\n")


def main():
    ap = argparse.ArgumentParser()
    for a in ("--app", "--scenes", "--content", "--page", "--out"):
        ap.add_argument(a, required=True, type=Path)
    args = ap.parse_args()
    out = args.out
    if out.exists():
        shutil.rmtree(out)
    (out / "packs").mkdir(parents=True)

    scene_files = sorted(args.scenes.glob("*.json"))
    scenes = {}
    for f in scene_files:
        scenes[f.stem] = set(strings(json.loads(f.read_text(encoding="utf-8"))))
    by_name = content_files(args.content)
    order = scene_order(scenes, "start")

    packs = [("boot", [f"scenes/{f.name}" for f in scene_files] +
              sorted(f"fonts/{f.name}" for f in (args.content / "fonts").iterdir()) +
              ["clips.tsv"])]
    taken = set()
    for scene in order:
        files = []
        # A name as given, or a file name whose stem names the content ("intro.mp4": the
        # poster video/intro.png).
        names = scenes[scene] | {Path(t).stem for t in scenes[scene] if "." in t and "/" not in t}
        for component, prefix in NAMED_IN_PLAY.items():
            if component in scenes[scene]:
                names |= {n for n in by_name if n.startswith(prefix)}
        for name in sorted(names):
            for path in by_name.get(name, []):
                if path not in taken:
                    taken.add(path)
                    files.append(path)
        if scene == "start":
            packs[0][1].extend(files)
        elif files:
            packs.append((scene, files))
    rest = [p for files in by_name.values() for p in files if p not in taken]
    if rest:
        packs.append(("rest", sorted(rest)))

    def source(path):
        return (args.scenes / path[len("scenes/"):]) if path.startswith("scenes/") \
            else args.content / path

    index = {"order": [], "packs": {}}
    version = hashlib.sha256()
    for name, files in packs:
        blob = bytearray()
        entries = []
        for path in files:
            data = source(path).read_bytes()
            entries.append([path, len(blob), len(data)])
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:12]
        file_name = f"{name}.{digest}.pack"
        (out / "packs" / file_name).write_bytes(blob)
        version.update(digest.encode())
        index["order"].append(name)
        index["packs"][name] = {"file": file_name, "bytes": len(blob),
                                "sha256": hashlib.sha256(blob).hexdigest(), "files": entries}

    for f in ("zorano.js", "zorano.wasm"):
        shutil.copy(args.app / f, out / f)
    wasm = (out / "zorano.wasm").read_bytes()
    index["app"] = {"zorano.wasm": {"bytes": len(wasm), "sha256": hashlib.sha256(wasm).hexdigest()}}
    (out / "packs" / "index.json").write_text(json.dumps(index, separators=(",", ":")))

    from PIL import Image  # Debian's python3-pil, as the content build uses
    icon = Image.open(args.content / "sprites" / "zorano-icon.png").convert("RGBA")
    for size in (192, 512):
        icon.resize((size, size), Image.LANCZOS).save(out / f"icon-{size}.png", optimize=True)
    # On the page's green: an opaque home-screen icon, and a maskable one whose picture stays
    # inside the middle 80% that every mask shape keeps.
    green = (29, 122, 63, 255)
    for name, size, inner in (("apple-touch-icon.png", 180, 180), ("icon-maskable-512.png", 512, 400)):
        tile = Image.new("RGBA", (size, size), green)
        small = icon.resize((inner, inner), Image.LANCZOS)
        tile.alpha_composite(small, ((size - inner) // 2, (size - inner) // 2))
        tile.convert("RGB").save(out / name, optimize=True)

    # Where the pictures, fonts, voices and sounds come from, and their licences: the content's
    # credits/ beside a page that lists them (the service worker keeps both, as every file).
    credits = args.content / "credits"
    shutil.copytree(credits, out / "credits")
    (out / "credits.html").write_text(
        credits_page((credits / "SOURCES.md").read_text(encoding="utf-8"),
                     sorted(f.name for f in credits.iterdir())), encoding="utf-8")

    # The page's files (all but the service worker), then the list of every file for it.
    page = sorted(f for f in args.page.iterdir() if f.is_file())
    boot = "packs/" + index["packs"]["boot"]["file"]
    for f in page:
        if f.name != "sw.js":
            (out / f.name).write_text(f.read_text(encoding="utf-8").replace("@BOOT@", boot),
                                      encoding="utf-8")
    files = {}
    for f in sorted(p for p in out.rglob("*") if p.is_file()):
        data = f.read_bytes()
        files[f.relative_to(out).as_posix()] = [len(data), hashlib.sha256(data).hexdigest()]
    version.update(json.dumps(files, sort_keys=True).encode())
    build = version.hexdigest()[:16]
    for f in page:
        if f.name == "sw.js":
            text = f.read_text(encoding="utf-8").replace("@BUILD@", build)
            text = text.replace("@FILES@", json.dumps(files, indent=0, sort_keys=True))
            (out / f.name).write_text(text, encoding="utf-8")
    # Asked for past every cache by the page: the version the host has now.
    (out / "version.json").write_text(json.dumps({"build": build}))
    print(f"site: {out} (build {build}); packs: " +
          ", ".join(f"{n} {index['packs'][n]['bytes'] // 1024} KB" for n in index["order"][:4]) +
          f" ... {len(index['order'])} packs")


if __name__ == "__main__":
    main()
