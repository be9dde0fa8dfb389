#pragma once
// Small acts on scene objects, and a reference that survives the scene of its object.
//
// The first scene's controller is kept across every load, but the intro video, the update box,
// the slides and the gift and video buttons that its scene hands it end with that scene. A
// SceneRef keeps the object's path and looks it up again whenever it is used: it reaches the
// object standing at that path in the scene loaded now (the first scene, or a later scene laid
// out like it, such as the slides) and nothing once no scene holds one, never a freed object.
#include <string>

#include "platform/engine.h"
#include "platform/object.h"

namespace zorano::shell {

inline void show(GameObject* o) {
    if (o) o->setActive(true);
}

inline void hide(GameObject* o) {
    if (o) o->setActive(false);
}

class SceneRef {
public:
    SceneRef() = default;
    SceneRef(Engine& engine, const GameObject* object);  // null refers to nothing

    GameObject* get() const;  // the object at the path now, or null

private:
    Engine* engine_ = nullptr;
    std::string path_;
};

}  // namespace zorano::shell
