/*
 * Maps the names scenes use to files below the content root. Each public lookup picks a folder and
 * extension and leaves the name check, the file test and the logging to file().
 */
#include "platform/sdl/content.h"

#include <system_error>

#include "platform/log.h"

namespace zorano::sdl {

bool safeContentName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // The explicit length 3 keeps the NUL in the set; without it the view would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<std::filesystem::path> ContentFolder::file(const char* folder, std::string_view name,
                                                         const char* extension) const {
    const std::string key = std::string(folder) + "/" + std::string(name);
    if (!safeContentName(name)) {
        // insert() reports true only for a new key, so repeated lookups log once per folder and
        // name.
        if (warned_.insert(key).second)
            devlog::warning(std::string("content: the ") + folder + " name \"" + std::string(name) +
                            "\" cannot be a file name (empty, a path or hidden); it has no file");
        return std::nullopt;
    }
    std::filesystem::path p = root_ / folder / (std::string(name) + extension);
    std::error_code ec;
    // With an error code the test does not throw; a path that cannot be examined counts as
    // missing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
    if (warned_.insert(key).second) devlog::info("content: no file " + p.string());
    return std::nullopt;
}

std::optional<std::filesystem::path> ContentFolder::sprite(std::string_view name) const {
    return file("sprites", name, ".png");
}

std::optional<std::filesystem::path> ContentFolder::sound(std::string_view clip) const {
    // The name is checked here as well because this path is built before file() sees it. The WAV
    // is used only when no OGG exists.
    if (safeContentName(clip)) {  // a WAV file stands in for an OGG one (tools, tests)
        std::error_code ec;
        auto wav = root_ / "sounds" / (std::string(clip) + ".wav");
        if (std::filesystem::is_regular_file(wav, ec) &&
            !std::filesystem::is_regular_file(root_ / "sounds" / (std::string(clip) + ".ogg"), ec))
            return wav;
    }
    return file("sounds", clip, ".ogg");
}

std::optional<std::filesystem::path> ContentFolder::font(std::string_view name) const {
    // An empty name would be refused by file(), so it is replaced first.
    return file("fonts", name.empty() ? std::string_view("default") : name, ".ttf");
}

std::optional<std::filesystem::path> ContentFolder::videoPoster(std::string_view url) const {
    std::string_view stem = url;
    // Only the last extension goes: "a.b.mp4" becomes "a.b". A name like ".mp4" is left whole and
    // then refused for its leading dot.
    if (auto dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0)
        stem = stem.substr(0, dot);
    return file("video", stem, ".png");
}

}  // namespace zorano::sdl
