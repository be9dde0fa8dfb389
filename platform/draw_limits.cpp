#include "platform/draw_limits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorano::drawlimits {

namespace {

// Three full stops: the game's fonts all have them (its Persian font has no U+2026).
constexpr std::string_view kEllipsis = "...";
constexpr std::size_t kEllipsisCodepoints = 3;

bool startsCodepoint(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The code point starting at `i`, and where the next one starts.
std::uint32_t decodeAt(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
    std::size_t k = 1;
    for (; k < n && i + k < s.size() && !startsCodepoint(s[i + k]); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += k;
    return cp;
}

bool rightToLeft(std::uint32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
           (cp >= 0xFE70 && cp <= 0xFEFF);
}

}  // namespace

const char* motionLengthFault(float seconds) {
    if (seconds == 0) return nullptr;
    if (!(seconds >= kShortestMotion && seconds <= kLongestMotion))
        return "a length is 0 (the motion's own) or from 0.01 to 86400 seconds";
    return nullptr;
}

const char* extentFault(float value) {
    if (!(std::fabs(value) <= kLargestExtent)) return "a number beyond -1000000 to 1000000";
    return nullptr;
}

const char* fontSizeFault(int size) {
    if (size < 0 || size > kLargestFontSize) return "a font size is from 0 to 1080";
    return nullptr;
}

float clampFinite(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) v = fallback;
    return std::clamp(v, lo, hi);
}

float motionLength(float seconds) {
    if (!(seconds > 0)) return 0;
    return std::min(std::max(seconds, kShortestMotion), kLongestMotion);
}

int pixels(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -kLargestPixel, kLargestPixel)));
}

int fontPixels(float px) {
    if (!(px >= 0.5f)) return 0;
    const float clamped = std::min(px, static_cast<float>(kLargestFontPixels));
    return std::max(kSmallestFontPixels, static_cast<int>(std::lround(clamped)));
}

TextBudget textBudget(int px, int width, int height) {
    px = std::clamp(px, kSmallestFontPixels, kLargestFontPixels);
    TextBudget b;
    b.columns = static_cast<std::size_t>(std::max(1, width * 5 / px));
    b.lines = static_cast<std::size_t>(std::max(1, height / px));
    b.codepoints = std::clamp<std::size_t>(b.columns * b.lines, 1, kLongestText);
    return b;
}

std::string_view firstCodepoints(std::string_view text, std::size_t codepoints) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (startsCodepoint(text[i]) && seen++ == codepoints) return text.substr(0, i);
    return text;
}

std::string serviceText(std::string_view text) {
    return std::string(firstCodepoints(text, kLongestServiceText));
}

std::string cutText(std::string_view text, std::size_t codepoints, std::size_t lines,
                    std::size_t columns) {
    codepoints = std::max(codepoints, kEllipsisCodepoints + 1);
    columns = std::max(columns, kEllipsisCodepoints + 1);
    lines = std::max<std::size_t>(lines, 1);
    std::string out;
    std::size_t left = codepoints;  // code points still to give; a line break takes one
    for (std::size_t start = 0, line = 1;; ++line) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        const std::string_view row = text.substr(start, end - start);
        const std::size_t room = std::min(left, columns);
        // Its first code points, up to one more than there is room for.
        std::size_t count = 0, i = 0;
        bool rtl = false;
        while (i < row.size() && count <= room) {
            rtl = rightToLeft(decodeAt(row, i)) || rtl;
            ++count;
        }
        const bool fits = i >= row.size() && count <= room;
        const bool more = !last && line < lines;  // another line may follow this one
        if (fits && (last || (more && count < left))) {
            out += row;
            if (last) return out;
            out += '\n';
            left -= count + 1;
            start = end + 1;
            continue;
        }
        // The cut: as much of this line as leaves room for the ellipsis.
        const std::size_t keep =
            std::min(count, room > kEllipsisCodepoints ? room - kEllipsisCodepoints : 0);
        if (rtl) {
            std::size_t from = row.size(), taken = 0;
            while (from > 0 && taken < keep)
                if (startsCodepoint(row[--from])) ++taken;
            out += kEllipsis;
            out += row.substr(from);
        } else {
            out += firstCodepoints(row, keep);
            out += kEllipsis;
        }
        // A line cut for the width, not for the whole: the lines after it still show.
        const bool cutForWidth = !fits && room < left;
        left -= keep + kEllipsisCodepoints;
        if (cutForWidth && more && left > kEllipsisCodepoints + 1) {
            out += '\n';
            left -= 1;
            start = end + 1;
            continue;
        }
        return out;
    }
}

}  // namespace zorano::drawlimits
