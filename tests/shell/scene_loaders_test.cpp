// The loaders: their waits, the independent waits of two presses, the start forwarder and the
// reset, the background loads with their bar and key, the level openers, the help scene once per
// install and the transition ad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "platform/ui.h"
#include "shell/level_openers.h"
#include "shell/progress_loaders.h"
#include "shell/transitions.h"
#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// A loader of the given type with a button that asks it for `target`.
std::string buttonLoader(const std::string& type, const std::string& target, bool kept = false) {
    // `type` and `target` are pasted into the JSON unescaped, so they must be plain names without
    // quotes or backslashes. With `kept`, DontDestroy sits beside the loader on its object, so the
    // loader outlives the scene it was opened in.
    return R"({"objects": [
      {"name": "loader", "components": [)" +
           std::string(kept ? R"({"type": "DontDestroy"}, )" : "") + R"({"type": ")" + type +
           R"("}]},
      {"name": "button", "components": [{"type": "Button", "onClick": [
        {"target": "loader", "call": "go2LevelAsync", "arg": ")" +
           target + R"("}]}]}
    ]})";
}

TEST(SceneLoadersTest, ButtonLoadersWaitTheirDelayWhileTheSceneStaysAlive) {
    struct Case {
        const char* type;
        double delay;
    };
    for (const Case& c : {Case{"loading", 1.5}, Case{"loadscene", 1.5}, Case{"golayout", 0}}) {
        SCOPED_TRACE(c.type);
        Game game;
        game.load(buttonLoader(c.type, "main"), "menu");
        game.click("button");
        // A loader without a delay has no moment before its load to look at, so only the arrival
        // is checked. For 1.5 s the scene is read at 1.45 and again at 1.55.
        if (c.delay > 0) {
            game.advanceTo(c.delay - 0.05);
            EXPECT_EQ(game.engine().activeSceneName(), "menu");
        }
        game.advanceTo(c.delay + 0.05);
        EXPECT_EQ(game.engine().activeSceneName(), "main");
    }
}

TEST(SceneLoadersTest, TwoPressesOfADelayedLoaderWaitIndependentlyAndLoadTwice) {
    Game game;
    // The loader has to be kept here: the first press already changes the scene at 1.5 s, while
    // the second press still has half a second to wait.
    game.load(buttonLoader("loading", "main", true), "menu");
    game.click("button");
    game.advanceTo(0.5);
    game.click("button");
    game.advanceTo(2.5);
    // The presses come at 0 and 0.5 s and each waits its own 1.5 s, giving loads at 1.5 and 2.0. A
    // shared or restarted wait would leave a single line, and the second load happens although
    // `main` is already open.
    EXPECT_THAT(game.traced("load - main"), ElementsAre("1.500 load - main", "2.000 load - main"));
}

TEST(SceneLoadersTest, SplashAndIntroLoadersMoveOnByThemselves) {
    Game game;
    game.load(
        R"({"objects": [{"name": "s", "components": [{"type": "splash", "nextscene": "main"}]}]})",
        "splash");
    game.advanceTo(2.95);
    EXPECT_EQ(game.engine().activeSceneName(), "splash");
    game.advanceTo(3.05);
    EXPECT_EQ(game.engine().activeSceneName(), "main");

    // The same game goes on, so its clock already stands at 3.05 s. That is why the step below is
    // relative, while the ones above name absolute times.
    game.load(R"({"objects": [{"name": "g", "components": [{"type": "gotoint"}]}]})", "gate");
    EXPECT_THAT(game.traced("load-async - intro"), SizeIs(1));
    game.advance(0.5);  // the background load takes 0.3 s headless
    EXPECT_EQ(game.engine().activeSceneName(), "intro");
}

