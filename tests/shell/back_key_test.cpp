// The back key: parent scenes and closing, the two exit windows with their hint, the hint label
// that stays readable for a few seconds, and the buttons that close the app.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// A scene is built around one handler object, pressed once, then judged by two outputs: the quit
// request and the traced scene load. A null `loads` means a quit and no load check, so "Quit" as a
// parent name ends the app, while "main" loads that scene. The "bk2" row gives no scene in its
// data and still must reach main2.
TEST(BackKeyTest, EachHandlerGoesToItsParentSceneOrClosesTheApp) {
    struct Case {
        const char* handler;
        const char* loads;  // null: closes the app
    };
    for (Case c : {Case{R"({"type": "BackAndroid", "ParentLeveleName": "Quit"})", nullptr},
                   Case{R"({"type": "BackAndroid", "ParentLeveleName": "main"})", "main"},
                   Case{R"({"type": "bk", "sceneName": "intro2"})", "intro2"},
                   Case{R"({"type": "bk2"})", "main2"}}) {
        SCOPED_TRACE(c.handler);
        Game game;
        game.load(std::string(R"({"objects": [{"name": "back", "components": [)") + c.handler +
                  "]}]}");
        // Clearing here keeps what loading the test's own scene wrote out of the counts below.
        game.trace().clear();
        game.frames(3);
        EXPECT_THAT(game.traced(" load - "), IsEmpty());  // nothing without the key
        game.back();
        game.frames(1);
        // One comparison checks both directions: the null row must ask to quit, and the rows with
        // a scene must not.
        EXPECT_EQ(game.engine().quitRequested(), c.loads == nullptr);
        if (c.loads) {
            EXPECT_THAT(game.traced(std::string(" load - ") + c.loads), SizeIs(1));
        }
    }
}

TEST(BackKeyTest, OnTheHomeMenuItClosesTheTopmostOpenPopupBeforeItHintsAtTheExit) {
    Game game;
    game.load(R"({"objects": [
      {"name": "panel", "active": false, "children": [{"name": "form"}]},
      {"name": "help", "active": false},
      {"name": "hint", "active": false},
      {"name": "back", "components": [{"type": "backformain", "quitobject": "hint",
                                       "popups": ["panel", "help"]}]}]})");
    // "help" comes after "panel" in the scene, in the popups list and in the order of opening, so
    // it is the topmost by any of them and the first press must close it.
    game.object("panel").setActive(true);
    game.object("help").setActive(true);
    for (const char* closes : {"help", "panel"}) {
        SCOPED_TRACE(closes);
        game.back();
        game.frames(1);
        EXPECT_FALSE(game.shown(closes));
        // A press that closed a popup is used up. If it also reached the exit step, the hint would
        // show here.
        EXPECT_FALSE(game.shown("hint"));
    }
    game.back();  // nothing open: the exit hint, then the exit
    game.frames(1);
    EXPECT_TRUE(game.shown("hint"));
    EXPECT_FALSE(game.engine().quitRequested());
    game.back();
    game.frames(1);
    EXPECT_TRUE(game.engine().quitRequested());
}

// The home menu as it ships: each pop-up closes by the back key and by its own drawn button,
// the profile panel's phone step too (a phone without a back key has only the button).
TEST(BackKeyTest, EachPopupOfTheHomeMenuClosesByTheBackKeyAndByItsDrawnButton) {
    struct Case {
        const char* opens;  // the button that opens it
        const char* popup;
        const char* close;    // its drawn close button
        bool parent = false;  // a parent opens it: the gate and the notice first
    };
    // The last two rows press the same button. The third stops at the gate's window and closes
    // that; the fourth goes through the gate and the notice to reach the profile panel.
    const Case cases[] = {
        {"Canvas/boxes/help button", "Canvas/boxes/help", "Canvas/boxes/help/close"},
        {"Canvas/boxes/parents button", "Canvas/boxes/parents", "Canvas/boxes/parents/close"},
        {"Canvas/profile", "parents gate/window", "parents gate/window/board/close"},
        {"Canvas/profile", "Canvas/profile panel", "Canvas/profile panel/phone step/close", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        // A fresh game for each way of closing, so the second way starts from a closed popup and a
        // home menu nobody has touched.
        for (bool byKey : {true, false}) {
            Game game;
            game.loadScene("intro2");
            game.advance(2);  // the curtain has opened
            game.click(c.opens);
            if (c.parent) {
                game.passParentsGate();
                game.agreeToNotice();
            }
            game.advance(0.5);
            // Must be an ASSERT: a popup that failed to open would otherwise satisfy the "not
            // shown" check after the close.
            ASSERT_TRUE(game.shown(c.popup));
            if (byKey)
                game.back();
            else
                game.click(c.close);
            game.advance(0.5);
            EXPECT_FALSE(game.shown(c.popup)) << (byKey ? "back key" : "close button");
            // The back key must stop at the popup and not go on to the home menu's exit hint.
            EXPECT_FALSE(game.shown("Canvas/exit hint"));
        }
    }
}

// Both handlers could act on this one press. The first takes it and loads main; if the second saw
// it as well, the app would quit during the load.
TEST(BackKeyTest, APressDoesOneThingWhateverHandlersComeAfterTheFirst) {
    Game game;
    game.load(R"({"objects": [
      {"name": "first", "components": [{"type": "bk", "sceneName": "main"}]},
      {"name": "second", "components": [{"type": "BackAndroid", "ParentLeveleName": "Quit"}]}]})");
    game.back();
    game.frames(1);
    EXPECT_THAT(game.traced(" load - main"), SizeIs(1));
    EXPECT_FALSE(game.engine().quitRequested());
}

