/*
 * Collects developer log lines by installing itself as the log sink, for tests to search
 * afterwards.
 */
#pragma once
// The developer log lines written while a capture lives.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace zorano::testing {

struct LogCapture {
    LogCapture() {
        // The sink holds `this`, so a capture must stay where it was built; copying is deleted for
        // that reason.
        devlog::setSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // Leaves no sink behind: one that was set before the capture does not come back.
    ~LogCapture() { devlog::setSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines that hold both fragments.
    bool has(std::string_view a, std::string_view b) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
        });
    }
    long count(std::string_view fragment) const {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(fragment) != std::string::npos;
        });
    }
    std::vector<std::string> lines;
};

}  // namespace zorano::testing
