#include "platform/engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/layout.h"
#include "platform/log.h"
#include "platform/memory_stores.h"
#include "platform/motion.h"
#include "platform/physics.h"
#include "platform/recording_services.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "platform/scene_loader.h"

namespace zorano {

namespace {
// Every write to the preference store shows in the trace.
class TracedPreferences : public Preferences {
public:
    TracedPreferences(Preferences& inner, Engine& engine) : inner_(inner), engine_(engine) {}
    int getInt(std::string_view key) const override { return inner_.getInt(key); }
    float getFloat(std::string_view key) const override { return inner_.getFloat(key); }
    std::string getString(std::string_view key) const override { return inner_.getString(key); }
    void setInt(std::string_view key, int value) override {
        inner_.setInt(key, value);
        note(key, std::to_string(value));
    }
    void setFloat(std::string_view key, float value) override {
        inner_.setFloat(key, value);
        note(key, formatFloat(value));
    }
    void setString(std::string_view key, std::string_view value) override {
        inner_.setString(key, value);
        note(key, "\"" + std::string(value) + "\"");
    }
    bool hasKey(std::string_view key) const override { return inner_.hasKey(key); }
    void deleteKey(std::string_view key) override {
        inner_.deleteKey(key);
        engine_.trace().add(engine_.time(), "pref-delete", quotePath(key), "");
    }
    void deleteAll() override {
        inner_.deleteAll();
        engine_.trace().add(engine_.time(), "pref-clear", "-", "");
    }
    void save() override {
        inner_.save();
        engine_.trace().add(engine_.time(), "pref-save", "-", "");
    }
    void saveSoon() override {
        inner_.saveSoon();
        engine_.trace().add(engine_.time(), "pref-save", "-", "");
    }
    SaveProblem saveProblem() const override { return inner_.saveProblem(); }

private:
    void note(std::string_view key, const std::string& value) {
        engine_.trace().add(engine_.time(), "pref", quotePath(key), value);
    }
    Preferences& inner_;
    Engine& engine_;
};

std::string point(Vec2 p) {
    return formatFloat(p.x) + "," + formatFloat(p.y);
}
}  // namespace

Engine::Engine(const ComponentRegistry& registry, Platform platform, EngineOptions options)
    : registry_(registry),
      platform_(std::move(platform)),
      options_(std::move(options)),
      random_(options_.randomSeed) {
    if (!platform_.clock) platform_.clock = std::make_unique<VirtualClock>();
    if (!platform_.prefs) platform_.prefs = std::make_unique<MemoryPreferences>();
    if (!platform_.flags) platform_.flags = std::make_unique<MemoryFlagStore>();
    if (!platform_.system) platform_.system = std::make_unique<RecordingSystem>();
    if (!platform_.analytics) platform_.analytics = std::make_unique<RecordingAnalytics>();
    if (!platform_.ads) platform_.ads = std::make_unique<RecordingAds>();
    auto tracer = [this](std::string_view verb, std::string_view details) {
        trace_.add(time(), verb, "-", details);
    };
    if (auto* s = dynamic_cast<RecordingSystem*>(platform_.system.get())) s->setTracer(tracer);
    if (auto* a = dynamic_cast<RecordingAnalytics*>(platform_.analytics.get()))
        a->setTracer(tracer);
    if (auto* a = dynamic_cast<RecordingAds*>(platform_.ads.get())) a->setTracer(tracer);
    prefs_ = std::make_unique<TracedPreferences>(*platform_.prefs, *this);
    kept_ = std::make_unique<SceneData>();
    kept_->name = "kept";
    scene_ = std::make_unique<SceneData>();
    fallbackCamera_ = std::make_unique<Camera>();
    fallbackCamera_->engine_ = this;
}

Engine::~Engine() {
    // Components end with their scenes; nothing they schedule may run any more.
    for (auto* scene : {scene_.get(), kept_.get()}) {
        if (!scene) continue;
        for (auto& o : scene->objects)
            for (auto& c : o->components()) {
                scheduler_.cancelOwner(c->id());
                sequences_.killOwner(c->id());
                live_.erase(c->id());
            }
    }
    scene_.reset();
    kept_.reset();
}

// ---- time -------------------------------------------------------------------------------

double Engine::time() const {
    return inFixed_ ? fixedTime_ : time_;
}

void Engine::setTimeScale(float scale) {
    if (scale < 0) scale = 0;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    traceLine("time-scale", nullptr, formatFloat(scale));
}

// ---- the frame --------------------------------------------------------------------------

void Engine::frame() {
    double d = std::clamp(platform_.clock->frameDelta(), 0.0, kMaxFrameDelta);
    delta_ = d * timeScale_;
    time_ += delta_;
    ++frameCount_;
    labels_.clear();
    if (pump_) pump_();
    input_.back_ = std::exchange(input_.backQueued_, false);
    input_.space_ = std::exchange(input_.spaceQueued_, false);

    phasePolling();
    phaseStart();
    phaseFixed();
    phasePointer();
    phaseUpdate();
    scheduler_.runDue(time_, frameCount_, [this](const Scheduler::Step& step) {
        if (Component* c = live(step.owner)) step.op->call(*c, Arg{});
    });
    sequences_.resumeDue();
    phaseEnd();
}

void Engine::restartClock() {
    if (platform_.clock) platform_.clock->restart();
}

void Engine::runFor(double seconds) {
    runUntil(time_ + seconds);
}

void Engine::runUntil(double gameTime) {
    constexpr double kEpsilon = 1e-9;
    while (time_ + kEpsilon < gameTime && !quit_) {
        double before = time_;
        frame();
        if (time_ == before && timeScale_ == 0) break;  // paused game time never gets there
    }
}

double Engine::nextTimedStep() const {
    if (pendingLoad_ || !asyncLoads_.empty()) return time_;
    return std::min(scheduler_.nextDue(), sequences_.nextWake(time_));
}

void Engine::quit() {
    if (quit_) return;
    quit_ = true;
    traceLine("quit", nullptr, "");
}

void Engine::phasePolling() {
    if (platform_.http) platform_.http->poll();
    if (asyncLoads_.empty()) return;
    auto loads = asyncLoads_;
    for (auto& load : loads) {
        if (load->done) continue;
        load->elapsed += delta_ / (timeScale_ > 0 ? timeScale_ : 1);
        double share = options_.backgroundLoadSeconds > 0
                           ? load->elapsed / options_.backgroundLoadSeconds
                           : 1.0;
        load->progress = static_cast<float>(std::min(0.9, share * 0.9));
        if (share < 1.0) continue;
        if (!load->ready) {
            load->ready = true;  // one frame at 0.9 before the scene takes over
            continue;
        }
        auto next = buildScene(load->scene, nullptr, "");
        load->done = true;
        if (!next) {
            load->failed = true;
            continue;
        }
        load->progress = 1;
        switchScene(std::move(next), load->scene);
    }
    std::erase_if(asyncLoads_, [](auto& l) { return l->done; });
}

template <class F>
void Engine::forEachLive(F&& f) {
    for (auto* scene : {scene_.get(), kept_.get()}) scene->rebuild();
    // Work on a copy: callbacks may create, show or destroy objects.
    std::vector<std::uint64_t> ids;
    ids.reserve(scene_->components.size() + kept_->components.size());
    for (auto* scene : {scene_.get(), kept_.get()})
        for (auto* c : scene->components) ids.push_back(c->id());
    for (auto id : ids) {
        Component* c = live(id);
        if (c && c->awoken_ && c->isActiveAndEnabled()) f(*c);
    }
}

void Engine::phaseStart() {
    forEachLive([](Component& c) {
        if (c.started_) return;
        c.started_ = true;
        c.start();
    });
}

void Engine::phaseFixed() {
    accumulator_ += delta_;
    int steps = 0;
    constexpr double kEpsilon = 1e-9;
    while (accumulator_ + kEpsilon >= kFixedStep && steps < kMaxFixedStepsPerFrame) {
        accumulator_ -= kFixedStep;
        fixedTime_ += kFixedStep;
        ++steps;
        ++fixedSteps_;
        inFixed_ = true;
        forEachLive([](Component& c) {
            if (c.started_) c.fixedUpdate();
        });
        // Trigger overlaps of this step.
        std::vector<Collider2D*> colliders;
        for (auto* scene : {scene_.get(), kept_.get()}) {
            scene->rebuild();
            for (auto* col : scene->colliders)
                if (live(col->id()) && col->isActiveAndEnabled()) colliders.push_back(col);
        }
        auto pairs = findOverlaps(colliders);
        auto ids = [&](Collider2D* c) { return c->id(); };
        for (auto& [a, b] : pairs) {
            auto ida = ids(a), idb = ids(b);
            auto deliver = [&](std::uint64_t self, std::uint64_t other) {
                auto* me = dynamic_cast<Collider2D*>(live(self));
                auto* them = dynamic_cast<Collider2D*>(live(other));
                if (!me || !them || !me->isActiveAndEnabled() || !them->isActiveAndEnabled())
                    return;
                std::vector<std::uint64_t> targets;
                for (auto& c : me->object().components()) targets.push_back(c->id());
                for (auto id : targets) {
                    Component* c = live(id);
                    if (!c || !c->isActiveAndEnabled() || !them->isActiveAndEnabled()) continue;
                    if (!me->isActiveAndEnabled()) return;
                    c->onTrigger(*them);
                }
            };
            deliver(ida, idb);
            deliver(idb, ida);
        }
        inFixed_ = false;
    }
    if (steps == kMaxFixedStepsPerFrame && accumulator_ >= kFixedStep) accumulator_ = 0;
    fixedStepsLastFrame_ = steps;
}

GameObject* Engine::pointerTarget(Vec2 screen, const Popup* popup) {
    Vec3 world = camera().screenToWorld({screen.x, screen.y, 0});
    GameObject* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    for (auto* scene : {scene_.get(), kept_.get()}) {
        scene->rebuild();
        for (auto* col : scene->colliders) {
            if (!live(col->id()) || !col->isActiveAndEnabled() ||
                !col->contains({world.x, world.y}))
                continue;
            GameObject& o = col->object();
            if (popup && !popup->holds(o)) continue;
            int order = INT32_MIN;
            if (auto* s = o.get<SpriteRenderer>()) order = std::max(order, s->sortingOrder());
            if (auto* r = o.get<Rig>()) order = std::max(order, r->sortingOrder());
            if (order == INT32_MIN) order = 0;
            float z = o.transform().position().z;
            // Topmost: the highest sorting order, then the nearest to the camera, then the one
            // drawn last (later in scene order).
            if (!best || order > bestOrder || (order == bestOrder && z <= bestZ)) {
                best = &o;
                bestOrder = order;
                bestZ = z;
            }
        }
    }
    return best;
}

Vec2 Engine::canvasSize() const {
    const auto& d = options_.device;
    const float h = static_cast<float>(std::max(d.screenHeight, 1));
    return {kCanvasHeight * static_cast<float>(std::max(d.screenWidth, 1)) / h, kCanvasHeight};
}

namespace {
constexpr float kTappableAlpha = 0.5f;
}

UiTap Engine::uiTapAt(Vec2 screen, GameObject** hit) {
    if (hit) *hit = nullptr;
    const Vec2 canvas = canvasSize();
    const float unit =
        static_cast<float>(std::max(options_.device.screenHeight, 1)) / kCanvasHeight;
    const Vec2 at{screen.x / unit - canvas.x / 2, screen.y / unit - canvas.y / 2};
    std::vector<GameObject*> all;
    collectObjects(all);
    const Popup* popup = openPopup();
    // Drawn in scene order: the last one drawn is on top.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject& o = **it;
        if (o.destroyed() || !o.activeInHierarchy() || !isUiElement(o)) continue;
        if (popup && !popup->holds(o)) continue;
        // Less than half drawn (a motion fading it out, or not yet in): what is under it shows
        // through and takes the tap.
        if (poseOf(o).alpha < kTappableAlpha) continue;
        const Rect r = uiBox(o, canvas, pictureSize_);
        if (at.x < r.x || at.x >= r.x + r.width || at.y < r.y || at.y >= r.y + r.height) continue;
        UiTap tap = uiTapOf(o);
        if (tap.kind == UiTap::Kind::none) continue;
        if (hit) *hit = &o;
        return tap;
    }
    if (popup) {  // nothing of it there: the tap lands outside the pop-up, and stops
        if (hit) *hit = &popup->object();
        return {UiTap::Kind::stopped, nullptr};
    }
    return {};
}

