#pragma once
// The preference store on a small SQLite file. An in-memory map answers every read and takes
// every write at once; save() carries the changes made since the last save to the file in one
// transaction.
//
// Opening checks the file whole (every page and the order of the rows) and makes a write that
// is rolled back at once, so a file that reads but cannot be written is found at the start. A
// file that fails is moved aside and the keys it still gives are carried into a fresh store. A
// save that fails while the game runs writes every key into a new file that takes the old one's
// place in one rename, so no change is lost while the disk works.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/preferences.h"

struct sqlite3;

namespace zorano {

class SqlitePreferences : public Preferences {
public:
    // Opens (or creates, with its parent folders) the store file. Never throws for a missing,
    // unreadable or corrupt file: the store then starts with what could be read from it (often
    // nothing) and the file is kept aside.
    explicit SqlitePreferences(std::filesystem::path file);
    ~SqlitePreferences() override;  // saves whatever is still pending

    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(std::string_view key) const override;             // 0 when absent or not an int
    float getFloat(std::string_view key) const override;         // 0.0 when absent or not a float
    std::string getString(std::string_view key) const override;  // "" when absent or not a string
    void setInt(std::string_view key, int value) override;       // replaces any value of the key
    void setFloat(std::string_view key, float value) override;   // replaces any value of the key
    void setString(std::string_view key, std::string_view value) override;  // stored byte for byte
    bool hasKey(std::string_view key) const override;  // true whatever the value's type
    void deleteKey(std::string_view key) override;     // forgets one key
    void deleteAll() override;                         // forgets every key
    // One transaction; when that fails, a new file with every key swapped in; when that fails
    // too, logs and keeps everything for next time.
    void save() override;

    const std::filesystem::path& file() const { return file_; }  // the store file

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    enum class OpenResult { ok, busy, unusable };

    bool openStore(bool loadRows);  // opens file_, replacing it with a fresh store when broken
    // Opens and checks file_; `readable` gets the rows a file that fails still gave.
    OpenResult tryOpen(bool loadRows, std::string& problem, Values& readable);
    bool readRows(Values& out, std::string& problem);  // false: some row could not be read
    // damaged: the file went bad; busy: another connection holds it for now.
    bool writePending(std::string& problem, bool& damaged, bool& busy);
    bool writeTo(sqlite3* db, bool everything, std::string& problem, bool& damaged, bool& busy);
    bool replaceWithFreshFile(std::string& problem);  // every key into a new file, renamed in
    std::filesystem::path freshFile() const;          // where that new file is written
    static std::filesystem::path sidePath(const std::filesystem::path& file, const char* suffix);
    void closeDatabase();
    void markChanged(std::string_view key);
    void markSaved();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;  // null while the file could not be opened; save() tries again
    Values values_;          // what the game sees
    std::set<std::string, std::less<>> changed_;  // keys set or deleted since the last save
    bool clearAll_ = false;                       // deleteAll() since the last save
    bool rewriteAll_ = false;  // the file is not known to match the map: write all of it
};

}  // namespace zorano
