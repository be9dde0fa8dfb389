#pragma once
// The objects of one loaded scene (or of the set kept across loads), owned in creation order.
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace zorano {

class Camera;
class Collider2D;

struct SceneData {
    std::string name;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<GameObject*> roots;

    // Scene order (depth first, parents before children), rebuilt after structural changes.
    bool dirty = true;
    std::vector<GameObject*> order;
    std::vector<Component*> components;
    std::vector<Collider2D*> colliders;
    std::vector<Camera*> cameras;
    void rebuild();
};

}  // namespace zorano