Popup* Engine::openPopup() const {
    std::vector<GameObject*> all;
    collectObjects(all);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject& o = **it;
        if (o.destroyed() || !o.activeInHierarchy()) continue;
        if (auto* popup = o.get<Popup>(); popup && popup->enabled()) return popup;
    }
    return nullptr;
}

bool Engine::tapButton(Button& button) {
    if (!button.isActiveAndEnabled()) return button.click();  // traced as ignored
    const Vec2 canvas = canvasSize();
    const float unit =
        static_cast<float>(std::max(options_.device.screenHeight, 1)) / kCanvasHeight;
    const Rect r = uiBox(button.object(), canvas, pictureSize_);
    const Vec2 middle{(r.x + r.width / 2 + canvas.x / 2) * unit,
                      (r.y + r.height / 2 + canvas.y / 2) * unit};
    GameObject* hit = nullptr;
    UiTap tap = uiTapAt(middle, &hit);
    if (tap.kind == UiTap::Kind::button && tap.component == &button) return button.click();
    traceLine("click", &button.object(),
              "(ignored: under " + (hit ? quotePath(hit->path()) : std::string("the world")) + ")");
    return false;
}

void Engine::phasePointer() {
    auto send = [this](GameObject* target, void (Component::*hook)()) {
        if (!target) return;
        std::vector<std::uint64_t> ids;
        for (auto& c : target->components()) ids.push_back(c->id());
        for (auto id : ids) {
            Component* c = live(id);
            if (c && c->isActiveAndEnabled()) (c->*hook)();
        }
    };
    // A target whose collider was disabled or whose object was hidden gets no more events.
    auto targetValid = [this] {
        if (!pointerTarget_) return false;
        auto* col = dynamic_cast<Collider2D*>(live(pointerTargetCollider_));
        return col && col->isActiveAndEnabled();
    };
    bool downThisFrame = false;
    auto events = std::move(input_.queue_);
    input_.queue_.clear();
    input_.path_.clear();
    for (auto& ev : events) {
        input_.pointer_ = ev.screen;
        input_.path_.push_back(ev.screen);
        switch (ev.action) {
            case PointerAction::down: {
                input_.held_ = true;
                downThisFrame = true;
                pressedButton_ = 0;
                GameObject* element = nullptr;
                const UiTap tap = uiTapAt(ev.screen, &element);
                if (tap.kind != UiTap::Kind::none && tap.kind != UiTap::Kind::world) {
                    // The UI takes it, or a board drawn over the world stops it.
                    pointerTarget_ = nullptr;
                    pointerTargetCollider_ = 0;
                    if (tap.kind == UiTap::Kind::button) pressedButton_ = tap.component->id();
                    traceLine("pointer-down", element, point(ev.screen));
                    break;
                }
                pointerTarget_ = pointerTarget(ev.screen, openPopup());
                pointerTargetCollider_ = 0;
                if (pointerTarget_) {
                    for (auto* col : pointerTarget_->getAll<Collider2D>())
                        if (col->isActiveAndEnabled()) {
                            pointerTargetCollider_ = col->id();
                            break;
                        }
                }
                traceLine("pointer-down", pointerTarget_, point(ev.screen));
                send(pointerTarget_, &Component::onPointerDown);
                break;
            }
            case PointerAction::move:
                break;
            case PointerAction::up: {
                input_.held_ = false;
                if (pressedButton_) {  // a click when it comes up on the button it went down on
                    auto* pressed = dynamic_cast<Button*>(live(std::exchange(pressedButton_, 0)));
                    const UiTap tap = uiTapAt(ev.screen);
                    traceLine("pointer-up", pressed ? &pressed->object() : nullptr,
                              point(ev.screen));
                    if (pressed && tap.kind == UiTap::Kind::button && tap.component == pressed)
                        pressed->click();
                    break;
                }
                GameObject* t = targetValid() ? pointerTarget_ : nullptr;
                traceLine("pointer-up", t, point(ev.screen));
                pointerTarget_ = nullptr;
                send(t, &Component::onPointerUp);
                break;
            }
        }
    }
    if (input_.held_ && !downThisFrame && pointerTarget_) {
        if (targetValid())
            send(pointerTarget_, &Component::onDrag);
        else
            pointerTarget_ = nullptr;
    }
    if (focusQueued_) {
        bool focused = *focusQueued_;
        focusQueued_.reset();
        traceLine("focus", nullptr, focused ? "on" : "off");
        forEachLive([focused](Component& c) { c.onFocus(focused); });
    }
}

