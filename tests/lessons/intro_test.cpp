// The timed introductions: the opening animation, the lesson entrances and the tappable
// character. Every timeline counts from the start of its scene on the game clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lessons/intros.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/rig.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using nlohmann::json;

// The game time of the first trace line holding `fragment`, or -1.
double firstTime(Game& game, const std::string& fragment) {
    // Trace lines have to begin with their time, because std::stod reads the leading number and
    // ignores the rest. Only the first match counts, so a later repeat goes unnoticed here. The -1
    // for a missing line fails any comparison with a due time, where front() on an empty list
    // would be undefined.
    auto lines = game.traced(fragment);
    return lines.empty() ? -1 : std::stod(lines.front());
}

// Lays the letters out in three rows of three. The divisions are on integers before the cast: i =
// 0 gives (-4, -0.5), i = 4 gives (0, -2) and i = 8 gives (4, -3.5). The scene and the taps both
// take their points from here, so they can't drift apart.
Vec2 targetPoint(int i) {
    return {-4.0f + 4.0f * static_cast<float>(i % 3), -0.5f - 1.5f * static_cast<float>(i / 3)};
}

// A lesson entrance (`intro` or `intro2`) with nine tappable letters under the word.
std::string entranceScene(const std::string& type) {
    json objects = json::parse(R"([
      {"name": "hero", "components": [{"type": "Rig", "animation": "idle", "loop": true},
                                      {"type": "AudioSource", "clip": "hello", "length": 1}]},
      {"name": "leaves", "components": [{"type": "Animator", "state": "sway"}]},
      {"name": "cloud"},
      {"name": "fade", "components": [{"type": "Animator", "state": "dark"}]},
      {"name": "parrot", "children": [{"name": "bird", "components": [
        {"type": "Rig", "animation": "idle", "loop": true},
        {"type": "AudioSource", "clip": "call", "length": 1}]}]},
      {"name": "voice", "components": [{"type": "AudioSource", "clip": "voice", "length": 3}]},
      {"name": "surprised dog", "active": false},
      {"name": "word", "components": [{"type": "Animator", "enabled": false, "state": "letters"}]}
    ])");
    // The parrot is named twice: its child carries the rig and the sound, while the parent is the
    // object the timeline hides. The traces differ accordingly, "play parrot/bird" against "hide
    // parrot".
    json entrance = {{"type", type},     {"skeleUnit", "hero"}, {"obj", "leaves"},
                     {"obj2", "cloud"},  {"fadeanim", "fade"},  {"tootii", "parrot/bird"},
                     {"toot", "parrot"}, {"sedaaa", "voice"},   {"sagetaajob", "surprised dog"}};
    // The word's Animator starts disabled, so switching it on at 1.5 s leaves a trace line to look
    // for.
    if (type == "intro") entrance["kalameee"] = "word";
    for (int i = 0; i < 9; ++i) {
        std::string name = "g" + std::to_string(i + 1);
        Vec2 at = targetPoint(i);
        // nlohmann::json turns a braced list into an object when each element is a pair that
        // starts with a string, and into an array otherwise. The two coordinates therefore become
        // an array, and the components a list of objects.
        objects.push_back({{"name", name},
                           {"position", {at.x, at.y}},
                           {"components",
                            {{{"type", "Rig"}, {"animation", "idle"}, {"loop", true}},
                             {{"type", "AudioSource"}, {"clip", "letter"}, {"length", 0.5}},
                             {{"type", "BoxCollider2D"}},
                             {{"type", "skipint"}, {"bargbaste", name}, {"brgg", name}}}}});
        // The names g1 to g9 serve both as the entrance's keys and as the object names they refer
        // to.
        entrance[name] = name;
    }
    objects.push_back({{"name", "entrance"}, {"components", {entrance}}});
    return json{{"objects", objects}}.dump();
}

