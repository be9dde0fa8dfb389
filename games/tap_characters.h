#pragma once
// Tap characters: a rig that plays an animation and its voice when the child taps it, and
// turns back after `timerr` seconds (the step `retouch`). Each tap schedules its own retouch.
//
//   touchboyjomle  "play" and the voice, the background music down to 0.3; back: "idle", music 1
//   touchmain      "play" and the voice, untappable meanwhile;            back: "idle", tappable
//   winapple       "idle" and the voice;                                  back: "win"
#include "platform/component.h"
#include "platform/rig.h"
#include "platform/scene_refs.h"

namespace zorano::games {

class touchboyjomle : public Component {
public:
    static void describe(Describe<touchboyjomle>& d);

    Rig* touch = nullptr;             // with its voice (an audio source) on its object
    GameObject* musicback = nullptr;  // carries the background music
    float timerr = 0;

    void onPointerUp() override;
    void retouch();

private:
    MissingRefs refs_;
};

class touchmain : public Component {
public:
    static void describe(Describe<touchmain>& d);

    Rig* touch = nullptr;  // with its voice and a box collider on its object
    float timerr = 0;

    void onPointerUp() override;
    void retouch();

private:
    MissingRefs refs_;
};

class winapple : public Component {
public:
    static void describe(Describe<winapple>& d);

    Rig* touch = nullptr;  // with its voice on its object
    float timerr = 0;

    void onPointerUp() override;
    void retouch();

private:
    MissingRefs refs_;
};

}  // namespace zorano::games
