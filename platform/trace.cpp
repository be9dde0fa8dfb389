/*
 * Turns run events into text lines and stores or forwards them. Trace::add builds a line from a
 * time stamp and up to three escaped fields, hands it to the listener and then keeps it if asked
 * to. The escaping rests on a UTF-8 check that both the quick scan and the rewriting loop use, so
 * they agree on what must change. The number and path helpers are separate, and callers apply them
 * before add().
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstring>

namespace zorano {

std::string formatFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    // Trim trailing zeros and a trailing point: 1.5000 -> 1.5, 2.0000 -> 2.
    char* end = buf + std::strlen(buf);
    // inf and nan print without a point and pass through unchanged.
    if (std::strchr(buf, '.')) {
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    std::string s(buf, end);
    // A tiny negative such as -0.00001 prints as -0.0000 and trims to -0.
    if (s == "-0") s = "0";
    return s;
}

std::string formatColor(float r, float g, float b, float a) {
    return formatFloat(r) + "," + formatFloat(g) + "," + formatFloat(b) + "," + formatFloat(a);
}

std::string quotePath(std::string_view path) {
    // An empty path is quoted too, so that it still shows as a field.
    if (path.find(' ') == std::string_view::npos && !path.empty()) return std::string(path);
    return "\"" + std::string(path) + "\"";
}

namespace {
// The length of the valid UTF-8 sequence at the start of `s`, or 0 when its first byte starts
// none (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF or
// a sequence cut short).
std::size_t utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; both callers loop only while bytes
    // remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut short is rejected before its missing bytes are
    // read.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

bool needsEscape(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c == '\\') return true;
        const std::size_t length = utf8SequenceLength(text.substr(i));
        if (length == 0) return true;
        i += length;
    }
    return false;
}
}  // namespace

std::string escapeTraceText(std::string_view text) {
    // Most text needs no change, so scan first and copy it as it is.
    if (!needsEscape(text)) return std::string(text);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceLength(text.substr(i));
        // Doubling the backslash keeps the output unambiguous: a line feed becomes \x0A, while a
        // typed backslash followed by x0A becomes \\x0A.
        if (c == '\\') {
            out += "\\\\";
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // Steps over one byte only, so the bytes after a bad one are judged afresh: E2 82 at the
        // end of a text gives \xE2\x82.
        ++i;
    }
    return out;
}

void Trace::add(double time, std::string_view verb, std::string_view path,
                std::string_view details) {
    char stamp[32];
    // Times that would round to zero are set to 0.0, so -0.0004 prints as 0.000 and not as -0.000.
    std::snprintf(stamp, sizeof stamp, "%.3f", time < 0.0005 && time > -0.0005 ? 0.0 : time);
    std::string line;
    line.reserve(32 + verb.size() + path.size() + details.size());
    line += stamp;
    line += ' ';
    line += escapeTraceText(verb);
    line += ' ';
    line += escapeTraceText(path);
    if (!details.empty()) {
        line += ' ';
        line += escapeTraceText(details);
    }
    // The listener must run before the move below empties the line. It is called even when lines
    // are not kept.
    if (listener_) listener_(line);
    if (keep_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::matching(std::string_view fragment) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) out.push_back(l);
    return out;
}

}  // namespace zorano
