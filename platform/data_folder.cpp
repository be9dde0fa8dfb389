#include "platform/data_folder.h"

#include <cstdlib>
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

std::filesystem::path moveAsideCorrupt(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
        if (ec && ec != std::errc::no_such_file_or_directory) return {};
        std::filesystem::rename(file, aside, ec);
        return ec ? std::filesystem::path{} : aside;
    }
    return {};
}

}  // namespace zorano
