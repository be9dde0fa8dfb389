#pragma once
// The base of every behaviour on a scene object.
//
// Lifecycle: created and awoken when its scene loads (on an inactive object: when the object is
// first activated); started before its first frame while its object is active; then per-frame
// update, fixed-step update, trigger overlaps, pointer events and focus changes while its object
// is active and it is enabled; destroyed with its scene. Timed steps and sequences belong to the
// component and die with it; they keep running while the object is hidden.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/task.h"

namespace zorano {

class Collider2D;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    bool attached() const { return object_ != nullptr; }
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }
    std::uint64_t id() const { return id_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // Lifecycle hooks.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTrigger(Collider2D& /*other*/) {}
    virtual void onPointerDown() {}
    virtual void onDrag() {}       // every frame after the down while the pointer stays down
    virtual void onPointerUp() {}  // the pointer that went down here was released, anywhere
    virtual void onFocus(bool /*focused*/) {}
    virtual void onDestroy() {}
    virtual void onEnabledChanged() {}                // setEnabled changed the flag
    virtual void onActiveChanged(bool /*active*/) {}  // the object became shown or hidden

    // Timed steps: run an operation of this component, by name, after `delay` seconds of game
    // time. The name is checked when scheduled. Scheduling twice runs twice.
    void invoke(std::string_view op, double delay);
    void invokeRepeating(std::string_view op, double firstDelay, double period);
    void cancelInvoke(std::string_view op);  // drops every pending step of that name
    bool isInvoking(std::string_view op) const;

    // Timed sequences owned by this component.
    void startSequence(Task task);

    template <class T>
    T* get() const {
        return object_->get<T>();
    }

private:
    friend class Engine;
    friend class SceneLoader;
    GameObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t id_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace zorano