void Engine::phaseUpdate() {
    forEachLive([](Component& c) {
        if (c.started_) c.update();
    });
}

void Engine::phaseEnd() {
    sequences_.resumeEndOfFrame();
    freeDestroyed();
    if (pendingLoad_) {
        std::string name = *pendingLoad_;
        pendingLoad_.reset();
        if (auto next = buildScene(name, nullptr, "")) {
            switchScene(std::move(next), name);
            phaseStart();
        }
    }
    input_.back_ = false;
    input_.space_ = false;
}

// ---- scenes -----------------------------------------------------------------------------

std::unique_ptr<SceneData> Engine::buildScene(const std::string& name, const std::string* text,
                                              const std::string& label) {
    std::string where = label;
    std::string content;
    if (text) {
        content = *text;
    } else {
        auto path = options_.scenesDir / (name + ".json");
        where = path.string();
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            lastLoadError_ = where + ": no such scene file";
            devlog::error("scene \"" + name + "\" cannot be loaded: " + lastLoadError_);
            traceLine("load-failed", nullptr, name);
            return nullptr;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        content = ss.str();
    }
    auto scene = std::make_unique<SceneData>();
    scene->name = name;
    try {
        auto doc = SceneLoader::parse(content, where);
        SceneLoader(*this, where).build(doc, *scene);
    } catch (const SceneError& e) {
        lastLoadError_ = e.what();
        devlog::error(std::string("scene \"") + name + "\" cannot be loaded: " + e.what());
        traceLine("load-failed", nullptr, name);
        for (auto& o : scene->objects)
            for (auto& c : o->components()) live_.erase(c->id());
        return nullptr;
    }
    lastLoadError_.clear();
    return scene;
}

