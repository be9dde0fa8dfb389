#pragma once
// The saved state in the browser: the same preference file and flag file as on the desktop,
// in a folder that the page mounts on the browser's persistent storage (IndexedDB) and fills
// from it before the game starts. A tab can be closed or killed at any moment and a page has no
// exit, so changes do not wait for the game's own saves: saveChanges(), after every frame,
// saves the preferences that changed in it, a flag is written when it is set, and every save
// is carried to IndexedDB at once.
#include <filesystem>
#include <string_view>

#include "platform/file_flag_store.h"
#include "platform/sqlite_preferences.h"

namespace zorano::web {

// Writes the persistent folder's changes to IndexedDB (in the background; one at a time, and
// one more after it when asked meanwhile).
void persistSavedState();

class WebPreferences final : public SqlitePreferences {
public:
    using SqlitePreferences::SqlitePreferences;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    void save() override;
    void saveSoon() override { changed_ = true; }  // with the rest, at the frame's end
    void saveChanges();  // save() when anything changed since the last one
    // The file's own problem, else what kept the last write from IndexedDB (a site's storage
    // used up reads as a full disk): the home menu's notice tells a parent, and its retries
    // write everything again.
    SaveProblem saveProblem() const override;

private:
    bool changed_ = false;
};

class WebFlagStore final : public FileFlagStore {
public:
    using FileFlagStore::FileFlagStore;
    void set(std::string_view key, bool value) override;
    void flush() override;
};

}  // namespace zorano::web
