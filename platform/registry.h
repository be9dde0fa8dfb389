#pragma once
// The table of component types that scene files may name. Every subsystem adds its components
// from one sorted list (its registry.cpp); the engine adds its own facilities.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/reflect.h"

namespace zorano {

class ComponentRegistry {
public:
    template <class T>
    void add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        Describe<T> d(*info);
        T::describe(d);
        insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& type) const;
    template <class T>
    const TypeInfo& of() const {
        auto* info = find(typeid(T));
        if (!info)
            throw SceneError(std::string("component type not registered: ") + typeid(T).name());
        return *info;
    }
    size_t size() const { return byName_.size(); }
    std::vector<std::string> names() const;

private:
    void insert(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

void registerEngineComponents(ComponentRegistry& registry);

}  // namespace zorano
