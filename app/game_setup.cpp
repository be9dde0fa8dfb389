#include "app/game_setup.h"

#include <cstdio>
#include <memory>

#include "net/service_settings.h"
#include "platform/audio.h"
#include "platform/log.h"

namespace zorano {

void useContentClipLengths(EngineOptions& engine, const std::filesystem::path& content) {
    // The lengths come from the file, never from decoding: a run stays repeatable.
    engine.clipLengths =
        std::make_shared<const ClipLengths>(ClipLengths::read(content / "clips.tsv"));
}

std::string serviceOptionProblem(const std::string& assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) return "takes NAME=VALUE";
    const std::string name = assignment.substr(0, equals);
    std::string known;
    bool exists = false;
    for (std::string_view n : serviceSettingNames()) {
        exists = exists || n == name;
        known += (known.empty() ? "" : ", ") + std::string(n);
    }
    if (!exists) return "no service setting is called " + name + " (the settings: " + known + ")";
    if (!applyServiceOption(serviceSettings(), assignment))
        return "refused: the value does not have the form of " + name +
               " (the warning above says why)";
    return "";
}

std::optional<std::uint32_t> parseSeed(const std::string& text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void connectTrace(Engine& game, bool quiet) {
    if (!quiet)
        game.trace().setListener([](const std::string& line) {
            std::puts(line.c_str());
            std::fflush(stdout);
        });
    game.trace().setKeepLines(false);
    devlog::setSink([&game](LogLevel level, std::string_view line) {
        game.trace().add(game.time(), "log", logLevelName(level), line);
    });
}

bool loadFirstScene(Engine& game, const std::string& first) {
    if (!first.empty() && game.loadNow(first)) return true;
    const std::string why = first.empty() ? "no scene named" : game.lastLoadError();
    if (first == "start") {
        std::fprintf(stderr, "zorano: %s\n", why.c_str());
        return false;
    }
    const std::string fallback =
        "the first scene \"" + first + "\" does not load (" + why + "): starting at start";
    std::fprintf(stderr, "zorano: %s\n", fallback.c_str());
    devlog::warning(fallback);
    if (game.loadNow("start")) return true;
    std::fprintf(stderr, "zorano: %s\n", game.lastLoadError().c_str());
    return false;
}

}  // namespace zorano
