#include "platform/rig.h"

#include "platform/engine.h"

namespace zorano {

void Rig::describe(Describe<Rig>& d) {
    d.setting("animation", &Rig::animation_);
    d.setting("loop", &Rig::loop_);
    d.setting("sortingOrder", &Rig::sortingOrder_);
    d.setting("animations", &Rig::lengths_);
    d.setting("sprite", &Rig::sprite_);
    d.setting("motions", &Rig::motions_);
    d.op("SetAnimation", &Rig::setAnimation);
}

void Rig::awake() {
    shown_ = animation_;
    trackLoop_ = loop_;
    time_ = 0;
    startedAt_ = engine().time();
}

void Rig::setAnimation(const std::string& name) {
    if (name == animation_) return;
    animation_ = name;
    if (enabled()) {
        shown_ = name;
        trackLoop_ = loop_;
        time_ = 0;
        startedAt_ = engine().time();
        engine().traceLine("rig", &object(), name + (loop_ ? " loop" : " once"));
    } else {
        engine().traceLine("rig", &object(), name + (loop_ ? " loop" : " once") + " (frozen)");
    }
}

bool Rig::complete() const {
    float len = length(shown_);
    return !trackLoop_ && len > 0 && time_ >= len;
}

float Rig::length(const std::string& name) const {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0.0f : it->second;
}

void Rig::setSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    engine().traceLine("sorting", &object(), std::to_string(order));
}

void Rig::update() {
    time_ = engine().time() - startedAt_;
    float len = length(shown_);
    if (!trackLoop_ && len > 0 && time_ > len) time_ = len;  // rests on the last pose
}

void Rig::onEnabledChanged() {
    engine().traceLine("rig-enabled", &object(), enabled() ? "on" : "off");
    if (!enabled()) return;
    if (shown_ != animation_) {
        // Enabled again: the rig shows what it was last told to play.
        shown_ = animation_;
        trackLoop_ = loop_;
        time_ = 0;
    }
    startedAt_ = engine().time() - time_;  // carries on from the frozen pose
}

}  // namespace zorano
