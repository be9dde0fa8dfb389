#pragma once
// Small acts on the objects a component is given in its scene. A reference the scene left
// empty is simply skipped: a lesson with a missing decoration still plays.
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/object.h"
#include "platform/rig.h"

namespace zorano {

inline void show(GameObject* o) {
    if (o) o->setActive(true);
}

inline void hide(GameObject* o) {
    if (o) o->setActive(false);
}

// The audio source on an object, or on the object of a rig.
inline AudioSource* soundOf(GameObject* o) {
    return o ? o->get<AudioSource>() : nullptr;
}
inline AudioSource* soundOf(Rig* r) {
    return r ? soundOf(&r->object()) : nullptr;
}

inline void play(AudioSource* s) {
    if (s) s->play();
}

inline void stop(AudioSource* s) {
    if (s) s->stop();
}

// A rig's animation by name; the same name again leaves the running animation alone.
inline void animate(Rig* r, const std::string& name) {
    if (r) r->setAnimation(name);
}

// A rig's loop flag, then its animation.
inline void animate(Rig* r, bool loop, const std::string& name) {
    if (!r) return;
    r->setLoop(loop);
    r->setAnimation(name);
}

// An animator switched to a state, from its start.
inline void switchTo(Animator* a, const std::string& state) {
    if (a) a->play(state);
}

// The reference settings a component found empty when a step needed them. The step is skipped
// and the developer log says so once per setting, however often the step comes round (an
// update, say).
class MissingRefs {
public:
    // True when `ref` is set. The first time `setting` is found empty, one log line names the
    // object, the component's type and the setting.
    bool given(const Component& owner, const void* ref, const char* setting);

private:
    std::vector<const char*> logged_;
};

}  // namespace zorano
