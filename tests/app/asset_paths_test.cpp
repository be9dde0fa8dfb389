// Where the program finds its scenes and content: beside it in the build folder, the source
// tree's scenes when it runs from the build folder, the install layout otherwise.
#include "app/asset_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

// Each row builds its folders in an empty temp folder and asks for the scenes and content as seen
// from exeDir. The rows differ in what lies beside the program and in whether it runs from inside
// src/build.
TEST(AssetPaths, FindTheFoldersOfTheBuildTheSourceTreeAndTheInstall) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made under the temp folder
        const char* exeDir;
        const char* scenes;   // expected, relative to the temp folder; "" for none
        const char* content;  // likewise
    };
    // A content folder counts by its sprites folder: the first and fourth rows have one and are
    // found, while the third has a bare src/content and expects none.
    const Case cases[] = {
        {"build folder: source scenes, built content",
         {"src/scenes", "src/build/app", "src/build/content/sprites"},
         "src/build/app",
         "src/scenes",
         "src/build/content"},
        {"scenes beside the build win over the source tree's",
         {"src/scenes", "src/build/app", "src/build/scenes"},
         "src/build/app",
         "src/build/scenes",
         ""},
        {"the content's tables are not the content",
         {"src/scenes", "src/content", "src/bin"},
         "src/bin",
         "src/scenes",
         ""},
        {"installed",
         {"usr/bin", "usr/share/zorano/scenes", "usr/share/zorano/content/sprites"},
         "usr/bin",
         "usr/share/zorano/scenes",
         "usr/share/zorano/content"},
        {"installed elsewhere: not the source tree's scenes",
         {"src/scenes", "opt/bin", "opt/share/zorano/scenes"},
         "opt/bin",
         "opt/share/zorano/scenes",
         ""},
        {"nothing anywhere", {"opt/bin"}, "opt/bin", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        for (const char* f : c.folders) fs::create_directories(root.path() / f);
        // The build folder and the source scenes are the same arguments in every row. In the fifth
        // row src/scenes exists, yet opt/bin lies outside src/build, so the installed scenes must
        // be chosen.
        AssetFolders found = findAssetFolders(root.path() / c.exeDir, root.path() / "src/build",
                                              root.path() / "src/scenes");
        auto expect = [&](const char* rel) {
            // An empty expectation stands for an empty path. The others are made canonical,
            // because the temp folder's own path may contain symbolic links.
            return *rel ? fs::weakly_canonical(root.path() / rel) : fs::path();
        };
        EXPECT_EQ(found.scenes, expect(c.scenes));
        EXPECT_EQ(found.content, expect(c.content));
    }
}

TEST(AssetPaths, AFileIsNoFolder) {
    TempFolder root;
    fs::create_directories(root.path() / "bin");
    // The unnamed stream closes at the end of the statement, so the file exists before the search.
    // It sits beside bin, where a folder of that name would be taken.
    std::ofstream(root.path() / "scenes") << "not a folder";
    EXPECT_EQ(findAssetFolders(root.path() / "bin", {}, {}).scenes, fs::path());
}

TEST(AssetPaths, TheProgramRunFromTheBuildFolderFindsItsScenesWithoutOptions) {
    TempFolder elsewhere;  // neither the source tree nor the build folder
    // The program starts in an empty working directory, so a scene path relative to it could not
    // work. Errors go to the same file, so a complaint printed ahead of the trace would change the
    // first line.
    const std::string command = "cd '" + elsewhere.path().string() +
                                "' && '" ZORANO_BINARY "' --data '" + elsewhere.path().string() +
                                "' --headless --first L1 --time-limit 1 > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(elsewhere.path() / "out.txt");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "0.000 load - L1");
}

}  // namespace
}  // namespace zorano::testing