// Taps every letter; returns how many answered.
int tapEveryLetter(Game& game) {
    int answered = 0;
    for (int i = 0; i < 9; ++i) {
        std::string name = "g" + std::to_string(i + 1);
        // Clears a "play2" left by an earlier round, which would otherwise count as an answer to
        // this tap.
        game.get<Rig>(name).setAnimation("idle");
        game.tap(targetPoint(i));
        if (game.get<Rig>(name).animation() == "play2") ++answered;
    }
    return answered;
}

TEST(IntroTest, TheLettersAreInertForSixSecondsAndAnswerAfterwards) {
    Game game;
    game.load(entranceScene("intro"));
    // The round ends at about 5.9 s. The check on now() below guards that margin: if taps became
    // slower, the last ones could land after the letters wake and the zero would prove nothing.
    game.advanceTo(5.6);  // nine taps take 0.3 s
    EXPECT_EQ(tapEveryLetter(game), 0);
    EXPECT_LT(game.now(), 6.0);
    game.advanceTo(6.0);
    EXPECT_EQ(tapEveryLetter(game), 9);
}

TEST(IntroTest, TheEntranceRunsOnItsTimeline) {
    Game game;
    game.load(entranceScene("intro"));
    game.advance(8);
    struct Step {
        const char* trace;
        double at;
    };
    // Names containing a space are quoted in the trace, hence the escaped quotes around the dog.
    // The run of 8 s leaves room after the last step at 6.5 s, and each time may be off by a
    // sixtieth of a second.
    for (const Step& s :
         {Step{"animator word on", 1.5}, Step{"play voice", 1.5},
          Step{"rig parrot/bird farar", 3.0}, Step{"play parrot/bird", 3.0},
          Step{"rig hero play", 3.0}, Step{"play hero", 3.0}, Step{"bool fade anim=true", 3.5},
          Step{"hide parrot", 5.3}, Step{"collider g9 on", 6.0}, Step{"animator leaves off", 6.0},
          Step{"hide cloud", 6.0}, Step{"show \"surprised dog\"", 6.5}}) {
        EXPECT_NEAR(firstTime(game, s.trace), s.at, 1.0 / 60) << s.trace << "\n"
                                                              << game.traceText();
    }
}

TEST(IntroTest, TheParrotIsGoneAtFivePointThreeSeconds) {
    Game game;
    game.load(entranceScene("intro"));
    // Looks 0.02 s before the step and again at the step, so hiding too early fails as well as
    // hiding too late.
    game.advanceTo(5.28);
    EXPECT_TRUE(game.shown("parrot"));
    game.advanceTo(5.3);
    EXPECT_FALSE(game.shown("parrot"));
}

TEST(Intro2Test, TheTargetsStayTouchableAndOnlyTheFourFirstTargetStepsAreScheduled) {
    Game game;
    game.load(entranceScene("intro2"));
    // Here the colliders are on right after loading, unlike in `intro`, where they come on at 6 s.
    EXPECT_TRUE(game.get<BoxCollider2D>("g5").enabled());
    game.advance(10);
    EXPECT_NEAR(firstTime(game, "rig g1 play"), 1.5, 1.0 / 60);
    EXPECT_EQ(game.traced("rig g1 play").size(), 1u) << "the later steps set the same animation";
    for (const char* untouched :
         {"rig g2", "farar", "hide parrot", "play voice", "show \"surprised dog\""})
        EXPECT_TRUE(game.traced(untouched).empty()) << untouched;

    // The scene's animation events call the rest; anim3 wakes the targets up.
    game.get<BoxCollider2D>("g5").setEnabled(false);
    game.get<lessons::intro2>("entrance").anim3();
    EXPECT_TRUE(game.get<BoxCollider2D>("g5").enabled());
    EXPECT_FALSE(game.shown("cloud"));
}

