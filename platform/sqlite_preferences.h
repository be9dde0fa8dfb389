#pragma once
// The preference store on a small SQLite file. An in-memory map answers every read and takes
// every write at once; save() carries the changes made since the last save to the file in one
// transaction. A file that cannot be read is moved aside and the game starts as on a fresh
// install rather than failing to start.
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
    // unreadable or corrupt file: the store then starts empty and the file is kept aside.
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
    void save() override;  // one transaction; on failure logs and keeps everything for next time

    const std::filesystem::path& file() const { return file_; }  // the store file

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    bool openStore(bool loadRows);  // opens file_, replacing it with a fresh store when broken
    bool tryOpen(bool loadRows, std::string& problem);
    bool writePending(std::string& problem, bool& damaged);  // damaged: the file went bad
    void closeDatabase();
    void markChanged(std::string_view key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;  // null while the file could not be opened; save() tries again
    std::map<std::string, Value, std::less<>> values_;  // what the game sees
    std::set<std::string, std::less<>> changed_;        // keys set or deleted since the last save
    bool clearAll_ = false;                             // deleteAll() since the last save
    bool rewriteAll_ = false;  // the file is not known to match the map: write all of it
};

}  // namespace zorano
