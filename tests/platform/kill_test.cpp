// Both stores killed with SIGKILL in the middle of their work: a child process saves in a loop
// and reports each save that returned over a pipe; the parent kills it at a point drawn by a
// seeded generator, opens the store itself and checks that every reported save is there, that
// what it finds is one whole save, and that nothing was mistaken for a damaged file.
//
// ZORANO_KILL_CYCLES sets the number of kills per store (`make soak` runs 1,000);
// ZORANO_KILL_SEED changes the draw.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/log.h"
#include "platform/sqlite_preferences.h"
#include "shell/profiles.h"
#include "shell/progress.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

int envNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class KilledWhileSaving : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zorano-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        devlog::setSink([this](LogLevel level, std::string_view line) {
            if (level >= LogLevel::warning) warnings_.emplace_back(line);
        });
    }
    void TearDown() override {
        devlog::setSink({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    // One child per cycle runs `saveLoop(report)`, which saves for ever and calls report(n)
    // after save n returned. `checkAfterKill(lastReported)` opens the store, checks it and
    // gives the number of the save it holds; the next child goes on from there.
    void killCycles(const std::function<void(const std::function<void(std::uint32_t)>&)>& saveLoop,
                    const std::function<std::uint32_t(std::uint32_t)>& checkAfterKill) {
        const int cycles = envNumber("ZORANO_KILL_CYCLES", 30);
        const auto seed = static_cast<std::uint32_t>(envNumber("ZORANO_KILL_SEED", 13));
        std::mt19937 draw(seed);
        std::uint32_t reported = 0;
        int lost = 0, unreported = 0;
        for (int cycle = 0; cycle < cycles && !HasFatalFailure(); ++cycle) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", cycle " + std::to_string(cycle));
            int pipeFds[2];
            ASSERT_EQ(pipe(pipeFds), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(pipeFds[0]);
                devlog::setSink([](LogLevel, std::string_view) {});
                saveLoop([fd = pipeFds[1]](std::uint32_t n) {
                    if (write(fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(0);
                });
                _exit(0);
            }
            close(pipeFds[1]);
            // Kill after a drawn number of reports, then after a drawn stretch of busy work, so
            // that the kill lands anywhere in the save that follows.
            const int reportsBeforeKill = std::uniform_int_distribution<int>(1, 6)(draw);
            const int spin = std::uniform_int_distribution<int>(0, 400000)(draw);
            std::uint32_t n = 0;
            for (int seen = 0; seen < reportsBeforeKill;) {
                const ssize_t got = read(pipeFds[0], &n, sizeof n);
                if (got < 0 && errno == EINTR) continue;
                ASSERT_EQ(got, static_cast<ssize_t>(sizeof n)) << "the child stopped reporting";
                reported = n;
                ++seen;
            }
            volatile std::uint32_t sink = 0;
            for (int i = 0; i < spin; ++i) sink = sink + static_cast<std::uint32_t>(i);
            ASSERT_EQ(kill(child, SIGKILL), 0);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            // Reports that were written before the kill count too.
            while (read(pipeFds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) reported = n;
            close(pipeFds[0]);
            const std::uint32_t held = checkAfterKill(reported);
            if (held < reported) ++lost;
            if (held > reported) ++unreported;  // on the disk, killed before it could report
        }
        std::printf(
            "kill test: %d SIGKILL cycles, %u saves reported, %d lost, %d kills after a "
            "save was on the disk but before its report\n",
            cycles, reported, lost, unreported);
        EXPECT_EQ(warnings_, std::vector<std::string>{}) << "a kill made a store look damaged";
        EXPECT_EQ(filesStartingWithAny({".corrupt-", ".tmp-", ".new"}), std::vector<std::string>{});
    }

    std::vector<std::string> filesStartingWithAny(const std::vector<std::string>& infixes) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            for (const std::string& infix : infixes)
                if (name.find(infix) != std::string::npos) found.push_back(name);
        }
        return found;
    }

    fs::path folder_;
    std::vector<std::string> warnings_;
};

// Each save sets a counter and a text that spells it, so a half-applied save would show.
TEST_F(KilledWhileSaving, ThePreferenceStoreKeepsEveryReportedSave) {
    const fs::path file = preferencesFile(folder_);
    killCycles(
        [&](const std::function<void(std::uint32_t)>& report) {
            SqlitePreferences prefs(file);
            for (auto n = static_cast<std::uint32_t>(prefs.getInt("count")) + 1;; ++n) {
                prefs.setInt("count", static_cast<int>(n));
                prefs.setString("spelled", "save " + std::to_string(n));
                if (n % 3 == 0) {
                    prefs.deleteKey("every third");
                } else {
                    prefs.setInt("every third", static_cast<int>(n));
                }
                prefs.save();
                report(n);
            }
        },
        [&](std::uint32_t reported) {
            SqlitePreferences prefs(file);
            const auto count = static_cast<std::uint32_t>(prefs.getInt("count"));
            EXPECT_GE(count, reported) << "a reported save was lost";
            EXPECT_LE(count, reported + 1);
            EXPECT_EQ(prefs.getString("spelled"), "save " + std::to_string(count));
            EXPECT_EQ(prefs.hasKey("every third"), count % 3 != 0);
            return count;
        });
}

// The flag file holds only booleans: each flush writes the counter's bits as flags.
TEST_F(KilledWhileSaving, TheFlagFileKeepsEveryReportedFlush) {
    const fs::path file = flagFile(folder_);
    constexpr int kBits = 24;
    const auto decode = [](const FileFlagStore& flags) {
        std::uint32_t n = 0;
        for (int bit = 0; bit < kBits; ++bit)
            if (flags.get("bit " + std::to_string(bit), false)) n |= 1u << bit;
        return n;
    };
    killCycles(
        [&](const std::function<void(std::uint32_t)>& report) {
            FileFlagStore flags(file);
            for (std::uint32_t n = decode(flags) + 1;; ++n) {
                for (int bit = 0; bit < kBits; ++bit)
                    flags.set("bit " + std::to_string(bit), (n >> bit) & 1u);
                flags.set("Mute", n % 2 == 1);
                flags.flush();
                report(n);
            }
        },
        [&](std::uint32_t reported) {
            FileFlagStore flags(file);
            const std::uint32_t n = decode(flags);
            EXPECT_GE(n, reported) << "a reported flush was lost";
            EXPECT_LE(n, reported + 1);
            EXPECT_EQ(flags.get("Mute", false), n % 2 == 1);
            return n;
        });
}

// Two children take turns: each turn gives the child playing a count n in its coins and its
// «ادامه» lesson, switches to the other child (one save), and records a result for it dated
// day n (one save). After a kill each child's coins and lesson still belong together and to
// that child, and no reported switch or result is lost.
TEST_F(KilledWhileSaving, AProfileSwitchAndARecordedResultAreWholeAfterAKill) {
    const fs::path file = preferencesFile(folder_);
    constexpr int kChild = 1000000;
    const auto turnOf = [](Preferences& prefs, int child, bool current, std::uint32_t& n) {
        const auto key = [&](const char* k) {
            return current ? std::string(k) : shell::Profiles::asideKey(child, k);
        };
        if (!prefs.hasKey(key("coins"))) return true;
        const int coins = prefs.getInt(key("coins"));
        n = static_cast<std::uint32_t>(coins % kChild);
        return coins / kChild == child && prefs.getString(key("lastLesson")) ==
                                              "L" + std::to_string(child) + "-" + std::to_string(n);
    };
    killCycles(
        [&](const std::function<void(std::uint32_t)>& report) {
            SqlitePreferences prefs(file);
            shell::Profiles profiles(prefs);
            if (profiles.list().size() < 2) profiles.add("gav-picture", "");
            std::uint32_t held = 0;
            for (const shell::Profile& c : profiles.list()) {
                std::uint32_t n = 0;
                turnOf(prefs, c.id, c.id == profiles.current(), n);
                held = std::max(held, n);
            }
            for (std::uint32_t n = held + 1;; ++n) {
                const int child = profiles.current();
                prefs.setInt("coins", child * kChild + static_cast<int>(n));
                prefs.setString("lastLesson",
                                "L" + std::to_string(child) + "-" + std::to_string(n));
                profiles.switchTo(child == 1 ? 2 : 1);
                shell::recordForCurrentChild(
                    prefs, {"be", shell::LetterForm::alone, n % 2 == 0, "", static_cast<int>(n)},
                    n);
                report(n);
            }
        },
        [&](std::uint32_t reported) -> std::uint32_t {
            SqlitePreferences prefs(file);
            if (!prefs.hasKey("profiles")) {
                EXPECT_EQ(reported, 0u);
                return 0;
            }
            shell::Profiles profiles(prefs);
            std::uint32_t held = 0, recorded = 0;
            for (const shell::Profile& c : profiles.list()) {
                std::uint32_t n = 0;
                EXPECT_TRUE(turnOf(prefs, c.id, c.id == profiles.current(), n))
                    << "child " << c.id << " holds another's values, or half of a switch";
                held = std::max(held, n);
                recorded =
                    std::max(recorded, static_cast<std::uint32_t>(
                                           shell::LetterBook(prefs, c.id).letter("be").lastSeen));
            }
            EXPECT_GE(held, reported) << "a reported switch was lost";
            EXPECT_GE(recorded, reported) << "a reported result was lost";
            EXPECT_TRUE(recorded == held || recorded + 1 == held);
            return held;
        });
}

}  // namespace
}  // namespace zorano
