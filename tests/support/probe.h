/*
 * Gives engine tests a component whose callbacks and operations leave a readable line in one
 * shared log. describe() binds scene names to fields and methods, so a scene file can fill
 * settings of many kinds and call the operations through events. Both lead to note(), which puts
 * the object's name first, so the order of calls across several objects can be compared as plain
 * text. The log is shared by the whole process and nothing here empties it between tests.
 */
#pragma once
// A component that writes down every callback it gets, for engine tests.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/registry.h"

namespace zorano::testing {

// Every probe of a test appends "<object>:<event>" here.
std::vector<std::string>& probeLog();

class Probe : public Component {
public:
    static void describe(Describe<Probe>& d) {
        d.setting("label", &Probe::label);
        d.setting("count", &Probe::count);
        d.setting("ratio", &Probe::ratio);
        d.setting("flag", &Probe::flag);
        d.setting("point", &Probe::point);
        d.setting("place", &Probe::place);
        d.setting("tint", &Probe::tint);
        // An enum setting needs its scene words listed: "wild" in a scene becomes Mode::wild.
        d.setting("mode", &Probe::mode, {{"calm", Mode::calm}, {"wild", Mode::wild}});
        d.setting("other", &Probe::other);
        d.setting("peer", &Probe::peer);
        d.setting("many", &Probe::many);
        d.setting("numbers", &Probe::numbers);
        d.setting("onPoke", &Probe::onPoke);
        d.op("step", &Probe::step);
        d.op("stepWith", &Probe::stepWith);
        d.op("say", &Probe::say);
        d.op("poke", &Probe::poke);
    }
    enum class Mode { calm, wild };

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void update() override {
        if (logUpdates) note("update");
    }
    void fixedUpdate() override {
        if (logFixed) note("fixed");
    }
    void onTrigger(Collider2D& with) override { note("trigger " + with.object().name()); }
    void onPointerDown() override { note("down"); }
    void onDrag() override { note("drag"); }
    void onPointerUp() override { note("up"); }
    void onFocus(bool f) override { note(f ? "focus on" : "focus off"); }
    void onDestroy() override { note("destroy"); }

    void step() { note("step"); }
    // Logs the argument too, so stepWith(3) on an object "a" gives "a:step 3" where step() gives
    // "a:step".
    void stepWith(int n) { note("step " + std::to_string(n)); }
    void say(std::string s) { note("say " + s); }
    void poke() {
        // Noted before the event fires, so the line for the poke comes ahead of those its
        // listeners write.
        note("poke");
        onPoke.fire();
    }
    void note(const std::string& what) { probeLog().push_back(object().name() + ":" + what); }

    std::string label;
    int count = 0;
    float ratio = 0;
    bool flag = false;
    Vec2 point{};
    Vec3 place{};
    Color tint{};
    Mode mode = Mode::calm;
    GameObject* other = nullptr;
    Probe* peer = nullptr;
    std::vector<GameObject*> many;
    std::vector<int> numbers;
    Event onPoke;
    // Off by default, since per-frame lines would bury the other events; a test sets these two in
    // code, as describe() does not offer them to scenes.
    bool logUpdates = false;
    bool logFixed = false;
};

// The game's registry plus Probe.
const ComponentRegistry& probeRegistry();

}  // namespace zorano::testing
