/*
 * Passes each log line to the installed sink or, when there is none, prints it to stderr without
 * the debug lines.
 */
#include "platform/log.h"

#include <cstdio>

namespace zorano {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::debug:
            return "debug";
        case LogLevel::info:
            return "info";
        case LogLevel::warning:
            return "warning";
        case LogLevel::error:
            return "error";
    }
    return "info";
}

namespace devlog {
namespace {
Sink& sink() {
    // Built on first use, so a line logged during another file's static initialization still finds
    // a constructed sink.
    static Sink s;
    return s;
}
}  // namespace

void setSink(Sink s) {
    sink() = std::move(s);
}

bool hasSink() {
    return static_cast<bool>(sink());
}

void write(LogLevel level, std::string_view line) {
    if (sink()) {
        sink()(level, line);
        return;
    }
    if (level == LogLevel::debug) return;  // without a sink, only what needs attention
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(line.size()),
                 line.data());
}
}  // namespace devlog

}  // namespace zorano
