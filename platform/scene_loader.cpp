/*
 * Turns scene JSON into objects in two passes. buildObject() walks the object tree, creates each
 * object with its components and queues every component's JSON as a Pending entry. Once the whole
 * tree stands, buildChecked() applies the queued settings, so a setting may refer to an object
 * that comes later in the document. The queue points into the JSON document, which must therefore
 * stay alive and unchanged until the build ends.
 */
#include "platform/scene_loader.h"

#include <unordered_map>

#include "platform/component.h"
#include "platform/engine.h"

namespace zorano {

namespace {
// Resolves the object paths that component settings name. It is made only after the whole tree
// exists, since its index is a snapshot.
class LoaderContext : public SettingContext {
public:
    LoaderContext(Engine& engine, SceneData& scene) : engine_(engine), scene_(scene) {}

    GameObject& object(const std::string& path) override {
        // Built at the first lookup, so a scene whose settings name no object never pays for it.
        // Siblings that share a name share a path too, and the one earlier in scene order is
        // found.
        if (byPath_.empty()) {
            scene_.dirty = true;
            scene_.rebuild();
            for (auto* o : scene_.order) byPath_.emplace(o->path(), o);  // first match wins
        }
        auto it = byPath_.find(path);
        if (it == byPath_.end()) throw SceneError("no object at path \"" + path + "\"");
        return *it->second;
    }
    Engine& engine() override { return engine_; }

private:
    Engine& engine_;
    SceneData& scene_;
    std::unordered_map<std::string, GameObject*> byPath_;
};

// Object fields (position, tag ...) refer to nothing.
class NullContext : public SettingContext {
public:
    explicit NullContext(Engine& engine) : engine_(engine) {}
    GameObject& object(const std::string& path) override {
        throw SceneError("no references allowed here: \"" + path + "\"");
    }
    Engine& engine() override { return engine_; }

private:
    Engine& engine_;
};

std::string quotedName(const std::string& s) {
    return "\"" + s + "\"";
}
}  // namespace

nlohmann::json SceneLoader::parse(const std::string& text, const std::string& label) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Only parse_error carries a byte position, and it must be caught before its base class
        // below.
        throw SceneError(label + ": not valid JSON (byte " + std::to_string(e.byte) +
                         "): " + e.what());
    } catch (const nlohmann::json::out_of_range& e) {
        throw SceneError(label + ": not valid JSON: a number out of range: " + e.what());
    } catch (const nlohmann::json::exception& e) {
        throw SceneError(label + ": not valid JSON: " + e.what());
    }
}

void SceneLoader::fail(const GameObject* object, const std::string& where,
                       const std::string& what) const {
    // Label a.json, object Room/Door and where "field tag" give: a.json: object "Room/Door": field
    // tag: what. A null object or empty where is left out.
    std::string msg = label_;
    if (object) msg += ": object " + quotedName(object->path());
    if (!where.empty()) msg += ": " + where;
    throw SceneError(msg + ": " + what);
}

void SceneLoader::build(const nlohmann::json& doc, SceneData& scene) {
    // The checks below name the object and the field of a fault; whatever the JSON library
    // throws past them still becomes an error of this file.
    try {
        buildChecked(doc, scene);
    } catch (const SceneError&) {
        // An error from fail() already carries the label; the handler below would prefix it a
        // second time.
        throw;
    } catch (const std::exception& e) {
        fail(nullptr, "", e.what());
    }
}