void Engine::switchScene(std::unique_ptr<SceneData> next, const std::string& name) {
    // Everything of the old scene ends: components, their timed steps and their sequences.
    for (auto& o : scene_->objects) {
        o->destroyed_ = true;
        for (auto& c : o->components()) {
            if (!live(c->id())) continue;
            scheduler_.cancelOwner(c->id());
            sequences_.killOwner(c->id());
            if (c->awoken_) c->onDestroy();
            live_.erase(c->id());
        }
    }
    std::erase_if(doomed_, [](GameObject* o) { return !o->kept_; });
    forgetDying(*kept_);
    if (pointerTarget_ && !pointerTarget_->kept_) pointerTarget_ = nullptr;
    scene_ = std::move(next);
    activeScene_ = name;
    traceLine("loaded", nullptr, name);
    scene_->rebuild();
    auto order = scene_->order;
    for (auto* o : order)
        if (!o->destroyed() && o->activeInHierarchy()) awakeObject(*o);
}

bool Engine::loadScene(const std::string& name) {
    traceLine("load", nullptr, name);
    pendingLoad_ = name;
    return hasScene(name);
}

bool Engine::hasScene(const std::string& name) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(options_.scenesDir / (name + ".json"), ec);
}

std::shared_ptr<const LoadOperation> Engine::loadSceneAsync(const std::string& name) {
    traceLine("load-async", nullptr, name);
    auto op = std::make_shared<LoadOperation>();
    op->scene = name;
    asyncLoads_.push_back(op);
    return op;
}

