#include "shell/back_key.h"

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
}  // namespace

void BackAndroid::describe(Describe<BackAndroid>& d) {
    d.setting("ParentLeveleName", &BackAndroid::ParentLeveleName);
}

void BackAndroid::update() {
    if (!backPressed(*this)) return;
    if (ParentLeveleName == "Quit")
        engine().quit();
    else
        engine().loadScene(ParentLeveleName);
}

void bk::describe(Describe<bk>& d) {
    d.setting("sceneName", &bk::sceneName);
}

void bk::update() {
    if (backPressed(*this)) engine().loadScene(sceneName);
}

void bk2::update() {
    if (backPressed(*this)) engine().loadScene("main2");
}

void backformain::describe(Describe<backformain>& d) {
    d.setting("quitobject", &backformain::quitobject);
    d.setting("msge", &backformain::msge);
}

void backformain::update() {
    if (!backPressed(*this)) return;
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
    if (timing_ || !backPressed(*this)) return;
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