TEST(SceneLoadersTest, TheStartForwarderGoesHomeAndTheResetButtonStartsTheSceneAgain) {
    Game game;
    game.load(R"({"objects": [{"name": "go", "components": [{"type": "playatfirst"}]}]})", "gate");
    game.frames(1);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");

    // The intro's splash moves on 3 s after it starts; started again at 2 s, it waits anew.
    game.trace().clear();
    // The forwarder's line for `intro2` also contains " load - intro", so it must be out of the
    // trace before the loads of `intro` are counted.
    game.loadScene("intro");
    double opened = game.now();
    game.advanceTo(opened + 2);
    auto& reset = game.engine().addComponent<shell::resetscene>(game.object("splash"));
    reset.reset();
    game.frames(1);
    // One line comes from opening the scene above and one from the reset.
    EXPECT_THAT(game.traced(" load - intro"), SizeIs(2));
    // The restart at 2 s puts the end of the new wait at 5 s after opening. Still being on `intro`
    // at 4.9 also shows that the first wait, due at 3 s, ended with the scene it belonged to.
    game.advanceTo(opened + 4.9);
    EXPECT_EQ(game.engine().activeSceneName(), "intro");
    game.advanceTo(opened + 5.1);
    EXPECT_EQ(game.engine().activeSceneName(), "main");
}

TEST(SceneLoadersTest, TheLoadBarIsFullWhenTheBackgroundLoadReportsNineTenths) {
    struct Case {
        float progress, bar;
    };
    // The bar is the progress divided by 0.9 and capped at 1: 0.45 gives 0.5, 0.9 gives 1, and 1
    // would give 1.11 but stays at 1.
    for (Case c : {Case{0, 0}, Case{0.45f, 0.5f}, Case{0.9f, 1}, Case{1, 1}}) {
        EXPECT_FLOAT_EQ(shell::loadBarValue(c.progress), c.bar) << c.progress;
    }
}

TEST(SceneLoadersTest, TheLevelLoaderShowsItsScreenAndFollowsTheLoadOnTheBar) {
    Game game;
    game.loadScene("main");
    game.click("Canvas/continue");
    EXPECT_TRUE(game.shown("Canvas/loading screen"));
    std::vector<float> bar;
    // The time limit ends the loop if the load never finishes, so the test then fails on the scene
    // name below instead of hanging.
    while (game.engine().activeSceneName() == "main" && game.now() < 1) {
        game.frames(1);
        // The frame just run may have changed the scene, and the slider belongs to `main`, so the
        // scene is asked for again before the bar is read.
        if (game.engine().activeSceneName() == "main")
            bar.push_back(game.get<Slider>("Canvas/loading screen/bar").value());
    }
    EXPECT_EQ(game.engine().activeSceneName(), "L1");
    // This must be an ASSERT: with no samples, `back()` below would read from an empty vector.
    // Asking for more than five also rules out a bar that jumps straight to its end.
    ASSERT_THAT(bar, SizeIs(::testing::Gt(5u)));
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    // The load reports 0.9 for a frame before the scene takes over: the child sees a full bar.
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
}

TEST(SceneLoadersTest, ContinueOpensTheLessonPlayedLastAndTheFirstBeforeAnyOrForAStrangeName) {
    struct Case {
        std::vector<const char*> played;  // lesson scenes opened before the letter menu
        const char* stored;               // or a value found in the store instead
        const char* opens;
    };
    // The latest lesson wins, whatever its order by name: after L5 and L5-3 it is L5-3. A stored
    // value counts only if it names a lesson, so a path, an unknown level and `intro2`, a real
    // scene but no lesson, all fall back to L1.
    for (const Case& c : {Case{{}, nullptr, "L1"}, Case{{"L1", "L5", "L9"}, nullptr, "L9"},
                          Case{{"L5", "L5-3"}, nullptr, "L5-3"}, Case{{}, "../start", "L1"},
                          Case{{}, "L77", "L1"}, Case{{}, "intro2", "L1"}}) {
        SCOPED_TRACE(c.opens);
        Game game;
        for (const char* lesson : c.played) {
            game.loadScene(lesson);
            game.frames(1);
        }
        if (c.stored) game.prefs().setString("lastLesson", c.stored);
        const std::string kept = game.prefs().getString("lastLesson");
        game.loadScene("main");
        game.click("Canvas/continue");
        // The level opens through a background load, so one frame would not be enough to arrive.
        game.advance(1);
        EXPECT_EQ(game.engine().activeSceneName(), c.opens);
        if (c.stored) {
            EXPECT_EQ(kept, c.stored);  // a strange value is left as it was, not used
        }
    }
}

