// The flag file on real files: defaults, flushing and reopening, the atomic replace, and a file
// that cannot be read.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/log.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder and collects the log lines, so a test can check the
// flags, the files left on disk and the level of what was logged. Flags pass from set to the
// store's memory and reach the file on flush or in the destructor. To see what is really on disk,
// tests open a second FileFlagStore on the same path, which reads the file afresh.
class FlagFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable string: mkdtemp replaces the six X in place, and the result is the
        // folder's name.
        std::string pattern = (fs::temp_directory_path() / "zorano-flags-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is gone.
        devlog::setSink([this](LogLevel level, std::string_view line) {
            logged_.emplace_back(level, std::string(line));
        });
    }
    void TearDown() override {
        devlog::setSink({});
        // The overload with an error code does not throw when something cannot be removed, so
        // cleaning up does not fail the test by an exception.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path file() const { return flagFile(folder_); }

    std::vector<std::string> folderListing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order; sorting lets tests compare the whole
        // listing.
        std::sort(names.begin(), names.end());
        return names;
    }

    bool loggedAt(LogLevel level) const {
        for (const auto& [lineLevel, line] : logged_) {
            if (lineLevel == level) return true;
        }
        return false;
    }

    fs::path folder_;
    std::vector<std::pair<LogLevel, std::string>> logged_;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
    // Binary mode keeps the bytes as given, which matters for the broken files compared byte for
    // byte below.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST_F(FlagFileTest, MissingFileAnswersTheFallbackAndCreatesNothing) {
    FileFlagStore flags(file());
    EXPECT_FALSE(flags.get("Mute", false));
    EXPECT_TRUE(flags.get("Mute", true));
    EXPECT_FALSE(loggedAt(LogLevel::warning));
    // Reading alone must not create the file, not even when a fallback was handed out.
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(FlagFileTest, SetIsVisibleAtOnceAndOnDiskOnlyAfterFlush) {
    FileFlagStore flags(file());
    flags.set("Mute", true);
    EXPECT_TRUE(flags.get("Mute", false));
    EXPECT_FALSE(FileFlagStore(file()).get("Mute", false)) << "not flushed yet";

    flags.flush();
    EXPECT_TRUE(FileFlagStore(file()).get("Mute", false));

    // A stored false is a value, not an absence: the fallback no longer applies.
    flags.set("Mute", false);
    flags.flush();
    // The fallback is the opposite of the stored value, so a lost flag would show up as true.
    EXPECT_FALSE(FileFlagStore(file()).get("Mute", true));
}

TEST_F(FlagFileTest, KeysAreExactAndEachKeepsItsOwnValue) {
    {
        FileFlagStore flags(file());
        flags.set("Mute", true);
        // Keys that differ only in case or a trailing space get opposite values, so any folding or
        // trimming would overwrite one with the other.
        flags.set("mute", false);
        flags.set("Mute ", false);
        flags.set("بی‌صدا", true);
        flags.flush();
    }
    // Opened after the first store is closed, so the answers come from the file and not from its
    // memory.
    FileFlagStore reopened(file());
    EXPECT_TRUE(reopened.get("Mute", false));
    EXPECT_FALSE(reopened.get("mute", true));
    EXPECT_FALSE(reopened.get("Mute ", true));
    EXPECT_TRUE(reopened.get("بی‌صدا", false));
    EXPECT_TRUE(reopened.get("MUTE", true)) << "never set: the fallback";
}

TEST_F(FlagFileTest, DestructorFlushesAnUnflushedChange) {
    { FileFlagStore(file()).set("Mute", true); }
    EXPECT_TRUE(FileFlagStore(file()).get("Mute", false));
}

