// Touch games: the picture pieces of the poem exercises and the tap characters.
#include <gtest/gtest.h>

#include <string>

#include "games/picture_pieces.h"
#include "games/tap_characters.h"
#include "lessons/poem_exercise.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::touchPic;
using games::touchSprit;
using lessons::PoemManager;

// An apple picture (touchPic) and a ball picture (touchSprit) with their places; the ball's
// animation events set triggers on "ball look", so every firing shows in the trace.
constexpr const char* kPictures = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "right", "components": [{"type": "AudioSource", "clip": "sahih", "length": 1}]},
  {"name": "wrong", "components": [{"type": "AudioSource", "clip": "ghalat", "length": 1}]},
  {"name": "pale apple"},
  {"name": "pale ball"},
  {"name": "ball look", "components": [{"type": "Animator"}]},
  {"name": "win", "active": false},
  {"name": "dog", "components": [{"type": "Rig"}]},
  {"name": "manager", "components": [{"type": "PoemManager", "WinAnim": "win", "sagfarar": "dog",
    "sagearrow": "dog", "sageakhar": "win", "button": "win", "poem": "win", "textpoem": "win",
    "textanim": "ball look", "bksound": "right"}]},
  {"name": "places", "children": [
    {"name": "apple", "position": [4, 2], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
    {"name": "ball", "position": [4, -2], "components": [{"type": "BoxCollider2D", "size": [2, 2]}]}
  ]},
  {"name": "pieces", "children": [
    {"name": "apple", "position": [-4, -3], "components": [
      {"type": "Rig", "animation": "idle", "loop": true, "sortingOrder": 1},
      {"type": "AudioSource", "clip": "word-apple", "length": 1},
      {"type": "BoxCollider2D", "body": true},
      {"type": "touchPic", "gm": "manager", "lose": "wrong", "kamrang": "pale apple",
       "anim": "pieces/apple", "sahih": "right"}]},
    {"name": "ball", "position": [0, -3], "components": [
      {"type": "Rig", "animation": "idle", "sortingOrder": 1},
      {"type": "AudioSource", "clip": "word-ball", "length": 1},
      {"type": "BoxCollider2D", "body": true},
      {"type": "touchSprit", "gm": "manager", "lose": "wrong", "kamrang": "pale ball", "sahih": "right",
       "OnDragAnimation": [{"target": "ball look", "call": "SetTrigger", "arg": "drag"}],
       "OnStopAnimation": [{"target": "ball look", "call": "SetTrigger", "arg": "stop"}]}]}
  ]}
]})";

class PicturePiecesTest : public ::testing::Test {
protected:
    void SetUp() override { game.load(kPictures); }
    int answers() { return game.get<PoemManager>("manager").CurPuzzleCount; }
    Rig& appleRig() { return game.get<Rig>("pieces/apple"); }
    Vec3 at(const std::string& path) { return game.object(path).transform().position(); }
    bool playing(const std::string& path) { return game.get<AudioSource>(path).isPlaying(); }
    Game game;
};

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.z, expected.z, 1e-3);
}

TEST_F(PicturePiecesTest, TouchPicDroppedOnItsPlaceStaysWhereItFellAndIsCountedOnce) {
    game.down({-4, -3});
    game.frames(1);
    EXPECT_TRUE(playing("pieces/apple"));  // its own sound, from the press
    game.move({4.5, 2.3});
    game.frames(1);
    expectNear(at("pieces/apple"), {4.5, 2.3, 0});
    EXPECT_EQ(appleRig().animation(), "play");
    EXPECT_TRUE(appleRig().trackLoops());
    game.advance(0.2);  // held over its place for several physics steps: not yet a drop
    EXPECT_EQ(answers(), 0);

    game.up();
    game.frames(1);
    double released = game.now();
    EXPECT_TRUE(playing("pieces/apple")) << "its word is said to its end, let go or not";
    EXPECT_EQ(appleRig().animation(), "drop");
    game.advance(0.03);  // the next physics step finds it on its place
    EXPECT_EQ(answers(), 1);
    expectNear(at("pieces/apple"), {4.5, 2.3, 0});  // not moved onto the place
    EXPECT_EQ(appleRig().animation(), "end");
    EXPECT_EQ(appleRig().sortingOrder(), -2);
    EXPECT_FALSE(game.shown("pale apple"));
    EXPECT_TRUE(playing("right"));
    EXPECT_FALSE(game.get<BoxCollider2D>("pieces/apple").enabled());

    // The wrong-answer sound starts at 0.1 s and is stopped again right after.
    game.advanceTo(released + 0.2);
    EXPECT_EQ(game.traced("play wrong").size(), 1u);
    EXPECT_FALSE(playing("wrong"));
    game.advanceTo(released + 0.98);
    EXPECT_EQ(appleRig().animation(), "end");
    game.advanceTo(released + 1.02);
    EXPECT_EQ(appleRig().animation(), "idle");
    game.advance(1);
    EXPECT_EQ(answers(), 1);
}

TEST_F(PicturePiecesTest, TouchPicDroppedElsewhereRingsWrongAndCanBeTakenAgain) {
    game.drag({-4, -3}, {4, -2});  // onto the ball's place
    double released = game.now();
    game.advanceTo(released + 0.08);
    EXPECT_FALSE(playing("wrong"));
    game.advanceTo(released + 0.12);
    EXPECT_TRUE(playing("wrong"));
    game.advanceTo(released + 1.02);
    EXPECT_EQ(appleRig().animation(), "idle");
    EXPECT_EQ(answers(), 0);
    EXPECT_TRUE(game.shown("pale apple"));

    game.drag({4, -2}, {-2, 2});
    expectNear(at("pieces/apple"), {-2, 2, 0});
}

