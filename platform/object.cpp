/*
 * Maintains the object tree and what follows from it. Whether an object is active in the hierarchy
 * is cached and pushed down the subtree by refreshActive, while world scale and position are
 * worked out on request by walking up the parents. Transforms store local values only, so moving a
 * parent moves its children without touching them.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/trace.h"

namespace zorano {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)) {}

GameObject::~GameObject() = default;

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

GameObject* GameObject::child(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Children keep the order in which they were attached, which is the index that child() takes.
void GameObject::attach(GameObject* parent) {
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
}

void GameObject::setActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    engine_.traceLine(active ? "show" : "hide", this, "");
    // A root has no parent to hide it, so it counts as having an active one.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true, true);
}

void GameObject::refreshActive(bool parentActive, bool notify) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    bool changed = now != activeInHierarchy_;
    // Stored before the engine is told and before the children are visited, so a parent is
    // reported ahead of its descendants. An object whose own flag is off stays inactive whatever
    // its parent does.
    activeInHierarchy_ = now;
    if (changed && notify) engine_.noteActiveChanged(*this, now);
    for (auto* c : children_) c->refreshActive(now, notify);
}

void Transform::setLocalScale(Vec3 s) {
    if (s == scale_) return;
    scale_ = s;
    owner_.engine().traceLine("scale", &owner_,
                              formatFloat(s.x) + "," + formatFloat(s.y) + "," + formatFloat(s.z));
}

Vec3 Transform::lossyScale() const {
    Vec3 s = scale_;
    for (GameObject* p = owner_.parent(); p; p = p->parent()) s = s.scaled(p->transform().scale_);
    return s;
}

// A parent at x = 10 with world scale 2 puts a child with local x = 3 at 10 + 3 * 2 = 16.
Vec3 Transform::position() const {
    GameObject* p = owner_.parent();
    if (!p) return local_;
    return p->transform().position() + local_.scaled(p->transform().lossyScale());
}

void Transform::setPosition(Vec3 world) {
    GameObject* p = owner_.parent();
    if (!p) {
        local_ = world;
        return;
    }
    Vec3 base = p->transform().position();
    Vec3 s = p->transform().lossyScale();
    // Undoes the scaling in position(): world x = 16 under that parent gives (16 - 10) / 2 = 3. On
    // an axis scaled to 0 no local value could reach the target, so 0 is stored instead of an
    // infinity.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    Vec3 d = world - base;
    local_ = {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

// Unlike a plain setPosition, this leaves a trace line, with the world position asked for.
void Transform::snapTo(Vec3 world) {
    setPosition(world);
    owner_.engine().traceLine(
        "snap", &owner_,
        formatFloat(world.x) + "," + formatFloat(world.y) + "," + formatFloat(world.z));
}

}  // namespace zorano