// The gap between two presses decides the result: 2 s is inside the 3 s hint, so the second press
// quits; 3.5 s and 4 s are past it, so the second press counts as a first one and brings the hint
// back.
TEST(BackKeyTest, ASecondPressClosesTheAppOnlyWhileTheExitHintShows) {
    struct Case {
        const char* handler;
        double gap;
        bool closes;
    };
    // ClickAgainForExit and backformain both keep their hint for 3 s.
    for (Case c : {Case{"ClickAgainForExit", 2, true}, Case{"ClickAgainForExit", 4, false},
                   Case{"backformain", 2, true}, Case{"backformain", 3.5, false}}) {
        SCOPED_TRACE(std::string(c.handler) + " " + std::to_string(c.gap));
        LogCapture log;
        Game game;
        game.load(std::string(R"({"objects": [
          {"name": "back", "components": [{"type": ")") +
                  c.handler + R"(", "quitobject": "hint"}]},
          {"name": "hint", "active": false}]})");
        game.back();
        game.frames(1);
        EXPECT_TRUE(game.shown("hint"));
        game.advance(c.gap);
        // `closes` also says whether the hint is still up, since a second press quits exactly
        // while it is visible.
        EXPECT_EQ(game.shown("hint"), c.closes);
        game.back();
        game.frames(1);
        EXPECT_EQ(game.engine().quitRequested(), c.closes);
        if (!c.closes) {
            // The trace is not cleared after loading, so two entries mean one showing for each
            // press.
            EXPECT_THAT(game.traced("show hint"), SizeIs(2));
            EXPECT_TRUE(game.shown("hint"));
        }
    }
}

TEST(BackKeyTest, TheDoublePressTimerCountsNeitherTheFirstPressNorTheTimeAfterItsEnd) {
    LogCapture log;
    Game game;
    game.load(R"({"objects": [
      {"name": "back", "components": [{"type": "ClickAgainForExit", "quitobject": "hint"}]},
      {"name": "hint", "active": false}]})");
    game.back();
    // Two frames pass after one press, so a press still counted in the following frame would show
    // up as an exit.
    game.frames(2);
    EXPECT_FALSE(game.engine().quitRequested());
    // Runs the timer past its 3 s. The message must be logged once, although frames go on after
    // the end.
    game.advance(3);
    EXPECT_FALSE(game.shown("hint"));
    EXPECT_EQ(log.count("Timer finished...Back Button was NOT pressed for the second time "
                        "within: '3' seconds"),
              1);
    game.back();  // a first press again
    game.frames(1);
    EXPECT_FALSE(game.engine().quitRequested());
    game.back();
    game.frames(1);
    EXPECT_TRUE(game.engine().quitRequested());
    // Three presses were made in all, but just the last one followed another in time, so the exit
    // message appears once.
    EXPECT_EQ(log.count("Back Button pressed for the second time. EXITING....."), 1);
}

TEST(BackKeyTest, EveryExitButtonClosesTheApp) {
    struct Case {
        const char *type, *op;
    };
    // ClickAgainForExit also handles the back key with a hint first, but its Quit call from a
    // button must exit on the first click.
    for (Case c : {Case{"MainAppController", "QuitGame"}, Case{"ApplicationManager", "Quit"},
                   Case{"ClickAgainForExit", "Quit"}}) {
        SCOPED_TRACE(c.type);
        Game game;
        // The button and the component it calls sit on the same object, so "exit" is both what is
        // clicked and the target of the call.
        game.load(std::string(R"({"objects": [
          {"name": "exit", "components": [{"type": ")") +
                  c.type + R"("}, {"type": "Button", "onClick": [{"target": "exit", "call": ")" +
                  c.op + R"("}]}]}]})");
        EXPECT_FALSE(game.engine().quitRequested());
        game.click("exit");
        EXPECT_TRUE(game.engine().quitRequested());
    }
}

TEST(BackKeyTest, TheExitHintLabelStaysOnScreenForFiveSecondsAfterThePress) {
    Game game;
    game.load(
        R"({"objects": [{"name": "hint", "components": [{"type": "ShowTextForAFewSeconds"}]}]})");
    // Frames without a press show that the component draws nothing on its own.
    game.frames(3);
    EXPECT_THAT(game.traced("label"), IsEmpty());
    game.back();
    game.frames(1);
    auto labels = game.traced("label - [0,0,100,100] ");
    ASSERT_THAT(labels, SizeIs(1));
    EXPECT_THAT(labels[0], ::testing::HasSubstr("لمس کنید"));
    game.advance(4.9);
    // The label is traced again in each frame it is drawn, so the trace is emptied to count one
    // frame alone. This frame falls just under 5 s after the press.
    game.trace().clear();
    game.frames(1);
    EXPECT_THAT(game.traced("label"), SizeIs(1));
    // 4.9 s and 0.2 s make 5.1 s, just past the end, so the frames that follow must trace no
    // label.
    game.advance(0.2);
    game.trace().clear();
    game.frames(3);
    EXPECT_THAT(game.traced("label"), IsEmpty());
}

}  // namespace
}  // namespace zorano::testing
