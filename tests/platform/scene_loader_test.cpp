// Scene files: every kind of setting, and the messages of a file with a fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/components.h"
#include "platform/rig.h"
#include "platform/ui.h"
#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::HasSubstr;

TEST(SceneSettings, EveryKindOfSettingIsRead) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [
      {"name": "target", "active": false, "components": [{"type": "Probe"}]},
      {"name": "p", "position": [1, 2], "scale": [2, 2, 1], "tag": "phone", "components": [{"type": "Probe",
        "label": "سیب", "count": -7, "ratio": 0.25, "flag": true, "point": [1, 2], "place": [1, 2, 3],
        "tint": [1, 0, 0.5], "mode": "wild", "other": "target", "peer": "target",
        "many": ["target", "p"], "numbers": [3, 1, 2],
        "onPoke": [{"target": "target", "call": "say", "arg": "hi"},
                   {"target": "target", "call": "SetActive", "arg": true}]}]}
    ]})");
    auto& p = game.get<Probe>("p");
    EXPECT_EQ(p.label, "سیب");
    EXPECT_EQ(p.count, -7);
    EXPECT_FLOAT_EQ(p.ratio, 0.25f);
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.point, (Vec2{1, 2}));
    EXPECT_EQ(p.place, (Vec3{1, 2, 3}));
    EXPECT_EQ(p.tint, (Color{1, 0, 0.5f, 1}));
    EXPECT_EQ(p.mode, Probe::Mode::wild);
    EXPECT_EQ(p.other, &game.object("target"));
    EXPECT_EQ(p.peer, game.object("target").get<Probe>());
    ASSERT_EQ(p.many.size(), 2u);
    EXPECT_EQ(p.many[1], &game.object("p"));
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(game.object("p").tag(), "phone");
    EXPECT_EQ(game.object("p").transform().position(), (Vec3{1, 2, 0}));
    probeLog().clear();
    p.poke();
    EXPECT_TRUE(game.shown("target"));
    EXPECT_THAT(probeLog(), ::testing::ElementsAre("p:poke", "target:say hi", "target:awake"));
}

struct BadScene {
    const char* what;
    const char* json;
    std::vector<const char*> message;  // fragments the message must hold
};

class SceneErrors : public ::testing::TestWithParam<BadScene> {};

