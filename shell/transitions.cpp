/*
 * Runs the leaving sequence that the menu buttons share, and chooses where each of them leads.
 * Both public operations end in leaveFor, which starts a sequence and returns, so what follows it
 * runs while the curtain still closes.
 */
#include "shell/transitions.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "shell/transition_ad.h"

namespace zorano::shell {

void SceneTransition::leaveFor(const std::string& scene) {
    startSequence(leave(scene));
}

// A missing animator or sound skips only its own step; the scene still loads 1.4 s on, however
// long the sound is.
Task SceneTransition::leave(std::string scene) {
    if (transitionAnim) transitionAnim->setTrigger("end");
    if (AudioSource* sound = bargbaste ? bargbaste->get<AudioSource>() : nullptr) sound->play();
    co_await seconds(1.4);
    engine().loadScene(scene);
}

void GoLayoutWithHelp::describe(Describe<GoLayoutWithHelp>& d) {
    d.setting("HelpScene", &GoLayoutWithHelp::HelpScene);
    d.setting("NextScene", &GoLayoutWithHelp::NextScene);
    describeTransition(d);
    d.op("nextSeen", &GoLayoutWithHelp::nextSeen);
}

void GoLayoutWithHelp::nextSeen() {
    Preferences& prefs = engine().prefs();
    if (prefs.getInt("helpquiz") != 0) {
        leaveFor(NextScene);
        return;
    }
    // Saved before leaving, so the help counts as shown even if the app closes during the
    // transition.
    prefs.setInt("helpquiz", 1);
    prefs.save();
    leaveFor(HelpScene);
}

void GoAnimLayoutMain::describe(Describe<GoAnimLayoutMain>& d) {
    d.setting("sceneName", &GoAnimLayoutMain::sceneName);
    describeTransition(d);
    d.op("GoAnimMain", &GoAnimLayoutMain::GoAnimMain);
}

void GoAnimLayoutMain::GoAnimMain() {
    leaveFor(sceneName);
    if (sceneName == "intro2") return;  // the home menu comes without an ad
    askForTransitionAd(engine(), engine().randomRange(0, 2) == 1);
}

}  // namespace zorano::shell
