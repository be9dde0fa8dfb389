// The zorano executable: options, a run script, and the trace it prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/run_script.h"
#include "platform/render.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

struct Outcome {
    int status;
    std::string out;
};

Outcome runZorano(const std::string& args) {
    std::string cmd = std::string(ZORANO_BINARY) + " " + args + " 2>&1";
    Outcome r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(ZoranoRun, PlaysAScriptAndPrintsTheTrace) {
    TempFolder data;
    std::string dir = std::string(ZORANO_SOURCE_DIR) + "/tests/data";
    Outcome r = runZorano("--scenes " + dir + " --first bell --script " + dir +
                          "/bell.run --data " + data.path().string() + " --time-limit 5");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "0.000 load - bell\n"
              "0.000 loaded - bell\n"
              "1.000 click bell\n"
              "1.000 play bell ding\n"
              "1.000 show halo\n"
              "1.500 ended bell ding\n"
              "2.000 quit -\n"
              "2.000 pref-save -\n");
}

TEST(ZoranoRun, RefusesBadOptionsAndBadScenesWithAClearMessage) {
    TempFolder data;
    std::string dir = std::string(ZORANO_SOURCE_DIR) + "/tests/data";
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    for (const Case& c :
         {Case{"--frobnicate", 2, "unknown option --frobnicate"},
          Case{"--reachability maybe", 2, "none, carrier or wifi"},
          Case{"--screen 1920", 2, "WIDTHxHEIGHT"},
          Case{"--scenes " + dir + " --first nowhere", 1, "nowhere.json: no such scene file"},
          Case{"--script /nonexistent.run", 2, "cannot read the run script"}}) {
        Outcome r = runZorano(c.args + " --data " + data.path().string());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_THAT(r.out, ::testing::HasSubstr(c.says)) << c.args;
    }
    Outcome help = runZorano("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, ::testing::HasSubstr("--script FILE"));
}

// A first scene that does not load never stops the game: the log names it and why, and the
// game opens at its first scene.
TEST(ZoranoRun, AFirstSceneThatDoesNotLoadIsLoggedAndTheGameStartsAtStart) {
    TempFolder data, scenes;
    const std::string dir = scenes.path().string();
    std::filesystem::copy_file(std::string(ZORANO_SOURCE_DIR) + "/tests/data/bell.json",
                               scenes.path() / "start.json");
    std::ofstream(scenes.path() / "broken.json")
        << R"({"objects": [{"name": "sign", "components": [{"type": "Text", "fontSize": "big"}]}]})";
    struct Case {
        std::string first;
        std::string says;
    };
    for (const Case& c : {Case{"nowhere", "nowhere.json: no such scene file"},
                          Case{"broken", "broken.json"}, Case{"", "no scene named"}}) {
        SCOPED_TRACE(c.first);
        Outcome r = runZorano("--scenes " + dir + " --first '" + c.first + "' --data " +
                              data.path().string() + " --time-limit 1");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_THAT(r.out, ::testing::HasSubstr("log warning the first scene \"" + c.first +
                                                "\" does not load"));
        EXPECT_THAT(r.out, ::testing::HasSubstr(c.says));
        EXPECT_THAT(r.out, ::testing::HasSubstr("loaded - start"));
    }
}

TEST(RunScripts, ParseEveryActionAndNameTheLineOfAFault) {
    RunScript s = parseRunScript(
        "wait 1.5\n"
        "down 1 2   # a comment\n"
        "move 2 2\n"
        "up\n"
        "tap -1 0\n"
        "at 10\n"
        "drag 0 0 1 0 0.1\n"
        "back\nspace\nclick Canvas/Next Button\n"
        "type Canvas/phone number | 0912 345 #6789\n"
        "reach wifi\nfocus off\nquit\n",
        "x.run");
    using K = ScriptAction::Kind;
    ASSERT_GE(s.actions.size(), 10u);
    EXPECT_EQ(s.actions[0].kind, K::down);
    EXPECT_DOUBLE_EQ(s.actions[0].at, 1.5);
    EXPECT_EQ(s.actions[0].point, (Vec2{1, 2}));
    EXPECT_FALSE(s.actions[2].hasPoint);  // up where the pointer is
    EXPECT_TRUE(s.actions[4].nextFrame);  // the tap's release
    auto click = std::find_if(s.actions.begin(), s.actions.end(),
                              [](auto& a) { return a.kind == K::click; });
    ASSERT_NE(click, s.actions.end());
    EXPECT_EQ(click->path, "Canvas/Next Button");
    EXPECT_DOUBLE_EQ(click->at, 10.1);
    auto type =
        std::find_if(s.actions.begin(), s.actions.end(), [](auto& a) { return a.kind == K::type; });
    EXPECT_EQ(type->path, "Canvas/phone number");
    EXPECT_EQ(type->text, "0912 345 #6789");

    for (const char* bad : {"wait x", "jump 1 2", "down 1", "at 5\nat 4", "reach 5g", "up 1"}) {
        try {
            parseRunScript(bad, "bad.run");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("bad.run:")) << bad;
        }
    }
}

}  // namespace
}  // namespace zorano::testing

