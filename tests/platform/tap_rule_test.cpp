// The pointer rule: a tap goes to the topmost thing drawn under it that takes or stops taps.
// Hidden things, things under a hidden parent, faded-out things and what a board covers take
// none; a picture on a button presses the button; a text lets the tap through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include "platform/ui.h"
#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAreArray;

// 1080 pixels high, 5 world units half height: a world unit is 108 canvas units.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "log", "components": [{"type": "Probe"}]},
  {"name": "piece", "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "size": [2, 2]}]},
  {"name": "far piece", "position": [6, 0],
   "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "size": [2, 2]}]},
  {"name": "Canvas", "children": [
    {"name": "open", "position": [-540, 0],
     "components": [{"type": "Image", "size": [200, 200]},
                    {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "open"}]}]},
    {"name": "glass", "active": false, "position": [-540, 0],
     "components": [{"type": "Image", "size": [400, 400], "raycastTarget": false}]},
    {"name": "captioned", "position": [0, -400],
     "components": [{"type": "Image", "size": [300, 150]},
                    {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "captioned"}]}],
     "children": [{"name": "caption", "components": [{"type": "Image", "size": [280, 120]}]}]},
    {"name": "label", "position": [648, 0],
     "components": [{"type": "Text", "text": "far"}, {"type": "Image", "size": [150, 60], "raycastTarget": false}]},
    {"name": "menu", "active": false, "children": [
      {"name": "hidden", "position": [-540, 300],
       "components": [{"type": "Image", "size": [200, 200]},
                      {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "hidden"}]}]}]},
    {"name": "board", "active": false,
     "components": [{"type": "Image", "size": [1600, 1000], "color": [0.8, 0.75, 0.5]}],
     "children": [{"name": "ok", "position": [270, 270],
                   "components": [{"type": "Image", "size": [150, 150]},
                                  {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "ok"}]}]}]},
    {"name": "film", "active": false,
     "components": [{"type": "VideoPlayer", "frameCount": 90, "frameRate": 30}]},
    {"name": "curtain", "active": false,
     "components": [{"type": "Image", "size": [1920, 1080]},
                    {"type": "Animator", "state": "open", "lengths": {"open": 1},
                     "motions": {"open": "fade"}}]},
    {"name": "shared", "position": [300, -250],
     "components": [{"type": "Image", "size": [100, 100]},
                    {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "shared"}]}]},
    {"name": "popup", "active": false, "position": [540, 300],
     "components": [{"type": "Image", "size": [400, 300]}, {"type": "Popup", "also": ["Canvas/shared"]}],
     "children": [
       {"name": "inside", "position": [100, 50],
        "components": [{"type": "Image", "size": [100, 100]},
                       {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "inside"}]}]},
       {"name": "close", "position": [-100, 50],
        "components": [{"type": "Image", "size": [100, 100]},
                       {"type": "Button", "onClick": [{"target": "Canvas/popup", "call": "SetActive", "arg": false}]}]}]},
    {"name": "upper", "active": false, "position": [-540, 300],
     "components": [{"type": "Image", "size": [200, 200]}, {"type": "Popup"}],
     "children": [
       {"name": "ok", "components": [{"type": "Image", "size": [100, 100]},
                                     {"type": "Button", "onClick": [{"target": "log", "call": "say", "arg": "upper"}]}]}]}
  ]}
]})";

// Where the pop-ups' buttons stand, in world units.
constexpr Vec2 kInside{5.93f, 3.24f}, kClose{4.07f, 3.24f}, kShared{2.78f, -2.31f},
    kUpperOk{-5, 2.78f};

struct TapCase {
    const char* name;
    std::vector<const char*> shown;  // objects shown before the tap
    Vec2 at;                         // world point of the tap
    std::vector<std::string> heard;  // what the probes wrote down
};
void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

class TapRuleTest : public ::testing::TestWithParam<TapCase> {
protected:
    Game game{{}, probeRegistry()};
};

