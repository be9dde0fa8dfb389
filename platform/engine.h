#pragma once
// The engine: scenes, objects, the frame loop and every facility the components reach.
//
// One frame runs these phases, always in this order:
//   1. time      - the clock gives the frame's duration; game time advances by it times the
//                  time scale (at most 1/3 s per frame, so a long stall cannot spiral); then
//                  the backend's input pump queues what the child did (window events, or the
//                  actions of a run script that are due by this frame's time)
//   2. polling   - web transfers and background scene loads advance; a finished background load
//                  switches the scene here
//   3. start     - components that are shown and enabled and have not started yet start
//   4. fixed     - fixed steps of 0.02 s of game time while enough time has accumulated (at
//                  most 17 per frame): every fixed-step update, then the trigger overlaps
//   5. pointer   - queued pointer events: down, moves, up; then a drag for a held pointer
//                  that did not go down in this frame; then focus changes. A press goes to the
//                  topmost UI element drawn under it that takes or stops taps (a button is
//                  clicked when the pointer comes up on it again), and only where there is
//                  none to the topmost collider under it
//   6. update    - every per-frame update (facilities like audio and rigs advance here too)
//   7. steps     - timed steps that are due, then sequences whose wait is over
//   8. end       - sequences waiting for the end of the frame; destroyed objects are freed; a
//                  scene load asked for during the frame happens; key presses are forgotten
//
// References held in scene settings (objects, components, event bindings) are set to null when
// what they refer to is freed: by a scene load (for components kept across loads) or by
// destroy(). A component that outlives a scene object it was given therefore finds nothing,
// never freed memory. References a component keeps in its own internal fields are its own care.
//
// Looking objects up by name or tag searches the active scene and then the objects kept across
// loads, inactive objects included, and returns the first match in scene order (depth first,
// parents before children, in file order).
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/component.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/services.h"
#include "platform/task.h"
#include "platform/trace.h"
#include "platform/ui.h"

namespace zorano {

class Camera;
class ClipLengths;
class Collider2D;
class SceneLoader;

// A scene load in the background. Progress stops at 0.9 until the scene is activated: a load
// that has finished reports 0.9 for one frame, so whoever shows the progress sees it, and the
// scene is activated in the frame after.
struct LoadOperation {
    std::string scene;
    float progress = 0;
    bool done = false;
    bool failed = false;
    double elapsed = 0;
    bool ready = false;  // loaded and reported at 0.9: activated at the next poll
};

// Everything the engine reaches outside itself. Missing seams get a recording stand-in.
struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<FlagStore> flags;
    std::unique_ptr<HttpTransport> http;  // null: every request fails as a network error
    std::unique_ptr<SystemServices> system;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<AdNetwork> ads;
};

struct EngineOptions {
    std::filesystem::path scenesDir = "scenes";
    std::filesystem::path dataFolder;  // where saved files go; empty: nothing can be saved
    DeviceInfo device;
    double backgroundLoadSeconds = 0.3;  // how long a background load takes, headless
    std::uint32_t randomSeed = 1;
    // The measured length of each clip of the content (platform/audio.h): a source plays its
    // clip for its measured length, whatever length its scene gives. Null: the scenes' lengths.
    std::shared_ptr<const ClipLengths> clipLengths;
};

