// The sentence puzzles: cards driven by an animator while dragged and let go, placed and counted
// like the letter pieces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "games/game_manager.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;

// Cards "1", "3" (Dragjomle, "3" with its animator off), "4" (Dragjomle) and "2" (Dragjomle2
// with its two booleans), each below its place.
constexpr const char* kSentence = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "manager", "components": [{"type": "GameManager", "PuzzleCount": 99}]},
  {"name": "placed", "components": [{"type": "AudioSource", "clip": "placed", "length": 0.5}]},
  {"name": "places", "children": [
    {"name": "1", "position": [-6, 2], "components": [{"type": "BoxCollider2D"}]},
    {"name": "2", "position": [-2, 2], "components": [{"type": "BoxCollider2D"}]},
    {"name": "3", "position": [2, 2], "components": [{"type": "BoxCollider2D"}]},
    {"name": "4", "position": [6, 2], "components": [{"type": "BoxCollider2D"}]}]},
  {"name": "cards", "children": [
    {"name": "1", "position": [-6, -3], "components": [
      {"type": "AudioSource", "clip": "card", "length": 0.5},
      {"type": "Animator", "state": "wobble", "lengths": {"wobble": 1}},
      {"type": "BoxCollider2D", "size": [1.5, 1], "body": true},
      {"type": "Dragjomle", "gm": "manager", "anim": "cards/1", "snd": "placed"}]},
    {"name": "2", "position": [-2, -3], "components": [
      {"type": "AudioSource", "clip": "card", "length": 0.5},
      {"type": "Animator", "state": "rest", "lengths": {"rest": 1, "drag": 1, "dropped": 1},
       "transitions": [{"from": "any", "to": "drag", "bool": "anim", "value": true},
                       {"from": "any", "to": "dropped", "bool": "anim2", "value": true}]},
      {"type": "BoxCollider2D", "size": [1.5, 1], "body": true},
      {"type": "Dragjomle2", "gm": "manager", "anim": "cards/2", "snd": "placed"}]},
    {"name": "3", "position": [2, -3], "components": [
      {"type": "AudioSource", "clip": "card", "length": 0.5},
      {"type": "Animator", "enabled": false, "state": "wobble", "lengths": {"wobble": 1}},
      {"type": "BoxCollider2D", "size": [1.5, 1], "body": true},
      {"type": "Dragjomle", "gm": "manager", "anim": "cards/3", "snd": "placed"}]},
    {"name": "4", "position": [6, -3], "components": [
      {"type": "AudioSource", "clip": "card", "length": 0.5},
      {"type": "Animator", "state": "wobble", "lengths": {"wobble": 1}},
      {"type": "BoxCollider2D", "size": [1.5, 1], "body": true},
      {"type": "Dragjomle", "gm": "manager", "anim": "cards/4", "snd": "placed"}]}]}
]})";

class SentenceGameTest : public ::testing::Test {
protected:
    void SetUp() override { game.load(kSentence); }
    Game game;
    Animator& anim(const std::string& card) { return game.get<Animator>("cards/" + card); }
    int placed() { return game.get<GameManager>("manager").CurPuzzleCount; }
};

TEST_F(SentenceGameTest, ACardAnimatesOnlyWhileDraggedAndRestsOnItsFirstFrame) {
    Animator& a = anim("3");
    // A tap rewinds it and stops it, but never wakes it.
    game.tap({2, -3});
    EXPECT_FALSE(a.enabled());
    EXPECT_EQ(a.speed(), 0);
    EXPECT_FALSE(game.traced("rewind cards/3 wobble").empty());
    game.frames(10);
    EXPECT_FALSE(a.enabled());

    game.down({2, -3});
    game.frames(1);
    for (int i = 0; i < 30; ++i) {
        game.move({2, -3 + 0.05f * i});
        game.frames(1);
    }
    EXPECT_TRUE(a.enabled());
    EXPECT_EQ(a.speed(), 1);
    EXPECT_GT(a.normalizedTime(), 0.4);
    game.up();
    game.frames(1);
    EXPECT_EQ(a.speed(), 0);
    game.frames(20);
    EXPECT_EQ(a.normalizedTime(), 0);
    EXPECT_EQ(placed(), 0);
}

