/*
 * Moves the app to its next scene on a named timer, in the background, after a sequence's wait or
 * at once. The describe functions register the names by which scenes reach the settings and
 * operations.
 */
#include "shell/timed_loaders.h"

#include "platform/engine.h"

namespace zorano::shell {

void splash::describe(Describe<splash>& d) {
    d.setting("nextscene", &splash::nextscene);
    d.op("splashing", &splash::splashing);
}

void splash::start() {
    invoke("splashing", 3);
}

void splash::splashing() {
    engine().loadScene(nextscene);
}

void gotoint::start() {
    engine().loadSceneAsync("intro");
}

void DelayedLoader::go2LevelAsync(std::string scene) {
    startSequence(loadAfterWait(scene));
}

// Takes the name by value: the coroutine keeps its own copy through the wait.
Task DelayedLoader::loadAfterWait(std::string scene) {
    co_await seconds(1.5);
    engine().loadScene(scene);
}

void golayout::describe(Describe<golayout>& d) {
    d.setting("loadToColor", &golayout::loadToColor);
    d.op("go2LevelAsync", &golayout::go2LevelAsync);
}

void golayout::go2LevelAsync(std::string scene) {
    engine().loadScene(scene);
}

}  // namespace zorano::shell
