// Saving while the device says no: a full disk, a folder that cannot be written and a store that
// another process holds. The store lives on a real 64 KiB tmpfs mounted for the test (filled, or
// remounted read-only) and the other process is a real one holding SQLite's lock. In each case
// the game starts on the failing store, plays (sets keys and saves), shows the parent's notice
// with its cause, and when space, rights or the lock are back the notice's next try saves: every
// key is on the disk, the other process's key too, and nothing was moved aside.
//
// Mounting needs the right to mount (root, as `make test` runs on our machines); without it
// these tests are skipped with a line saying so.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/components.h"
#include "games/tracing_record.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sqlite_preferences.h"
#include "platform/ui.h"
#include "shell/client_id.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "shell/save_notice.h"
#include "tests/support/harness.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

// The notice as the home menu has it, and nothing else.
constexpr const char* kNoticeScene = R"({"objects": [
  {"name": "not saving", "active": false, "components": [{"type": "Image"}],
   "children": [{"name": "why", "components": [{"type": "Text", "rightToLeft": true}]}]},
  {"name": "saving", "components": [{"type": "SaveNotice", "notice": "not saving",
                                     "message": "not saving/why"}]}]})";

// A process that holds the store's write lock: it opens the file, takes an exclusive lock,
// writes a key of its own inside that transaction, says so on a pipe and commits only when the
// test writes a byte back.
class LockHolder {
public:
    explicit LockHolder(const fs::path& file) {
        int toParent[2], toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(toParent[0]);
            close(toChild[1]);
            sqlite3* db = nullptr;
            char go = 0;
            const bool locked =
                sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                sqlite3_exec(db,
                             "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO prefs (key, kind, value) "
                             "VALUES ('written by the other', 0, 77);",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
            const char said = locked ? 'L' : 'X';
            if (write(toParent[1], &said, 1) != 1 || !locked) _exit(2);
            if (read(toChild[0], &go, 1) != 1) _exit(3);
            _exit(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 4);
        }
        close(toParent[1]);
        close(toChild[0]);
        toChild_ = toChild[1];
        char said = 0;
        locked_ = pid_ > 0 && read(toParent[0], &said, 1) == 1 && said == 'L';
        close(toParent[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    // Commits and waits for the process to end; true when its commit went through.
    bool release() {
        if (pid_ <= 0) return false;
        const char go = 'G';
        [[maybe_unused]] const auto sent = write(toChild_, &go, 1);
        close(toChild_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool locked_ = false;
};

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorano-small-disk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        if (mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
            fs::remove(folder_);
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                         << "): the full disk and the read-only folder need one";
        }
        mounted_ = true;
        devlog::setSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::warning) logged_.emplace_back(line);
        });
    }
    void TearDown() override {
        devlog::setSink({});
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    fs::path storeFile() const { return preferencesFile(folder_); }

    // Writes until the disk has no byte left.
    void fillTheDisk() {
        std::FILE* filler = std::fopen((folder_ / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);  // its last write fails: the disk is full
        std::FILE* probe = std::fopen((folder_ / "probe").c_str(), "wb");
        const bool wrote = probe && std::fputc('x', probe) != EOF && std::fflush(probe) == 0;
        if (probe) std::fclose(probe);
        fs::remove(folder_ / "probe");
        ASSERT_FALSE(wrote) << "the disk still takes bytes";
    }
    bool remount(unsigned long readOnly) {
        return mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | readOnly, "size=64k") == 0;
    }

    std::vector<std::string> movedAside() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt") != std::string::npos) found.push_back(name);
        }
        return found;
    }

    fs::path folder_;
    bool mounted_ = false;
    std::vector<std::string> logged_;
};

// The three keys a child had saved before the trouble.
void saveEarlierProgress(const fs::path& file) {
    SqlitePreferences prefs(file);
    prefs.setInt("coins", 120);
    prefs.setString("childName", "سارا");
    prefs.setInt("helpquiz", 1);
}

