// Rigs, animators, audio, the camera and the scene graph, as components see them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/rig.h"
#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;

// Loads one scene with a camera, a rig, an animator and an audio source, then drives each through
// its public methods and checks both its state and the trace of what was shown or played. Time
// moves only when a test advances the game, so changes seen without an advance happen inside the
// call itself. The tests after the fixture build their own scenes to check lookups, kept objects,
// transforms and references across loads.
class FacilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.load(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [2, 1, -10],
           "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "hero", "components": [{"type": "Rig", "animation": "idle", "loop": true,
            "animations": {"play": 1.0, "end1": 0.5}}]},
          {"name": "door", "components": [{"type": "Animator", "state": "closed",
            "transitions": [{"from": "closed", "to": "open", "trigger": "end"},
                            {"from": "any", "to": "shaking", "bool": "anim", "value": true}]}]},
          {"name": "music", "components": [{"type": "AudioSource", "clip": "song", "length": 2, "playOnAwake": true}]}
        ]})");
    }
    Game game{{}, probeRegistry()};
};

TEST_F(FacilitiesTest, SettingTheAnimationARigPlaysDoesNothing) {
    Rig& rig = game.get<Rig>("hero");
    // The loop flag is read when an animation starts, so it has to be set before the name changes
    // from "idle".
    rig.setLoop(true);
    rig.setAnimation("play");
    game.advance(0.5);
    rig.setLoop(false);
    rig.setAnimation("play");  // same name: no restart, and the loop flag is not picked up
    // A restart at the second setAnimation would put the time back near 0; it stands at about 0.5
    // instead.
    EXPECT_GT(rig.animationTime(), 0.4);
    EXPECT_TRUE(rig.trackLoops());
    EXPECT_EQ(game.traced("rig hero play").size(), 1u);
}

TEST_F(FacilitiesTest, ANonLoopingAnimationRestsOnItsLastPose) {
    Rig& rig = game.get<Rig>("hero");
    rig.setLoop(false);
    rig.setAnimation("end1");
    // One second is twice the length of "end1", so the time has to stop at 0.5 and not run on or
    // wrap.
    game.advance(1);
    EXPECT_TRUE(rig.complete());
    EXPECT_DOUBLE_EQ(rig.animationTime(), 0.5);
}

TEST_F(FacilitiesTest, ADisabledRigKeepsItsPoseAndIgnoresLaterChanges) {
    Rig& rig = game.get<Rig>("hero");
    rig.setAnimation("end1");
    rig.setEnabled(false);
    // The request is still traced, marked as frozen, although the pose shown stays "end1".
    rig.setAnimation("idle");
    EXPECT_EQ(rig.shownAnimation(), "end1");
    EXPECT_FALSE(game.traced("rig hero idle loop (frozen)").empty());
}

TEST_F(FacilitiesTest, AnimatorTransitionsFollowTriggersAndBooleans) {
    Animator& a = game.get<Animator>("door");
    // The transition is taken inside setTrigger: the state is checked without a frame in between.
    a.setTrigger("end");
    EXPECT_EQ(a.state(), "open");
    EXPECT_FALSE(a.triggerPending("end"));  // consumed
    a.setBool("anim", true);
    EXPECT_EQ(a.state(), "shaking");
    // With "anim" left true, the transition from any state could take the door to "shaking" again
    // and hide what the trigger does below.
    a.setBool("anim", false);
    a.setEnabled(false);
    // play sets the state directly and works while disabled, which puts the door back where the
    // "end" transition can start.
    a.play("closed");
    a.setTrigger("end");  // waits while disabled
    EXPECT_EQ(a.state(), "closed");
    // Enabling handles the trigger that was left pending, again without a frame.
    a.setEnabled(true);
    EXPECT_EQ(a.state(), "open");
}

TEST_F(FacilitiesTest, AudioEndsByItselfAndFallsSilentWhenHidden) {
    AudioSource& music = game.get<AudioSource>("music");
    EXPECT_TRUE(music.isPlaying());
    // Just past the 2 second clip; the trace still puts the end at 2.000.
    game.advance(2.1);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_THAT(game.traced("music song"),
                ElementsAre("0.000 play music song", "2.000 ended music song"));
    // The clip has ended, so it is started again to give hiding something to silence.
    music.play();
    game.object("music").setActive(false);
    EXPECT_FALSE(music.isPlaying());
    game.object("music").setActive(true);  // plays on awake: starts again when shown
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(FacilitiesTest, CameraConversionsRoundTrip) {
    Camera& cam = game.engine().camera();
    // 1920x1080, size 5: the screen is 10 units high and 17.78 wide, centred on the camera.
    Vec3 centre = cam.screenToWorld({960, 540, 0});
    EXPECT_NEAR(centre.x, 2, 1e-4);
    EXPECT_NEAR(centre.y, 1, 1e-4);
    Vec3 corner = cam.viewportToWorld({1, 1, 0});
    // Half the height is 5 units and half the width 5 * 16 / 9 = 8.89, so the top right corner
    // lies at x 10.89, y 6.
    EXPECT_NEAR(corner.x, 2 + 5 * 16.0f / 9, 1e-3);
    EXPECT_NEAR(corner.y, 6, 1e-4);
    Vec3 back = cam.worldToScreen(cam.screenToWorld({123, 456, 0}));
    // The tolerance is in pixels here and in world units above; one pixel is 10 / 1080, about
    // 0.009 units.
    EXPECT_NEAR(back.x, 123, 1e-2);
    EXPECT_NEAR(back.y, 456, 1e-2);
}

// ---- the scene graph --------------------------------------------------------------------

TEST(SceneGraph, LookupsFindHiddenObjectsFirstInSceneOrder) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [
      {"name": "panel", "active": false, "children": [{"name": "answer", "tag": "phone"}]},
      {"name": "answer"},
      {"name": "keep me", "components": [{"type": "Probe"}]}
    ]})");
    // Two objects are called "answer"; the one under the hidden panel wins because it comes first
    // in the scene, active or not.
    EXPECT_EQ(game.engine().find("answer"), &game.object("panel/answer"));
    EXPECT_EQ(game.engine().findWithTag("phone"), &game.object("panel/answer"));
    EXPECT_EQ(game.engine().find("nobody"), nullptr);
    // Objects kept across loads are found after the new scene's own.
    game.engine().keepAcrossLoads(game.object("keep me"));
    // The new scene has an object of the same name but without a Probe, which is how the checks
    // below tell the two apart.
    game.load(R"({"objects": [{"name": "keep me"}]})", "next");
    GameObject* kept = game.engine().find("keep me");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->get<Probe>(), nullptr);  // the new scene's own object comes first
    auto all = game.engine().objects();
    EXPECT_NE(all.back()->get<Probe>(), nullptr);
}

