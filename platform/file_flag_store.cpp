#include "platform/file_flag_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/data_folder.h"
#include "platform/log.h"

namespace zorano {

namespace {

std::string lastError() {
    return std::strerror(errno);
}

// Opens a folder only to fsync it, so that a rename inside it is on the disk too.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileFlagStore::FileFlagStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

FileFlagStore::~FileFlagStore() {
    try {
        if (dirty_) flush();
    } catch (...) {
        // Only an allocation failure can land here, while the game is closing.
    }
}

bool FileFlagStore::get(std::string_view key, bool fallback) const {
    auto it = flags_.find(key);
    return it != flags_.end() ? it->second : fallback;
}

void FileFlagStore::set(std::string_view key, bool value) {
    auto it = flags_.find(key);
    if (it != flags_.end() && it->second == value) return;
    flags_.insert_or_assign(std::string(key), value);
    dirty_ = true;
}

void FileFlagStore::removeStaleTempFiles() {
    // A flush killed between creating its temp file and the rename leaves the temp file behind.
    // Only files named exactly like this store's own temp files are touched.
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    const std::string prefix = file_.filename().string() + ".tmp-";
    constexpr std::size_t kSuffixLength = 6;  // the XXXXXX of mkstemp
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kSuffixLength || name.rfind(prefix, 0) != 0) continue;
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        stale.push_back(it->path());
    }
    std::size_t removed = 0;
    for (const auto& path : stale) {
        if (std::filesystem::remove(path, ec)) ++removed;
    }
    if (removed > 0) {
        devlog::info("flags: removed " + std::to_string(removed) +
                     " temp file(s) left by an interrupted flush of " + file_.string());
    }
}

void FileFlagStore::load() {
    removeStaleTempFiles();
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(file_, ec);
    if (!std::filesystem::exists(status)) return;  // never flushed yet: no flags

    std::string problem;
    if (!std::filesystem::is_regular_file(std::filesystem::status(file_, ec))) {
        problem = "not a regular file";
    } else if (std::ifstream in(file_, std::ios::binary); !in) {
        problem = "cannot be opened";
    } else {
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            problem = "cannot be read";
        } else if (auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
                   json.is_discarded()) {
            problem = "not valid JSON";
        } else if (!json.is_object()) {
            problem = "not a JSON object";
        } else {
            std::map<std::string, bool, std::less<>> loaded;
            for (const auto& [key, value] : json.items()) {
                if (!value.is_boolean()) {
                    problem = "the value of \"" + key + "\" is not true or false";
                    break;
                }
                loaded.emplace(key, value.get<bool>());
            }
            if (problem.empty()) {
                flags_ = std::move(loaded);
                return;
            }
        }
    }

    // Whatever was in there, the next flush must not quietly overwrite it.
    const std::filesystem::path aside = moveAsideCorrupt(file_);
    if (aside.empty()) {
        devlog::warning("flags: the flag file " + file_.string() + " is unusable (" + problem +
                        ") and cannot be moved aside; starting without flags");
    } else {
        devlog::warning("flags: the flag file " + file_.string() + " is unusable (" + problem +
                        "); moved it aside to " + aside.string() + " and starting without flags");
    }
}

void FileFlagStore::flush() {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : flags_) json[key] = value;
    // A key that is not valid UTF-8 is written with replacement characters instead of throwing.
    const std::string text =
        json.dump(2, ' ', /*ensure_ascii=*/false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string problem;
    if (!writeFile(text, problem)) {
        devlog::error("flags: flushing " + file_.string() + " failed (" + problem +
                      "); the flags stay in memory until the next flush");
        return;
    }
    dirty_ = false;
}

bool FileFlagStore::writeFile(const std::string& text, std::string& problem) {
    const std::filesystem::path folder =
        file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        problem = "cannot create the folder: " + ec.message();
        return false;
    }

    // The temp file sits in the same folder, so the rename below replaces the old file in one
    // step: a reader (or a crash) sees either the old flags or the new ones, never half a file.
    std::string pattern = (folder / (file_.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        problem = "cannot create a temp file: " + lastError();
        return false;
    }
    const std::filesystem::path temp(name.data());

    auto giveUp = [&](const std::string& what) {
        problem = what + ": " + lastError();
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    };
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return giveUp("cannot write the temp file");
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0) return giveUp("cannot set the temp file's mode");
    if (::fsync(fd) != 0) return giveUp("cannot sync the temp file");
    if (::close(fd) != 0) {
        problem = "cannot close the temp file: " + lastError();
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        problem = "cannot replace the flag file: " + lastError();
        std::filesystem::remove(temp, ec);
        return false;
    }
    syncFolder(folder);
    return true;
}

}  // namespace zorano
