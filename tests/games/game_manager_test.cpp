// The puzzle managers: the completion check, the win and the transitions by `move`, and the
// quiz's way to the next level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/game_manager.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;
using games::PuzzleManager;

// A lesson stage without pieces: every object a manager drives, and the manager itself with the
// given type and values. `animtime` is 1 s.
std::string stage(const std::string& type, int puzzleCount, int curPuzzleCount, int move) {
    std::string coins = type == "GameManager" ? R"(, "coins": "coins")" : "";
    return R"({"objects": [
      {"name": "manager", "components": [
        {"type": "AudioSource", "clip": "complete", "length": 1},
        {"type": ")" +
           type + R"(", "PuzzleCount": )" + std::to_string(puzzleCount) +
           R"(, "CurPuzzleCount": )" + std::to_string(curPuzzleCount) + R"(, "move": )" +
           std::to_string(move) + R"(, "animtime": 1,
         "changescene": "changes", "skeleharf": "letter", "QMark": "qmark", "WinAnim": "winanim",
         "skelewin": "skelewin", "kamrangewin": "kamrangewin", "kalameewin": "word",
         "winnn": "winnn", "skeleUnit": "wordrig", "tooti": "parrot", "sagfarar": "runner",
         "sagetaajob": "surprised", "sagearrow": "pointer", "toot": "toot", "kalame2": "kalame2",
         "obj2": "obj2", "reset": "reset", "fast1": "fast1", "fast2": "fast2",
         "jiqjiqqq": "squeak", "tarjome1": "tarjome1", "tarjome2": "tarjome2",
         "backmusic": "music")" +
           coins + R"(}]},
      {"name": "changes", "components": [{"type": "Animator", "state": "start"}]},
      {"name": "letter", "components": [{"type": "Animator", "state": "start"}]},
      {"name": "winanim", "components": [{"type": "Animator", "state": "start"}]},
      {"name": "word", "components": [{"type": "Animator", "state": "start"}]},
      {"name": "wordrig", "components": [{"type": "Rig", "animation": "start"}]},
      {"name": "parrot", "components": [{"type": "Rig", "animation": "start"},
                                        {"type": "AudioSource", "clip": "voice", "length": 1}]},
      {"name": "runner", "components": [{"type": "Rig", "animation": "start"}]},
      {"name": "pointer", "components": [{"type": "Rig", "animation": "start"}]},
      {"name": "qmark"}, {"name": "skelewin"}, {"name": "kamrangewin"}, {"name": "surprised"},
      {"name": "winnn", "active": false}, {"name": "toot", "active": false},
      {"name": "kalame2", "active": false}, {"name": "obj2", "active": false},
      {"name": "reset", "active": false}, {"name": "fast1", "active": false},
      {"name": "fast2", "active": false}, {"name": "coins", "active": false},
      {"name": "squeak", "components": [{"type": "AudioSource", "clip": "squeak", "length": 0.3}]},
      {"name": "tarjome1", "components": [{"type": "AudioSource", "clip": "tarjome1", "length": 2}]},
      {"name": "tarjome2", "components": [{"type": "AudioSource", "clip": "tarjome2", "length": 2}]},
      {"name": "music", "components": [{"type": "AudioSource", "clip": "music", "length": 30, "playOnAwake": true}]}
    ]})";
}

// The trace from the win on, each line's time made relative to the parrot's cheer and rounded to
// a tenth of a second (timed steps run in the first frame that reaches them).
std::vector<std::string> winTimeline(Game& game) {
    auto cheer = game.traced("rig parrot win");
    if (cheer.empty()) return {};
    double t0 = std::stod(cheer.front());
    std::vector<std::string> out;
    for (auto& line : game.trace().lines()) {
        double t = std::stod(line);
        if (t + 1e-9 < t0) continue;
        char when[32];
        std::snprintf(when, sizeof when, "%.1f", t - t0);
        out.push_back(when + line.substr(line.find(' ')));
    }
    return out;
}

TEST(GameManagers, CompleteOnlyWhenTheCountsAreEqual) {
    struct Case {
        const char* type;
        int puzzleCount, curPuzzleCount;
        bool completes;
    };
    for (const Case& c : {Case{"GameManager", 0, 0, true}, Case{"GameManager2", 0, 0, true},
                          Case{"GameManager2", 1, 0, false}, Case{"GameManager", 3, 5, false}}) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.puzzleCount) + "/" +
                     std::to_string(c.curPuzzleCount));
        Game game;
        game.load(stage(c.type, c.puzzleCount, c.curPuzzleCount, 0));
        game.advance(3);
        auto cheers = game.traced("rig parrot win once");
        if (!c.completes) {
            EXPECT_TRUE(cheers.empty());
            EXPECT_FALSE(game.get<PuzzleManager>("manager").win);
            continue;
        }
        ASSERT_EQ(cheers.size(), 1u);
        EXPECT_EQ(cheers.front().substr(0, 5), "0.020");  // the first fixed step
    }
}

