#pragma once
// The limits of what a scene may ask the window to draw, in one place: the scene loader refuses
// numbers beyond them (with the file, the object and the field), and the window's drawing clamps
// to the same limits whatever it is given at run time, so that every number that meets a
// conversion to int or a call into SDL is finite and bounded. docs/scene-format.md states them.
//
// Texts have a budget too: what one text can cost to draw is bounded by what a screen can show
// of it, so a text from outside (a server, a saved profile, what a child typed) never stalls a
// frame or fills the memory.
#include <cstddef>
#include <string>
#include <string_view>

namespace zorano::drawlimits {

// An animation's or state's length, when a scene gives one (0: the motion's own length).
inline constexpr float kShortestMotion = 0.01f;  // seconds
inline constexpr float kLongestMotion = 86400;   // seconds
// Every number of a vector or rectangle in a scene (positions, scales, sizes, rectangles) and a
// camera's orthographic size.
inline constexpr float kLargestExtent = 1e6f;
// A text's font size in canvas units (the canvas is 1080 high).
inline constexpr int kLargestFontSize = 1080;

// What drawing clamps to, in window pixels.
inline constexpr float kLargestPixel = 1 << 22;  // coordinates and sizes of what is drawn
inline constexpr int kSmallestFontPixels = 4;
inline constexpr int kLargestFontPixels = 400;
// A turned picture is copied through a scratch picture of its size: larger than this many
// times the game area, it is drawn unturned.
inline constexpr float kLargestTurnedArea = 4;
// The most code points one text draws, however large the screen.
inline constexpr std::size_t kLongestText = 2000;

// What the game keeps of what the service sends, cut right after it is read and before it is
// logged, traced, stored or shaped, so that no answer costs more than a frame or a few
// megabytes whatever its size (bodies reach the game up to the transport's 16 MB):
// - each text (a plain-text body shown as it is, a string of a JSON answer) keeps its first
//   kLongestServiceText code points: no text box shows more (see kLongestText);
// - each list of a JSON answer keeps its first kLongestServiceList entries: the board shows
//   three places and the child's own row, a settings record uses one entry.
inline constexpr std::size_t kLongestServiceText = kLongestText;
inline constexpr std::size_t kLongestServiceList = 8;

// `text` cut to its first kLongestServiceText code points.
std::string serviceText(std::string_view text);

// Why a value cannot be a scene's length in seconds; null when it can.
const char* motionLengthFault(float seconds);
// Why a value cannot be a number of a vector or rectangle; null when it can.
const char* extentFault(float value);
const char* fontSizeFault(int size);

// `v` when finite, else `fallback`, then clamped to [lo, hi].
float clampFinite(float v, float lo, float hi, float fallback = 0);
// A length in seconds as a motion uses it: 0 (its own length) when not positive or not a
// number, else within [kShortestMotion, kLongestMotion].
float motionLength(float seconds);
// Window pixels rounded to an int, clamped to ±kLargestPixel (0 for NaN).
int pixels(float v);
// A font size in pixels: 0 (nothing drawn) when not a positive number, else within
// [kSmallestFontPixels, kLargestFontPixels].
int fontPixels(float px);

// What a game area of `width` x `height` window pixels can show of a text in `px`-pixel
// letters (letters at least a fifth of their size wide, lines at least as high as the
// letters): code points in all (within [1, kLongestText]), lines, and code points a line.
struct TextBudget {
    std::size_t codepoints = 1, lines = 1, columns = 1;
};
TextBudget textBudget(int px, int width, int height);

// `text` (UTF-8, shaped and in visual order, "\n" between lines) cut to at most `codepoints`
// code points (a line break counts as one), `lines` lines and `columns` code points a line, an
// ellipsis standing where a cut is: a line with right-to-left letters keeps its right part
// (where it is read from) and gets the ellipsis on its left, any other line keeps its left
// part. The text itself when it is within all three. Costs O(codepoints) plus a scan for line
// ends, whatever the length of the text.
std::string cutText(std::string_view text, std::size_t codepoints, std::size_t lines,
                    std::size_t columns = static_cast<std::size_t>(-1));

// The first `codepoints` code points of logical-order UTF-8 `text` (whole code points), for
// a text about to be shaped: shaping never adds code points, so a cut after it has no more.
std::string_view firstCodepoints(std::string_view text, std::size_t codepoints);

}  // namespace zorano::drawlimits
