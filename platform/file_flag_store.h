#pragma once
// The flag file: a few booleans in a small JSON object, kept apart from the preference store so
// that wiping the preferences leaves them alone. Only the master mute lives here.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/preferences.h"

namespace zorano {

class FileFlagStore : public FlagStore {
public:
    // Reads the file. A missing file is an empty store; a broken one is moved aside (logged) and
    // the store starts empty. Temp files that an interrupted flush left beside it are removed.
    explicit FileFlagStore(std::filesystem::path file);
    ~FileFlagStore() override;  // flushes changes that were not flushed yet

    FileFlagStore(const FileFlagStore&) = delete;
    FileFlagStore& operator=(const FileFlagStore&) = delete;

    bool get(std::string_view key, bool fallback) const override;  // fallback when never set
    void set(std::string_view key, bool value) override;           // visible at once
    void flush() override;  // temp file, fsync, rename over the old file; logs on failure

    const std::filesystem::path& file() const { return file_; }  // the flag file

private:
    void load();
    void removeStaleTempFiles();
    bool writeFile(const std::string& text, std::string& problem);

    std::filesystem::path file_;
    std::map<std::string, bool, std::less<>> flags_;
    bool dirty_ = false;  // set() since the last successful flush
};

}  // namespace zorano
