#pragma once
// Pointer and key input. The backend (window or run script) queues raw events; the engine hands
// them out in the pointer phase of the next frame. Keys are "pressed in this frame" facts.
#include <functional>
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
    bool backKeyPressed() const { return back_ && !(catcher_ && catcher_(false)); }
    // The back key does one thing a press: the handler that acts on it takes it, and the
    // handlers after it in the frame find it not pressed. True when it was there to take.
    // A catcher that reports itself open (a window over everything, such as the parents'
    // gate) takes the key first, whoever asks for it.
    bool takeBackKey() {
        if (!std::exchange(back_, false)) return false;
        return !(catcher_ && catcher_(true));
    }
    // `catcher(take)` says whether it is open, and when `take` acts on the key. Null: none.
    void setBackKeyCatcher(std::function<bool(bool take)> catcher) {
        catcher_ = std::move(catcher);
    }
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
    std::function<bool(bool)> catcher_;
    Vec2 pointer_{};
    std::vector<Vec2> path_;
};

}  // namespace zorano
