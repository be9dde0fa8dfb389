#pragma once
// Openers that load a scene at once: the level button, the touchable level tile and the
// button that starts the scene again.
#include <string>

#include "platform/component.h"

namespace zorano::shell {

// go(scene): saves the preference store, then loads the scene. "L1" to "L9" are the nine level
// scenes; any other name is loaded the same way.
class goToLevel : public Component {
public:
    static void describe(Describe<goToLevel>& d);
    void go(std::string scene);
};

// A level tile: pressed it shrinks to 0.9; released it comes back, sets normal speed and loads
// `levelName`.
class OpenLevel : public Component {
public:
    static void describe(Describe<OpenLevel>& d);
    void onPointerDown() override;
    void onPointerUp() override;

    std::string levelName;
};

// reset(): loads the active scene again by its name, which restarts all its components.
class resetscene : public Component {
public:
    static void describe(Describe<resetscene>& d);
    void reset();
};

}  // namespace zorano::shell