TEST_F(SaveFailures, NothingIsLostAndTheParentIsToldWhileSavingFails) {
    struct Case {
        const char* name;
        SaveProblem expected;
        // Makes the trouble before the game starts; returns what ends it.
        std::function<std::function<void()>()> trouble;
        bool otherProcessWrites = false;
    };
    std::unique_ptr<LockHolder> holder;
    const std::vector<Case> cases = {
        {"a full disk", SaveProblem::diskFull,
         [this] {
             fillTheDisk();
             return std::function<void()>([this] { fs::remove(folder_ / "filler"); });
         }},
        {"a folder that cannot be written", SaveProblem::notWritable,
         [this] {
             EXPECT_TRUE(remount(MS_RDONLY));
             return std::function<void()>([this] { EXPECT_TRUE(remount(0)); });
         }},
        {"a store another process holds", SaveProblem::busy,
         [this, &holder] {
             holder = std::make_unique<LockHolder>(storeFile());
             EXPECT_TRUE(holder->locked());
             return std::function<void()>([&holder] { EXPECT_TRUE(holder->release()); });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
        logged_.clear();
        saveEarlierProgress(storeFile());
        const std::function<void()> endTrouble = c.trouble();
        if (HasFatalFailure()) return;
        {
            Platform platform;
            platform.clock = std::make_unique<VirtualClock>(1.0 / 60.0);
            platform.prefs = std::make_unique<SqlitePreferences>(storeFile());
            Engine engine(gameRegistry(), std::move(platform), EngineOptions{});
            ASSERT_TRUE(engine.loadFromText("menu", kNoticeScene, "menu.json"))
                << engine.lastLoadError();
            engine.runFor(0.1);
            // The child plays on: what it does is kept and read back at once.
            engine.prefs().setInt("coins", 130);
            engine.prefs().setString("city", "تبریز");
            engine.prefs().save();
            engine.runFor(0.1);
            EXPECT_EQ(engine.prefs().saveProblem(), c.expected);
            EXPECT_EQ(engine.prefs().getInt("coins"), 130);
            GameObject* notice = engine.find("not saving");
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->activeSelf()) << "the parent is told";
            const auto* saving = engine.find("saving")->get<shell::SaveNotice>();
            ASSERT_NE(saving->message, nullptr);
            EXPECT_EQ(saving->message->text(), shell::saveProblemText(c.expected));
            EXPECT_EQ(movedAside(), std::vector<std::string>{});

            endTrouble();
            engine.runFor(shell::SaveNotice::kRetrySeconds + 0.5);  // the notice's next try
            EXPECT_EQ(engine.prefs().saveProblem(), SaveProblem::none);
            EXPECT_FALSE(notice->activeSelf()) << "gone once a save went through";
        }
        SqlitePreferences onDisk(storeFile());
        EXPECT_EQ(onDisk.getInt("coins"), 130);
        EXPECT_EQ(onDisk.getString("city"), "تبریز");
        EXPECT_EQ(onDisk.getString("childName"), "سارا") << "an earlier key is still there";
        EXPECT_EQ(onDisk.getInt("helpquiz"), 1);
        if (c.otherProcessWrites) {
            EXPECT_EQ(onDisk.getInt("written by the other"), 77) << "the other's save stays";
        }
        EXPECT_EQ(movedAside(), std::vector<std::string>{});
        EXPECT_EQ(onDisk.saveProblem(), SaveProblem::none);
    }
}

// The disk fills while the game runs and a letter's result is handed to the writer thread:
// its write fails there, the game is told (the same cause as a save's), every value stays, and
// the next save once there is room writes them all.
TEST_F(SaveFailures, AWriteBehindTheGameThatFailsIsKeptForTheNextSave) {
    SqlitePreferences prefs(storeFile());
    prefs.setInt("coins", 120);
    prefs.save();
    fillTheDisk();
    if (HasFatalFailure()) return;
    prefs.setInt("coins", 130);
    prefs.setString("tracing/jim/isolated/times", "1");
    prefs.saveSoon();
    for (int look = 0; look < 3000 && prefs.saveProblem() == SaveProblem::none; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(prefs.saveProblem(), SaveProblem::diskFull);
    prefs.setInt("stars", 2);
    prefs.saveSoon();  // while saving fails: the careful way, at once
    EXPECT_EQ(prefs.saveProblem(), SaveProblem::diskFull);
    EXPECT_EQ(prefs.getInt("coins"), 130);

    fs::remove(folder_ / "filler");
    prefs.save();
    EXPECT_EQ(prefs.saveProblem(), SaveProblem::none);
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getInt("coins"), 130);
    EXPECT_EQ(onDisk.getString("tracing/jim/isolated/times"), "1");
    EXPECT_EQ(onDisk.getInt("stars"), 2);
    EXPECT_EQ(movedAside(), std::vector<std::string>{});
}

// A lock taken while the game runs, and held past the save's wait: the save gives up for now,
// leaves the file and the other's rows alone, and the next save writes only what changed.
TEST_F(SaveFailures, ALockHeldPastTheWaitLeavesTheOthersSaveAlone) {
    SqlitePreferences game(storeFile());
    game.setInt("coins", 10);
    game.setString("city", "Yazd");
    game.save();
    ASSERT_EQ(game.saveProblem(), SaveProblem::none);

    LockHolder other(storeFile());
    ASSERT_TRUE(other.locked());
    game.setInt("coins", 20);
    game.save();  // waits SqlitePreferences::kBusyWaitMs, then leaves it for the next save
    EXPECT_EQ(game.saveProblem(), SaveProblem::busy);
    ASSERT_TRUE(other.release());

    game.save();
    EXPECT_EQ(game.saveProblem(), SaveProblem::none);
    SqlitePreferences onDisk(storeFile());
    EXPECT_EQ(onDisk.getInt("coins"), 20);
    EXPECT_EQ(onDisk.getString("city"), "Yazd");
    EXPECT_EQ(onDisk.getInt("written by the other"), 77);
    EXPECT_EQ(movedAside(), std::vector<std::string>{});
}

// A lock held from before the game starts: nothing can be read yet, a save with nothing to
// write still finds the store busy, and a delete of a key the game has not seen reaches the
// file once the lock is gone, when the file's other keys come in.
TEST_F(SaveFailures, ALockHeldFromTheStartKeepsTheGamesDeletesUntilTheStoreCanBeRead) {
    saveEarlierProgress(storeFile());
    LockHolder other(storeFile());
    ASSERT_TRUE(other.locked());
    SqlitePreferences game(storeFile());
    EXPECT_EQ(game.saveProblem(), SaveProblem::busy);
    EXPECT_FALSE(game.hasKey("coins")) << "nothing could be read yet";
    game.save();
    EXPECT_EQ(game.saveProblem(), SaveProblem::busy) << "still held";
    game.deleteKey("helpquiz");
    ASSERT_TRUE(other.release());

    game.save();
    EXPECT_EQ(game.saveProblem(), SaveProblem::none);
    EXPECT_EQ(game.getInt("coins"), 120) << "read once the lock was gone";
    EXPECT_FALSE(game.hasKey("helpquiz"));
    SqlitePreferences onDisk(storeFile());
    EXPECT_FALSE(onDisk.hasKey("helpquiz"));
    EXPECT_EQ(onDisk.getString("childName"), "سارا");
    EXPECT_EQ(onDisk.getInt("written by the other"), 77);
    EXPECT_EQ(movedAside(), std::vector<std::string>{});
}

// A store another process holds from before the game starts: the keys read as absent, and what
// the game works out from those defaults (a first child's profile, a new order id, a count from
// 0, a letter's record from nothing) never replaces what the file holds once it can be read. A
// key the game sets without reading it is saved as usual.
TEST(AStoreHeldAtTheStart, KeepsTheStoredValuesOfKeysTheGameCouldNotRead) {
    std::string pattern = (fs::temp_directory_path() / "zorano-held-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path file = preferencesFile(folder);
    std::vector<std::string> logged;
    devlog::setSink([&logged](LogLevel level, std::string_view line) {
        if (level >= LogLevel::warning) logged.emplace_back(line);
    });

    shell::LetterRecord seven;
    seven.tries = 7;
    seven.mistakes = 2;
    seven.lastSeen = 90;
    const std::string letterRecord = shell::encodeRecord(seven);
    const std::string tracingTimes = games::tracingKey("be", "isolated", "times");
    struct Case {
        const char* what;
        std::function<void(Preferences&)> play;
        std::vector<std::pair<std::string, std::string>> stored;  // string keys
        std::vector<std::pair<std::string, int>> storedInts;
    };
    const std::vector<Case> cases = {
        {"the profiles: two children, the second playing",
         [](Preferences& p) { shell::Profiles profiles(p); },
         {{"profiles", "1 2"}, {"child 1 picture", "roobah-picture"}},
         {{"profile", 2}}},
        {"the order id",
         [](Preferences& p) { createClientIdentifierOnFirstRun("", p); },
         {{"orderId", "5b2f6c1e-0a4d-4c3e-9f1a-7d8e2b3c4a5f"}},
         {}},
        {"a tracing count",
         [](Preferences& p) {
             games::recordTracing(p, {"be", "isolated", 3, 0, 2.5f});
         },
         {},
         {{tracingTimes, 5}}},
        {"a letter's record and the days played",
         [](Preferences& p) {
             shell::recordForCurrentChild(p, {"be", shell::LetterForm::alone, true, "", 100}, 1);
             shell::recordForCurrentChild(p, {"be", shell::LetterForm::alone, true, "", 100}, 9);
         },
         {{shell::letterKey(1, "be", shell::LetterForm::alone), letterRecord},
          {"child 1 played", "99=300"}},
         {}},
    };
    {
        SqlitePreferences earlier(file);
        for (const Case& c : cases) {
            for (const auto& [key, value] : c.stored) earlier.setString(key, value);
            for (const auto& [key, value] : c.storedInts) earlier.setInt(key, value);
        }
        earlier.setInt("coins", 120);
    }

    LockHolder other(file);
    ASSERT_TRUE(other.locked());
    {
        SqlitePreferences game(file);
        EXPECT_EQ(game.saveProblem(), SaveProblem::busy);
        for (const Case& c : cases) c.play(game);
        game.setInt("coins", 130);  // set anew, not worked out from what it read
        ASSERT_TRUE(other.release());
        game.save();
        EXPECT_EQ(game.saveProblem(), SaveProblem::none);
        EXPECT_EQ(game.getString("profiles"), "1 2") << "the game sees the stored value now";
    }
    devlog::setSink({});

    SqlitePreferences onDisk(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [key, value] : c.stored) EXPECT_EQ(onDisk.getString(key), value) << key;
        for (const auto& [key, value] : c.storedInts) EXPECT_EQ(onDisk.getInt(key), value) << key;
    }
    EXPECT_EQ(onDisk.getInt("coins"), 130);
    EXPECT_EQ(onDisk.getInt("written by the other"), 77);
    bool named = false;
    for (const std::string& line : logged)
        named = named || (line.find("\"orderId\"") != std::string::npos &&
                          line.find("the stored value stays") != std::string::npos);
    EXPECT_TRUE(named) << "a log line names the keys whose stored value stayed";
    fs::remove_all(folder);
}

// A store another process holds from before the game starts, with two children in it: no child
// can be added until the file can be read, since the game would give the new child the place
// (and delete the keys) of the stored second child. Once the lock is gone, the new child comes
// third and the second child keeps all it had.
TEST(AStoreHeldAtTheStart, AddsNoChildUntilTheStoredChildrenAreKnown) {
    const testing::TempFolder folder;
    const fs::path file = preferencesFile(folder.path());
    devlog::setSink([](LogLevel, std::string_view) {});
    const std::string secondsRecord = shell::letterKey(2, "be", shell::LetterForm::alone);
    {
        SqlitePreferences earlier(file);
        shell::Profiles profiles(earlier);
        ASSERT_EQ(profiles.add("roobah-picture", ""), 2);
        earlier.setInt("coins", 9);
        shell::recordForCurrentChild(earlier, {"be", shell::LetterForm::alone, true, "", 100}, 1);
        ASSERT_TRUE(profiles.switchTo(1));
        earlier.setInt("coins", 5);
    }
    const std::string stored = SqlitePreferences(file).getString(secondsRecord);
    ASSERT_FALSE(stored.empty());

    LockHolder other(file);
    ASSERT_TRUE(other.locked());
    {
        SqlitePreferences game(file);
        shell::Profiles profiles(game);
        EXPECT_EQ(profiles.list().size(), 1u) << "only a first child from the defaults is known";
        EXPECT_EQ(profiles.add("boz-picture", ""), std::nullopt);
        EXPECT_EQ(profiles.current(), 1);
        EXPECT_FALSE(game.readEverything());

        ASSERT_TRUE(other.release());
        EXPECT_EQ(profiles.add("boz-picture", ""), 3) << "after the stored two";
        EXPECT_EQ(game.getInt(shell::Profiles::asideKey(2, "coins")), 9);
        ASSERT_TRUE(profiles.switchTo(2));
        EXPECT_EQ(game.getInt("coins"), 9);
        ASSERT_TRUE(profiles.switchTo(1));
        EXPECT_EQ(game.getInt("coins"), 5);
    }
    SqlitePreferences onDisk(file);
    EXPECT_EQ(onDisk.getString("profiles"), "1 2 3");
    EXPECT_EQ(onDisk.getString(shell::Profiles::asideKey(2, "picture")), "roobah-picture");
    EXPECT_EQ(onDisk.getString(shell::Profiles::asideKey(3, "picture")), "boz-picture");
    EXPECT_EQ(onDisk.getInt(shell::Profiles::asideKey(2, "coins")), 9);
    EXPECT_EQ(onDisk.getString(secondsRecord), stored) << "the second child's letters stay";
    devlog::setSink({});
}

// Two games on one data folder, each saving its own keys and a shared one in turns as fast as
// it can: no key of either is lost, and neither takes the other's store for a damaged one.
TEST(TwoGamesOnOneFolder, NoKeyOfEitherIsLost) {
    std::string pattern = (fs::temp_directory_path() / "zorano-two-games-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path file = preferencesFile(folder);
    constexpr int kSaves = 150;
    std::vector<pid_t> games;
    for (const char* who : {"a", "b"}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            devlog::setSink([](LogLevel, std::string_view) {});
            {
                SqlitePreferences prefs(file);
                for (int i = 0; i < kSaves; ++i) {
                    prefs.setInt(std::string(who) + " " + std::to_string(i), i);
                    prefs.setInt("last save", i);
                    prefs.save();
                }
                // On a busy machine the other game may hold the store past a save's wait: what
                // is left then goes with a later save, as a game's next save takes it.
                for (int tries = 0; prefs.saveProblem() == SaveProblem::busy && tries < 600;
                     ++tries)
                    prefs.save();
            }
            _exit(0);
        }
        games.push_back(pid);
    }
    for (pid_t pid : games) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    {
        SqlitePreferences prefs(file);
        int missing = 0;
        for (const char* who : {"a", "b"})
            for (int i = 0; i < kSaves; ++i)
                if (prefs.getInt(std::string(who) + " " + std::to_string(i)) != i) ++missing;
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(prefs.getInt("last save"), kSaves - 1);
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zorano