TEST_F(FlagFileTest, FlushReplacesTheFileWholeAndLeavesNoTempFiles) {
    FileFlagStore flags(file());
    for (int i = 0; i < 5; ++i) {
        // Alternates true and false over five flushes; the last one, i = 4, writes true, which is
        // what the file must hold.
        flags.set("Mute", i % 2 == 0);
        flags.flush();
    }
    EXPECT_EQ(folderListing(), std::vector<std::string>{kFlagFileName});
    // Plain JSON that a developer can read and edit.
    EXPECT_EQ(nlohmann::json::parse(readAll(file())), nlohmann::json({{"Mute", true}}));
}

TEST_F(FlagFileTest, FailedFlushKeepsTheFlagsAndCleansUpItsTempFile) {
    FileFlagStore flags(file());
    flags.set("Mute", true);

    fs::create_directory(file());  // the rename cannot replace a folder
    flags.flush();
    EXPECT_TRUE(loggedAt(LogLevel::error));
    // The one entry is the folder that blocks the rename; a temp file left behind would be a
    // second name here.
    EXPECT_EQ(folderListing(), std::vector<std::string>{kFlagFileName});
    EXPECT_TRUE(flags.get("Mute", false));

    fs::remove(file());
    // Nothing is set again before this flush, so the failed one must have left the change pending.
    flags.flush();
    EXPECT_TRUE(FileFlagStore(file()).get("Mute", false));
}

// A flush killed before its rename leaves a temp file; the next open removes those of its own
// name and nothing else.
TEST_F(FlagFileTest, OpeningRemovesTempFilesLeftByAnInterruptedFlush) {
    {
        FileFlagStore flags(file());
        flags.set("Mute", true);
        flags.flush();
    }
    const std::string name = kFlagFileName;
    // Both names end in six letters or digits, the length mkstemp puts in place of its X pattern.
    for (const std::string& left : {name + ".tmp-a1B2c3", name + ".tmp-ZZZZZZ"}) {
        writeAll(folder_ / left, "{\"Mute\": fal");
    }
    const std::vector<std::string> others = {
        name + ".corrupt-1",    // a file moved aside is kept for the developer
        name + ".tmp-1234567",  // not what mkstemp makes
        "other.json.tmp-abcdef",
        "notes.txt",
    };
    for (const std::string& other : others) writeAll(folder_ / other, "keep");
    // "folder" has six letters too, so the name matches a temp file; it stays because it is a
    // directory.
    fs::create_directory(folder_ / (name + ".tmp-folder"));

    // Opening does the cleaning, and the real flag file must still be read correctly next to the
    // leftovers.
    EXPECT_TRUE(FileFlagStore(file()).get("Mute", false));
    std::vector<std::string> expected = others;
    expected.push_back(name);
    expected.push_back(name + ".tmp-folder");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderListing(), expected);
}

TEST_F(FlagFileTest, BrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The first row passes its length explicitly, as its leading zero byte would otherwise end the
    // string at once.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"garbage bytes", std::string("\x00\xff\x13{", 4)},
        {"empty file", ""},
        {"cut-off JSON", "{\"Mute\": tr"},
        {"not an object", "[true]"},
        {"a value that is not a boolean", "{\"Mute\": 1}"},
        {"a string where a boolean belongs", "{\"Mute\": \"true\"}"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // An empty folder for every row: the copy moved aside is expected as ".corrupt-1", which
        // an earlier row's copy would already occupy.
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry);
        // Without this a warning from an earlier row would satisfy the check for this one.
        logged_.clear();
        writeAll(file(), bytes);

        {
            FileFlagStore flags(file());
            EXPECT_TRUE(loggedAt(LogLevel::warning));
            EXPECT_FALSE(flags.get("Mute", false));
            // Moving aside must keep the bytes untouched, so that the broken content can still be
            // examined.
            EXPECT_EQ(readAll(file().string() + ".corrupt-1"), bytes);

            flags.set("Mute", true);
            // The old name is free after the move, so the store can write a good file there and
            // reopen it.
            flags.flush();
        }
        EXPECT_TRUE(FileFlagStore(file()).get("Mute", false));
    }
}

}  // namespace
}  // namespace zorano
