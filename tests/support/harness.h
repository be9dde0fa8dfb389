#pragma once
// A game on the real engine for tests: a fresh data folder with real store files, the virtual
// clock, scenes from inline JSON or from scenes/, and helpers to act like a child would.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/recording_services.h"

namespace zorano::testing {

// A folder under the system's temp folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The registry of every game component (and the engine's facilities).
const ComponentRegistry& allComponents();

class Game {
public:
    explicit Game(DeviceInfo device = {}, const ComponentRegistry& registry = allComponents());
    // A game whose web requests go through `http` (for example a CurlTransport that trusts a
    // test server's certificate). restart() gives the next run a transport from `makeHttp`.
    using HttpFactory = std::function<std::unique_ptr<HttpTransport>()>;
    Game(DeviceInfo device, HttpFactory makeHttp,
         const ComponentRegistry& registry = allComponents());
    ~Game();

    Engine& engine() { return *engine_; }
    Trace& trace() { return engine_->trace(); }
    DeviceInfo& device() { return engine_->device(); }
    Preferences& prefs() { return engine_->prefs(); }
    RecordingSystem& system();
    RecordingAnalytics& analytics();
    RecordingAds& ads();
    const std::filesystem::path& dataDir() const { return data_.path(); }
    std::filesystem::path scenesDir() const;  // the project's scenes/

    // Loading. Failures are reported as test failures with the loader's message.
    void load(const std::string& json, const std::string& name = "test");
    void loadScene(const std::string& name);  // a file of scenes/
    // Ends this run of the app (saving as the platform does on exit) and starts another on the
    // same data folder, at the scene `first`.
    void restart(const std::string& first);

    // Time.
    void advance(double seconds) { engine_->runFor(seconds); }
    void advanceTo(double time) { engine_->runUntil(time); }
    void frames(int n);
    double now() const { return engine_->frameTime(); }
    VirtualClock& clock() { return *clock_; }  // frames last 1/60 s unless a test changes it

    // Acting, at world points.
    void down(Vec2 world);
    void move(Vec2 world);
    void up();
    void up(Vec2 world);
    void tap(Vec2 world);                                  // down, next frame up
    void drag(Vec2 from, Vec2 to, double seconds = 0.25);  // down, moves each frame, up
    void back();
    void click(const std::string& path);
    void type(const std::string& path, const std::string& text);
    // The parents' gate, passed as a parent passes it: the number it asks for, read from its
    // words and typed on its keypad. A failure when no gate stands open.
    void passParentsGate();
    std::string gateAnswer();  // the digits of the number the open gate asks for
    void typeOnGate(const std::string& digits);
    bool gateOpen();
    // The consent notice, agreed to by its button (with the name shown on the board or not).
    void agreeToNotice(bool showName = true);
    // A parent agreed to the notice in an earlier run (the stored agreement).
    void parentAgreed(bool showName = true);

    // Looking.
    GameObject& object(const std::string& path);  // fails the test when missing
    template <class T>
    T& get(const std::string& path) {
        T* c = object(path).get<T>();
        if (!c) {
            ADD_FAILURE() << "no such component on " << path;
            throw std::runtime_error("missing component on " + path);
        }
        return *c;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    std::vector<std::string> traced(const std::string& fragment) const {
        return engine_->trace().matching(fragment);
    }
    std::string traceText() const;  // every line, for failure messages

private:
    void start();
    const ComponentRegistry& registry_;
    HttpFactory makeHttp_;
    DeviceInfo device_;
    TempFolder data_;
    std::unique_ptr<Engine> engine_;
    VirtualClock* clock_ = nullptr;
    bool ownsLogSink_ = false;
};

}  // namespace zorano::testing