namespace zorano::testing {
namespace {

// A drag is one action; its press, its moves every 0.05 s and its release are made as the run
// asks for them, so its length costs nothing up front.
TEST(RunScripts, ADragIsSpelledOutStepByStepAsItComesDue) {
    using K = ScriptAction::Kind;
    RunScript s = parseRunScript("wait 1\ndrag 0 0 1 0 0.1\nback\n", "x.run");
    ASSERT_EQ(s.actions.size(), 2u);
    EXPECT_DOUBLE_EQ(s.end, 1.1);
    struct Step {
        K kind;
        double at;
        Vec2 point;
        bool nextFrame;
    };
    const std::vector<Step> expected = {{K::down, 1.0, {0, 0}, false},
                                        {K::move, 1.05, {0.5f, 0}, false},
                                        {K::move, 1.1, {1, 0}, false},
                                        {K::up, 1.1, {1, 0}, true},
                                        {K::back, 1.1, {0, 0}, false}};
    ScriptActions actions(s);
    for (const Step& step : expected) {
        ASSERT_FALSE(actions.done());
        const ScriptAction a = actions.current();
        EXPECT_EQ(a.kind, step.kind);
        EXPECT_NEAR(a.at, step.at, 1e-9);
        EXPECT_EQ(a.point, step.point);
        EXPECT_EQ(a.nextFrame, step.nextFrame);
        actions.advance();
    }
    EXPECT_TRUE(actions.done());

    // Years long, or as long as a double goes: still one action, and the next line's time
    // follows it.
    for (const char* seconds : {"1000000", "1e300"}) {
        RunScript longDrag =
            parseRunScript(std::string("drag 0 0 1 1 ") + seconds + "\nquit\n", "x.run");
        EXPECT_EQ(longDrag.actions.size(), 2u) << seconds;
        EXPECT_DOUBLE_EQ(longDrag.actions[1].at, std::stod(seconds));
        ScriptActions steps(longDrag);
        steps.advance();
        EXPECT_EQ(steps.current().kind, K::move);
        EXPECT_GT(steps.current().at, 0.0);
    }
}

TEST(RunScripts, NumbersThatAreNotFiniteAndNegativeDurationsAreRefusedWithTheirLine) {
    for (const char* bad : {"drag 0 0 1 1 -1", "wait inf", "wait nan", "at infinity",
                            "drag 0 0 1 1 inf", "down nan 0", "tap 0 -inf", "move 1e999 0"}) {
        try {
            parseRunScript(std::string("wait 1\n") + bad + "\n", "bad.run");
            ADD_FAILURE() << "accepted: " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("bad.run:2: ")) << bad;
        }
    }
}

// A drag far longer than the run: the run ends at its limit, the pointer held down and moved
// the share of the way that the time allows.
TEST(RunScripts, ADragLongerThanTheRunStopsAtTheTimeLimit) {
    Game game;
    game.load(R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})");
    const double start = game.now();
    runScript(game.engine(), parseRunScript("drag 0 0 1000000 0 1000000\n", "long.run"), start + 1);
    EXPECT_NEAR(game.now(), start + 1, 1.0 / 60 + 1e-9);
    EXPECT_EQ(game.traced("pointer-down").size(), 1u);
    EXPECT_EQ(game.traced("pointer-up").size(), 0u);
    const Vec3 pointer = game.engine().camera().screenToWorld(
        {game.engine().input().pointerScreen().x, game.engine().input().pointerScreen().y, 10});
    EXPECT_NEAR(pointer.x, 1.0, 0.1);
    EXPECT_TRUE(game.engine().input().pointerHeld());
}

}  // namespace
}  // namespace zorano::testing
