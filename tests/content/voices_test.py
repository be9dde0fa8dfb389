"""Every shipped run script played headless, as a child hears it: from the run trace and the
content's measured clip lengths (build/content/clips.tsv), no voice may end before its speech
does (a stop, a hidden or freed source, a restart) and no two voices may sound at once.

    python3 -m unittest voices_test   (ZORANO_BINARY, ZORANO_SOURCE and ZORANO_CONTENT name the
                                       program, the source tree and the built content)
"""

import os
import re
import subprocess
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("ZORANO_SOURCE", os.path.join(HERE, "..", ".."))
BINARY = os.environ.get("ZORANO_BINARY", os.path.join(SOURCE, "build", "app", "zorano"))
CONTENT = os.environ.get("ZORANO_CONTENT", os.path.join(SOURCE, "build", "content"))
SCENES = os.path.join(SOURCE, "scenes")
# A run script plays from the scene of its own name ("L1.solve.run" from "L1"), except these.
FIRST_SCENE = {"play": "start", "online": "intro2", "leader-board": "leader board"}
EPSILON = 0.002  # the trace's times have three decimals
LINE = re.compile(r'^(\d+\.\d+) (\S+) ("(?:[^"\\]|\\.)*"|\S+) ?(.*)$')


def read_clips(path):
    """{clip: (seconds, kind)} from clips.tsv."""
    clips = {}
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        for line in f:
            fields = dict(zip(header, line.rstrip("\n").split("\t")))
            clips[fields["clip"]] = (float(fields["seconds"]), fields.get("kind", ""))
    return clips


def script_seconds(path):
    """When the script's own clock ends: its waits, drags and "at" lines."""
    clock = 0.0
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#")[0].split() if not line.startswith("type") else line.split()
            if not words:
                continue
            if words[0] == "wait":
                clock += float(words[1])
            elif words[0] == "at":
                clock = max(clock, float(words[1]))
            elif words[0] == "drag":
                clock += float(words[5])
            elif words[0] == "quit":
                break
    return clock


def play(script):
    stem = os.path.basename(script)[:-len(".run")]
    first = FIRST_SCENE.get(stem, stem[:-len(".solve")] if stem.endswith(".solve") else stem)
    limit = script_seconds(script) + 1
    with tempfile.TemporaryDirectory() as data:
        done = subprocess.run([BINARY, "--headless", "--no-network", "--scenes", SCENES,
                               "--content", CONTENT, "--data", data, "--first", first,
                               "--script", script, "--time-limit", f"{limit:g}"],
                              capture_output=True, text=True, timeout=600)
    return done.returncode, done.stdout.splitlines(), done.stderr


def hearing(lines, clips):
    """(cut, overlapping, voices) of one trace: each voice heard as [start, end) with the reason
    it ended; a voice still sounding when the run stops is neither cut nor ended."""
    sounding = {}  # (path, clip): start
    heard = []  # (start, end, path, clip, how it ended)
    last = 0.0
    for line in lines:
        m = LINE.match(line)
        if not m:
            continue
        t, verb, path, details = float(m[1]), m[2], m[3], m[4]
        last = t
        clip = details.split(" ")[0]
        if verb == "loaded":
            # The scene before is freed with its sources; one kept across the load says so
            # later, by ending or stopping on its own.
            for key, start in list(sounding.items()):
                heard.append((start, t, key[0], key[1], f"freed by the load of {details}"))
                del sounding[key]
            continue
        if clip not in clips or clips[clip][1] != "voice":
            continue
        key = (path, clip)
        if verb == "play":
            if key in sounding:
                heard.append((sounding[key], t, path, clip, "played again"))
            sounding[key] = t
        elif verb in ("stop", "ended") and key in sounding:
            heard.append((sounding.pop(key), t, path, clip,
                          "ended" if verb == "ended" else details.partition(" ")[2] or "stop"))
    cut = [f"{s:.3f}-{e:.3f} {p} {c} ({how}): {e - s:.2f} s of {clips[c][0]:.2f}"
           for s, e, p, c, how in heard if e - s + EPSILON < clips[c][0]]
    spans = sorted([(s, e, p, c) for s, e, p, c, _ in heard] +
                   [(s, last + 1e9, p, c) for (p, c), s in sounding.items()])
    overlapping = []
    for i, (s, e, p, c) in enumerate(spans):
        for s2, e2, p2, c2 in spans[i + 1:]:
            if s2 + EPSILON >= e:
                break
            overlapping.append(f"{p} {c} ({s:.3f}-{min(e, last):.3f}) and {p2} {c2} from "
                               f"{s2:.3f}")
    return cut, overlapping, len(spans)


class Voices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.clips = read_clips(os.path.join(CONTENT, "clips.tsv"))
        cls.scripts = sorted(os.path.join(SCENES, f) for f in os.listdir(SCENES)
                             if f.endswith(".run"))
        with ThreadPoolExecutor(max_workers=4) as pool:
            cls.runs = dict(zip(cls.scripts, pool.map(play, cls.scripts)))

    def test_the_clip_table_tells_the_voices(self):
        kinds = {kind for _, kind in self.clips.values()}
        self.assertEqual(kinds, {"voice", "music", "effect"})
        for clip in ("letter-alef", "parrot-bravo", "sib-sentence", "sib-translation"):
            self.assertEqual(self.clips[clip][1], "voice", clip)
        self.assertEqual(self.clips["lesson-music"][1], "music")
        self.assertEqual(self.clips["letter-placed"][1], "effect")

    def test_the_checker_sees_a_cut_and_an_overlap(self):
        trace = ["0.000 play a letter-alef", "0.100 stop a letter-alef",
                 "0.100 play b sib-complete", "0.200 play c parrot-bravo",
                 "0.200 play m lesson-music"]
        cut, overlapping, voices = hearing(trace, self.clips)
        self.assertEqual(len(cut), 1, cut)
        self.assertIn("a letter-alef", cut[0])
        self.assertEqual(len(overlapping), 1, overlapping)
        self.assertEqual(voices, 3)

    def test_no_voice_is_cut_and_none_sounds_over_another(self):
        cuts, overlaps, voices = [], [], 0
        for script, (code, lines, err) in self.runs.items():
            name = os.path.basename(script)
            self.assertEqual(code, 0, f"{name}: {err}")
            cut, overlapping, heard = hearing(lines, self.clips)
            voices += heard
            cuts += [f"{name}: {c}" for c in cut]
            overlaps += [f"{name}: {o}" for o in overlapping]
        print(f"\n{len(self.runs)} run scripts, {voices} voices heard, {len(cuts)} cut, "
              f"{len(overlaps)} pairs overlapping")
        self.assertGreater(voices, 500)
        self.assertEqual(cuts, [], f"{len(cuts)} voices cut")
        self.assertEqual(overlaps, [], f"{len(overlaps)} pairs of voices overlapping")


if __name__ == "__main__":
    unittest.main()