TEST_F(SentenceGameTest, ASecondKindCardSwitchesItsAnimatorByTwoBooleans) {
    Animator& a = anim("2");
    auto dragged = [&] {
        EXPECT_TRUE(a.getBool("anim"));
        EXPECT_FALSE(a.getBool("anim2"));
        EXPECT_EQ(a.state(), "drag");
    };
    auto letGo = [&] {
        EXPECT_FALSE(a.getBool("anim"));
        EXPECT_TRUE(a.getBool("anim2"));
        EXPECT_EQ(a.state(), "dropped");
        EXPECT_EQ(a.speed(), 1);
    };
    game.down({-2, -3});
    game.frames(2);
    dragged();
    game.move({-2, 0});  // below its place, not on it
    game.frames(1);
    game.up();
    game.frames(1);
    letGo();
    EXPECT_FALSE(game.traced("rewind cards/2 drag").empty());

    // Taken again: the let-go boolean goes off before the dragged one comes on.
    game.down({-2, 0});
    game.frames(2);
    dragged();
    game.move({-2, 2});
    game.frames(1);
    game.up();
    game.frames(1);
    letGo();
    game.frames(2);
    // Placed; the animator stays as the release left it.
    EXPECT_EQ(placed(), 1);
    EXPECT_EQ(a.state(), "dropped");
    EXPECT_TRUE(a.getBool("anim2"));
}

TEST_F(SentenceGameTest, PlacedCardsOneToThreeSoundAndOthersCountSilently) {
    struct Case {
        std::string card;
        float x;
        bool sounds;
    };
    int count = 0;
    for (const Case& c : {Case{"1", -6, true}, Case{"4", 6, false}, Case{"3", 2, true}}) {
        SCOPED_TRACE("card " + c.card);
        auto before = game.traced("play placed").size();
        game.drag({c.x, -3}, {c.x + 0.2f, 2.1f});
        game.frames(2);
        EXPECT_EQ(placed(), ++count);
        EXPECT_EQ(game.object("cards/" + c.card).transform().position(), (Vec3{c.x, 2, 0}));
        EXPECT_EQ(game.traced("play placed").size() - before, c.sounds ? 1u : 0u);
    }
    // A card dropped beside its place stays there and is not counted.
    game.drag({-2, -3}, {-4, 0});
    game.frames(5);
    EXPECT_EQ(placed(), count);
    EXPECT_NEAR(game.object("cards/2").transform().position().x, -4, 1e-4);
}

// The shipped sentence, played to its end: the complete sentence is cheered and the way on
// shows and takes the child home, tapped or by itself; the home button goes home at any time.
TEST(SentenceScene, TheCompleteSentenceIsCheeredAndTheWayOnGoesHome) {
    struct Case {
        const char* how;
        bool tapNext;
    };
    for (Case c : {Case{"tapped", true}, Case{"by itself", false}}) {
        SCOPED_TRACE(c.how);
        Game game;
        game.loadScene("sentence");
        game.advance(1);
        // Each card (along the bottom) onto its place (in a row, card 1 on the right).
        for (auto [from, to] : {std::pair{-6.f, 5.f}, {-2.f, 2.f}, {2.f, -1.f}, {6.f, -4.f}}) {
            game.drag({from, -3.5f}, {to, 0});
            game.advance(0.3);
        }
        EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 4);
        game.advance(7.5);  // the way on shows once the sentence is said
        EXPECT_TRUE(game.shown("stars"));
        EXPECT_TRUE(game.shown("next"));
        EXPECT_FALSE(game.traced("play manager sentence-complete").empty());
        if (c.tapNext) game.tap({0, -3.4f});
        game.advance(c.tapNext ? 0.1 : 3.1);
        EXPECT_EQ(game.engine().activeSceneName(), "intro2");
    }
    Game game;
    game.loadScene("sentence");
    game.click("Canvas/home");
    game.frames(2);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

// The shipped sentence speaks: the question mark says the whole sentence as the scene shows and
// again when tapped, the picture and each card their word.
TEST(SentenceScene, TheQuestionMarkSaysTheSentenceAndThePictureAndTheCardsTheirWords) {
    Game game;
    game.loadScene("sentence");
    game.frames(2);
    EXPECT_EQ(game.traced("play QMark sentence-apple-red").size(), 1u) << game.traceText();
    game.advance(3);
    struct Case {
        const char* path;
        const char* says;
    };
    for (Case c : {Case{"QMark", "sentence-apple-red"}, Case{"picture/rig", "word-sib"},
                   Case{"cards/1", "word-in"}, Case{"cards/2", "word-sib"},
                   Case{"cards/3", "word-sorkh"}, Case{"cards/4", "word-ast"}}) {
        SCOPED_TRACE(c.path);
        game.trace().clear();
        const Vec3 at = game.object(c.path).transform().position();
        game.tap({at.x, at.y});
        game.advance(3);
        EXPECT_EQ(game.traced(std::string("play ") + c.path + " " + c.says).size(), 1u)
            << game.traceText();
    }
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 0) << "taps place nothing";
}

}  // namespace
}  // namespace zorano::testing