TEST(SceneGraph, KeptObjectsSurviveLoadsWithTheirSteps) {
    Game game({}, probeRegistry());
    game.load(
        R"({"objects": [{"name": "music", "children": [{"name": "p", "components": [{"type": "Probe"}]}]}]})");
    auto& p = game.get<Probe>("music/p");
    // Only the child is passed in, yet the path "music/p" still resolves after the load, so its
    // parent has to survive with it.
    game.engine().keepAcrossLoads(game.object("music/p"));  // keeps its root
    // Scheduled before the load and due after it: 1.5 seconds of the next scene must run the step
    // once.
    p.invoke("step", 1);
    probeLog().clear();
    game.load(R"({"objects": []})", "next");
    game.advance(1.5);
    EXPECT_THAT(probeLog(), ElementsAre("p:step"));
    // The same component at the same address, not a copy rebuilt by the load.
    EXPECT_EQ(&game.object("music/p"), &p.object());
}

TEST(SceneGraph, WorldPositionsFollowParents) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [{"name": "a", "position": [1, 1], "scale": [2, 2, 1],
      "children": [{"name": "b", "position": [1, 0]}]}]})");
    Transform& b = game.object("a/b").transform();
    // The parent's scale applies to the child's offset: 1 + 2 * 1 = 3 for x and 1 + 2 * 0 = 1 for
    // y.
    EXPECT_EQ(b.position(), (Vec3{3, 1, 0}));
    b.setPosition({5, 5, 0});
    // Setting a world position goes the other way through the parent: (5 - 1) / 2 = 2 on both
    // axes.
    EXPECT_EQ(b.localPosition(), (Vec3{2, 2, 0}));
}

TEST(SceneGraph, TheMasterVolumeAndTheTimeScaleAreTraced) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": []})");
    game.engine().setMasterVolume(0);
    game.engine().setTimeScale(0.5f);
    EXPECT_FALSE(game.traced("volume - master 0").empty());
    EXPECT_FALSE(game.traced("time-scale - 0.5").empty());
}

}  // namespace
}  // namespace zorano::testing

namespace zorano::testing {
namespace {

TEST(SceneReferences, AKeptComponentLetsGoOfTheObjectsOfAnUnloadedScene) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [
      {"name": "video"}, {"name": "box", "components": [{"type": "Probe"}]},
      {"name": "keeper", "components": [{"type": "Probe", "other": "video", "peer": "box",
        "many": ["video", "keeper"], "onPoke": [{"target": "box", "call": "step"},
                                                {"target": "keeper", "call": "say", "arg": "still here"}]}]}
    ]})");
    // The keeper points into its scene in four ways: an object, a component, a list and event
    // bindings. Each mixes differently with the load, as only the keeper itself survives.
    auto& keeper = game.get<Probe>("keeper");
    game.engine().keepAcrossLoads(keeper.object());
    game.load(R"({"objects": [{"name": "video"}]})", "menu");
    EXPECT_EQ(keeper.other, nullptr);  // not the new scene's "video" either
    EXPECT_EQ(keeper.peer, nullptr);
    // A gone list entry becomes null in its place, so the list keeps its length and the later
    // entries their indexes.
    EXPECT_EQ(keeper.many, (std::vector<GameObject*>{nullptr, &keeper.object()}));
    probeLog().clear();
    keeper.poke();  // the binding to the gone object was dropped, the other one stays
    EXPECT_THAT(probeLog(), ElementsAre("keeper:poke", "keeper:say still here"));
}

TEST(SceneReferences, ADestroyedObjectLeavesNullReferencesBehind) {
    Game game({}, probeRegistry());
    game.load(R"({"objects": [
      {"name": "clock", "children": [{"name": "hand"}]},
      {"name": "quiz", "components": [{"type": "Probe", "other": "clock/hand"}]}
    ]})");
    auto& quiz = game.get<Probe>("quiz");
    // The reference is to the child "hand" while its parent is destroyed, so the clearing has to
    // reach the whole subtree.
    game.engine().destroy(game.object("clock"));
    EXPECT_NE(quiz.other, nullptr);  // hidden now, freed at the end of the frame
    // The pointer may be followed until this frame ends; after it the reference must already be
    // null.
    game.frames(1);
    EXPECT_EQ(quiz.other, nullptr);
}

}  // namespace
}  // namespace zorano::testing