bool Engine::loadNow(const std::string& name) {
    traceLine("load", nullptr, name);
    auto next = buildScene(name, nullptr, "");
    if (!next) return false;
    switchScene(std::move(next), name);
    phaseStart();
    return true;
}

bool Engine::loadFromText(const std::string& name, const std::string& json,
                          const std::string& label) {
    traceLine("load", nullptr, name);
    auto next = buildScene(name, &json, label);
    if (!next) return false;
    switchScene(std::move(next), name);
    phaseStart();
    return true;
}

void Engine::keepAcrossLoads(GameObject& object) {
    GameObject* root = object.root();
    if (root->kept_) return;
    // Move the whole subtree, with ownership, into the kept set.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject*)> collect = [&](GameObject* o) {
        subtree.push_back(o);
        o->kept_ = true;
        for (auto* c : o->children()) collect(c);
    };
    collect(root);
    for (auto* o : subtree) {
        auto it = std::find_if(scene_->objects.begin(), scene_->objects.end(),
                               [o](auto& p) { return p.get() == o; });
        if (it == scene_->objects.end()) continue;
        kept_->objects.push_back(std::move(*it));
        scene_->objects.erase(it);
    }
    std::erase(scene_->roots, root);
    kept_->roots.push_back(root);
    scene_->dirty = kept_->dirty = true;
    traceLine("keep", root, "");
}

