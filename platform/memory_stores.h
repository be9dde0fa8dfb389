/*
 * Backs the preference and flag interfaces with plain maps, so a write is visible to the next read
 * and is gone with the object.
 */
#pragma once
// Stores that live in memory only: for benchmarks and runs that must leave no files behind.
#include <map>
#include <string>
#include <variant>

#include "platform/preferences.h"

namespace zorano {

// A key holds one value of one type. Setting it again replaces both, so setFloat after setInt on
// the same key makes getInt return 0, though hasKey stays true.
class MemoryPreferences : public Preferences {
public:
    int getInt(std::string_view key) const override;
    float getFloat(std::string_view key) const override;
    std::string getString(std::string_view key) const override;
    void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void setFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
    void setString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    bool hasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    void deleteKey(std::string_view key) override { values_.erase(std::string(key)); }
    void deleteAll() override { values_.clear(); }
    // There is nothing to write out, as the setters have already changed the map that the getters
    // read.
    void save() override {}

private:
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

class MemoryFlagStore : public FlagStore {
public:
    bool get(std::string_view key, bool fallback) const override {
        // The fallback answers only for an absent key; a stored false is returned as false even
        // when the fallback is true.
        auto it = flags_.find(std::string(key));
        return it == flags_.end() ? fallback : it->second;
    }
    void set(std::string_view key, bool value) override { flags_[std::string(key)] = value; }
    void flush() override {}

private:
    std::map<std::string, bool> flags_;
};

}  // namespace zorano