// The win and every transition, from the parrot's cheer (animtime 1 s). The test takes `toot`
// away again before the transition, so that transitions 1 and 3 are seen to show it.
TEST(GameManagers, RunTheWinAndTheTransitionChosenByMove) {
    const std::vector<std::string> win = {
        "0.0 play parrot voice",
        "0.0 show toot",
        "0.0 rig parrot win once",
        "0.0 hide surprised",
        "0.0 rig runner play once",
        "1.0 ended parrot voice",
        "1.5 hide qmark",
        "1.5 state winanim Win",
        "1.5 hide skelewin",
        "1.5 hide kamrangewin",
        "1.5 animator word off",
        "1.5 show coins",
        "1.5 show winnn",
        "1.5 hide music",
        "1.5 stop music music (hidden)",
    };
    const std::vector<std::string> complete = {"5.5 play manager complete", "5.5 hide coins",
                                               "6.5 ended manager complete"};
    struct Case {
        int move;
        std::vector<std::string> transition;  // between the win and the word-complete sound
        std::vector<std::string> after;       // after it
    };
    const std::vector<Case> cases = {
        {0, {}, {}},
        {5, {}, {}},
        {1,
         {"2.5 state changes k1toj1", "2.5 show obj2", "2.5 state letter idle",
          "2.5 rig wordrig idle once", "2.5 show toot", "2.5 rig parrot omadan once",
          "2.5 play parrot voice", "2.5 show kalame2", "3.5 play squeak squeak",
          "3.5 ended parrot voice", "3.8 ended squeak squeak", "4.6 rig parrot idle loop",
          "5.0 play tarjome1 tarjome1", "5.0 rig pointer arrow once"},
         {"7.0 ended tarjome1 tarjome1", "11.5 show fast1", "14.0 rig pointer idle once"}},
        {2,
         {"2.5 state changes j1tok2", "2.5 show obj2", "2.5 rig wordrig idle once",
          "2.5 rig runner idle once", "2.5 state letter idle", "2.5 show kalame2"},
         {}},
        {3,
         {"2.5 state changes k2toj2", "2.5 show toot", "2.5 show obj2",
          "2.5 rig parrot omadan once", "2.5 rig wordrig idle once", "2.5 play parrot voice",
          "3.5 play squeak squeak", "3.5 ended parrot voice", "3.8 ended squeak squeak",
          "4.6 rig parrot idle loop", "5.0 play tarjome2 tarjome2", "5.0 rig pointer arrow once"},
         {"7.0 ended tarjome2 tarjome2", "11.5 show fast2", "14.0 rig pointer idle once"}},
        {4, {"2.5 show reset"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.move));
        Game game;
        game.load(stage("GameManager", 0, 0, c.move));
        game.advance(2);
        game.object("toot").setActive(false);
        game.advance(18);
        std::vector<std::string> expected = win;
        expected.push_back("2.0 hide toot");
        expected.insert(expected.end(), c.transition.begin(), c.transition.end());
        expected.insert(expected.end(), complete.begin(), complete.end());
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_THAT(winTimeline(game), ::testing::UnorderedElementsAreArray(expected));
    }
}

TEST(GameManagers, TheSecondManagerRunsTheSameWinWithoutCoins) {
    auto withoutCoins = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](auto& l) { return l.find("coins") != std::string::npos; });
        return lines;
    };
    Game first, second;
    first.load(stage("GameManager", 0, 0, 3));
    second.load(stage("GameManager2", 0, 0, 3));
    first.advance(20);
    second.advance(20);
    EXPECT_THAT(second.traced("coins"), ::testing::IsEmpty());
    EXPECT_FALSE(first.traced("show coins").empty());
    EXPECT_EQ(withoutCoins(first.trace().lines()), second.trace().lines());
}

TEST(WinTheTest, ShowsTheWayOnTimerSecondsAfterItIsShown) {
    Game game;
    game.load(R"({"objects": [
      {"name": "passed", "active": false, "components": [
        {"type": "WinTheTest", "nextlevel": "next", "timer": 3, "PassedQuizz": "passed/banner",
         "skeletimer": "clock"}],
       "children": [{"name": "banner"}]},
      {"name": "next", "active": false},
      {"name": "clock", "components": [{"type": "Rig", "animation": "tick", "loop": true}]}
    ]})");
    game.advance(2);
    EXPECT_EQ(game.get<Rig>("clock").animation(), "tick");
    game.object("passed").setActive(true);
    game.frames(1);
    EXPECT_EQ(game.get<Rig>("clock").animation(), "idle");
    game.advance(2.9);
    EXPECT_FALSE(game.shown("next"));
    game.advance(0.2);
    EXPECT_TRUE(game.shown("next"));
    EXPECT_FALSE(game.shown("passed/banner"));
}

}  // namespace
}  // namespace zorano::testing