GameObject* Engine::addKeptSection(const std::string& name) {
    auto section = buildScene(name, nullptr, "");
    if (!section || section->roots.empty()) return nullptr;
    GameObject* first = section->roots.front();
    for (auto& o : section->objects) o->kept_ = true;
    for (auto* r : section->roots) kept_->roots.push_back(r);
    for (auto& o : section->objects) kept_->objects.push_back(std::move(o));
    kept_->dirty = true;
    traceLine("keep", first, "");
    kept_->rebuild();
    for (auto* o : std::vector<GameObject*>(kept_->order))
        if (o->kept_ && !o->destroyed() && o->activeInHierarchy()) awakeObject(*o);
    return first;
}

void Engine::destroy(GameObject& object) {
    if (object.destroyed_) return;
    std::function<void(GameObject*)> mark = [&](GameObject* o) {
        o->destroyed_ = true;
        for (auto* c : o->children()) mark(c);
    };
    mark(&object);
    traceLine("destroy", &object, "");
    bool wasActive = object.activeInHierarchy();
    object.refreshActive(false, wasActive);
    doomed_.push_back(&object);
    scene_->dirty = kept_->dirty = true;
}

void Engine::destroyNow(GameObject& object) {
    std::vector<GameObject*> subtree{&object};
    for (size_t i = 0; i < subtree.size(); ++i)
        for (auto* c : subtree[i]->children()) subtree.push_back(c);
    for (auto* o : subtree) {
        o->destroyed_ = true;
        for (auto& c : o->components()) {
            if (!live(c->id())) continue;
            scheduler_.cancelOwner(c->id());
            sequences_.killOwner(c->id());
            if (c->awoken_) c->onDestroy();
            live_.erase(c->id());
        }
    }
}

void Engine::forgetDying(SceneData& holders) {
    holders.rebuild();
    for (auto* c : holders.components) {
        if (!live(c->id())) continue;
        for (auto& setting : c->type().settings)
            if (setting.forget)
                setting.forget(*c, [](const GameObject& o) { return o.destroyed(); });
    }
}

void Engine::freeDestroyed() {
    if (doomed_.empty()) return;
    auto doomed = std::move(doomed_);
    doomed_.clear();
    // Whatever still refers to the doomed objects from a scene setting now refers to nothing.
    forgetDying(*scene_);
    forgetDying(*kept_);
    for (auto* o : doomed) {
        destroyNow(*o);
        SceneData* owner = o->kept_ ? kept_.get() : scene_.get();
        if (o->parent_) {
            std::erase(o->parent_->children_, o);
            o->parent_ = nullptr;
        } else {
            std::erase(owner->roots, o);
        }
        std::vector<GameObject*> subtree{o};
        for (size_t i = 0; i < subtree.size(); ++i)
            for (auto* c : subtree[i]->children()) subtree.push_back(c);
        if (pointerTarget_ &&
            std::find(subtree.begin(), subtree.end(), pointerTarget_) != subtree.end())
            pointerTarget_ = nullptr;
        std::erase_if(owner->objects, [&](auto& p) {
            return std::find(subtree.begin(), subtree.end(), p.get()) != subtree.end();
        });
        owner->dirty = true;
    }
}

// ---- objects ----------------------------------------------------------------------------

