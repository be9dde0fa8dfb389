#pragma once
// Where the game's scene files and built content are, found from the program's own place, so
// that a run from the build folder and an installed copy both start without options:
//
//   scenes:  <exe dir>/../scenes, then the source tree's scenes/ when the program runs from
//            the build folder it was built in, then <exe dir>/../share/zorano/scenes
//   content: <exe dir>/../content (build/content), then <exe dir>/../share/zorano/content;
//            a content folder is one that holds sprites/ (the source tree's content/ holds
//            the tables it is made from, not the content)
//
// --scenes DIR and --content DIR override what is found here.
#include <filesystem>
#include <string>
#include <vector>

namespace zorano {

struct AssetFolders {
    std::filesystem::path scenes;   // empty when none of the places has them
    std::filesystem::path content;  // empty when none of the places has it
};

// The program's own folder: /proc/self/exe where the system has it, else argv0 (searched on the
// PATH when it names no folder).
std::filesystem::path executableFolder(const char* argv0);

// The folders, looked for in the places above.
AssetFolders findAssetFolders(const char* argv0);

// The same lookup from a given program folder; `buildDir` and `sourceScenes` are the build
// folder the program was built in and the source tree's scenes/.
AssetFolders findAssetFolders(const std::filesystem::path& exeDir,
                              const std::filesystem::path& buildDir,
                              const std::filesystem::path& sourceScenes);

// The places looked at, in order, for messages that say where nothing was found.
std::vector<std::filesystem::path> scenePlaces(const std::filesystem::path& exeDir,
                                               const std::filesystem::path& buildDir,
                                               const std::filesystem::path& sourceScenes);
std::vector<std::filesystem::path> contentPlaces(const std::filesystem::path& exeDir);

}  // namespace zorano
