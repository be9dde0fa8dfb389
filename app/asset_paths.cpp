/*
 * Works out the folders the program reads from, beginning with its own location. executableFolder
 * gives the starting point, scenePlaces and contentPlaces list candidates in order of preference,
 * and firstFolder takes the first that exists. The folder checks use error codes, so a place that
 * cannot be examined counts as absent, and a search without a match ends in an empty path.
 */
#include "app/asset_paths.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zorano {

namespace fs = std::filesystem;

#ifndef ZORANO_BUILD_DIR
#define ZORANO_BUILD_DIR ""
#endif
#ifndef ZORANO_SOURCE_SCENES
#define ZORANO_SOURCE_SCENES ""
#endif

namespace {

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

fs::path normal(const fs::path& p) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : canonical;
}

// `inner` is `outer` or lies inside it.
bool within(const fs::path& inner, const fs::path& outer) {
    // An empty path has no components that could differ, so without this line it would seem to
    // contain everything.
    if (outer.empty()) return false;
    auto i = normal(inner), o = normal(outer);
    // Compares whole path components: /a/build contains /a/build/bin but not /a/build2, which a
    // plain text prefix test would accept.
    auto [end, _] = std::mismatch(o.begin(), o.end(), i.begin(), i.end());
    return end == o.end();
}

// The first of `places` that is a folder (and holds `inside`, when given).
fs::path firstFolder(const std::vector<fs::path>& places, const char* inside = nullptr) {
    for (const auto& p : places)
        if (isFolder(p) && (!inside || isFolder(p / inside))) return normal(p);
    return {};
}

}  // namespace

fs::path executableFolder(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    std::string_view name = argv0 ? argv0 : "";
    if (name.find('/') != std::string_view::npos) return normal(fs::path(name)).parent_path();
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            // With PATH "/usr/bin:/bin" the first round tries /usr/bin and leaves "/bin"; the
            // second finds no colon, tries /bin and leaves nothing, which ends the loop.
            auto colon = rest.find(':');
            fs::path candidate = fs::path(rest.substr(0, colon)) / name;
            if (!name.empty() && fs::is_regular_file(candidate, ec))
                return normal(candidate).parent_path();
            rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
        }
    }
    return fs::current_path(ec);
}

std::vector<fs::path> scenePlaces(const fs::path& exeDir, const fs::path& buildDir,
                                  const fs::path& sourceScenes) {
    std::vector<fs::path> places{exeDir / ".." / "scenes"};
    if (within(exeDir, buildDir) && !sourceScenes.empty()) places.push_back(sourceScenes);
    places.push_back(exeDir / ".." / "share" / "zorano" / "scenes");
    return places;
}

std::vector<fs::path> contentPlaces(const fs::path& exeDir) {
    return {exeDir / ".." / "content", exeDir / ".." / "share" / "zorano" / "content"};
}

AssetFolders findAssetFolders(const fs::path& exeDir, const fs::path& buildDir,
                              const fs::path& sourceScenes) {
    return {firstFolder(scenePlaces(exeDir, buildDir, sourceScenes)),
            firstFolder(contentPlaces(exeDir), "sprites")};
}

AssetFolders findAssetFolders(const char* argv0) {
    return findAssetFolders(executableFolder(argv0), ZORANO_BUILD_DIR, ZORANO_SOURCE_SCENES);
}

}  // namespace zorano
