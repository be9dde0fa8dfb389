// The picture exercise with its poem, played on scenes/poem-exercise.json: the entrance keeps
// the pictures inert, two right answers start the win once, and the win runs on its timeline.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lessons/poem_exercise.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using lessons::PoemManager;

// Where the pictures start and where their places are, in the scene.
constexpr Vec2 kApple{-5, -3}, kApplePlace{2, 2};
constexpr Vec2 kBall{-1, -3}, kBallPlace{6, 2};

class PoemExerciseTest : public ::testing::Test {
protected:
    void SetUp() override { game.loadScene("poem-exercise"); }
    int answers() { return game.get<PoemManager>("manager").CurPuzzleCount; }
    bool playing(const std::string& path) { return game.get<AudioSource>(path).isPlaying(); }
    // Drops both pictures on their places; returns the time at which the win began.
    double answerBoth() {
        game.advanceTo(5.5);
        game.drag(kApple, kApplePlace);
        game.advance(0.1);
        game.drag(kBall, kBallPlace);
        while (!game.shown("win") && game.now() < 20) game.frames(1);
        return game.now();
    }
    Game game;
};

TEST_F(PoemExerciseTest, TheEntranceKeepsThePicturesInertForFiveSeconds) {
    game.advanceTo(1.45);
    EXPECT_EQ(game.get<Rig>("narrator").animation(), "idle");
    game.advanceTo(1.55);
    EXPECT_EQ(game.get<Rig>("narrator").animation(), "play");
    EXPECT_TRUE(playing("narrator"));
    game.advanceTo(2.05);
    EXPECT_TRUE(game.get<Animator>("pictures").getBool("anim"));

    game.drag(kApple, kApplePlace);  // at about 2 s
    game.advanceTo(4.8);
    EXPECT_TRUE(game.shown("lashgar"));
    game.tap(kBall);
    game.drag(kBall, kBallPlace);  // pressed before 5 s, released after
    game.advance(0.1);
    EXPECT_EQ(game.object("pictures/sib").transform().position(), (Vec3{-5, -3, 0}));
    EXPECT_EQ(game.object("pictures/toop").transform().position(), (Vec3{-1, -3, 0}));
    EXPECT_TRUE(game.traced("play pictures/sib").empty());
    EXPECT_EQ(answers(), 0);

    EXPECT_FALSE(game.shown("lashgar"));
    EXPECT_FALSE(game.get<Animator>("frame").enabled());
    game.drag(kApple, kApplePlace);
    game.advance(0.1);
    EXPECT_EQ(answers(), 1);
}

TEST_F(PoemExerciseTest, TheSecondRightAnswerStartsTheWinOnce) {
    game.advanceTo(5.5);
    game.drag(kApple, kBallPlace);  // wrong place: nothing counted
    game.advance(0.5);
    game.drag(kBallPlace, kApplePlace);
    game.advance(2);
    EXPECT_EQ(answers(), 1);
    EXPECT_FALSE(game.shown("win"));
    EXPECT_EQ(game.get<Rig>("dogs/farar").animation(), "idle");
    EXPECT_TRUE(game.traced("show poem").empty());

    game.drag(kBall, kBallPlace);
    game.advance(0.1);
    EXPECT_EQ(answers(), 2);
    EXPECT_TRUE(game.shown("win"));
    EXPECT_EQ(game.get<Rig>("dogs/farar").animation(), "play");

    // An answer past the target starts nothing more.
    game.get<PoemManager>("manager").CurPuzzleCount = 2;
    game.advance(15);
    EXPECT_EQ(game.traced("show win").size(), 1u);
    EXPECT_EQ(game.traced("show poem").size(), 1u);
    EXPECT_EQ(game.traced("show next").size(), 1u);
}

TEST_F(PoemExerciseTest, TheWinRevealsAndRecitesThePoemOnItsTimeline) {
    double won = answerBoth();
    struct Step {
        double at;
        const char* what;
        std::function<bool()> done;
    };
    auto& text = game.get<Animator>("poem text");
    const Step steps[] = {
        {1.5, "music stops, poem and text show, text animates",
         [&] {
             return !playing("Music") && game.shown("poem") && game.shown("poem text") &&
                    text.getBool("anim");
         }},
        {4.0, "text stands still, arrow dog plays",
         [&] {
             return !text.getBool("anim") && game.get<Rig>("dogs/arrow").animation() == "play";
         }},
        {5.0, "the way on shows", [&] { return game.shown("next"); }},
        {7.0, "music again", [&] { return playing("Music"); }},
        {13.0, "the last dog leaves", [&] { return !game.shown("dogs/akhar"); }},
    };
    EXPECT_TRUE(playing("Music"));
    for (auto& s : steps) {
        SCOPED_TRACE(s.what);
        game.advanceTo(won + s.at - 0.05);
        EXPECT_FALSE(s.done());
        game.advanceTo(won + s.at + 0.05);
        EXPECT_TRUE(s.done());
    }
}

// The way on opens the whole poem; the home button goes home at any time.
TEST_F(PoemExerciseTest, TheWayOnLeadsToThePoemAndTheHomeButtonHome) {
    struct Case {
        const char* button;
        bool afterTheWin;
        const char* scene;
    };
    for (Case c : {Case{"next", true, "poem"}, Case{"Canvas/home", false, "intro2"},
                   Case{"Canvas/home", true, "intro2"}}) {
        SCOPED_TRACE(c.button);
        game.loadScene("poem-exercise");
        if (c.afterTheWin) game.advance(answerBoth() - game.now() + 5.1);
        game.click(c.button);
        game.frames(2);
        EXPECT_EQ(game.engine().activeSceneName(), c.scene);
    }
}

}  // namespace
}  // namespace zorano::testing
