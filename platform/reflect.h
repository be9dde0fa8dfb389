#pragma once
// What a component type tells the scene loader: its scene settings and its named operations,
// declared once in a static describe() next to its fields:
//
//   static void describe(Describe<GameManager>& d) {
//       d.setting("PuzzleCount", &GameManager::PuzzleCount);
//       d.op("wins", &GameManager::wins);
//   }
//
// The loader checks every key, type and operation name of a scene file against these tables.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math.h"

namespace zorano {

class Component;
class GameObject;
class Engine;

// A fault in scene data; the loader adds the file, object and field to the message.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The argument of a named operation: none, or one int, float, string, bool or object.
enum class ArgKind { none, integer, number, text, boolean, object };
const char* argKindName(ArgKind kind);

struct Arg {
    ArgKind kind = ArgKind::none;
    int i = 0;
    float f = 0;
    std::string s;
    bool b = false;
    GameObject* obj = nullptr;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    std::function<void(Component&, const Arg&)> call;
};

// Resolves the object paths that scene settings refer to. The loader supplies one.
class SettingContext {
public:
    virtual ~SettingContext() = default;
    virtual GameObject& object(const std::string& path) = 0;  // throws SceneError when dangling
    virtual Engine& engine() = 0;
};

// Whether an object is about to be freed (its scene is unloading, or it was destroyed).
using DyingTest = bool (*)(const GameObject&);

struct SettingInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, SettingContext&)> apply;
    // For references: sets every reference to a dying object to null (and drops event bindings
    // that target one), so that a component that outlives what it refers to finds nothing
    // rather than freed memory. Empty for settings that refer to nothing.
    std::function<void(Component&, DyingTest)> forget;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<SettingInfo> settings;
    std::vector<OpInfo> ops;

    const SettingInfo* findSetting(std::string_view key) const;
    const OpInfo* findOp(std::string_view op) const;
};

// An enumeration read from a scene by the names of its values.
template <class E>
using EnumNames = std::vector<std::pair<const char*, E>>;

// A list of callbacks configured in the scene: a button's onClick, a piece's animation events.
struct EventBinding {
    GameObject* target = nullptr;
    Component* component = nullptr;  // null: an operation of the object itself ("SetActive")
    std::uint64_t componentId = 0;
    const OpInfo* op = nullptr;
    Arg arg;
};

struct Event {
    std::vector<EventBinding> bindings;
    void fire() const;  // calls every binding in order; bindings on destroyed objects are skipped
};

namespace settings {

GameObject& resolveObject(const nlohmann::json& value, SettingContext& ctx);
Component& resolveComponent(const nlohmann::json& value, SettingContext& ctx,
                            bool (*matches)(Component&), const std::type_info& type);
Event readEvent(const nlohmann::json& value, SettingContext& ctx);
bool componentDying(const Component& c, DyingTest dying);  // its object is dying
Arg readArg(ArgKind kind, const nlohmann::json* value, SettingContext& ctx);

template <class T>
struct Codec;

// A JSON number as a float; throws a SceneError for one that is not a number or lies beyond
// the range of a float.
float readFloat(const nlohmann::json& v);

template <>
struct Codec<int> {
    static void read(int& out, const nlohmann::json& v, SettingContext&) {
        if (!v.is_number_integer()) throw SceneError("expected an integer, got " + v.dump());
        // An unsigned JSON number past the signed range must not wrap round to a small one.
        if (v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX)
            throw SceneError("integer out of range: " + v.dump());
        auto n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) throw SceneError("integer out of range: " + v.dump());
        out = static_cast<int>(n);
    }
};
template <>
struct Codec<float> {
    static void read(float& out, const nlohmann::json& v, SettingContext&) { out = readFloat(v); }
};
template <>
struct Codec<bool> {
    static void read(bool& out, const nlohmann::json& v, SettingContext&) {
        if (!v.is_boolean()) throw SceneError("expected true or false, got " + v.dump());
        out = v.get<bool>();
    }
};
template <>
struct Codec<std::string> {
    static void read(std::string& out, const nlohmann::json& v, SettingContext&) {
        if (!v.is_string()) throw SceneError("expected a text, got " + v.dump());
        out = v.get<std::string>();
    }
};
template <>
struct Codec<Vec2> {
    static void read(Vec2& out, const nlohmann::json& v, SettingContext&);
};
template <>
struct Codec<Vec3> {
    static void read(Vec3& out, const nlohmann::json& v, SettingContext&);
};
template <>
struct Codec<Color> {
    static void read(Color& out, const nlohmann::json& v, SettingContext&);
};
template <>
struct Codec<Rect> {
    static void read(Rect& out, const nlohmann::json& v, SettingContext&);
};
template <>
struct Codec<GameObject*> {
    static void read(GameObject*& out, const nlohmann::json& v, SettingContext& ctx) {
        out = v.is_null() ? nullptr : &resolveObject(v, ctx);
    }
};
template <>
struct Codec<Event> {
    static void read(Event& out, const nlohmann::json& v, SettingContext& ctx) {
        out = readEvent(v, ctx);
    }
};
template <>
struct Codec<std::map<std::string, float>> {
    static void read(std::map<std::string, float>& out, const nlohmann::json& v, SettingContext&);
};

