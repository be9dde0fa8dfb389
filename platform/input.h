#pragma once
// Pointer and key input. The backend (window or run script) queues raw events; the engine hands
// them out in the pointer phase of the next frame. Keys are "pressed in this frame" facts.
#include <utility>
#include <vector>

#include "platform/math.h"

namespace zorano {

enum class PointerAction { down, move, up };

struct PointerEvent {
    PointerAction action;
    Vec2 screen;  // pixels, origin at the lower left
};

class Input {
public:
    // Fed by the backend between frames.
    void queuePointer(PointerAction action, Vec2 screen) { queue_.push_back({action, screen}); }
    void queueBackKey() { backQueued_ = true; }
    void queueSpaceReleased() { spaceQueued_ = true; }

    // Read by components during a frame.
    bool backKeyPressed() const { return back_; }  // the Android back key (Escape)
    // The back key does one thing a press: the handler that acts on it takes it, and the
    // handlers after it in the frame find it not pressed. True when it was there to take.
    bool takeBackKey() { return std::exchange(back_, false); }
    bool spaceReleased() const { return space_; }    // a keyboard's space key went up
    Vec2 pointerScreen() const { return pointer_; }  // where the pointer is (or was last)
    bool pointerHeld() const { return held_; }
    // Every position the pointer went through in this frame's events, in order (its down, its
    // moves, its up): what a finger drew between two frames.
    const std::vector<Vec2>& pointerPath() const { return path_; }

private:
    friend class Engine;
    std::vector<PointerEvent> queue_;
    bool backQueued_ = false, spaceQueued_ = false;
    bool back_ = false, space_ = false;
    bool held_ = false;
    Vec2 pointer_{};
    std::vector<Vec2> path_;
};

}  // namespace zorano