void SceneLoader::buildChecked(const nlohmann::json& doc, SceneData& scene) {
    if (!doc.is_object()) fail(nullptr, "", "a scene file is a JSON object with \"objects\"");
    for (auto& [key, unused] : doc.items())
        if (key != "objects" && key != "comment")
            fail(nullptr, "", "unknown key " + quotedName(key));
    // contains() has to come first: on a const json, operator[] with a missing key is undefined
    // behaviour.
    if (!doc.contains("objects") || !doc["objects"].is_array())
        fail(nullptr, "", "\"objects\" must be a list of objects");

    std::vector<Pending> pending;
    // Nothing is rolled back on a fault: a throw leaves the scene holding the objects made so far.
    for (auto& j : doc["objects"]) scene.roots.push_back(&buildObject(j, nullptr, scene, pending));
    scene.dirty = true;

    LoaderContext ctx(engine_, scene);
    for (auto& p : pending) {
        const TypeInfo& type = p.component->type();
        // nlohmann::json keeps object keys sorted, so settings are applied in alphabetical order,
        // not in the order the file lists them.
        for (auto& [key, value] : p.json->items()) {
            // buildObject() has already used "type" and "enabled".
            if (key == "type" || key == "enabled" || key == "comment") continue;
            std::string where = "component " + type.name + ": field " + quotedName(key);
            const SettingInfo* setting = type.findSetting(key);
            if (!setting) fail(p.object, where, "unknown setting");
            try {
                setting->apply(*p.component, value, ctx);
            } catch (const SceneError& e) {
                // Errors from the context or a setting know neither object nor field, so both are
                // added here.
                fail(p.object, where, e.what());
            } catch (const std::exception& e) {
                fail(p.object, where, e.what());
            }
        }
    }
    // Work out what is shown, without telling anybody yet: the engine awakes the scene.
    for (auto* r : scene.roots) r->refreshActive(true, false);
    // A path lookup may have rebuilt the lists before the active states were refreshed, so they
    // are marked stale again.
    scene.dirty = true;
}

GameObject& SceneLoader::buildObject(const nlohmann::json& j, GameObject* parent, SceneData& scene,
                                     std::vector<Pending>& pending) {
    std::string at = parent ? parent->path() + "/" : "";
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
        fail(parent, "", "every object needs a \"name\" text (under " + quotedName(at) + ")");
    auto owned = std::make_unique<GameObject>(engine_, j["name"].get<std::string>());
    // The object lives on the heap, so this reference survives the move and any growth of
    // scene.objects.
    GameObject& obj = *owned;
    scene.objects.push_back(std::move(owned));
    // Attached before any field is read, so that errors from here on can give the full path.
    obj.attach(parent);

    // Reads one optional key with the codec chosen by the type of `out`. An absent key leaves
    // `out` as it was, so the values declared below are the defaults.
    auto field = [&](const char* key, auto& out) {
        if (!j.contains(key)) return;
        try {
            NullContext none(engine_);
            settings::Codec<std::remove_reference_t<decltype(out)>>::read(out, j[key], none);
        } catch (const SceneError& e) {
            fail(&obj, std::string("field ") + quotedName(key), e.what());
        } catch (const std::exception& e) {
            fail(&obj, std::string("field ") + quotedName(key), e.what());
        }
    };
    for (auto& [key, unused] : j.items()) {
        static const char* known[] = {"name",  "tag",        "active",   "position",
                                      "scale", "components", "children", "comment"};
        bool ok = false;
        for (auto* k : known) ok = ok || key == k;
        if (!ok) fail(&obj, "", "unknown key " + quotedName(key));
    }
    std::string tag;
    bool active = true;
    Vec3 position{}, scale{1, 1, 1};
    field("tag", tag);
    field("active", active);
    field("position", position);
    field("scale", scale);
    obj.setTag(tag);
    // Set directly on the field; the state in the hierarchy is worked out for the whole tree at
    // the end of buildChecked().
    obj.activeSelf_ = active;
    obj.transform().setLocalPosition(position);
    obj.transform().scale_ = scale;

    if (j.contains("components")) {
        if (!j["components"].is_array()) fail(&obj, "field \"components\"", "expected a list");
        for (auto& cj : j["components"]) {
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                fail(&obj, "", "every component needs a \"type\" text");
            std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = engine_.registry().find(typeName);
            if (!type) fail(&obj, "", "unknown component type " + quotedName(typeName));
            std::unique_ptr<Component> c = type->create();
            // Taken before the move; the pending entry relies on the component's address staying
            // the same while components_ grows.
            Component& ref = *c;
            obj.components_.push_back(std::move(c));
            engine_.registerComponent(ref, obj, *type);
            if (cj.contains("enabled")) {
                if (!cj["enabled"].is_boolean())
                    fail(&obj, "component " + typeName + ": field \"enabled\"",
                         "expected true or false");
                ref.enabled_ = cj["enabled"].get<bool>();
            }
            pending.push_back({&ref, &cj, &obj});
        }
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(&obj, "field \"children\"", "expected a list");
        // Children come after this object's own components, so the queue holds a parent's settings
        // ahead of its children's.
        for (auto& child : j["children"]) buildObject(child, &obj, scene, pending);
    }
    return obj;
}

}  // namespace zorano