void Engine::collectObjects(std::vector<GameObject*>& out) const {
    for (auto* scene : {scene_.get(), kept_.get()}) {
        scene->rebuild();
        out.insert(out.end(), scene->order.begin(), scene->order.end());
    }
}

std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    collectObjects(out);
    return out;
}

template <class P>
GameObject* Engine::findFirst(P&& matches) const {
    for (auto* scene : {scene_.get(), kept_.get()}) {
        scene->rebuild();
        for (auto* o : scene->order)
            if (matches(*o)) return o;
    }
    return nullptr;
}

GameObject* Engine::find(std::string_view name) const {
    return findFirst([&](const GameObject& o) { return o.name() == name; });
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    return findFirst([&](const GameObject& o) { return o.tag() == tag; });
}

GameObject* Engine::findPath(std::string_view path) const {
    return findFirst([&](const GameObject& o) { return o.path() == path; });
}

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, name);
    GameObject& o = *owned;
    SceneData* owner = parent && parent->kept_ ? kept_.get() : scene_.get();
    owner->objects.push_back(std::move(owned));
    o.attach(parent);
    o.kept_ = parent && parent->kept_;
    if (!parent) owner->roots.push_back(&o);
    o.refreshActive(parent ? parent->activeInHierarchy() : true, false);
    owner->dirty = true;
    return o;
}

void Engine::registerComponent(Component& c, GameObject& object, const TypeInfo& type) {
    c.object_ = &object;
    c.engine_ = this;
    c.type_ = &type;
    c.id_ = nextId_++;
    live_[c.id_] = &c;
    for (auto* scene : {scene_.get(), kept_.get()})
        if (scene) scene->dirty = true;
}

Component* Engine::live(std::uint64_t id) const {
    auto it = live_.find(id);
    return it == live_.end() ? nullptr : it->second;
}

void Engine::awakeObject(GameObject& object) {
    if (object.destroyed() || !object.activeInHierarchy()) return;
    std::vector<std::uint64_t> ids;
    for (auto& c : object.components()) ids.push_back(c->id());
    for (auto id : ids) {
        Component* c = live(id);
        if (!c || c->awoken_ || object.destroyed()) continue;
        c->awoken_ = true;
        c->awake();
    }
}

void Engine::noteActiveChanged(GameObject& object, bool active) {
    // Components awoken by this very change get awake() only, not a change notice as well.
    std::vector<std::uint64_t> ids;
    for (auto& c : object.components())
        if (c->awoken_) ids.push_back(c->id());
    if (active) awakeObject(object);
    for (auto id : ids)
        if (Component* c = live(id)) c->onActiveChanged(active);
}

// ---- facilities -------------------------------------------------------------------------

Camera& Engine::camera() {
    Camera* first = nullptr;
    for (auto* scene : {scene_.get(), kept_.get()}) {
        scene->rebuild();
        for (auto* cam : scene->cameras) {
            if (!live(cam->id()) || !cam->isActiveAndEnabled()) continue;
            if (cam->object().tag() == "MainCamera") return *cam;
            if (!first) first = cam;
        }
    }
    return first ? *first : *fallbackCamera_;
}

void Engine::setMasterVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    masterVolume_ = volume;
    traceLine("volume", nullptr, "master " + formatFloat(volume));
}

int Engine::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Drawn by hand, not with std::uniform_int_distribution, whose algorithm each standard
    // library chooses: a seed gives the same draws on the desktop and in the web edition.
    const auto span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t limit = (std::uint64_t{1} << 32) / span * span;  // no value favoured
    std::uint64_t x = random_();
    while (x >= limit) x = random_();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(x % span));
}

void Engine::label(Rect rect, const std::string& text) {
    labels_.push_back({rect, text});
    traceLine("label", nullptr,
              "[" + formatFloat(rect.x) + "," + formatFloat(rect.y) + "," +
                  formatFloat(rect.width) + "," + formatFloat(rect.height) + "] " + text);
}

void Engine::setFocus(bool focused) {
    focusQueued_ = focused;
}

void Engine::traceLine(std::string_view verb, const GameObject* object, std::string_view details) {
    trace_.add(time(), verb, object ? quotePath(object->path()) : "-", details);
}

}  // namespace zorano
