#pragma once
// Builds a scene from its JSON file (see docs/scene-format.md). Every key, type, reference and
// operation is checked; a fault throws a SceneError whose message names the file, the object
// path and the field. No other exception leaves build() or parse().
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene.h"

namespace zorano {

class Engine;

class SceneLoader {
public:
    SceneLoader(Engine& engine, std::string label) : engine_(engine), label_(std::move(label)) {}

    // Fills `scene` with the objects of `doc`; their components are created and set, not awoken.
    void build(const nlohmann::json& doc, SceneData& scene);

    // Parses text into JSON, or throws a SceneError naming the file and the position.
    static nlohmann::json parse(const std::string& text, const std::string& label);

private:
    struct Pending {
        Component* component;
        const nlohmann::json* json;
        GameObject* object;
    };
    void buildChecked(const nlohmann::json& doc, SceneData& scene);
    GameObject& buildObject(const nlohmann::json& j, GameObject* parent, SceneData& scene,
                            std::vector<Pending>& pending);
    [[noreturn]] void fail(const GameObject* object, const std::string& where,
                           const std::string& what) const;
    Engine& engine_;
    std::string label_;
};

}  // namespace zorano
