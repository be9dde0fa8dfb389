#include "platform/registry.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/ink.h"
#include "platform/layout.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "platform/ui.h"

namespace zorano {

void ComponentRegistry::insert(std::unique_ptr<TypeInfo> info) {
    if (byName_.count(info->name))
        throw SceneError("component type registered twice: " + info->name);
    byType_[info->type] = info.get();
    byName_.emplace(info->name, std::move(info));
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::find(const std::type_info& type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : byName_) out.push_back(name);
    return out;
}

// The engine's own facilities. Keep sorted.
void registerEngineComponents(ComponentRegistry& r) {
    r.add<Animator>("Animator");
    r.add<AudioSource>("AudioSource");
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<Button>("Button");
    r.add<Camera>("Camera");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<Image>("Image");
    r.add<Ink>("Ink");
    r.add<InputField>("InputField");
    r.add<Layout>("Layout");
    r.add<Popup>("Popup");
    r.add<Rig>("Rig");
    r.add<Slider>("Slider");
    r.add<SpriteRenderer>("SpriteRenderer");
    r.add<Text>("Text");
    r.add<VideoPlayer>("VideoPlayer");
}

}  // namespace zorano
