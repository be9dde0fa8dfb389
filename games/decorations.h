#pragma once
// Small decorations of the lesson and menu scenes: the screen orientation, leaves and other rigs
// that start an animation with its sound, and two placeholders that scenes carry without effect.
#include "platform/component.h"
#include "platform/rig.h"

namespace zorano::games {

// Fixes the screen to landscape, turned counter-clockwise from portrait.
class ori : public Component {
public:
    static void describe(Describe<ori>& d);
    void start() override;
};

// A decorative rig that starts "play1" with the sound on its object as the scene starts.
class barg : public Component {
public:
    static void describe(Describe<barg>& d);
    void start() override;

    Rig* bargg = nullptr;

protected:
    void startAnimation();
};

// The same, one frame later: the animation starts in the step `barggg`, not within the start.
class barg22 : public barg {
public:
    static void describe(Describe<barg22>& d);
    void start() override;
    void barggg();
};

// Carried by some scenes; does nothing.
class brggg : public Component {
public:
    static void describe(Describe<brggg>& d);

    GameObject* brg = nullptr;
    Rig* bargg = nullptr;
};

// Carried by some scenes; does nothing.
class waaal : public Component {
public:
    static void describe(Describe<waaal>& /*d*/) {}
};

}  // namespace zorano::games