template <>
struct Codec<std::map<std::string, std::string>> {
    static void read(std::map<std::string, std::string>& out, const nlohmann::json& v,
                     SettingContext&);
};

// A reference to a component of type C on an object: written in the scene as the object's path.
template <class C>
requires std::is_base_of_v<Component, C>
struct Codec<C*> {
    static void read(C*& out, const nlohmann::json& v, SettingContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        out = dynamic_cast<C*>(&resolveComponent(
            v, ctx, [](Component& c) { return dynamic_cast<C*>(&c) != nullptr; }, typeid(C)));
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(std::vector<T>& out, const nlohmann::json& v, SettingContext& ctx) {
        if (!v.is_array()) throw SceneError("expected a list, got " + v.dump());
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                Codec<T>::read(items[i], v[i], ctx);
            } catch (const SceneError& e) {
                throw SceneError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        out = std::move(items);
    }
};

// Which settings hold references, and how to let go of the dying ones.
template <class T>
struct Forget {
    static constexpr bool any = false;
};
template <>
struct Forget<GameObject*> {
    static constexpr bool any = true;
    static void run(GameObject*& p, DyingTest dying);
};
template <class C>
requires std::is_base_of_v<Component, C>
struct Forget<C*> {
    static constexpr bool any = true;
    static void run(C*& p, DyingTest dying) {
        if (p && componentDying(*p, dying)) p = nullptr;
    }
};
template <class T>
struct Forget<std::vector<T>> {
    static constexpr bool any = Forget<T>::any;
    static void run(std::vector<T>& items, DyingTest dying) {
        for (auto& item : items) Forget<T>::run(item, dying);
    }
};
template <>
struct Forget<Event> {
    static constexpr bool any = true;
    static void run(Event& e, DyingTest dying);
};

template <class T>
constexpr ArgKind argKindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>)
        return ArgKind::integer;
    else if constexpr (std::is_same_v<U, float>)
        return ArgKind::number;
    else if constexpr (std::is_same_v<U, std::string>)
        return ArgKind::text;
    else if constexpr (std::is_same_v<U, bool>)
        return ArgKind::boolean;
    else if constexpr (std::is_same_v<U, GameObject*>)
        return ArgKind::object;
    else
        static_assert(sizeof(U) == 0,
                      "operations take no argument or one int, float, string, bool or object");
}

template <class T>
decltype(auto) argValue(const Arg& a) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>)
        return a.i;
    else if constexpr (std::is_same_v<U, float>)
        return a.f;
    else if constexpr (std::is_same_v<U, std::string>)
        return (a.s);
    else if constexpr (std::is_same_v<U, bool>)
        return a.b;
    else
        return a.obj;
}

}  // namespace settings

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    Describe& setting(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        SettingInfo info{name,
                         [member](Component& c, const nlohmann::json& v, SettingContext& ctx) {
                             settings::Codec<M>::read(static_cast<T&>(c).*member, v, ctx);
                         },
                         {}};
        if constexpr (settings::Forget<M>::any)
            info.forget = [member](Component& c, DyingTest dying) {
                settings::Forget<M>::run(static_cast<T&>(c).*member, dying);
            };
        info_.settings.push_back(std::move(info));
        return *this;
    }

    // A setting whose value has limits beyond its kind's: `fault` says why a value read from a
    // scene cannot be used (null: it can), and the load fails with that.
    template <class C, class M, class Fault>
    Describe& setting(const char* name, M C::*member,
                      Fault fault) requires std::is_invocable_r_v<const char*, Fault, const M&> {
        setting(name, member);
        auto read = std::move(info_.settings.back().apply);
        info_.settings.back().apply = [read, member, fault](Component& c, const nlohmann::json& v,
                                                            SettingContext& ctx) {
            read(c, v, ctx);
            if (const char* why = fault(static_cast<T&>(c).*member))
                throw SceneError(std::string(why) + ", got " + v.dump());
        };
        return *this;
    }

    template <class C, class E>
    requires std::is_enum_v<E> Describe& setting(const char* name, E C::*member,
                                                 EnumNames<E> names) {
        static_assert(std::is_base_of_v<C, T>);
        info_.settings.push_back(
            {name,
             [member, names](Component& c, const nlohmann::json& v, SettingContext&) {
                 if (v.is_string()) {
                     for (auto& [n, e] : names) {
                         if (v.get<std::string>() == n) {
                             static_cast<T&>(c).*member = e;
                             return;
                         }
                     }
                 }
                 std::string known;
                 for (auto& [n, e] : names) known += std::string(known.empty() ? "" : ", ") + n;
                 throw SceneError("expected one of " + known + ", got " + v.dump());
             },
             {}});
        return *this;
    }

    template <class C>
    Describe& op(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back(
            {name, ArgKind::none, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class C, class A>
    Describe& op(const char* name, void (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        info_.ops.push_back({name, settings::argKindOf<A>(), [fn](Component& c, const Arg& a) {
                                 (static_cast<T&>(c).*fn)(settings::argValue<A>(a));
                             }});
        return *this;
    }

private:
    TypeInfo& info_;
};

}  // namespace zorano
