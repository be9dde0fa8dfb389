/*
 * Turns JSON scene values into typed settings and event bindings, and later fires those bindings.
 * Each reader checks its input and throws SceneError with the offending value. readEvent()
 * resolves a target, finds the operation in the type tables and reads the argument by the
 * operation's kind; Event::fire() then makes the calls in list order. The Forget functions drop
 * references to dying objects, so that stored pointers do not outlive what they point to.
 */
#include "platform/reflect.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/component.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace zorano {

// The phrases complete the sentence "the operation takes ..." in readArg().
const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::none:
            return "nothing";
        case ArgKind::integer:
            return "an integer";
        case ArgKind::number:
            return "a number";
        case ArgKind::text:
            return "a text";
        case ArgKind::boolean:
            return "true or false";
        case ArgKind::object:
            return "an object path";
    }
    return "?";
}

// Returns a pointer into the type's own list, or null for an unknown key; the first match wins.
const SettingInfo* TypeInfo::findSetting(std::string_view key) const {
    for (auto& s : settings)
        if (s.name == key) return &s;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view op) const {
    for (auto& o : ops)
        if (o.name == op) return &o;
    return nullptr;
}

// Targets are checked again before each binding, since an earlier call in the same loop may have
// destroyed one.
void Event::fire() const {
    for (auto& b : bindings) {
        if (!b.target || b.target->destroyed()) continue;
        if (!b.component) {
            b.target->setActive(b.arg.b);  // the object's own "SetActive"
            continue;
        }
        // The stored component pointer is only tested for null; the call goes to whatever the
        // engine finds under the id, and a component that is gone is skipped.
        Component* live = b.target->engine().live(b.componentId);
        if (!live) continue;
        b.op->call(*live, b.arg);
    }
}

namespace settings {

float readFloat(const nlohmann::json& v) {
    if (!v.is_number()) throw SceneError("expected a number, got " + v.dump());
    // Read as double so that a value such as 1e39 is refused before the cast; converting a number
    // beyond float's range is undefined.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw SceneError("number out of range: " + v.dump());
    return static_cast<float>(d);
}

namespace {
// Gives between minCount and maxCount floats, so callers can index up to the minimum unchecked;
// what describes the expected form in the error.
std::vector<float> numbers(const nlohmann::json& v, size_t minCount, size_t maxCount,
                           const char* what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount)
        throw SceneError(std::string("expected ") + what + ", got " + v.dump());
    std::vector<float> out;
    for (auto& e : v) {
        if (!e.is_number()) throw SceneError(std::string("expected ") + what + ", got " + v.dump());
        out.push_back(readFloat(e));
    }
    return out;
}

// The numbers of a vector or rectangle, each within the drawing's extent.
std::vector<float> extents(const nlohmann::json& v, size_t minCount, size_t maxCount,
                           const char* what) {
    std::vector<float> n = numbers(v, minCount, maxCount, what);
    for (float e : n)
        if (const char* why = drawlimits::extentFault(e))
            throw SceneError(std::string(why) + ", got " + v.dump());
    return n;
}

// Used for error messages: the registered name if there is one, else the demangled C++ name, else
// the raw one.
std::string typeName(const std::type_info& type, SettingContext& ctx) {
    if (auto* info = ctx.engine().registry().find(type)) return info->name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, so the buffer is the caller's to free; freeing null
    // after a failure does nothing.
    std::free(demangled);
    if (name.rfind("zorano::", 0) == 0) name = name.substr(8);
    return name;
}
}  // namespace

void Codec<Vec2>::read(Vec2& out, const nlohmann::json& v, SettingContext&) {
    auto n = extents(v, 2, 2, "[x, y]");
    out = {n[0], n[1]};
}

