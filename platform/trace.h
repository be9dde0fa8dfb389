#pragma once
// The run trace: one line per observable effect, in order. A line is the game time in seconds
// with three decimals, a verb, the object path and the details, for example
//
//   5.517 rig toot/parrot win once
//
// Paths with blanks are quoted. The verbs are listed in docs/run-script.md; the trace is a
// stable interface that scene authors read and tests compare, so every line is valid UTF-8 on
// one line: a byte that is not part of valid UTF-8, and a control character, is written as
// \xNN, and a backslash as \\.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zorano {

class Trace {
public:
    using Listener = std::function<void(const std::string& line)>;

    void add(double time, std::string_view verb, std::string_view path, std::string_view details);
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    void setListener(Listener l) { listener_ = std::move(l); }  // e.g. print as it happens
    void setKeepLines(bool keep) { keep_ = keep; }

    // Lines that contain every one of the given fragments, in order of appearance.
    std::vector<std::string> matching(std::string_view fragment) const;
    bool contains(std::string_view fragment) const { return !matching(fragment).empty(); }

private:
    std::vector<std::string> lines_;
    Listener listener_;
    bool keep_ = true;
};

std::string quotePath(std::string_view path);
std::string escapeTraceText(std::string_view text);  // as above: valid UTF-8 on one line
std::string formatFloat(double v);                   // shortest readable form: 1, 0.5, -2.25
std::string formatColor(float r, float g, float b, float a);  // "1,0,0.5,1"

}  // namespace zorano