class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaxFrameDelta = 1.0 / 3.0;
    static constexpr int kMaxFixedStepsPerFrame = 17;

    Engine(const ComponentRegistry& registry, Platform platform, EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The frame loop.
    void frame();                    // one frame with the clock's duration
    void restartClock();             // the next frame counts from now (after a pause)
    void runFor(double seconds);     // frames until `seconds` more of game time have passed
    void runUntil(double gameTime);  // frames until game time reaches `gameTime`
    bool quitRequested() const { return quit_; }
    void quit();  // close the app (traced)

    // Time.
    double time() const;  // game time; during fixed steps, the time of the fixed step
    double frameTime() const { return time_; }
    float deltaTime() const { return static_cast<float>(inFixed_ ? kFixedStep : delta_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    std::uint64_t frameCount() const { return frameCount_; }
    int fixedStepsInLastFrame() const { return fixedStepsLastFrame_; }
    std::uint64_t fixedStepCount() const { return fixedSteps_; }
    // When the game next has something timed to do, in game time: the earliest timed step or
    // sequence wake-up; the current time when a sequence waits for a frame or polls a condition
    // or a scene load is under way; infinity when nothing waits. A backend that draws only on
    // change may sleep until then (or until input) without missing anything timed.
    double nextTimedStep() const;

    // Scenes.
    bool loadScene(const std::string& name);       // at the end of this frame; false: no such file
    bool hasScene(const std::string& name) const;  // a scene file of that name exists
    std::shared_ptr<const LoadOperation> loadSceneAsync(const std::string& name);
    void reloadScene() { loadScene(activeScene_); }
    const std::string& activeSceneName() const { return activeScene_; }
    bool loadNow(const std::string& name);  // switch at once (start-up and tests)
    // Loads a scene from JSON text without a file; `label` names it in errors.
    bool loadFromText(const std::string& name, const std::string& json, const std::string& label);
    const std::string& lastLoadError() const { return lastLoadError_; }
    void keepAcrossLoads(GameObject& object);  // the object's root survives every later load
    // Builds the objects of the scene file `name` beside the active scene's, kept across loads
    // (a piece of screen that many scenes share); its references stay inside it. Null when the
    // file cannot be loaded (logged, with the loader's message).
    GameObject* addKeptSection(const std::string& name);
    void destroy(GameObject& object);  // hidden now, freed at the end of the frame

    // Objects.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* findPath(std::string_view path) const;  // "Canvas/Panel/Button"
    std::vector<GameObject*> objects() const;           // scene order, kept objects last
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    template <class T>
    T& addComponent(GameObject& object);

    // Single instances kept by type: MainAppController, AdServiceConfig and the like.
    template <class T>
    T* sharedInstance() const;
    template <class T>
    void setSharedInstance(T* instance);
    // The component is also the shared instance of an interface `As` it implements.
    template <class As, class T>
    void setSharedInstanceAs(T* instance);

    // Facilities.
    Input& input() { return input_; }
    Camera& camera();
    DeviceInfo& device() { return options_.device; }
    Preferences& prefs() { return *prefs_; }
    FlagStore& flags() { return *platform_.flags; }
    HttpTransport* http() { return platform_.http.get(); }
    SystemServices& system() { return *platform_.system; }
    Analytics& analytics() { return *platform_.analytics; }
    AdNetwork& ads() { return *platform_.ads; }
    Trace& trace() { return trace_; }
    const std::filesystem::path& dataFolder() const { return options_.dataFolder; }
    // Null when the content's clip lengths are not known (see EngineOptions::clipLengths).
    const ClipLengths* clipLengths() const { return options_.clipLengths.get(); }
    void useClipLengths(std::shared_ptr<const ClipLengths> lengths) {
        options_.clipLengths = std::move(lengths);
    }
    const ComponentRegistry& registry() const { return registry_; }
    float masterVolume() const { return masterVolume_; }
    // The one speech channel (platform/audio.h): the voice speaking and the voices waiting for
    // it, by component id.
    struct Speech {
        std::uint64_t speaking = 0;
        std::deque<std::uint64_t> waiting;
    };
    Speech& speech() { return speech_; }
    void setMasterVolume(float volume);                   // the whole app's output volume (traced)
    int randomRange(int minInclusive, int maxExclusive);  // seeded: runs are repeatable
    void label(Rect rect, const std::string& text);       // immediate-mode label for this frame
    struct Label {
        Rect rect;  // pixels from the screen's top left corner
        std::string text;
    };
    const std::vector<Label>& labels() const { return labels_; }  // the last frame's labels
    // The canvas's pointer rule (platform/ui.h): what a tap at `screen` (pixels, lower left
    // origin) goes to among the UI elements drawn there, topmost first; none when the tap
    // reaches the world's colliders. `hit` is set to the element that decided.
    UiTap uiTapAt(Vec2 screen, GameObject** hit = nullptr);
    // The pop-up that takes every tap now (platform/ui.h): the shown one drawn last; null when
    // none is shown.
    Popup* openPopup() const;
    // A click on a button as a tap on the middle of its box: a button that is hidden or covered
    // there by something drawn above it takes none (traced as ignored).
    bool tapButton(Button& button);
    void setPictureSize(PictureSize sizes) { pictureSize_ = std::move(sizes); }
    const PictureSize& pictureSize() const { return pictureSize_; }
    Vec2 canvasSize() const;      // 1080 units high, as wide as the screen's shape makes it
    void setFocus(bool focused);  // the app gains or loses focus (delivered in the pointer phase)
    void setInputPump(std::function<void()> pump) { pump_ = std::move(pump); }

    // Tracing helpers for facilities: the current time is added.
    void traceLine(std::string_view verb, const GameObject* object, std::string_view details);

    // Component bookkeeping (used by Component and the loader).
    Component* live(std::uint64_t id) const;
    Scheduler& scheduler() { return scheduler_; }
    SequenceRunner& sequences() { return sequences_; }
    void registerComponent(Component& c, GameObject& object, const TypeInfo& type);
    void awakeObject(GameObject& object);  // awakes the components of a newly shown subtree
    void noteActiveChanged(GameObject& object, bool active);

private:
    friend class SceneLoader;
    void phasePolling();
    void phaseStart();
    void phaseFixed();
    void phasePointer();
    void phaseUpdate();
    void phaseEnd();
    void switchScene(std::unique_ptr<SceneData> next, const std::string& name);
    std::unique_ptr<SceneData> buildScene(const std::string& name, const std::string* text,
                                          const std::string& label);
    void destroyNow(GameObject& object);
    void freeDestroyed();
    void forgetDying(SceneData& holders);  // clears their settings' references to dying objects
    template <class F>
    void forEachLive(F&& f);  // components of shown objects, enabled, in scene order
    GameObject* pointerTarget(Vec2 screen, const Popup* popup);
    void collectObjects(std::vector<GameObject*>& out) const;
    template <class P>
    GameObject* findFirst(P&& matches) const;

    const ComponentRegistry& registry_;
    Platform platform_;
    EngineOptions options_;
    std::unique_ptr<Preferences> prefs_;  // the store, traced
    Trace trace_;
    Input input_;
    Scheduler scheduler_;
    SequenceRunner sequences_{*this};

    std::unique_ptr<SceneData> scene_;
    std::unique_ptr<SceneData> kept_;
    std::string activeScene_;
    std::optional<std::string> pendingLoad_;
    std::vector<std::shared_ptr<LoadOperation>> asyncLoads_;
    std::string lastLoadError_;

    std::unordered_map<std::uint64_t, Component*> live_;
    std::uint64_t nextId_ = 1;
    std::unordered_map<std::type_index, std::uint64_t> shared_;
    std::vector<GameObject*> doomed_;

    double time_ = 0;
    double fixedTime_ = 0;
    double accumulator_ = 0;
    double delta_ = 0;
    bool inFixed_ = false;
    float timeScale_ = 1;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedSteps_ = 0;
    int fixedStepsLastFrame_ = 0;
    bool quit_ = false;
    float masterVolume_ = 1;
    Speech speech_;
    std::mt19937 random_;
    GameObject* pointerTarget_ = nullptr;
    std::uint64_t pointerTargetCollider_ = 0;
    std::uint64_t pressedButton_ = 0;  // a button a queued tap went down on
    PictureSize pictureSize_;
    std::optional<bool> focusQueued_;
    std::function<void()> pump_;
    std::unique_ptr<Camera> fallbackCamera_;
    std::vector<Label> labels_;
};

template <class T>
T& Engine::addComponent(GameObject& object) {
    auto* c = new T();
    object.components_.emplace_back(c);
    registerComponent(*c, object, registry_.of<T>());
    if (object.activeInHierarchy()) awakeObject(object);
    return *c;
}

template <class T>
T* Engine::sharedInstance() const {
    auto it = shared_.find(typeid(T));
    if (it == shared_.end()) return nullptr;
    auto* c = live(it->second);
    return c ? dynamic_cast<T*>(c) : nullptr;
}

template <class As, class T>
void Engine::setSharedInstanceAs(T* instance) {
    if (instance)
        shared_[typeid(As)] = instance->id();
    else
        shared_.erase(typeid(As));
}

template <class T>
void Engine::setSharedInstance(T* instance) {
    if (instance)
        shared_[typeid(T)] = instance->id();
    else
        shared_.erase(typeid(T));
}

}  // namespace zorano
