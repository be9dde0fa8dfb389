// The frame: phase order, fixed-step accounting, time scale and the start of components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;

// Runs single frames with a clock whose frame length the tests set, and reads the order of
// callbacks from the shared probe log. The log outlives a game, so it is cleared before each test,
// and again after loading where the callbacks of the start would be in the way. Fixed steps are
// 0.02 seconds of game time, so the chosen frame length decides how many fall into a frame.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { probeLog().clear(); }
    Game game{{}, probeRegistry()};
    Probe& probe(const std::string& path) { return game.get<Probe>(path); }
};

// Both objects sit at the same default position and so overlap; one body is enough for the pair to
// trigger.
constexpr const char* kTwoProbes = R"({"objects": [
  {"name": "a", "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "body": true}]},
  {"name": "b", "components": [{"type": "Probe"}, {"type": "BoxCollider2D"}]}
]})";

// The coroutine keeps a plain pointer, so the probe has to live until the sequence has finished.
Task sequenceOf(Probe* p) {
    co_await seconds(0.001);
    p->note("sequence");
    co_await endOfFrame();
    p->note("end of frame");
}

TEST_F(FrameTest, PhasesRunInTheDocumentedOrder) {
    game.load(kTwoProbes);
    Probe& a = probe("a");
    a.logUpdates = a.logFixed = true;
    // The delay is shorter than the 0.02 second frame below, so the step and the sequence both
    // come due in that one frame.
    a.invoke("step", 0.001);
    a.startSequence(sequenceOf(&a));
    game.engine().setFocus(false);
    game.down({0, 0});
    probeLog().clear();
    game.clock().setFrameSeconds(0.02);  // exactly one fixed step in this frame
    game.frames(1);
    // Both objects lie under the pointer; the later one in scene order is drawn on top.
    EXPECT_THAT(probeLog(),
                ElementsAre("a:fixed", "a:trigger b", "b:trigger a", "b:down", "a:focus off",
                            "b:focus off", "a:update", "a:step", "a:sequence", "a:end of frame"));
}

TEST_F(FrameTest, StartComesOnceBeforeTheFirstUpdate) {
    game.load(kTwoProbes);
    // The load itself runs both phases: all awakes first, then all starts, before any frame.
    EXPECT_THAT(probeLog(), ElementsAre("a:awake", "b:awake", "a:start", "b:start"));
    probe("a").logUpdates = true;
    game.frames(2);
    EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "a:start"), 1);
    EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "a:update"), 2);
}

TEST_F(FrameTest, FixedStepsFollowGameTime) {
    game.load(kTwoProbes);
    struct Case {
        double frameSeconds;
        float timeScale;
        double runFor;
        std::uint64_t steps;
    };
    // 1 s of 60 Hz frames holds 50 steps of 0.02 s; a faster game time holds more; a paused
    // game holds none.
    for (Case c : {Case{1.0 / 60, 1, 1.0, 50}, Case{1.0 / 30, 1, 1.0, 50},
                   Case{1.0 / 60, 2, 1.0, 100}, Case{1.0 / 60, 0, 0.0, 0}}) {
        game.clock().setFrameSeconds(c.frameSeconds);
        game.engine().setTimeScale(c.timeScale);
        auto before = game.engine().fixedStepCount();
        // Game time stands still at scale 0, so the paused case is measured in frames instead of
        // seconds.
        if (c.timeScale == 0)
            game.frames(30);
        else
            game.advance(c.runFor * c.timeScale);
        // One step of tolerance, because a step due right at the end of the run may fall on either
        // side of it.
        EXPECT_NEAR(static_cast<double>(game.engine().fixedStepCount() - before),
                    static_cast<double>(c.steps), 1.0)
            << "frame " << c.frameSeconds << " scale " << c.timeScale;
    }
}

TEST_F(FrameTest, ALongFrameCannotSpiral) {
    game.load(kTwoProbes);
    game.clock().setFrameSeconds(5.0);  // a five-second stall
    double before = game.engine().frameTime();
    game.frames(1);
    // Five seconds would hold 250 fixed steps; the cap drops the excess instead of catching up.
    EXPECT_LE(game.engine().fixedStepsInLastFrame(), Engine::kMaxFixedStepsPerFrame);
    EXPECT_NEAR(game.engine().frameTime() - before, Engine::kMaxFrameDelta, 1e-9);
    game.clock().setFrameSeconds(1.0 / 60);
    game.frames(1);
    // A normal frame of 1/60 second is shorter than one fixed step, so a second step could only
    // come from the stall.
    EXPECT_LE(game.engine().fixedStepsInLastFrame(), 1);  // no backlog carried over
}

TEST_F(FrameTest, ComponentsOnHiddenObjectsGetNoCallbacksUntilShown) {
    game.load(R"({"objects": [
      {"name": "box", "active": false, "children": [{"name": "inner", "components": [{"type": "Probe"}]}]}
    ]})");
    game.frames(3);
    EXPECT_TRUE(probeLog().empty());
    game.object("box").setActive(true);
    // Showing the parent wakes the child at once, but its start waits for the next frame.
    EXPECT_THAT(probeLog(), ElementsAre("inner:awake"));
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("inner:awake", "inner:start"));
}

TEST_F(FrameTest, ADisabledComponentGetsNoEvents) {
    game.load(R"({"objects": [
      {"name": "a", "components": [{"type": "Probe", "enabled": false}, {"type": "BoxCollider2D", "body": true}]}
    ]})");
    // The tap hits the collider, which is still enabled; the disabled Probe beside it must not
    // hear of it, nor get a start.
    game.tap({0, 0});
    game.frames(2);
    EXPECT_THAT(probeLog(), ElementsAre("a:awake"));  // awoken with its scene, nothing more
}

}  // namespace
}  // namespace zorano::testing
