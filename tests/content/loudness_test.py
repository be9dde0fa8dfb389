"""The built clips as a child hears them (build/content/sounds, decoded by sox): every voice at
one loudness, none clipped or near full scale, and the music quiet enough under the speech.

    python3 -m unittest loudness_test   (ZORANO_CONTENT names the built content)
"""

import array
import math
import os
import statistics
import subprocess
import sys
import unittest
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.environ.get("ZORANO_CONTENT", os.path.join(HERE, "..", "..", "build", "content"))
DUCK_DB = -12.0  # music under a voice in the game (platform/audio.h, kDuckUnderVoice)


def decoded(path):
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    samples = array.array("h", raw)
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def speech_level(samples, rate=22050):
    """dBFS RMS of the 50 ms blocks that sound (above -45 dBFS and within 25 dB of the
    loudest): the speech, without its pauses."""
    block = rate // 20
    powers = [sum(x * x for x in samples[i:i + block]) / block / 32768.0 ** 2
              for i in range(0, len(samples) - block + 1, block)]
    gate = max(max(powers) / 10 ** 2.5, 10 ** -4.5)
    loud = [p for p in powers if p >= gate]
    return 10 * math.log10(sum(loud) / len(loud))


def measure(path):
    samples = decoded(path)
    peak = max(abs(min(samples)), abs(max(samples)))
    flat = sum(1 for a, b in zip(samples, samples[1:]) if a == b and abs(a) >= 32000)
    return speech_level(samples), 20 * math.log10(max(peak, 1) / 32768.0), flat


def read_clips():
    with open(os.path.join(CONTENT, "clips.tsv"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f][1:]
    return {name: kind for name, _, kind in rows}


class Loudness(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.kinds = read_clips()
        names = sorted(cls.kinds)
        with ThreadPoolExecutor(max_workers=4) as pool:
            got = pool.map(lambda n: measure(os.path.join(CONTENT, "sounds", n + ".ogg")), names)
            cls.clips = dict(zip(names, got))
        cls.voices = {n: m for n, m in cls.clips.items() if cls.kinds[n] == "voice"}
        cls.speech = statistics.median(level for level, _, _ in cls.voices.values())
        levels = [level for level, _, _ in cls.voices.values()]
        print(f"\n{len(cls.voices)} voices: speech {min(levels):.1f} to {max(levels):.1f} dBFS "
              f"(median {cls.speech:.1f}), peaks up to "
              f"{max(p for _, p, _ in cls.voices.values()):.1f} dBFS")

    def test_every_voice_is_within_one_decibel_of_the_others(self):
        off = [f"{n}: {level:.1f} dBFS" for n, (level, _, _) in self.voices.items()
               if abs(level - self.speech) > 1.0]
        self.assertGreater(len(self.voices), 400)
        self.assertEqual(off, [], f"the speech is at {self.speech:.1f} dBFS")

    def test_no_clip_peaks_above_minus_one_dbfs_or_is_flat_topped(self):
        loud = [f"{n}: peak {peak:.2f} dBFS, {flat} flat samples at full scale"
                for n, (_, peak, flat) in self.clips.items() if peak > -1.0 or flat]
        self.assertEqual(loud, [])

    def test_music_sits_under_the_speech_and_twelve_decibels_more_under_a_voice(self):
        for name, (level, _, _) in self.clips.items():
            if self.kinds[name] == "music":
                self.assertLess(level, self.speech - 3, name)
                self.assertLessEqual(level + DUCK_DB, self.speech - 12, name)
            elif self.kinds[name] == "effect":
                self.assertLess(level, self.speech, name)

    def test_the_level_meter_tells_a_quiet_voice_from_a_loud_one(self):
        tone = array.array("h", [int(8000 * math.sin(i / 5)) for i in range(20 * 1102)])
        quiet = array.array("h", [x // 4 for x in tone])
        gap = array.array("h", [0] * 22050)
        self.assertAlmostEqual(speech_level(tone) - speech_level(quiet), 12.0, delta=0.2)
        self.assertAlmostEqual(speech_level(tone + gap), speech_level(tone), delta=0.1,
                               msg="pauses do not count")


if __name__ == "__main__":
    unittest.main()
