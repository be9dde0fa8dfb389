#include "shell/progress_loaders.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/scene_ref.h"

namespace zorano::shell {

namespace {
// "Please wait a few moments ...", in logical order, shaped for display when shown.
constexpr const char* kPleaseWait = "لطفاً چند لحظه منتظر بمانید ...";

// Rises from 0 to 1 over a second, falls back over the next, and so on.
float triangleWave(double t) {
    double phase = std::fmod(t, 2.0);
    return static_cast<float>(phase <= 1.0 ? phase : 2.0 - phase);
}
}  // namespace

float loadBarValue(float progress) {
    return clamp01(progress / 0.9f);
}

void LevelLoader::describe(Describe<LevelLoader>& d) {
    d.setting("loadingScreen", &LevelLoader::loadingScreen);
    d.setting("slider", &LevelLoader::slider);
    d.op("LoadLevel", &LevelLoader::LoadLevel);
    d.op("LoadLevelFromGame", &LevelLoader::LoadLevelFromGame);
    d.op("ContinueFromGame", &LevelLoader::ContinueFromGame);
}

void LevelLoader::ContinueFromGame(std::string first) {
    const std::string last = engine().prefs().getString(kLastLessonKey);
    const bool known = isLessonSceneName(last) && engine().hasScene(last);
    if (!last.empty() && !known)
        devlog::warning("continue: the stored last lesson \"" + last +
                        "\" is no lesson scene; going to " + first);
    LoadLevelFromGame(known ? last : first);
}

bool isLessonSceneName(const std::string& name) {
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to || name[from] == '0') return false;
        for (std::size_t i = from; i < to; ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return to - from <= 4;
    };
    if (name.size() < 2 || name[0] != 'L') return false;
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) return digits(1, name.size());
    return digits(1, dash) && digits(dash + 1, name.size());
}

void LessonBookmark::start() {
    const std::string& scene = engine().activeSceneName();
    if (!isLessonSceneName(scene)) return;
    engine().prefs().setString(kLastLessonKey, scene);
    engine().prefs().save();  // «ادامه» finds it after a crash too, not only after the next save
}

void LevelLoader::LoadLevel(std::string scene) {
    auto load = engine().loadSceneAsync(scene);
    show(loadingScreen);
    startSequence(followLoad(load));
}

void LevelLoader::LoadLevelFromGame(std::string scene) {
    auto load = engine().loadSceneAsync(scene);
    engine().prefs().setInt("he is in game", 1);
    show(loadingScreen);
    startSequence(followLoad(load));
}

Task LevelLoader::followLoad(std::shared_ptr<const LoadOperation> load) {
    while (!load->done) {
        if (slider) slider->setValue(loadBarValue(load->progress));
        co_await nextFrame();
    }
    // A scene that cannot be loaded leaves the child here: take the loading screen away again.
    if (load->failed) hide(loadingScreen);
}

void SceneLoader::describe(Describe<SceneLoader>& d) {
    d.setting("scene", &SceneLoader::scene);
    d.setting("loadingText", &SceneLoader::loadingText);
}

void SceneLoader::update() {
    if (engine().input().spaceReleased() && !loadRunning_) {
        loadRunning_ = true;
        if (loadingText) loadingText->setText(displayOrder(kPleaseWait));
        startSequence(loadAfterWait());
    }
    if (loadRunning_ && loadingText) {
        Color c = loadingText->color();
        c.a = triangleWave(engine().time());
        loadingText->setColor(c);
    }
}

Task SceneLoader::loadAfterWait() {
    co_await seconds(3);
    auto load = engine().loadSceneAsync(scene);
    co_await sceneLoaded(load);
    if (load->failed) loadRunning_ = false;  // no such scene: the key may try again
}

}  // namespace zorano::shell
