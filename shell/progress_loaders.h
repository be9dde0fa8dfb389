#pragma once
// Loaders that load in the background and show it: the level loader's progress bar, and the
// key-triggered loader with its pulsing "please wait" text.
#include <memory>
#include <string>

#include "platform/component.h"

namespace zorano {
class Slider;
class Text;
struct LoadOperation;
}  // namespace zorano

namespace zorano::shell {

// The bar of a background load: the platform reports at most 0.9 until it activates the scene,
// so the bar is full at 0.9.
float loadBarValue(float progress);

// LoadLevel(scene): shows `loadingScreen` and follows the background load on `slider` until the
// new scene replaces this one. LoadLevelFromGame(scene) also writes "he is in game" = 1, so the
// next start of the app skips its intro video once.
// ContinueFromGame(first) is LoadLevelFromGame of the lesson the child played last (the key
// "lastLesson" that LessonBookmark writes), or of `first` before any lesson was played.
class LevelLoader : public Component {
public:
    static void describe(Describe<LevelLoader>& d);
    void LoadLevel(std::string scene);
    void LoadLevelFromGame(std::string scene);
    void ContinueFromGame(std::string first);

    GameObject* loadingScreen = nullptr;
    Slider* slider = nullptr;

private:
    Task followLoad(std::shared_ptr<const LoadOperation> load);
};

// The preference key of the lesson scene the child played last ("L5", "L5-3"), so that the
// letter menu's continue button goes on from there. A text; absent before the first lesson.
inline constexpr const char* kLastLessonKey = "lastLesson";

// Sits in each lesson scene: writes the scene's name under "lastLesson" when it starts.
class LessonBookmark : public Component {
public:
    static void describe(Describe<LessonBookmark>& /*d*/) {}
    void start() override;
};

// A lesson scene's name, as the lesson scenes are named: "L" and the lesson's number, and "-"
// and the word's after the first ("L1", "L12-3"). Nothing else is taken from the store.
bool isLessonSceneName(const std::string& name);

// A keyboard's space key: shows the waiting text, pulses its alpha, waits 3 s and loads `scene`
// in the background. One load at a time.
class SceneLoader : public Component {
public:
    static void describe(Describe<SceneLoader>& d);
    void update() override;

    std::string scene;
    Text* loadingText = nullptr;

private:
    Task loadAfterWait();
    bool loadRunning_ = false;
};

}  // namespace zorano::shell