void Codec<Vec3>::read(Vec3& out, const nlohmann::json& v, SettingContext&) {
    auto n = extents(v, 2, 3, "[x, y, z]");
    // Two numbers are enough: [3, 4] becomes (3, 4, 0).
    out = {n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
}

void Codec<Color>::read(Color& out, const nlohmann::json& v, SettingContext&) {
    auto n = numbers(v, 3, 4, "[r, g, b] or [r, g, b, a] with values from 0 to 1");
    // Without a fourth number the colour is opaque.
    out = {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
}

void Codec<Rect>::read(Rect& out, const nlohmann::json& v, SettingContext&) {
    auto n = extents(v, 4, 4, "[x, y, width, height]");
    out = {n[0], n[1], n[2], n[3]};
}

void Codec<std::map<std::string, float>>::read(std::map<std::string, float>& out,
                                               const nlohmann::json& v, SettingContext&) {
    if (!v.is_object()) throw SceneError("expected {\"name\": seconds, ...}, got " + v.dump());
    // Filled aside and moved in at the end, so a bad entry leaves out as it was, and a good read
    // replaces the old map instead of merging into it.
    std::map<std::string, float> m;
    for (auto& [k, e] : v.items()) {
        if (!e.is_number()) throw SceneError("expected seconds for \"" + k + "\", got " + e.dump());
        m[k] = readFloat(e);
        if (const char* why = drawlimits::motionLengthFault(m[k]))
            throw SceneError(std::string(why) + ": \"" + k + "\" is " + e.dump());
    }
    out = std::move(m);
}

void Codec<std::map<std::string, std::string>>::read(std::map<std::string, std::string>& out,
                                                     const nlohmann::json& v, SettingContext&) {
    if (!v.is_object()) throw SceneError("expected {\"name\": \"text\", ...}, got " + v.dump());
    std::map<std::string, std::string> m;
    for (auto& [k, e] : v.items()) {
        if (!e.is_string()) throw SceneError("expected a text for \"" + k + "\", got " + e.dump());
        m[k] = e.get<std::string>();
    }
    out = std::move(m);
}

// An unattached component counts as dying, and the order of the tests keeps object() from being
// called on it.
bool componentDying(const Component& c, DyingTest dying) {
    return !c.attached() || dying(c.object());
}

void Forget<GameObject*>::run(GameObject*& p, DyingTest dying) {
    if (p && dying(*p)) p = nullptr;
}

// An object passed as an argument matters as much as the target: if either is dying, the whole
// binding goes. A null argument object is no reason to remove it.
void Forget<Event>::run(Event& e, DyingTest dying) {
    std::erase_if(e.bindings, [dying](const EventBinding& b) {
        return !b.target || dying(*b.target) || (b.arg.obj && dying(*b.arg.obj));
    });
}

GameObject& resolveObject(const nlohmann::json& value, SettingContext& ctx) {
    if (!value.is_string()) throw SceneError("expected an object path, got " + value.dump());
    return ctx.object(value.get<std::string>());
}

// The first match in component order wins. The type serves only to name what was missing in the
// error.
Component& resolveComponent(const nlohmann::json& value, SettingContext& ctx,
                            bool (*matches)(Component&), const std::type_info& type) {
    GameObject& obj = resolveObject(value, ctx);
    for (auto& c : obj.components())
        if (matches(*c)) return *c;
    throw SceneError("object \"" + obj.path() + "\" has no " + typeName(type, ctx));
}

// Presence must match the kind: an argument for an operation that takes none is an error, even a
// JSON null, and so is a missing one where a value is due.
Arg readArg(ArgKind kind, const nlohmann::json* value, SettingContext& ctx) {
    Arg a;
    a.kind = kind;
    if (kind == ArgKind::none) {
        if (value) throw SceneError("the operation takes no argument, got " + value->dump());
        return a;
    }
    if (!value) throw SceneError(std::string("the operation takes ") + argKindName(kind));
    switch (kind) {
        case ArgKind::integer:
            Codec<int>::read(a.i, *value, ctx);
            break;
        case ArgKind::number:
            Codec<float>::read(a.f, *value, ctx);
            break;
        case ArgKind::text:
            Codec<std::string>::read(a.s, *value, ctx);
            break;
        case ArgKind::boolean:
            Codec<bool>::read(a.b, *value, ctx);
            break;
        case ArgKind::object:
            // An explicit null is a valid "no object", unlike leaving the argument out.
            a.obj = value->is_null() ? nullptr : &resolveObject(*value, ctx);
            break;
        case ArgKind::none:
            break;
    }
    return a;
}

// Any faulty binding throws, so the caller gets a complete event or none. Errors carry the
// binding's index, counted from 0.
Event readEvent(const nlohmann::json& value, SettingContext& ctx) {
    if (!value.is_array())
        throw SceneError("expected a list of {\"target\", \"call\", \"arg\"}, got " + value.dump());
    Event ev;
    for (size_t i = 0; i < value.size(); ++i) {
        const auto& b = value[i];
        std::string where = "binding " + std::to_string(i) + ": ";
        if (!b.is_object() || !b.contains("target") || !b.contains("call") ||
            !b["call"].is_string())
            throw SceneError(where + "expected {\"target\": path, \"call\": operation}");
        // Unknown keys are refused so that a misspelt "arg" or "component" does not pass
        // unnoticed.
        for (auto& [k, unused] : b.items())
            if (k != "target" && k != "call" && k != "arg" && k != "component")
                throw SceneError(where + "unknown key \"" + k + "\"");
        EventBinding binding;
        try {
            binding.target = &resolveObject(b["target"], ctx);
        } catch (const SceneError& e) {
            throw SceneError(where + e.what());
        }
        std::string call = b["call"].get<std::string>();
        std::string only = b.contains("component") && b["component"].is_string()
                               ? b["component"].get<std::string>()
                               : "";
        const nlohmann::json* arg = b.contains("arg") ? &b["arg"] : nullptr;
        // SetActive belongs to the object itself, so component stays null, which is how fire()
        // recognises it. An "arg" of false ends in setActive(false) on the target. Naming a
        // component sends the call to the lookup below instead.
        if (call == "SetActive" && only.empty()) {
            binding.arg = readArg(ArgKind::boolean, arg, ctx);
            ev.bindings.push_back(binding);
            continue;
        }
        // Without "component", the first component whose type offers the operation takes the call;
        // with it, other types are passed over.
        for (auto& c : binding.target->components()) {
            if (!only.empty() && c->type().name != only) continue;
            if (auto* op = c->type().findOp(call)) {
                binding.component = c.get();
                // fire() needs this id to find the component again.
                binding.componentId = c->id();
                binding.op = op;
                break;
            }
        }
        if (!binding.op)
            throw SceneError(where + "unknown operation \"" + call + "\" on object \"" +
                             binding.target->path() + "\"");
        try {
            binding.arg = readArg(binding.op->arg, arg, ctx);
        } catch (const SceneError& e) {
            throw SceneError(where + call + ": " + e.what());
        }
        ev.bindings.push_back(binding);
    }
    return ev;
}

}  // namespace settings
}  // namespace zorano
