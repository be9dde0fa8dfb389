#pragma once
// Menu transitions: the leaving animation with its sound, 1.4 s, then the next scene. The
// help-once loader shows its help scene the first time on this install; the menu transition
// also asks for a full-screen ad, except on the way to the home menu.
#include <string>

#include "platform/component.h"

namespace zorano {
class Animator;
}

namespace zorano::shell {

class SceneTransition : public Component {
public:
    Animator* transitionAnim = nullptr;  // its trigger "end" starts the leaving animation
    GameObject* bargbaste = nullptr;     // carries the closing sound

protected:
    template <class T>
    static void describeTransition(Describe<T>& d) {
        d.setting("transitionAnim", &SceneTransition::transitionAnim);
        d.setting("bargbaste", &SceneTransition::bargbaste);
    }
    void leaveFor(const std::string& scene);

private:
    Task leave(std::string scene);
};

// nextSeen(): to `HelpScene` the first time ("helpquiz" then reads 1), to `NextScene` after.
class GoLayoutWithHelp : public SceneTransition {
public:
    static void describe(Describe<GoLayoutWithHelp>& d);
    void nextSeen();

    std::string HelpScene;
    std::string NextScene;
};

// GoAnimMain(): to `sceneName`, asking for an interstitial or a rewarded video at random.
class GoAnimLayoutMain : public SceneTransition {
public:
    static void describe(Describe<GoAnimLayoutMain>& d);
    void GoAnimMain();

    std::string sceneName;
};

}  // namespace zorano::shell
