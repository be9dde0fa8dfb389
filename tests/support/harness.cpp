#include "tests/support/harness.h"

#include <cstdlib>
#include <fstream>

#include "app/components.h"
#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sqlite_preferences.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::testing {

TempFolder::TempFolder() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a mutable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorano-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot make a temp folder");
    path_ = made;
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

const ComponentRegistry& allComponents() {
    return gameRegistry();
}

Game::Game(DeviceInfo device, const ComponentRegistry& registry)
    : registry_(registry), device_(std::move(device)) {
    start();
}

Game::Game(DeviceInfo device, HttpFactory makeHttp, const ComponentRegistry& registry)
    : registry_(registry), makeHttp_(std::move(makeHttp)), device_(std::move(device)) {
    start();
}

Game::~Game() {
    // The sink captures `this` and must not outlive it. A sink that the test installed itself is
    // left in place.
    if (ownsLogSink_) devlog::setSink({});
}

void Game::start() {
    Platform p;
    auto clock = std::make_unique<VirtualClock>(1.0 / 60.0);
    // Ownership moves into the Platform below, so this plain pointer is valid just as long as the
    // current engine.
    clock_ = clock.get();
    p.clock = std::move(clock);
    p.prefs = std::make_unique<SqlitePreferences>(preferencesFile(data_.path()));
    p.flags = std::make_unique<FileFlagStore>(flagFile(data_.path()));
    // Each engine takes over its own transport, hence a factory and not a single object.
    if (makeHttp_) p.http = makeHttp_();
    EngineOptions o;
    o.scenesDir = scenesDir();
    o.dataFolder = data_.path();
    o.device = device_;
    engine_ = std::make_unique<Engine>(registry_, std::move(p), o);
    // Developer log lines go into the trace, as in a headless run, unless the test listens
    // to the log itself.
    if (ownsLogSink_ || !devlog::hasSink()) {
        // After a restart this flag is still set, so the sink removed there is installed again for
        // the new engine.
        ownsLogSink_ = true;
        devlog::setSink([this](LogLevel level, std::string_view line) {
            if (engine_) engine_->trace().add(engine_->time(), "log", logLevelName(level), line);
        });
    }
}

std::filesystem::path Game::scenesDir() const {
    return std::filesystem::path(ZORANO_SOURCE_DIR) / "scenes";
}

RecordingSystem& Game::system() {
    return dynamic_cast<RecordingSystem&>(engine_->system());
}
RecordingAnalytics& Game::analytics() {
    return dynamic_cast<RecordingAnalytics&>(engine_->analytics());
}
RecordingAds& Game::ads() {
    return dynamic_cast<RecordingAds&>(engine_->ads());
}

void Game::load(const std::string& json, const std::string& name) {
    // FAIL() returns from this helper only; the calling test goes on after a failed load.
    if (!engine_->loadFromText(name, json, name + ".json"))
        FAIL() << "scene did not load: " << engine_->lastLoadError();
}

void Game::loadScene(const std::string& name) {
    if (!engine_->loadNow(name)) FAIL() << "scene did not load: " << engine_->lastLoadError();
}

void Game::restart(const std::string& first) {
    // Tests change the device through the engine, so its state is copied back before the engine
    // goes: a uniqueId set to "second" is what the next run sees.
    device_ = engine_->device();
    engine_->prefs().save();
    if (ownsLogSink_) devlog::setSink({});
    // The old engine ends before start() opens the same store files again.
    engine_.reset();
    start();
    loadScene(first);
}

void Game::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

namespace {
Vec2 toScreen(Engine& e, Vec2 world) {
    Vec3 s = e.camera().worldToScreen({world.x, world.y, 0});
    return {s.x, s.y};
}
}  // namespace

void Game::down(Vec2 w) {
    engine_->input().queuePointer(PointerAction::down, toScreen(*engine_, w));
}
void Game::move(Vec2 w) {
    engine_->input().queuePointer(PointerAction::move, toScreen(*engine_, w));
}
void Game::up() {
    engine_->input().queuePointer(PointerAction::up, engine_->input().pointerScreen());
}
void Game::up(Vec2 w) {
    engine_->input().queuePointer(PointerAction::up, toScreen(*engine_, w));
}

void Game::tap(Vec2 w) {
    down(w);
    frames(1);
    up();
    frames(1);
}

void Game::drag(Vec2 from, Vec2 to, double seconds) {
    down(from);
    frames(1);
    // The default 0.25 s gives 15 moves, 17 frames with press and release. At least one move is
    // made, so a drag of zero seconds still reaches `to`.
    int steps = std::max(1, static_cast<int>(seconds * 60));
    for (int i = 1; i <= steps; ++i) {
        float f = static_cast<float>(i) / steps;
        move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        frames(1);
    }
    up();
    frames(1);
}

void Game::back() {
    engine_->input().queueBackKey();
}

void Game::click(const std::string& path) {
    auto* b = object(path).get<Button>();
    if (!b) {
        ADD_FAILURE() << "no button at " << path;
        return;
    }
    b->click();
}

bool Game::gateOpen() {
    GameObject* window = engine_->findPath("parents gate/window");
    return window && window->activeInHierarchy();
}

std::string Game::gateAnswer() {
    if (!gateOpen()) {
        ADD_FAILURE() << "no parents' gate is open\n" << traceText();
        return {};
    }
    const std::string asked = get<Text>("parents gate/window/board/question").text();
    for (int n = 1; n <= 999; ++n)
        if (shell::persianNumberWords(n) == asked) return std::to_string(n);
    ADD_FAILURE() << "the gate asks no number: " << asked;
    return {};
}

void Game::typeOnGate(const std::string& digits) {
    for (char d : digits) click(std::string("parents gate/window/board/keys/key ") + d);
}

void Game::passParentsGate() {
    typeOnGate(gateAnswer());
}

void Game::agreeToNotice(bool showName) {
    if (!shown("parents gate/notice")) {
        ADD_FAILURE() << "the notice is not shown\n" << traceText();
        return;
    }
    if (shown("parents gate/notice/board/show name/on") != showName)
        click("parents gate/notice/board/show name");
    click("parents gate/notice/board/agree");
}

void Game::parentAgreed(bool showName) {
    shell::consent::record(*engine_, showName);
}

void Game::type(const std::string& path, const std::string& text) {
    auto* f = object(path).get<InputField>();
    if (!f) {
        ADD_FAILURE() << "no input field at " << path;
        return;
    }
    f->setText(text);
}

GameObject& Game::object(const std::string& path) {
    GameObject* o = engine_->findPath(path);
    if (!o) {
        ADD_FAILURE() << "no object at " << path;
        // A reference cannot stand for a missing object, so the test is left by an exception once
        // the failure is recorded.
        throw std::runtime_error("missing object " + path);
    }
    return *o;
}

std::string Game::traceText() const {
    std::string all;
    for (auto& l : engine_->trace().lines()) all += l + "\n";
    return all;
}

}  // namespace zorano::testing
