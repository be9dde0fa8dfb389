#include "platform/trace.h"

#include <cstdio>
#include <cstring>

namespace zorano {

std::string formatFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    // Trim trailing zeros and a trailing point: 1.5000 -> 1.5, 2.0000 -> 2.
    char* end = buf + std::strlen(buf);
    if (std::strchr(buf, '.')) {
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    std::string s(buf, end);
    if (s == "-0") s = "0";
    return s;
}

std::string formatColor(float r, float g, float b, float a) {
    return formatFloat(r) + "," + formatFloat(g) + "," + formatFloat(b) + "," + formatFloat(a);
}

std::string quotePath(std::string_view path) {
    if (path.find(' ') == std::string_view::npos && !path.empty()) return std::string(path);
    return "\"" + std::string(path) + "\"";
}

void Trace::add(double time, std::string_view verb, std::string_view path,
                std::string_view details) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.3f", time < 0.0005 && time > -0.0005 ? 0.0 : time);
    std::string line;
    line.reserve(32 + verb.size() + path.size() + details.size());
    line += stamp;
    line += ' ';
    line += verb;
    line += ' ';
    line += path;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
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
