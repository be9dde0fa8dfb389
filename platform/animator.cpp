#include "platform/animator.h"

#include "platform/engine.h"

namespace zorano {

namespace settings {
template <>
struct Codec<AnimatorTransition> {
    static void read(AnimatorTransition& out, const nlohmann::json& v, SettingContext&) {
        if (!v.is_object() || !v.contains("to") || !v["to"].is_string())
            throw SceneError(
                "a transition is {\"from\", \"to\", \"trigger\" or \"bool\"+\"value\"}");
        AnimatorTransition t;
        t.from = v.value("from", std::string("any"));
        t.to = v["to"].get<std::string>();
        t.trigger = v.value("trigger", std::string());
        t.boolean = v.value("bool", std::string());
        t.value = v.value("value", true);
        if (t.trigger.empty() == t.boolean.empty())
            throw SceneError("a transition needs either a \"trigger\" or a \"bool\": " + v.dump());
        out = t;
    }
};
}  // namespace settings

void Animator::describe(Describe<Animator>& d) {
    d.setting("state", &Animator::state_);
    d.setting("speed", &Animator::speed_);
    d.setting("lengths", &Animator::lengths_);
    d.setting("transitions", &Animator::transitions_);
    d.setting("motions", &Animator::motions_);
    d.op("Play", &Animator::play);
    d.op("SetTrigger", &Animator::setTrigger);
}

void Animator::play(const std::string& state) {
    state_ = state;
    normalizedTime_ = 0;
    engine().traceLine("state", &object(), state);
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
    engine().traceLine("trigger", &object(), name);
    evaluate();
}

void Animator::setBool(const std::string& name, bool value) {
    bool& b = bools_[name];
    if (b == value) return;
    b = value;
    engine().traceLine("bool", &object(), name + "=" + (value ? "true" : "false"));
    evaluate();
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setSpeed(float speed) {
    if (speed == speed_) return;
    speed_ = speed;
    engine().traceLine("speed", &object(), formatFloat(speed));
}

void Animator::rewind() {
    normalizedTime_ = 0;
    engine().traceLine("rewind", &object(), state_);
}

void Animator::evaluate() {
    if (!isActiveAndEnabled()) return;
    for (int guard = 0; guard < 8; ++guard) {
        bool moved = false;
        for (auto& t : transitions_) {
            if (t.from != "any" && t.from != state_) continue;
            if (t.to == state_ && t.from == "any") continue;
            bool fire =
                !t.trigger.empty() ? triggers_.count(t.trigger) > 0 : getBool(t.boolean) == t.value;
            if (!fire) continue;
            if (!t.trigger.empty()) triggers_.erase(t.trigger);
            play(t.to);
            moved = true;
            break;
        }
        if (!moved) return;
    }
}

void Animator::update() {
    float len = 1;
    if (auto it = lengths_.find(state_); it != lengths_.end() && it->second > 0) len = it->second;
    normalizedTime_ += engine().deltaTime() * speed_ / len;
}

float Animator::length(const std::string& state) const {
    auto it = lengths_.find(state);
    return it == lengths_.end() ? 0 : it->second;
}

void Animator::onEnabledChanged() {
    engine().traceLine("animator", &object(), enabled() ? "on" : "off");
    if (enabled()) evaluate();
}

}  // namespace zorano
