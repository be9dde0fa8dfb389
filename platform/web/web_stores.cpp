#include "platform/web/web_stores.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, zorano_persist, (), {
    if (typeof Module.zoranoPersist === "function") Module.zoranoPersist();
});
// 0 when the last write to IndexedDB went through, 1 when the site's storage was full, 2 for
// any other failure.
EM_JS(int, zorano_persist_problem, (), {
    const problem = typeof Module.zoranoPersistProblem === "function" && Module.zoranoPersistProblem();
    return problem === "full" ? 1 : problem ? 2 : 0;
});
// clang-format on

namespace zorano::web {

void persistSavedState() {
    zorano_persist();
}

void WebPreferences::setInt(std::string_view key, int value) {
    SqlitePreferences::setInt(key, value);
    changed_ = true;
}
void WebPreferences::setFloat(std::string_view key, float value) {
    SqlitePreferences::setFloat(key, value);
    changed_ = true;
}
void WebPreferences::setString(std::string_view key, std::string_view value) {
    SqlitePreferences::setString(key, value);
    changed_ = true;
}
void WebPreferences::deleteKey(std::string_view key) {
    SqlitePreferences::deleteKey(key);
    changed_ = true;
}
void WebPreferences::deleteAll() {
    SqlitePreferences::deleteAll();
    changed_ = true;
}

void WebPreferences::save() {
    changed_ = false;
    SqlitePreferences::save();
    persistSavedState();
}

SaveProblem WebPreferences::saveProblem() const {
    const SaveProblem own = SqlitePreferences::saveProblem();
    if (own != SaveProblem::none) return own;
    switch (zorano_persist_problem()) {
        case 1:
            return SaveProblem::diskFull;
        case 2:
            return SaveProblem::storageError;
        default:
            return SaveProblem::none;
    }
}

void WebPreferences::saveChanges() {
    if (changed_) save();
}

void WebFlagStore::set(std::string_view key, bool value) {
    FileFlagStore::set(key, value);
    flush();
}

void WebFlagStore::flush() {
    FileFlagStore::flush();
    persistSavedState();
}

}  // namespace zorano::web
