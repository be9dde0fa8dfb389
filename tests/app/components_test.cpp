// Every registered component type, on its own with no settings, plays without crashing: a
// scene that leaves a reference empty costs the step that needed it, never the game.
#include "app/components.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

std::string sceneWithOnly(const std::string& type, bool collider) {
    return R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "it", "components": [{"type": ")" +
           type + "\"}" + (collider ? R"(, {"type": "BoxCollider2D"})" : "") + "]}]}";
}

// Runs in a child process, so that a crash names its type instead of ending the suite.
void playAlone(const std::string& type) {
    Game game;
    devlog::setSink([](LogLevel, std::string_view) {});  // only surviving counts here
    game.load(sceneWithOnly(type, type.find("Collider") == std::string::npos));
    game.advance(0.5);
    game.tap({0, 0});
    game.drag({0, 0}, {1, 1}, 0.2);
    game.back();
    game.advance(7);
    game.tap({0, 0});
    game.back();
    game.advance(1);
}

TEST(AllComponents, EachTypeAloneWithNoSettingsPlaysATapAndABackKey) {
    const std::vector<std::string> names = allComponents().names();
    ASSERT_GT(names.size(), 50u);
    std::vector<std::string> crashed;
    for (const std::string& type : names) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            playAlone(type);
            _exit(::testing::Test::HasFailure() ? 3 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            crashed.push_back(type + (WIFSIGNALED(status)
                                          ? " (signal " + std::to_string(WTERMSIG(status)) + ")"
                                          : " (exit " + std::to_string(WEXITSTATUS(status)) + ")"));
        }
    }
    EXPECT_EQ(crashed, std::vector<std::string>{});
}

// What a missing setting costs is said once, however often the step that needs it comes round.
TEST(AllComponents, AMissingReferenceIsLoggedOnceAndTheRestStillRuns) {
    struct Case {
        std::string type, setting;
    };
    for (const Case& c :
         {Case{"poemIntro", "skeleUnit"}, Case{"poemIntro", "lashgar"}, Case{"player", "poem"},
          Case{"timer", "fadeanim"}, Case{"timerbazi", "Q2"}, Case{"touchPic", "anim"}}) {
        SCOPED_TRACE(c.type + "." + c.setting);
        LogCapture log;
        Game game;
        game.load(sceneWithOnly(c.type, true));
        for (int i = 0; i < 3; ++i) {
            game.tap({0, 0});
            game.advance(3);
        }
        EXPECT_EQ(log.count("it: " + c.type + " has no \"" + c.setting + "\""), 1);
    }
}

}  // namespace
}  // namespace zorano::testing
