// A window session killed with SIGKILL right after a child flips the music switch: the game runs
// on a private X server, takes a real tap on the switch, and is killed at a drawn moment from
// the tap to a few frames after it, or (every other time) once its trace says it saved the
// switch. The next run starts on the same data folder and flips the switch from what it finds
// there. A switch whose save the game had reported must be on the disk; any other kill may keep
// either value, and no kill may leave the store looking damaged.
//
// ZORANO_KILL_CYCLES sets the number of kills (20 unless given); ZORANO_KILL_SEED the draw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/sqlite_preferences.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

int envNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// The home menu's music switch on its own: a big green button in the middle of the screen.
constexpr const char* kSwitchScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "music", "components": [{"type": "AudioSource", "clip": "menu", "loop": true}]},
  {"name": "game music face"}, {"name": "menu music face"},
  {"name": "menu", "components": [{"type": "changerIntro",
    "sound": ["game music face", "menu music face"], "backsound": "music"}]},
  {"name": "Canvas", "children": [{"name": "switch", "components": [
    {"type": "Image", "color": [0.1, 0.7, 0.2, 1]},
    {"type": "Button", "onClick": [{"target": "menu", "call": "changeGameSound", "arg": 1}]},
    {"type": "Layout", "rect": [0, 0, 600, 600]}]}]}
]})";

TEST(KilledWindowSession, AMusicSwitchSavedBeforeTheKillIsThereAfterTheRestart) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    TempFolder temp, data;
    fs::create_directories(temp.path() / "scenes");
    fs::create_directories(temp.path() / "content");
    std::ofstream(temp.path() / "scenes" / "switch.json") << kSwitchScene;
    const std::vector<std::string> args = {"--window",
                                           "--scenes",
                                           (temp.path() / "scenes").string(),
                                           "--first",
                                           "switch",
                                           "--data",
                                           data.path().string(),
                                           "--content",
                                           (temp.path() / "content").string(),
                                           "--no-network",
                                           "--size",
                                           "1280x720"};
    std::vector<std::string> warnings;
    devlog::setSink([&](LogLevel level, std::string_view line) {
        if (level >= LogLevel::warning) warnings.emplace_back(line);
    });

    const int cycles = envNumber("ZORANO_KILL_CYCLES", 20);
    const auto seed = static_cast<std::uint32_t>(envNumber("ZORANO_KILL_SEED", 7));
    std::mt19937 draw(seed);
    int saved = 0, unsaved = 0, lost = 0;
    for (int cycle = 0; cycle < cycles && !HasFatalFailure(); ++cycle) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", cycle " + std::to_string(cycle));
        const int before = SqlitePreferences(preferencesFile(data.path())).getInt("bksound");
        const int flipped = before == 0 ? 1 : 0;
        const fs::path traceFile = temp.path() / "trace.txt";
        ZoranoProcess game(display, args, traceFile);
        ASSERT_TRUE(waitFor([&] {
            const auto p = display.pixel(640, 360);
            return p.g > 150 && p.r < 60;
        })) << "the switch was never drawn\n"
            << game.trace();
        display.pointerTo(640, 360);
        display.button(true);
        display.button(false);
        // Every other kill lands anywhere from the tap to about six frames after it; the others
        // wait for the game to say it saved the switch, then up to a frame more.
        const bool afterTheSave = cycle % 2 == 1;
        const std::string change = "pref bksound " + std::to_string(flipped);
        if (afterTheSave) {
            ASSERT_TRUE(waitFor([&] {
                const std::string t = game.trace();
                const std::size_t at = t.find(change);
                return at != std::string::npos && t.find("pref-save", at) != std::string::npos;
            })) << "the switch was never saved\n"
                << game.trace();
        }
        const int spinMicroseconds =
            std::uniform_int_distribution<int>(0, afterTheSave ? 16000 : 100000)(draw);
        const auto killAt =
            std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicroseconds);
        while (std::chrono::steady_clock::now() < killAt) {
        }
        game.killNow();

        const std::string trace = game.trace();
        const std::size_t changed = trace.find(change);
        const bool reported =
            changed != std::string::npos && trace.find("pref-save", changed) != std::string::npos;
        const int after = SqlitePreferences(preferencesFile(data.path())).getInt("bksound");
        if (reported) {
            ++saved;
            if (after != flipped) ++lost;
            EXPECT_EQ(after, flipped) << "a switch saved before the kill was lost\n" << trace;
        } else {
            ++unsaved;
            EXPECT_TRUE(after == before || after == flipped) << after;
        }
    }
    devlog::setSink({});
    std::printf(
        "window kill test: %d SIGKILL cycles, %d after the switch's save, %d lost of those, "
        "%d before it\n",
        cycles, saved, lost, unsaved);
    EXPECT_EQ(warnings, std::vector<std::string>{}) << "a kill made the store look damaged";
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos || name.find(".tmp-") != std::string::npos)
            leftovers.push_back(name);
    }
    EXPECT_EQ(leftovers, std::vector<std::string>{});
}

}  // namespace
}  // namespace zorano::testing
