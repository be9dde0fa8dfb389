#include "shell/back_key.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

namespace {
constexpr double kDoublePressSeconds = 3;
constexpr double kHintSecondsForMain = 3;
// "To exit, please tap twice", in logical order: the label shapes it.
constexpr const char* kExitHint = "برای خروج  لظفا دوبار لمس کنید";

bool backPressed(Component& c) {
    return c.engine().input().backKeyPressed();
}

bool takeBack(Component& c) {
    return c.engine().input().takeBackKey();
}
}  // namespace

void BackAndroid::describe(Describe<BackAndroid>& d) {
    d.setting("ParentLeveleName", &BackAndroid::ParentLeveleName);
}

void BackAndroid::update() {
    if (!takeBack(*this)) return;
    if (ParentLeveleName == "Quit")
        engine().quit();
    else
        engine().loadScene(ParentLeveleName);
}

void bk::describe(Describe<bk>& d) {
    d.setting("sceneName", &bk::sceneName);
}

void bk::update() {
    if (takeBack(*this)) engine().loadScene(sceneName);
}

void bk2::update() {
    if (takeBack(*this)) engine().loadScene("main2");
}

void backformain::describe(Describe<backformain>& d) {
    d.setting("quitobject", &backformain::quitobject);
    d.setting("msge", &backformain::msge);
    d.setting("popups", &backformain::popups);
}

GameObject* backformain::openPopup() const {
    if (popups.empty()) return nullptr;
    const auto all = engine().objects();  // the last shown in scene order is drawn on top
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->activeInHierarchy() &&
            std::find(popups.begin(), popups.end(), *it) != popups.end())
            return *it;
    return nullptr;
}

void backformain::update() {
    if (!takeBack(*this)) return;
    if (GameObject* popup = openPopup()) {  // a pop-up closes first, like its close button
        hide(popup);
        return;
    }
    if (iQuit) {
        engine().quit();
        return;
    }
    show(quitobject);
    iQuit = true;
    startSequence(hintTimer());
}

Task backformain::hintTimer() {
    co_await seconds(kHintSecondsForMain);
    hide(quitobject);
    iQuit = false;
}

void ClickAgainForExit::describe(Describe<ClickAgainForExit>& d) {
    d.setting("quitobject", &ClickAgainForExit::quitobject);
    d.op("Quit", &ClickAgainForExit::Quit);
}

void ClickAgainForExit::update() {
    if (timing_ || !takeBack(*this)) return;
    show(quitobject);
    startSequence(doublePressTimer());
}

Task ClickAgainForExit::doublePressTimer() {
    timing_ = true;
    co_await nextFrame();  // the press that started the timer does not count again
    elapsed_ = 0;
    for (;;) {
        elapsed_ += engine().deltaTime();
        if (backPressed(*this)) {
            devlog::info("Back Button pressed for the second time. EXITING.....");
            engine().quit();
            co_return;
        }
        if (elapsed_ + 1e-6 >= kDoublePressSeconds) break;
        co_await nextFrame();
    }
    devlog::info("Timer finished...Back Button was NOT pressed for the second time within: '" +
                 formatFloat(kDoublePressSeconds) + "' seconds");
    hide(quitobject);
    timing_ = false;
}

void ClickAgainForExit::Quit() {
    engine().quit();
}

void ShowTextForAFewSeconds::update() {
    if (backPressed(*this)) shownUntil_ = engine().time() + kHintSeconds;
    showText = engine().time() < shownUntil_;
    if (showText) engine().label({0, 0, 100, 100}, kExitHint);
}

void ApplicationManager::describe(Describe<ApplicationManager>& d) {
    d.op("Quit", &ApplicationManager::Quit);
}

void ApplicationManager::Quit() {
    engine().quit();
}

}  // namespace zorano::shell
