#pragma once
// Where the things that take a tap stand in the window: the UI's buttons, sliders and input
// fields as last drawn, and the enabled colliders of shown objects through the main camera.
// One line each, in window pixels from the top left corner:
//     button Canvas/panels/home 1160 600 100 100
//     collider pieces/1 964 540 72 72
// Scene authors read it to see where a tap lands; the play-through test aims its taps by it.
#include <filesystem>
#include <string>
#include <vector>

namespace zorano {
class Engine;
}

namespace zorano::sdl {

struct GameArea;
struct UiTarget;

std::string tapMap(Engine& engine, const GameArea& area, const std::vector<UiTarget>& targets);

// Writes the map to `file` whenever it differs from the one written last (write, then rename,
// so that a reader never sees half a map).
class TapMapWriter {
public:
    explicit TapMapWriter(std::filesystem::path file) : file_(std::move(file)) {}
    void update(Engine& engine, const GameArea& area, const std::vector<UiTarget>& targets);

private:
    std::filesystem::path file_;
    std::string written_;
    bool first_ = true;
};

}  // namespace zorano::sdl
