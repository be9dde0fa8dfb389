#include "platform/scene.h"

#include "platform/component.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace zorano {

namespace {
void walk(GameObject* o, SceneData& s) {
    if (o->destroyed()) return;
    s.order.push_back(o);
    for (auto& c : o->components()) {
        s.components.push_back(c.get());
        if (auto* col = dynamic_cast<Collider2D*>(c.get())) s.colliders.push_back(col);
        if (auto* cam = dynamic_cast<Camera*>(c.get())) s.cameras.push_back(cam);
    }
    for (auto* child : o->children()) walk(child, s);
}
}  // namespace

void SceneData::rebuild() {
    if (!dirty) return;
    order.clear();
    components.clear();
    colliders.clear();
    cameras.clear();
    for (auto* r : roots) walk(r, *this);
    dirty = false;
}

}  // namespace zorano