// Each G step starts the first target again; between the steps the scene sets it back to idle,
// so every step shows at its own time.
TEST(Intro2Test, TheFourTargetStepsRunAtOneAndAHalfTwoAndAHalfAndThreeAndAHalfSeconds) {
    Game game;
    game.load(entranceScene("intro2"));
    Rig& first = game.get<Rig>("g1");
    for (double due : {1.5, 2.5, 3.5}) {
        SCOPED_TRACE(due);
        // Without this reset, "play" from the previous step would still be set and the next step
        // could not be told apart. For 2.5 s the rig must still be idle at 2.48 s and playing at
        // 2.5 s.
        first.setAnimation("idle");
        game.advanceTo(due - 0.02);
        EXPECT_EQ(first.animation(), "idle");
        game.advanceTo(due);
        EXPECT_EQ(first.animation(), "play");
    }
    first.setAnimation("idle");
    game.advanceTo(10);
    EXPECT_EQ(first.animation(), "idle") << "no step after the fourth";
}

TEST(SkipintTest, AnswersOnlyWhenTheTapIsReleasedOverIt) {
    struct Case {
        const char* what;
        Vec2 release;
        bool answers;
    };
    for (const Case& c : {Case{"released on it", {0.2f, 0.1f}, true},
                          Case{"slid off before release", {3, 3}, false}}) {
        SCOPED_TRACE(c.what);
        Game game;
        game.load(R"({"objects": [{"name": "leaf", "components": [
          {"type": "Rig", "animation": "idle"}, {"type": "AudioSource", "clip": "rustle"},
          {"type": "BoxCollider2D"}, {"type": "skipint", "bargbaste": "leaf", "brgg": "leaf"}]}]})");
        game.down({0, 0});
        // Gives the press a frame of its own, so a reaction to the press alone would show before
        // the release arrives.
        game.frames(1);
        EXPECT_EQ(game.get<Rig>("leaf").animation(), "idle") << "nothing on the press";
        game.up(c.release);
        game.frames(1);
        // Comparing with c.answers checks both directions: the first case must answer and the
        // second must stay idle and silent.
        EXPECT_EQ(game.get<Rig>("leaf").animation() == "play2", c.answers);
        EXPECT_EQ(game.get<AudioSource>("leaf").isPlaying(), c.answers);
    }
}

TEST(Int1Test, TheOpeningEndsInTheLetterMenuAtNineteenPointSevenSeconds) {
    Game game;
    game.loadScene("opening");
    game.advanceTo(10);
    game.tap({0, 0});  // a tap changes nothing
    // Runs past the scene change at 19.7 s, so that a second load shortly afterwards would also be
    // counted.
    game.advanceTo(21);
    struct Step {
        const char* trace;
        double at;
    };
    for (const Step& s :
         {Step{"rig animals/gorilla play2", 2.8}, Step{"rig animals/monkey play", 4.2},
          Step{"rig animals/elephant play", 5.1}, Step{"rig \"animals/boy and girl\" play", 6.5},
          Step{"rig animals/giraffe play", 10.5}, Step{"trigger transition end", 19.0},
          Step{"show curtain", 19.0}, Step{"load - main", 19.7}}) {
        EXPECT_NEAR(firstTime(game, s.trace), s.at, 1.0 / 60) << s.trace << "\n"
                                                              << game.traceText();
    }
    EXPECT_EQ(game.traced("load - main").size(), 1u);
}

TEST(Int1Test, LeavingEarlyDropsTheRestOfTheTimeline) {
    Game game;
    game.loadScene("opening");
    game.advanceTo(5);
    // Leaves after the steps at 2.8 s and 4.2 s but before the one at 5.1 s. The new scene has its
    // own animals/giraffe on purpose: a leftover step due at 10.5 s would find a rig to act on and
    // show up in the trace.
    game.load(R"({"objects": [{"name": "animals", "children": [{"name": "giraffe",
      "components": [{"type": "Rig", "animation": "idle"}]}]}]})",
              "elsewhere");
    game.advanceTo(25);
    EXPECT_TRUE(game.traced("load - main").empty());
    EXPECT_TRUE(game.traced("rig animals/giraffe").empty()) << game.traceText();
    EXPECT_TRUE(game.traced("trigger").empty());
}

}  // namespace
}  // namespace zorano::testing