TEST_F(PicturePiecesTest, TouchSpritGoesBackHomeAfterARightDropAndCannotBeDraggedAgain) {
    game.drag({0, -3}, {4, -2});  // 15 drag steps, then the release
    game.advance(0.03);
    EXPECT_EQ(answers(), 1);
    EXPECT_EQ(game.object("pieces/ball").transform().localPosition(), (Vec3{0, -3, 0}));
    EXPECT_FALSE(game.shown("pale ball"));
    EXPECT_TRUE(playing("right"));
    EXPECT_TRUE(game.traced("play pieces/ball").empty());  // a press plays nothing here
    EXPECT_EQ(game.traced("trigger \"ball look\" drag").size(), 15u);
    EXPECT_EQ(game.traced("trigger \"ball look\" stop").size(), 2u);  // release and drop

    game.drag({0, -3}, {-3, 2});
    EXPECT_EQ(game.object("pieces/ball").transform().localPosition(), (Vec3{0, -3, 0}));
    game.advance(1);
    EXPECT_EQ(answers(), 1);
}

TEST_F(PicturePiecesTest, PicturesNeverLeaveTheScreen) {
    const float halfWidth = 5.0f * 1920 / 1080;
    struct Case {
        const char* piece;
        Vec2 from, to;
        Vec3 kept;
    };
    for (Case c : {Case{"pieces/apple", {-4, -3}, {20, 20}, {halfWidth, 5, 0}},
                   Case{"pieces/ball", {0, -3}, {-20, -20}, {-halfWidth, -5, 0}}}) {
        SCOPED_TRACE(c.piece);
        game.down(c.from);
        game.frames(1);
        game.move(c.to);
        game.frames(1);
        expectNear(at(c.piece), c.kept);
        game.up();
        game.frames(2);
        expectNear(at(c.piece), c.kept);
    }
}

// ---- tap characters ---------------------------------------------------------------------

constexpr const char* kCharacters = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "music", "components": [{"type": "AudioSource", "clip": "music", "loop": true, "playOnAwake": true}]},
  {"name": "boy", "position": [-5, 0], "components": [
    {"type": "Rig", "animation": "idle", "loop": true},
    {"type": "AudioSource", "clip": "boy-voice", "length": 3},
    {"type": "BoxCollider2D", "size": [2, 2]},
    {"type": "touchboyjomle", "touch": "boy", "musicback": "music", "timerr": 2}]},
  {"name": "girl", "position": [0, 0], "components": [
    {"type": "Rig", "animation": "idle"},
    {"type": "AudioSource", "clip": "girl-voice", "length": 3},
    {"type": "BoxCollider2D", "size": [2, 2]},
    {"type": "touchmain", "touch": "girl", "timerr": 2}]},
  {"name": "apple", "position": [5, 0], "components": [
    {"type": "Rig", "animation": "win"},
    {"type": "AudioSource", "clip": "apple-voice", "length": 1},
    {"type": "BoxCollider2D", "size": [2, 2]},
    {"type": "winapple", "touch": "apple", "timerr": 1.5}]}
]})";

class TapCharactersTest : public ::testing::Test {
protected:
    void SetUp() override { game.load(kCharacters); }
    Rig& rig(const std::string& path) { return game.get<Rig>(path); }
    AudioSource& voice(const std::string& path) { return game.get<AudioSource>(path); }
    Game game;
};

TEST_F(TapCharactersTest, QuickDoubleTapOnTheBoyRestoresTheMusicAtTheFirstRetouch) {
    game.tap({-5, 0});
    double first = game.now();
    EXPECT_EQ(rig("boy").animation(), "play");
    EXPECT_FLOAT_EQ(voice("music").volume(), 0.3f);
    EXPECT_TRUE(voice("boy").isPlaying());
    game.advance(0.5);
    game.tap({-5, 0});
    EXPECT_EQ(game.traced("play boy boy-voice").size(), 2u);  // the voice starts again
    EXPECT_EQ(game.traced("rig boy play").size(), 1u);        // the rig keeps playing
    EXPECT_TRUE(rig("boy").trackLoops());                     // its loop flag untouched

    game.advanceTo(first + 2.02);  // the first retouch
    EXPECT_EQ(rig("boy").animation(), "idle");
    EXPECT_FLOAT_EQ(voice("music").volume(), 1.0f);
    EXPECT_TRUE(voice("boy").isPlaying());  // the second voice still speaks
}

TEST_F(TapCharactersTest, TheGirlIgnoresTapsUntilShePlayedHerTurn) {
    game.tap({0, 0});
    double first = game.now();
    EXPECT_EQ(rig("girl").animation(), "play");
    EXPECT_FALSE(game.get<BoxCollider2D>("girl").enabled());
    game.advance(0.5);
    game.tap({0, 0});
    EXPECT_EQ(game.traced("play girl girl-voice").size(), 1u);

    game.advanceTo(first + 2.02);
    EXPECT_EQ(rig("girl").animation(), "idle");
    EXPECT_TRUE(game.get<BoxCollider2D>("girl").enabled());
    game.tap({0, 0});
    EXPECT_EQ(game.traced("play girl girl-voice").size(), 2u);
    EXPECT_EQ(rig("girl").animation(), "play");
}

TEST_F(TapCharactersTest, TheAppleRestsWithItsVoiceThenWins) {
    game.tap({5, 0});
    double tapped = game.now();
    EXPECT_EQ(rig("apple").animation(), "idle");
    EXPECT_TRUE(voice("apple").isPlaying());
    game.advanceTo(tapped + 1.48);
    EXPECT_EQ(rig("apple").animation(), "idle");
    game.advanceTo(tapped + 1.52);
    EXPECT_EQ(rig("apple").animation(), "win");
}

}  // namespace
}  // namespace zorano::testing
