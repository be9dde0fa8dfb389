#pragma once
// Where the saved state lives on disk: the data folder and the two files inside it.
#include <filesystem>

namespace zorano {

// $XDG_DATA_HOME/zorano, else $HOME/.local/share/zorano, else ./zorano-data.
std::filesystem::path defaultDataFolder();

inline constexpr const char* kPreferencesFileName = "preferences.sqlite3";  // the preference store
inline constexpr const char* kFlagFileName = "flags.json";                  // the flag file

// The preference store and the flag file inside a data folder.
std::filesystem::path preferencesFile(const std::filesystem::path& folder);
std::filesystem::path flagFile(const std::filesystem::path& folder);

// Renames a broken save file to the first free "<file>.corrupt-<n>" beside it, so that a fresh
// file can take its place while the old bytes stay around for a developer to look at. Returns the
// new path, or an empty path when the rename failed (the file is then still in place).
std::filesystem::path moveAsideCorrupt(const std::filesystem::path& file);

// True when `file` was found broken and moved aside since the program started: what is in its
// place now is not what was saved (the parents' screen says so).
bool movedAsideThisRun(const std::filesystem::path& file);

}  // namespace zorano
