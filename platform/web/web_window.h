#pragma once
// The browser's window: SDL on the page's canvas, the desktop's drawing, input and sound, and
// the frame loop as the browser's per-frame callback (nothing waits inside a frame).
//
// - The canvas fills the page and follows its size; SDL's window is the canvas's pixels (its
//   size on the page times the device pixel ratio, up to 1920x1080 pixels in all), so the
//   picture is sharp and the pointer's positions are pixels as the drawing's are.
// - A touch is the pointer, as on the desktop (the first finger; more fingers are ignored).
// - Sound opens after the first picture, and the browser lets it play from the first touch.
// - While paused (the page shows its turn picture, or is out of sight) nothing runs: no frames,
//   no sound, and the game's clock stands still (the time paused is not counted).
// - Like the desktop window, a still picture is not drawn again: frames come at the browser's
//   rate while the child touches, 30 a second while only the scene moves, and otherwise when
//   the next timed step, clip end or toast end is due (a quarter of a second at most).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/services.h"

namespace zorano {
class Engine;
}

namespace zorano::web {

struct FrameStats {
    std::uint64_t frames = 0;          // frames run
    std::uint64_t pictures = 0;        // of them, frames whose picture changed and was drawn
    double lastMs = 0;                 // the last frame's work, milliseconds
    double totalMs = 0;                // all frames' work
    double pictureMs = 0;              // the work of the frames that drew
    double maxPictureMs = 0;           // the longest of them
    std::vector<double> pictureTimes;  // each of them, up to kKeptPictures
    // The longest picture's parts: the engine's frame, saving what it changed, the sound,
    // building the draw list, drawing it and presenting it.
    double longestEngineMs = 0, longestSaveMs = 0, longestSoundMs = 0, longestBuildMs = 0,
           longestRenderMs = 0, longestPresentMs = 0;
    std::uint64_t longestPicture = 0;  // which picture it was, from 1
    static constexpr std::size_t kKeptPictures = 100000;
    double picturePercentile(double p) const;  // of pictureTimes, 0 when there is none
};

// The real clock, which a pause stops: the first frame after it counts no time.
class PageClock final : public Clock {
public:
    double frameDelta() override;
    void restart() override { started_ = false; }

private:
    bool started_ = false;
    double last_ = 0;
};

class WebWindow {
public:
    // Draws with SDL's OpenGL ES 2 renderer on the page's WebGL when `webGl` and the browser
    // has it (the blending leaves the CPU), else in software like the desktop window (the
    // same picture).
    static std::unique_ptr<WebWindow> open(const std::string& content, bool webGl,
                                           std::string& error);
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    std::unique_ptr<SystemServices> takeSystemServices();
    std::unique_ptr<Clock> takeClock();  // the game's clock, which setPaused stops
    bool drawsWithWebGl() const;
    void setPaused(bool paused);

    // Hands the frames to the browser and returns; the engine must outlive the page.
    // `afterFrame` runs after the game's part of every frame that ran, before its drawing.
    void start(Engine& engine, std::function<void()> afterFrame = {});
    void frame();  // one frame (the browser's callback)
    const FrameStats& stats() const;
    void resetStats();

private:
    struct Impl;
    explicit WebWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace zorano::web