TEST_P(SceneErrors, NameTheFileTheObjectAndTheField) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [{"name": "before", "components": [{"type": "Probe"}]}]})", "before");
    ASSERT_FALSE(game.engine().loadFromText("broken", GetParam().json, "scenes/broken.json"));
    const std::string& msg = game.engine().lastLoadError();
    EXPECT_THAT(msg, HasSubstr("scenes/broken.json")) << msg;
    for (auto* f : GetParam().message) EXPECT_THAT(msg, HasSubstr(f)) << msg;
    // A failed load leaves the game where it was.
    EXPECT_EQ(game.engine().activeSceneName(), "before");
    EXPECT_NO_THROW(game.object("before"));
    game.advance(0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, SceneErrors,
    ::testing::Values(
        BadScene{"not json", R"({"objects": [)", {"not valid JSON"}},
        BadScene{"no objects", R"({"things": []})", {"unknown key \"things\""}},
        BadScene{"unknown component",
                 R"({"objects": [{"name": "a", "children": [{"name": "b",
                 "components": [{"type": "Dragsibb"}]}]}]})",
                 {"object \"a/b\"", "unknown component type \"Dragsibb\""}},
        BadScene{"unknown setting",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe", "cuont": 1}]}]})",
                 {"object \"a\"", "component Probe", "field \"cuont\"", "unknown setting"}},
        BadScene{
            "wrong type",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "count": "three"}]}]})",
            {"object \"a\"", "field \"count\"", "expected an integer"}},
        BadScene{
            "dangling reference",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "other": "Canvas/nope"}]}]})",
            {"field \"other\"", "no object at path \"Canvas/nope\""}},
        BadScene{"reference to a missing component",
                 R"({"objects": [{"name": "x"},
                 {"name": "a", "components": [{"type": "Probe", "peer": "x"}]}]})",
                 {"field \"peer\"", "object \"x\" has no Probe"}},
        BadScene{"unknown operation",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe",
                 "onPoke": [{"target": "a", "call": "jump"}]}]}]})",
                 {"field \"onPoke\"", "unknown operation \"jump\" on object \"a\""}},
        BadScene{"wrong argument",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe",
                 "onPoke": [{"target": "a", "call": "stepWith", "arg": "x"}]}]}]})",
                 {"field \"onPoke\"", "stepWith", "expected an integer"}},
        BadScene{
            "bad enum",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "mode": "sleepy"}]}]})",
            {"field \"mode\"", "expected one of calm, wild"}},
        BadScene{
            "bad list item",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "numbers": [1, 2.5]}]}]})",
            {"field \"numbers\"", "item 1"}},
        BadScene{"object without a name", R"({"objects": [{"components": []}]})", {"\"name\""}},
        BadScene{
            "number too large for a double",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "ratio": 1e400}]}]})",
            {"not valid JSON", "out of range"}},
        BadScene{
            "number too large for a float",
            R"({"objects": [{"name": "a", "components": [{"type": "Probe", "ratio": 1e39}]}]})",
            {"object \"a\"", "field \"ratio\"", "number out of range: 1e+39"}},
        BadScene{"position too large for a float",
                 R"({"objects": [{"name": "a", "position": [0, -3e38, 1e300]}]})",
                 {"object \"a\"", "field \"position\"", "number out of range"}},
        BadScene{"colour too large for a float",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe",
                 "tint": [1, 1, 1e200]}]}]})",
                 {"field \"tint\"", "number out of range"}},
        BadScene{"integer past the unsigned range of a double's integers",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe",
                 "count": 18446744073709551615}]}]})",
                 {"field \"count\"", "integer out of range"}},
        // The limits drawing takes (platform/draw_limits.h), refused where a scene gives more.
        BadScene{"a motion length below the shortest",
                 R"({"objects": [{"name": "a", "components": [{"type": "Rig",
                 "animations": {"idle": 1e-45}, "motions": {"idle": "spin"}}]}]})",
                 {"object \"a\"", "component Rig", "field \"animations\"",
                  "from 0.01 to 86400 seconds", "\"idle\""}},
        BadScene{"a negative state length",
                 R"({"objects": [{"name": "a", "components": [{"type": "Animator",
                 "lengths": {"walk": -1}}]}]})",
                 {"component Animator", "field \"lengths\"", "0 (the motion's own)"}},
        BadScene{"an image size near the largest float",
                 R"({"objects": [{"name": "a", "components": [{"type": "Image",
                 "size": [500, 3e38]}, {"type": "InputField"}]}]})",
                 {"component Image", "field \"size\"", "beyond -1000000 to 1000000"}},
        BadScene{"a layout rectangle near the largest float",
                 R"({"objects": [{"name": "a", "components": [{"type": "Text", "wrap": true},
                 {"type": "Layout", "rect": [0, 0, 3e38, 100]}]}]})",
                 {"component Layout", "field \"rect\"", "beyond -1000000 to 1000000"}},
        BadScene{"a scale past the extent",
                 R"({"objects": [{"name": "a", "scale": [1, 1000001, 1]}]})",
                 {"object \"a\"", "field \"scale\"", "beyond -1000000 to 1000000"}},
        BadScene{"a font size past the canvas",
                 R"({"objects": [{"name": "a", "components": [{"type": "Text",
                 "fontSize": 1081}]}]})",
                 {"component Text", "field \"fontSize\"", "from 0 to 1080"}},
        BadScene{"an orthographic size near the largest float",
                 R"({"objects": [{"name": "a", "components": [{"type": "Camera",
                 "orthographicSize": 3e38}]}]})",
                 {"component Camera", "field \"orthographicSize\""}},
        BadScene{"integer past the signed range",
                 R"({"objects": [{"name": "a", "components": [{"type": "Probe",
                 "count": 9223372036854775808}]}]})",
                 {"field \"count\"", "integer out of range"}}),
    [](const auto& param) {
        std::string n = param.param.what;
        for (auto& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(SceneSettings, NumbersAtTheDrawingLimitsLoad) {
    Game game;
    game.load(R"({"objects": [
      {"name": "cam", "components": [{"type": "Camera", "orthographicSize": 1000000}]},
      {"name": "a", "position": [-1000000, 1000000], "scale": [1000000, -1000000, 1],
       "components": [{"type": "Rig", "animations": {"still": 0, "quick": 0.01, "day": 86400}},
                      {"type": "Text", "fontSize": 1080}, {"type": "Image", "size": [0, 1000000]},
                      {"type": "Layout", "rect": [-1000000, 0, 1000000, 1000000]}]}]})");
    EXPECT_FLOAT_EQ(game.get<Rig>("a").length("quick"), 0.01f);
    EXPECT_EQ(game.get<Text>("a").fontSize(), 1080);
}

TEST(SceneFiles, AMissingFileFailsTheLoadAndTheGameStays) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [{"name": "here"}]})", "here");
    EXPECT_FALSE(game.engine().loadScene("no such scene"));
    game.frames(1);
    EXPECT_EQ(game.engine().activeSceneName(), "here");
    EXPECT_FALSE(game.traced("load-failed - no such scene").empty());
}

// Every scene the game ships must load.
TEST(SceneFiles, EverySceneInScenesLoads) {
    Game game;
    int count = 0;
    for (auto& entry : std::filesystem::directory_iterator(game.scenesDir())) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::string name = entry.path().stem().string();
        EXPECT_TRUE(game.engine().loadNow(name)) << game.engine().lastLoadError();
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace zorano::testing