TEST(SceneLoadersTest, TheLessonPlayedLastIsOnDiskAsSoonAsItOpens) {
    Game game;
    game.loadScene("L5-3");
    game.frames(1);
    // Read from the store's file by another reader, as the next run after a crash would.
    SqlitePreferences onDisk(preferencesFile(game.dataDir()));
    // The game is still open at this point, so a save made only when it closes would not be found
    // here.
    EXPECT_EQ(onDisk.getString("lastLesson"), "L5-3");
}

TEST(SceneLoadersTest, ALevelThatCannotBeLoadedTakesTheLoadingScreenAway) {
    Game game;
    game.load(R"({"objects": [
      {"name": "loader", "components": [{"type": "LevelLoader", "loadingScreen": "screen", "slider": "screen/bar"}]},
      {"name": "screen", "active": false, "children": [{"name": "bar", "components": [{"type": "Slider"}]}]}
    ]})",
              "menu");
    // The screen starts inactive in the JSON, so seeing it right after this call, before any frame
    // has run, is the loader's doing. The failure shows only later, once time has moved on.
    game.get<shell::LevelLoader>("loader").LoadLevel("L99");
    EXPECT_TRUE(game.shown("screen"));
    game.advance(0.5);
    EXPECT_EQ(game.engine().activeSceneName(), "menu");
    EXPECT_FALSE(game.shown("screen"));
}

TEST(SceneLoadersTest, TheSpaceKeyStartsOneLoadAfterThePulsingWaitingText) {
    Game game;
    game.load(R"({"objects": [
      {"name": "loader", "components": [{"type": "SceneLoader", "scene": "main", "loadingText": "wait"}]},
      {"name": "wait", "components": [{"type": "Text", "color": [0.2, 0.4, 0.6, 1]}]}
    ]})",
              "title");
    Text& text = game.get<Text>("wait");
    game.engine().input().queueSpaceReleased();
    game.frames(1);
    EXPECT_THAT(text.text(), ::testing::HasSubstr("..."));
    std::vector<float> alpha;
    // The text fades in over the first second and out over the next, so these four moments catch
    // it halfway up, full, halfway down and gone.
    for (double t : {0.5, 1.0, 1.5, 2.0}) {
        game.advanceTo(t);
        alpha.push_back(text.color().a);
    }
    EXPECT_NEAR(alpha[0], 0.5f, 0.02f);  // rising ...
    EXPECT_NEAR(alpha[1], 1.0f, 0.02f);
    EXPECT_NEAR(alpha[2], 0.5f, 0.02f);  // ... and falling again
    EXPECT_NEAR(alpha[3], 0.0f, 0.02f);
    // The pulse changes only the alpha; the colour set in the scene keeps its other parts.
    EXPECT_FLOAT_EQ(text.color().b, 0.6f);

    game.engine().input().queueSpaceReleased();  // a second press while the load runs
    game.advanceTo(3.1);
    EXPECT_THAT(game.traced("load-async - main"), ElementsAre(::testing::StartsWith("3.0")));
    game.advance(0.5);
    EXPECT_EQ(game.engine().activeSceneName(), "main");
}

TEST(SceneLoadersTest, GoSavesTheStoreThenLoadsAnyName) {
    for (const char* scene : {"L1", "intro"}) {
        SCOPED_TRACE(scene);
        Game game;
        game.load(R"({"objects": [{"name": "loader", "components": [{"type": "goToLevel"}]},
          {"name": "button", "components": [{"type": "Button", "onClick": [
            {"target": "loader", "call": "go", "arg": ")" +
                      std::string(scene) + R"("}]}]}]})",
                  "menu");
        // Opening the menu may leave lines of its own, and the order below must be that of the
        // click alone.
        game.trace().clear();
        game.click("button");
        game.frames(1);
        EXPECT_EQ(game.engine().activeSceneName(), scene);
        auto lines = game.trace().lines();
        auto save = std::find_if(lines.begin(), lines.end(),
                                 [](auto& l) { return l.find("pref-save") != std::string::npos; });
        auto load = std::find_if(lines.begin(), lines.end(),
                                 [](auto& l) { return l.find(" load - ") != std::string::npos; });
        // The iterators stand for positions in the trace. If nothing was saved, `save` is the end
        // iterator and cannot be less than `load`, so a missing save fails too. A missing load is
        // caught by the scene check above.
        EXPECT_LT(save, load);
    }
}

