#pragma once
// The developer log: leveled lines for the people who build the game. Nothing here is ever
// shown to the child. The engine routes the lines into the run trace; tests can capture them.
#include <functional>
#include <string>
#include <string_view>

namespace zorano {

enum class LogLevel { debug, info, warning, error };

const char* logLevelName(LogLevel level);  // "debug", "info", "warning", "error"

namespace devlog {
using Sink = std::function<void(LogLevel, std::string_view)>;

void setSink(Sink sink);  // replaces the sink; an empty sink writes to stderr
bool hasSink();
void write(LogLevel level, std::string_view line);
inline void debug(std::string_view line) {
    write(LogLevel::debug, line);
}
inline void info(std::string_view line) {
    write(LogLevel::info, line);
}
inline void warning(std::string_view line) {
    write(LogLevel::warning, line);
}
inline void error(std::string_view line) {
    write(LogLevel::error, line);
}
}  // namespace devlog

}  // namespace zorano
