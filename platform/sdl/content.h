#pragma once
// The content folder: pictures, sounds, fonts and video posters, found by the names scenes give.
//
//   sprites/<sprite>.png   sounds/<clip>.ogg (or .wav)   fonts/<font>.ttf (fonts/default.ttf)
//   video/<url stem>.png   (the poster of "intro.mp4" is video/intro.png)
//
// A name becomes a file name only when it is safe: not empty, no "/", "\", no NUL and no
// leading "."; any other name has no file, and one log line says why.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zorano::sdl {

bool safeContentName(std::string_view name);

class ContentFolder {
public:
    explicit ContentFolder(std::filesystem::path root) : root_(std::move(root)) {}

    // The file for a name in a kind's folder, when the name is safe and the file exists.
    std::optional<std::filesystem::path> sprite(std::string_view name) const;
    std::optional<std::filesystem::path> sound(std::string_view clip) const;
    std::optional<std::filesystem::path> font(std::string_view name) const;  // "" -> default
    std::optional<std::filesystem::path> videoPoster(std::string_view url) const;
    const std::filesystem::path& root() const { return root_; }

private:
    std::optional<std::filesystem::path> file(const char* folder, std::string_view name,
                                              const char* extension) const;
    std::filesystem::path root_;
    mutable std::set<std::string> warned_;  // one log line per refused or missing name
};

}  // namespace zorano::sdl