TEST(SceneLoadersTest, ALevelTileShrinksWhilePressedAndOpensItsLevelAtNormalSpeed) {
    Game game;
    game.loadScene("main");
    // Time runs at half speed beforehand, so the 1.0 expected below can come only from opening the
    // level.
    game.engine().setTimeScale(0.5f);
    const Vec3 tile = game.object("letters/L1").transform().position();
    game.down({tile.x, tile.y});
    game.frames(1);
    EXPECT_EQ(game.object("letters/L1").transform().localScale(), (Vec3{0.9f, 0.9f, 1}));
    game.up();
    game.frames(1);
    EXPECT_EQ(game.engine().timeScale(), 1.0f);
    EXPECT_EQ(game.engine().activeSceneName(), "L1");
    // The tile has gone with its scene by now, so the trace is the only place left to see that its
    // size was restored on release.
    EXPECT_THAT(game.traced("scale letters/L1 1,1,1"), SizeIs(1));
}

// A menu with the help-once door: help "intro" the first time, "main" afterwards.
constexpr const char* kHelpDoor = R"({"objects": [
  {"name": "door", "components": [{"type": "GoLayoutWithHelp", "HelpScene": "intro", "NextScene": "main",
    "transitionAnim": "curtain", "bargbaste": "sound"}]},
  {"name": "curtain", "components": [{"type": "Animator", "state": "open",
    "transitions": [{"from": "any", "to": "close", "trigger": "end"}]}]},
  {"name": "sound", "components": [{"type": "AudioSource", "clip": "door", "length": 1}]}
]})";

TEST(SceneLoadersTest, TheHelpSceneComesOncePerInstallEvenInTheSameRun) {
    Game game;
    // Each call opens the menu afresh in the same game, so what carries over between calls is the
    // store. The curtain and the sound must start within the call itself, before any frame runs.
    auto openDoor = [&] {
        game.load(kHelpDoor, "menu");
        game.get<shell::GoLayoutWithHelp>("door").nextSeen();
        EXPECT_EQ(game.get<Animator>("curtain").state(), "close");
        EXPECT_TRUE(game.get<AudioSource>("sound").isPlaying());
        // The clock keeps running from one call to the next, so the 1.4 s wait is measured from
        // the request: still the menu at 1.35, gone by 1.45.
        double asked = game.now();
        game.advanceTo(asked + 1.35);
        EXPECT_EQ(game.engine().activeSceneName(), "menu");
        game.advanceTo(asked + 1.45);
        return game.engine().activeSceneName();
    };
    EXPECT_EQ(openDoor(), "intro");
    EXPECT_EQ(game.prefs().getInt("helpquiz"), 1);
    EXPECT_THAT(game.traced("pref-save"), SizeIs(1));
    EXPECT_EQ(openDoor(), "main");
    // The second visit showed that the flag works within a run; this one shows that it is read
    // back from the store after a restart.
    game.restart("main");
    EXPECT_EQ(openDoor(), "main");
}

TEST(SceneLoadersTest, TheMenuTransitionAsksForAnAdExceptOnTheWayHome) {
    struct Case {
        const char* scene;
        long adRequests;
    };
    for (Case c : {Case{"intro2", 0}, Case{"main", 1}}) {
        SCOPED_TRACE(c.scene);
        LogCapture log;
        Game game;
        // Both the animator and the sound are null here, so the transition also has to work
        // without either of them.
        game.load(R"({"objects": [
          {"name": "door", "components": [{"type": "GoAnimLayoutMain", "sceneName": ")" +
                      std::string(c.scene) + R"(", "transitionAnim": null, "bargbaste": null}]}]})",
                  "menu");
        game.get<shell::GoAnimLayoutMain>("door").GoAnimMain();
        // Counted right after the call and before time moves on, so nothing the next scene logs
        // can add to it.
        EXPECT_EQ(log.count("transition ad"), c.adRequests);
        game.advance(1.5);
        EXPECT_EQ(game.engine().activeSceneName(), c.scene);
        // No ad component had started when the transition asked, so nothing was shown; the
        // menu reached starts its own.
        EXPECT_THAT(game.ads().calls, Not(Contains(StartsWith("show"))));
    }
}

}  // namespace
}  // namespace zorano::testing
