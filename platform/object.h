#pragma once
// Scene objects: a name, a tag, an active flag, a place in the tree, a transform and components.
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace zorano {

class Component;
class Engine;
class GameObject;
struct SceneData;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return local_; }
    void setLocalPosition(Vec3 p) { local_ = p; }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s);    // traced: press feedback and the like
    Vec3 position() const;         // world position
    void setPosition(Vec3 world);  // moves the object so its pivot is at `world`
    void snapTo(Vec3 world);       // setPosition, traced as a snap
    Vec3 lossyScale() const;       // product of the scales up the tree

private:
    friend class SceneLoader;
    GameObject& owner_;
    Vec3 local_{};
    Vec3 scale_{1, 1, 1};
};

class GameObject {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    std::string path() const;  // names from the root, joined by "/"

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);  // shows or hides the object and its subtree (traced)
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(size_t index) const;  // null when out of range
    GameObject* root();

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> all;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(t);
        return all;
    }

    Engine& engine() const { return engine_; }

private:
    friend class Engine;
    friend class SceneLoader;
    void attach(GameObject* parent);
    void refreshActive(bool parentActive, bool notify);

    Engine& engine_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool kept_ = false;  // survives scene loads
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace zorano
