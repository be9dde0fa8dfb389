#pragma once
// Loaders that move on by themselves or after a short wait: the splash screen, the intro
// loader, and the buttons that load a scene 1.5 s after a press or at once.
#include <string>

#include "platform/component.h"

namespace zorano::shell {

// Loads `nextscene` 3 s after it starts.
class splash : public Component {
public:
    static void describe(Describe<splash>& d);
    void start() override;
    void splashing();

    std::string nextscene;
};

// Begins loading "intro" in the background as it starts; the scene switches when it is ready.
class gotoint : public Component {
public:
    static void describe(Describe<gotoint>& /*d*/) {}
    void start() override;
};

// go2LevelAsync(scene): waits 1.5 s, the current scene staying fully alive, then loads the
// scene. Each call is its own wait, so two presses load twice.
class DelayedLoader : public Component {
public:
    void go2LevelAsync(std::string scene);

    Color loadToColor = Color::white();  // the scenes set it; the loading does not use it

protected:
    template <class T>
    static void describeLoader(Describe<T>& d) {
        d.setting("loadToColor", &DelayedLoader::loadToColor);
        d.op("go2LevelAsync", &DelayedLoader::go2LevelAsync);
    }

private:
    Task loadAfterWait(std::string scene);
};

class loading : public DelayedLoader {
public:
    static void describe(Describe<loading>& d) { describeLoader(d); }
};

class loadscene : public DelayedLoader {
public:
    static void describe(Describe<loadscene>& d) { describeLoader(d); }
};

// go2LevelAsync(scene) loads the scene at once.
class golayout : public Component {
public:
    static void describe(Describe<golayout>& d);
    void go2LevelAsync(std::string scene);

    Color loadToColor = Color::white();  // not used by the loading
};

}  // namespace zorano::shell
