#include "platform/data_folder.h"

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace zorano {

namespace {
// An environment variable that is set and not empty, or nullptr.
const char* envValue(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}
}  // namespace

std::filesystem::path defaultDataFolder() {
    // XDG wants an absolute XDG_DATA_HOME and says a relative one is to be ignored.
    if (const char* xdg = envValue("XDG_DATA_HOME");
        xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "zorano";
    }
    if (const char* home = envValue("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "zorano";
    }
    return std::filesystem::path(".") / "zorano-data";
}

std::filesystem::path preferencesFile(const std::filesystem::path& folder) {
    return folder / kPreferencesFileName;
}

std::filesystem::path flagFile(const std::filesystem::path& folder) {
    return folder / kFlagFileName;
}

namespace {
std::mutex movedLock;
std::set<std::filesystem::path>& movedFiles() {
    static std::set<std::filesystem::path> files;  // lives as long as the program
    return files;
}
std::filesystem::path absoluteOf(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(file, ec);
    return (ec ? file : p).lexically_normal();
}
}  // namespace

bool movedAsideThisRun(const std::filesystem::path& file) {
    std::lock_guard<std::mutex> lock(movedLock);
    return movedFiles().count(absoluteOf(file)) > 0;
}

std::filesystem::path moveAsideCorrupt(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        if (ec && ec != std::errc::no_such_file_or_directory) return {};
        std::filesystem::rename(file, aside, ec);
        if (ec) return {};
        std::lock_guard<std::mutex> lock(movedLock);
        movedFiles().insert(absoluteOf(file));
        return aside;
    }
    return {};
}

}  // namespace zorano
