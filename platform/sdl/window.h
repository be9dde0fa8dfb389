#pragma once
// The desktop window: an SDL window with the software renderer, its frame loop and pacing.
//
// Frames follow the engine's phases as headless (fixed steps of 0.02 s of game time). The
// picture is drawn only when what it shows changed, and then only the regions that changed
// (the window itself changed, or most of it: all of it). With the real clock, a still picture
// lets the process sleep until input, the next timed step, the end of a playing clip or toast,
// or a quarter of a second at most (so that counting done in per-frame updates stays on time);
// a picture that the scene's own motions change runs at 30 frames a second, and one the child
// drags or presses at 60 (moves of the pointer in between wait for the next frame). With fixed
// frames (a run script on the virtual clock) every frame lasts exactly the same game time, paced to
// the wall clock or as fast as the machine draws, so that a screenshot at a game time is
// repeatable.
//
// This header does not include SDL: the rest of the game never does.
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/services.h"

namespace zorano {
class Engine;
}

namespace zorano::sdl {

struct GameArea;
struct UiTarget;

struct WindowOptions {
    std::filesystem::path content;  // the content folder: pictures, sounds, fonts, posters
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string title = "Zorano";
};

struct Screenshot {
    double at;  // game time
    std::filesystem::path file;
};

// One frame of the loop, for finding slow screens: what it cost and what it drew. Times are in
// milliseconds of the wall clock.
struct FrameStat {
    double time = 0;    // game time at the frame's end
    std::string scene;  // the active scene
    double frame = 0;   // the whole frame: update, build and draw
    double update = 0;  // the engine's frame (input, scripts, physics, motions)
    double sound = 0;   // what plays brought in line with the scene's audio sources
    double build = 0;   // what the picture holds, compared with the last one
    double clear = 0, background = 0, sprites = 0, texts = 0, ui = 0;  // drawing, by part
    double present = 0;  // handing the drawn pixels to the display
    long pixels = 0;     // window pixels redrawn (0: the picture did not change)
    int items = 0;       // items drawn
    double wait = 0;     // how long the loop then sleeps at most before the next frame
};
// The frame stats file: a header line, then one tab-separated line per frame.
std::string frameStatsHeader();
std::string frameStatsLine(const FrameStat& frame);

struct LoopOptions {
    double timeLimit = std::numeric_limits<double>::infinity();  // game time
    bool fixedFrames = false;  // the engine's clock is virtual: frames of `frameSeconds`
    bool paced = true;         // fixed frames wait for their moment on the wall clock
    double frameSeconds = 1.0 / 60.0;
    std::vector<Screenshot> screenshots;
    std::function<void()> script;  // more input at the start of each frame (a run script)
    std::function<void(const FrameStat&)> frameStats;  // told of every frame when set
    // After each frame's drawing: the game's area and the UI's pointer targets as drawn.
    std::function<void(const GameArea&, const std::vector<UiTarget>&)> drawn;
};

// Whether a desktop display can be reached; `why` says why not.
bool displayAvailable(std::string& why);

class Window {
public:
    // Null, with `error` set, when no window can be opened.
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of the game's screen inside the window (the letterboxed area), in pixels.
    int screenWidth() const;
    int screenHeight() const;

    // The desktop's system services (the window shows their toasts). Call once.
    std::unique_ptr<SystemServices> takeSystemServices();

    // Frames until the game quits (the window's close included) or the time limit.
    void run(Engine& engine, const LoopOptions& options);
    std::uint64_t picturesDrawn() const;  // how often the picture changed and was drawn

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorano::sdl