TEST_P(TapRuleTest, TheTopmostThingDrawnUnderThePointerDecides) {
    const TapCase& c = GetParam();
    game.load(kScene);
    for (const char* path : c.shown) game.object(path).setActive(true);
    game.frames(1);
    probeLog().clear();
    game.tap(c.at);
    EXPECT_THAT(probeLog(), ElementsAreArray(c.heard)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Taps, TapRuleTest,
    ::testing::Values(
        TapCase{"a button takes the tap", {}, {-5, 0}, {"log:say open"}},
        TapCase{"a collider takes it where no UI is drawn", {}, {0, 0}, {"piece:down", "piece:up"}},
        TapCase{"a text and a see-through picture let it through",
                {},
                {6, 0},
                {"far piece:down", "far piece:up"}},
        TapCase{"a picture that takes no taps leaves the button under it",
                {"Canvas/glass"},
                {-5, 0},
                {"log:say open"}},
        TapCase{"a picture on a button presses the button", {}, {0, -3.7}, {"log:say captioned"}},
        TapCase{"a button under a hidden parent takes none", {}, {-5, 2.8}, {}},
        TapCase{"a board stops taps to the world under it", {"Canvas/board"}, {0, 0}, {}},
        TapCase{"a board stops taps to the buttons under it", {"Canvas/board"}, {-5, 0}, {}},
        TapCase{"a button on a board takes the tap", {"Canvas/board"}, {2.5, 2.5}, {"log:say ok"}},
        TapCase{"a playing video covers the screen", {"Canvas/film"}, {-5, 0}, {}},
        TapCase{"a picture fading out stops taps only while half drawn",
                {"Canvas/curtain"},
                {-5, 0},
                {}},
        TapCase{"a button beside an open pop-up takes none", {"Canvas/popup"}, {-5, 0}, {}},
        TapCase{"a collider beside an open pop-up takes none", {"Canvas/popup"}, {0, 0}, {}},
        TapCase{"a button on an open pop-up takes the tap",
                {"Canvas/popup"},
                kInside,
                {"log:say inside"}},
        TapCase{"what a pop-up holds elsewhere takes taps with it",
                {"Canvas/popup"},
                kShared,
                {"log:say shared"}},
        TapCase{"of two pop-ups the one drawn last takes the taps",
                {"Canvas/popup", "Canvas/upper"},
                kInside,
                {}},
        TapCase{"a button on the pop-up drawn last takes the tap",
                {"Canvas/popup", "Canvas/upper"},
                kUpperOk,
                {"log:say upper"}}),
    [](const auto& param) {
        std::string n = param.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(TapRule, AFadedOutCurtainLetsTapsThroughAgain) {
    Game game{{}, probeRegistry()};
    game.load(kScene);
    game.object("Canvas/curtain").setActive(true);
    game.advance(1.2);  // its fade is over
    probeLog().clear();
    game.tap({-5, 0});
    EXPECT_THAT(probeLog(), ElementsAreArray({"log:say open"}));
}

TEST(TapRule, ARunScriptClickIsATapOnTheButtonsMiddle) {
    Game game{{}, probeRegistry()};
    game.load(kScene);
    probeLog().clear();
    auto& open = game.get<Button>("Canvas/open");
    EXPECT_TRUE(game.engine().tapButton(open));
    game.object("Canvas/board").setActive(true);
    EXPECT_FALSE(game.engine().tapButton(open));  // under the board
    game.object("Canvas/board").setActive(false);
    game.object("Canvas/open").setActive(false);
    EXPECT_FALSE(game.engine().tapButton(open));  // hidden
    EXPECT_THAT(probeLog(), ElementsAreArray({"log:say open"}));
    EXPECT_EQ(game.traced("click Canvas/open (ignored: under Canvas/board)").size(), 1u);
}

TEST(TapRule, APopupClosedByItsOwnButtonGivesTheScreenBack) {
    Game game{{}, probeRegistry()};
    game.load(kScene);
    game.object("Canvas/popup").setActive(true);
    game.frames(1);
    probeLog().clear();
    game.tap({-5, 0});
    EXPECT_FALSE(game.engine().tapButton(game.get<Button>("Canvas/open")));
    EXPECT_EQ(game.traced("click Canvas/open (ignored: under Canvas/popup)").size(), 1u);
    EXPECT_EQ(game.traced("pointer-down Canvas/popup").size(), 1u) << game.traceText();
    game.tap(kClose);
    game.frames(1);
    ASSERT_FALSE(game.shown("Canvas/popup"));
    game.tap({-5, 0});
    EXPECT_THAT(probeLog(), ElementsAreArray({"log:say open"}));
}

TEST(TapRule, AReleaseOffTheButtonItWentDownOnClicksNothing) {
    Game game{{}, probeRegistry()};
    game.load(kScene);
    probeLog().clear();
    game.down({-5, 0});
    game.frames(1);
    game.up({0, 0});
    game.frames(1);
    EXPECT_TRUE(probeLog().empty());
}

}  // namespace
}  // namespace zorano::testing
