#include "platform/rtl_text.h"

#include <fribidi.h>

#include <vector>

namespace zorano {

namespace {

// One code point from UTF-8 at `i`, advancing `i`; U+FFFD for a malformed sequence.
char32_t decodeOne(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2) {
        extra = 1, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4) {
        extra = 3, cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

void encodeOne(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that steer joining or direction and draw nothing once the line is shaped.
bool leftOutOfDisplay(FriBidiChar c) {
    return c == 0x200C || c == 0x200D || c == 0x200E || c == 0x200F || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void appendLine(const std::vector<FriBidiChar>& logical, std::string& out) {
    if (logical.empty()) return;
    std::vector<FriBidiChar> text = logical;
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    std::vector<FriBidiArabicProp> joining(text.size());

    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                             levels.data())) {
        for (FriBidiChar c : logical) encodeOne(c, out);  // cannot happen for valid input
        return;
    }
    fribidi_get_joining_types(text.data(), n, joining.data());
    fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), n, joining.data(), text.data());
    if (!fribidi_reorder_line(flags, types.data(), n, 0, direction, levels.data(), text.data(),
                              nullptr)) {
        for (FriBidiChar c : logical) encodeOne(c, out);
        return;
    }
    for (FriBidiChar c : text)
        if (!leftOutOfDisplay(c)) encodeOne(c, out);
}

}  // namespace

std::string displayOrder(std::string_view logicalUtf8) {
    std::string out;
    out.reserve(logicalUtf8.size() + 8);
    std::vector<FriBidiChar> line;
    std::size_t i = 0;
    while (i < logicalUtf8.size()) {
        const char32_t cp = decodeOne(logicalUtf8, i);
        if (cp == U'\n') {
            appendLine(line, out);
            out += '\n';
            line.clear();
        } else {
            line.push_back(cp);
        }
    }
    appendLine(line, out);
    return out;
}

bool joinsToNext(char32_t letter) {
    return FRIBIDI_JOINS_LEFT(fribidi_get_joining_type(letter)) != 0;
}

std::string persianDigits(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            out += '\xDB';
            out += static_cast<char>(0xB0 + (c - '0'));  // U+06F0 + digit, in UTF-8
        } else {
            out += c;
        }
    }
    return out;
}

std::size_t codepointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++count) decodeOne(utf8, i);
    return count;
}

}  // namespace zorano
