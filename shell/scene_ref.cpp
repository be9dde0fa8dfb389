#include "shell/scene_ref.h"

namespace zorano::shell {

SceneRef::SceneRef(Engine& engine, const GameObject* object)
    : engine_(object ? &engine : nullptr), path_(object ? object->path() : std::string()) {}

GameObject* SceneRef::get() const {
    return engine_ ? engine_->findPath(path_) : nullptr;
}

}  // namespace zorano::shell
