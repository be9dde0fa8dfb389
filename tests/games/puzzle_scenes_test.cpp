// The word puzzle scenes of scenes/: each is solved by its run script, and the first lesson plays
// its whole win timeline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/run_script.h"
#include "games/game_manager.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;

void play(Game& game, const std::string& scene, double limit) {
    game.loadScene(scene);
    auto path = game.scenesDir() / (scene + ".run");
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    runScript(game.engine(), parseRunScript(text.str(), path.string()), limit);
}

double when(Game& game, const std::string& fragment) {
    auto lines = game.traced(fragment);
    return lines.empty() ? -1 : std::stod(lines.front());
}

TEST(PuzzleScenes, EachIsSolvedByItsRunScript) {
    struct Case {
        const char* scene;
        const char* shownAtTheEnd;   // what the manager's transition shows
        const char* hiddenAtTheEnd;  // what the win or the transition takes away
        double seconds = 30;         // of play (the sentence's way on goes home by itself)
    };
    for (const Case& c : {Case{"L1", "sentence", "QMark"}, Case{"apple", "again", "tutorial/saye"},
                          Case{"sentence", "next", "QMark", 13}}) {
        SCOPED_TRACE(c.scene);
        Game game;
        play(game, c.scene, c.seconds);
        auto& manager = game.get<GameManager>("manager");
        EXPECT_TRUE(manager.win);
        EXPECT_EQ(manager.CurPuzzleCount, manager.PuzzleCount);
        EXPECT_EQ(game.traced("rig toot win").size(), 1u);
        EXPECT_TRUE(game.shown(c.shownAtTheEnd));
        EXPECT_FALSE(game.shown(c.hiddenAtTheEnd));
    }
}

TEST(PuzzleScenes, ATapOnTheTaughtLetterThePictureOrTheQuestionMarkSaysItAndHomeGoesHome) {
    struct Case {
        const char* object;
        const char* says;
    };
    // L1 teaches alef with madda with the word "ash" (thick soup), whose shin, not yet taught,
    // stands in its place; see content/words.tsv.
    for (const Case& c : {Case{"letter", "play letter "}, Case{"picture", "play picture "},
                          Case{"QMark", "play QMark "}, Case{"given/2", "play given/2 "}}) {
        SCOPED_TRACE(c.object);
        Game game;
        game.loadScene("L1");
        game.frames(2);
        game.trace().clear();
        const Vec3 at = game.object(c.object).transform().position();
        game.tap({at.x, at.y});
        ASSERT_EQ(game.traced(c.says).size(), 1u) << game.traceText();
        EXPECT_THAT(game.traced(c.says).front(),
                    ::testing::HasSubstr(std::string(c.object) == "letter"    ? "letter-alef-madd"
                                         : std::string(c.object) == "given/2" ? "letter-shin"
                                                                              : "-complete"));
        EXPECT_THAT(game.traced("rig " + std::string(c.object) + " play"), ::testing::SizeIs(1));
    }
    Game game;
    game.loadScene("L1");
    game.click("Canvas/home");
    game.advance(0.5);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

TEST(PuzzleScenes, TheAppleTutorialAndTheTreeTakeOnlyTheirOwnApples) {
    Game game;
    game.loadScene("apple");
    game.drag({-6, -3}, {1.5f, 2.5f});  // the tutorial apple onto a place on the tree
    game.drag({1, -3}, {-6, 1.5f});     // an apple of the tree into the tutorial's basket
    game.advance(1.5);
    EXPECT_TRUE(game.traced("snap").empty()) << game.traceText();
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 0);
    EXPECT_TRUE(game.shown("tutorial/saye"));
}

TEST(PuzzleScenes, TheFirstLessonPlaysItsWinTimeline) {
    Game game;
    play(game, "L1", 30);
    const double A = game.get<GameManager>("manager").animtime;
    double lastPlaced = when(game, "snap pieces/1");  // the one letter to find
    double t0 = when(game, "rig toot win once");
    ASSERT_GT(lastPlaced, 0) << game.traceText();
    EXPECT_NEAR(t0, lastPlaced + 0.02, 1e-3);  // the fixed step after the last piece

    struct Step {
        const char* fragment;
        double at;
    };
    for (const Step& s :
         {Step{"play toot parrot-bravo", 0}, Step{"rig dogs/runner play", 0},
          Step{"hide dogs/surprised", 0}, Step{"show toot", 0}, Step{"state word/win Win", 1.5},
          Step{"show coins", 1.5}, Step{"hide Music", 1.5}, Step{"play manager ash-complete", 5.5},
          Step{"hide coins", 5.5}, Step{"state transitions k1toj1", 1.5 + A},
          Step{"show sentence", 1.5 + A}, Step{"rig toot omadan", 1.5 + A},
          Step{"play sounds/squeak", 2.5 + A}, Step{"rig toot idle loop", 3.6 + A},
          Step{"play sounds/translation1", 4 + A}, Step{"rig dogs/pointer arrow", 4 + A},
          Step{"show fast1", 10.5 + A}, Step{"rig dogs/pointer idle", 13 + A}}) {
        SCOPED_TRACE(s.fragment);
        // Each timed step runs in the first frame that reaches it; chained steps may each lag
        // by up to a frame.
        double t = when(game, s.fragment);
        EXPECT_GE(t, t0 + s.at - 1e-3);
        EXPECT_LE(t, t0 + s.at + 4.0 / 60);
    }
    EXPECT_EQ(game.traced("show coins").size(), 1u);
    EXPECT_EQ(game.traced("state transitions").size(), 1u);
}

// A letter not yet taught stands in its place: it cannot be dragged away, and the puzzle is
// complete once the letters the child finds are placed.
TEST(PuzzleScenes, ALetterNotYetTaughtStaysInItsPlaceAndThePuzzleNeedsOnlyTheOthers) {
    Game game;
    game.loadScene("L1");
    game.frames(2);
    const Vec3 given = game.object("given/2").transform().position();
    game.drag({given.x, given.y}, {0, -3});
    game.frames(3);
    EXPECT_EQ(game.object("given/2").transform().position(), given);
    EXPECT_TRUE(game.traced("rig toot win").empty());
    const Vec3 place = game.object("places/1").transform().position();
    game.drag({0, -3}, {place.x, place.y});
    game.frames(3);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 1);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u) << game.traceText();
}

TEST(PuzzleScenes, AWordWithMorePiecesThanThePuzzleCountCompletesOnce) {
    Game game;
    game.loadScene("L3-5");  // banana: three letters to find
    game.get<GameManager>("manager").PuzzleCount = 2;
    game.drag({5, -3}, {2.5f, 1});
    game.drag({-5, -3}, {0, 1});
    game.frames(3);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u);
    game.drag({0, -3}, {-2.5f, 1});
    game.advance(20);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 3);
    EXPECT_EQ(game.traced("rig toot win").size(), 1u);
    EXPECT_EQ(game.traced("state transitions k1toj1").size(), 1u);
}

}  // namespace
}  // namespace zorano::testing
