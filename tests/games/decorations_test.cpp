// Scene decorations: the menu scroll that follows the last section, the orientation, the skip to
// the second word, the dogs and the decorative rigs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "games/game_manager.h"
#include "games/skip_buttons.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/rig.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

// A menu (one of the flags set) or a section scene, with three section positions.
std::string witchScene(const std::string& flags, int section = 0) {
    return R"({"objects": [
      {"name": "content", "position": [5, 5]},
      {"name": "scroll", "components": [{"type": "witch", "MainName": "menu alef",
        "witchmain": )" +
           std::to_string(section) + R"(, "content": "content",
        "pos": [[-10, 0], [-20, 0], [-30, 1]])" +
           flags + "}]}]}";
}

Vec3 contentAt(Game& game) {
    return game.object("content").transform().localPosition();
}

TEST(WitchTest, AMenuScrollsToTheStoredSectionWhenItHasAPlaceForIt) {
    struct Case {
        const char* what;
        std::optional<int> stored;
        const char* flags;
        Vec3 expected;
    };
    const Vec3 authored{5, 5, 0};
    for (const Case& c : {
             Case{"no section visited yet", std::nullopt, R"(, "main1": true)", authored},
             Case{"section 2", 2, R"(, "main1": true)", {-20, 0, 0}},
             Case{"the last section", 3, R"(, "main2": true)", {-30, 1, 0}},
             Case{"any of the four flags", 1, R"(, "main4": true)", {-10, 0, 0}},
             Case{"section 0", 0, R"(, "main1": true)", authored},
             Case{"more sections than places", 4, R"(, "main3": true)", authored},
             Case{"a negative number", -1, R"(, "main1": true)", authored},
         }) {
        SCOPED_TRACE(c.what);
        Game game;
        if (c.stored) game.prefs().setInt("menu alef", *c.stored);
        game.load(witchScene(c.flags));
        EXPECT_EQ(contentAt(game), c.expected);
        EXPECT_EQ(game.prefs().hasKey("menu alef"), c.stored.has_value())
            << "a menu writes nothing";
    }
}

TEST(WitchTest, TheMenuFollowsTheLastSectionEntered) {
    Game game;
    game.load(witchScene("", 3), "section three");
    EXPECT_EQ(game.prefs().getInt("menu alef"), 3);
    EXPECT_EQ(contentAt(game), (Vec3{5, 5, 0})) << "a section scene does not scroll";

    game.load(witchScene("", 1), "section one");  // every visit overwrites the key
    game.load(witchScene(R"(, "main1": true)"), "menu");
    EXPECT_EQ(contentAt(game), (Vec3{-10, 0, 0}));
}

TEST(OriTest, FixesTheScreenToLandscapeLeft) {
    Game game;
    game.load(R"({"objects": [{"name": "screen", "components": [{"type": "ori"}]}]})");
    EXPECT_EQ(game.system().orientation, Orientation::landscapeLeft);
}

// A word puzzle with one piece to place, its manager and the skip to the second word.
constexpr const char* kSkipScene = R"({"objects": [
  {"name": "manager", "components": [
    {"type": "AudioSource", "clip": "word-complete", "length": 1},
    {"type": "GameManager", "PuzzleCount": 1, "move": 2, "animtime": 1, "tooti": "parrot",
     "coins": "coins", "changescene": "parts", "kalame2": "word two"}]},
  {"name": "parrot", "components": [{"type": "Rig", "animation": "idle", "loop": true},
                                    {"type": "AudioSource", "clip": "parrot"}]},
  {"name": "coins", "active": false},
  {"name": "parts", "components": [{"type": "Animator", "state": "k1"}]},
  {"name": "letter", "components": [{"type": "Animator", "state": "play"}]},
  {"name": "word", "components": [{"type": "Rig", "animation": "play"}]},
  {"name": "word two", "active": false},
  {"name": "pieces two", "active": false},
  {"name": "skip", "components": [{"type": "fastchange", "changescene": "parts",
    "skeleharf": "letter", "kalame2": "word two", "GameManager": "manager",
    "obj2": "pieces two", "skeleUnit": "word", "tooti": "parrot"}]}
]})";

TEST(FastchangeTest, TheSkipRetiresTheManagerSoItsPuzzleNeverWins) {
    for (bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "skipped" : "not skipped");
        Game game;
        game.load(kSkipScene);
        game.advance(0.5);
        if (skipped) game.get<games::fastchange>("skip").faaast();
        game.get<games::GameManager>("manager").CurPuzzleCount = 1;  // the last piece lands
        game.advance(8);

        EXPECT_EQ(game.get<Rig>("parrot").animation() == "win", !skipped);
        EXPECT_EQ(game.traced("show coins").empty(), skipped);
        EXPECT_EQ(game.shown("manager"), !skipped);
        if (skipped) {
            EXPECT_EQ(game.get<Animator>("parts").state(), "j1tok2");
            EXPECT_EQ(game.get<Animator>("letter").state(), "idle");
            EXPECT_EQ(game.get<Rig>("word").animation(), "idle");
            EXPECT_TRUE(game.shown("word two"));
            EXPECT_TRUE(game.shown("pieces two"));
            EXPECT_EQ(game.get<Rig>("parrot").animation(), "idle") << "the parrot is left alone";
        }
    }
}

TEST(SagrangkarTest, TheDogsSetOffAndTheSecondDogStopsHalfASecondLater) {
    Game game;
    game.load(R"({"objects": [
      {"name": "painter dog", "components": [{"type": "Rig", "animation": "idle"}]},
      {"name": "kebab dog", "components": [{"type": "Rig", "animation": "idle"}]},
      {"name": "skip two"},
      {"name": "dogs", "components": [{"type": "sagrangkar", "sagrangkarr": "painter dog",
        "sagkabab": "kebab dog", "fast2": "skip two"}]}
    ]})");
    game.get<games::sagrangkar>("dogs").rangkari();
    EXPECT_EQ(game.get<Rig>("painter dog").animation(), "play");
    EXPECT_EQ(game.get<Rig>("kebab dog").animation(), "raftan");
    EXPECT_FALSE(game.shown("skip two"));
    game.advance(0.45);
    EXPECT_EQ(game.get<Rig>("kebab dog").animation(), "raftan");
    game.advance(0.1);
    EXPECT_EQ(game.get<Rig>("kebab dog").animation(), "mondan");
}

TEST(DecorativeRigTest, BargStartsAtOnceAndBarg22OnALaterFrame) {
    for (const char* type : {"barg", "barg22"}) {
        SCOPED_TRACE(type);
        bool later = std::string(type) == "barg22";
        LogCapture log;
        Game game;
        game.load(std::string(R"({"objects": [
          {"name": "leaf", "components": [{"type": "Rig", "animation": "idle", "loop": true},
                                          {"type": "AudioSource", "clip": "rustle", "length": 1}]},
          {"name": "tree", "components": [{"type": ")") +
                  type + R"(", "bargg": "leaf"}]}
        ]})");
        // Loading the scene runs the starts; nothing else has happened yet.
        EXPECT_EQ(game.get<Rig>("leaf").animation() == "play1", !later);
        game.frames(1);
        EXPECT_EQ(game.get<Rig>("leaf").animation(), "play1");
        EXPECT_TRUE(game.get<AudioSource>("leaf").isPlaying());
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "animmm"), 1);
    }
}

}  // namespace
}  // namespace zorano::testing
