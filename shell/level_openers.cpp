#include "shell/level_openers.h"

#include <algorithm>
#include <array>

#include "platform/engine.h"
#include "platform/log.h"

namespace zorano::shell {

namespace {
constexpr std::array<const char*, 9> kLevels = {"L1", "L2", "L3", "L4", "L5",
                                                "L6", "L7", "L8", "L9"};

bool isLevel(const std::string& scene) {
    return std::find(kLevels.begin(), kLevels.end(), scene) != kLevels.end();
}
}  // namespace

void goToLevel::describe(Describe<goToLevel>& d) {
    d.op("go", &goToLevel::go);
}

void goToLevel::go(std::string scene) {
    engine().prefs().save();
    devlog::info((isLevel(scene) ? "opening the level " : "opening the scene ") + scene);
    engine().loadScene(scene);
}

void OpenLevel::describe(Describe<OpenLevel>& d) {
    d.setting("levelName", &OpenLevel::levelName);
}

void OpenLevel::onPointerDown() {
    object().transform().setLocalScale({0.9f, 0.9f, 1});
}

void OpenLevel::onPointerUp() {
    object().transform().setLocalScale({1, 1, 1});
    engine().setTimeScale(1);
    engine().loadScene(levelName);
}

void resetscene::describe(Describe<resetscene>& d) {
    d.op("reset", &resetscene::reset);
}

void resetscene::reset() {
    engine().reloadScene();
}

}  // namespace zorano::shell
