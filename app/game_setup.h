#pragma once
// The set-up the desktop's and the browser's mains share: the content's measured clip lengths
// (so that both play each voice to its end), the service settings given to the program, the
// seed of the random draws, the run trace on the standard output and the first scene.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine.h"

namespace zorano {

// The content folder's measured clip lengths (its clips.tsv) for the engine.
void useContentClipLengths(EngineOptions& engine, const std::filesystem::path& content);

// Applies one service setting NAME=VALUE; the reason when it is refused, else "".
std::string serviceOptionProblem(const std::string& assignment);

// A seed of the random draws from its decimal text; nothing when it is not one.
std::optional<std::uint32_t> parseSeed(const std::string& text);

// The run trace on the standard output (unless quiet) and the developer's log in the trace.
void connectTrace(Engine& game, bool quiet);

// Loads the first scene. One that does not load (a name given wrong, a scene file with an
// error) is logged with the loader's message and the game starts at its first scene ("start")
// instead. False when nothing loaded (the error is printed).
bool loadFirstScene(Engine& game, const std::string& first);

}  // namespace zorano
