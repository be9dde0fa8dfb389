/*
 * Typed reads of the in-memory preferences, where a missing key and a value of another type both
 * read as zero or an empty string.
 */
#include "platform/memory_stores.h"

namespace zorano {

int MemoryPreferences::getInt(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return 0;
    // No conversion takes place: after setInt("a", 5), getFloat("a") gives 0.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float MemoryPreferences::getFloat(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return 0;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string MemoryPreferences::getString(std::string_view key) const {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

}  // namespace zorano
