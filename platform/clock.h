#pragma once
// Where frame time comes from: a virtual clock for tests and headless runs, the real clock for
// a window. The engine asks once per frame how much time has passed.
#include <chrono>

namespace zorano {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double frameDelta() = 0;  // seconds since the previous frame
    // The next frame counts from now: the time since the last one (the game stood still) is not
    // the game's.
    virtual void restart() {}
};

// Every frame lasts exactly `frameSeconds`: runs are repeatable to the frame.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
    double frameDelta() override { return frame_; }
    void setFrameSeconds(double s) { frame_ = s; }
    double frameSeconds() const { return frame_; }

private:
    double frame_;
};

class RealClock : public Clock {
public:
    double frameDelta() override {
        auto now = std::chrono::steady_clock::now();
        double d = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
        started_ = true;
        last_ = now;
        return d;
    }
    void restart() override { started_ = false; }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace zorano
