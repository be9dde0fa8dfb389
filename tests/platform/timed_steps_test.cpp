// Timed steps and timed sequences: when they run, and that they die with their component.
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kScene = R"({"objects": [
  {"name": "a", "components": [{"type": "Probe"}]},
  {"name": "b", "components": [{"type": "Probe"}]}
]})";

class TimedStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.load(kScene);
        probeLog().clear();
    }
    Probe& a() { return game.get<Probe>("a"); }
    Game game{{}, probeRegistry()};
};

TEST_F(TimedStepsTest, AStepRunsOnceAtItsTimeAndTwiceWhenScheduledTwice) {
    a().invoke("step", 1.5);
    a().invoke("step", 1.5);
    game.advanceTo(1.45);  // the last frame before 1.5 s
    EXPECT_THAT(probeLog(), IsEmpty());
    game.advanceTo(1.5);
    EXPECT_THAT(probeLog(), ElementsAre("a:step", "a:step"));
    game.advance(3);
    EXPECT_EQ(probeLog().size(), 2u);
}

TEST_F(TimedStepsTest, StepsRunInTheOrderOfTheirTimes) {
    a().invoke("poke", 2);
    a().invoke("step", 1);
    game.get<Probe>("b").invoke("step", 1);
    game.advance(3);
    EXPECT_THAT(probeLog(), ElementsAre("a:step", "b:step", "a:poke"));
}

TEST_F(TimedStepsTest, CancelDropsEveryPendingStepOfThatName) {
    a().invoke("step", 1);
    a().invoke("step", 2);
    a().invoke("poke", 1);
    EXPECT_TRUE(a().isInvoking("step"));
    a().cancelInvoke("step");
    EXPECT_FALSE(a().isInvoking("step"));
    game.advance(3);
    EXPECT_THAT(probeLog(), ElementsAre("a:poke"));
}

TEST_F(TimedStepsTest, RepeatingStepsRunAfterTheFirstDelayThenEveryPeriod) {
    a().invokeRepeating("step", 1, 3);
    game.advanceTo(7.5);
    EXPECT_EQ(probeLog().size(), 3u);  // at 1, 4 and 7
    a().cancelInvoke("step");
    game.advance(10);
    EXPECT_EQ(probeLog().size(), 3u);
}

TEST_F(TimedStepsTest, AnUnknownOperationFailsWhenScheduled) {
    EXPECT_THROW(a().invoke("nosuch", 1), SceneError);
    EXPECT_THROW(a().invoke("stepWith", 1), SceneError);  // takes an argument
}

TEST_F(TimedStepsTest, StepsKeepRunningWhileTheObjectIsHidden) {
    a().invoke("step", 1);
    game.object("a").setActive(false);
    game.advance(2);
    EXPECT_THAT(probeLog(), ElementsAre("a:step"));
}

TEST_F(TimedStepsTest, StepsDieWithTheirScene) {
    a().invoke("step", 1);
    game.load(kScene, "next");
    probeLog().clear();
    game.advance(2);
    EXPECT_THAT(probeLog(), IsEmpty());
}

TEST_F(TimedStepsTest, StepsDieWithTheirDestroyedObject) {
    a().invoke("step", 1);
    game.engine().destroy(game.object("a"));
    game.advance(2);
    EXPECT_THAT(probeLog(), ElementsAre("a:destroy"));
}

// ---- sequences ------------------------------------------------------------------------------

struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

Task waitsThenNotes(Probe* p, double s, bool* guardGone) {
    Guard g{guardGone};
    p->note("begun");
    co_await seconds(s);
    p->note("after wait");
    co_await nextFrame();
    p->note("next frame");
}

TEST_F(TimedStepsTest, ASequenceRunsAtOnceToItsFirstWaitThenResumesOnTime) {
    bool gone = false;
    a().startSequence(waitsThenNotes(&a(), 1.0, &gone));
    EXPECT_THAT(probeLog(), ElementsAre("a:begun"));
    game.advanceTo(0.95);
    EXPECT_EQ(probeLog().size(), 1u);
    game.advanceTo(1.0);
    EXPECT_THAT(probeLog(), ElementsAre("a:begun", "a:after wait"));
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("a:begun", "a:after wait", "a:next frame"));
    game.frames(1);
    EXPECT_TRUE(gone);  // finished sequences release what they hold
}

TEST_F(TimedStepsTest, ASequenceEndsWithItsComponent) {
    bool gone = false;
    a().startSequence(waitsThenNotes(&a(), 1.0, &gone));
    game.engine().destroy(game.object("a"));
    game.frames(1);
    EXPECT_TRUE(gone);  // its frame is destroyed with the component
    game.advance(2);
    EXPECT_THAT(probeLog(), ElementsAre("a:begun", "a:destroy"));
}

Task waitsForFlag(Probe* p, std::shared_ptr<bool> flag) {
    auto raised = [flag] { return *flag; };
    co_await until(raised);
    p->note("flag seen");
}

// ---- when the next timed thing is due (a window sleeps until then) ------------------------

TEST_F(TimedStepsTest, TheNextTimedStepIsTheEarliestPendingStepOrSequenceWake) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(game.engine().nextTimedStep(), inf);  // nothing waits: sleep until input

    a().invoke("step", 2);
    a().invoke("poke", 1.5);
    a().invoke("step", 3);
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), game.now() + 1.5);
    a().cancelInvoke("poke");
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), game.now() + 2);

    bool gone = false;
    a().startSequence(waitsThenNotes(&a(), 0.5, &gone));
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), game.now() + 0.5);
    game.advanceTo(0.5);  // the sequence now waits for the next frame: due at once
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), game.now());
    game.frames(2);
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), 2);

    auto flag = std::make_shared<bool>(false);
    game.get<Probe>("b").startSequence(waitsForFlag(&game.get<Probe>("b"), flag));
    EXPECT_DOUBLE_EQ(game.engine().nextTimedStep(), game.now());  // a polled condition
    *flag = true;
    game.frames(1);
    game.advance(3);
    EXPECT_EQ(game.engine().nextTimedStep(), inf);
}

TEST_F(TimedStepsTest, ACompletionAfterTheSceneHasGoneIsNotHandled) {
    auto flag = std::make_shared<bool>(false);
    a().startSequence(waitsForFlag(&a(), flag));
    game.load(kScene, "next");
    *flag = true;  // the answer arrives late
    game.advance(1);
    for (auto& line : probeLog()) EXPECT_EQ(line.find("flag seen"), std::string::npos);
}

TEST_F(TimedStepsTest, SequencesKeepRunningWhileHiddenAndWakeForACondition) {
    auto flag = std::make_shared<bool>(false);
    a().startSequence(waitsForFlag(&a(), flag));
    game.object("a").setActive(false);
    game.frames(3);
    EXPECT_THAT(probeLog(), IsEmpty());
    *flag = true;
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("a:flag seen"));
}

Task failing(Probe* p) {
    co_await nextFrame();
    p->note("about to fail");
    throw std::runtime_error("bad body");
}

TEST_F(TimedStepsTest, AFailingSequenceEndsAloneAndTheGameGoesOn) {
    a().startSequence(failing(&a()));
    a().invoke("step", 0.5);
    game.advance(1);
    EXPECT_THAT(probeLog(), ElementsAre("a:about to fail", "a:step"));
}

}  // namespace
}  // namespace zorano::testing

namespace zorano::testing {
namespace {

// A component that schedules a 0 s step when it starts, and another from inside that step
// (that is, while the steps pass runs).
class ZeroDelay : public Component {
public:
    static void describe(Describe<ZeroDelay>& d) {
        d.op("later", &ZeroDelay::later);
        d.op("again", &ZeroDelay::again);
    }
    void start() override {
        scheduledIn = engine().frameCount();
        invoke("later", 0);
    }
    void later() {
        ranIn = engine().frameCount();
        invoke("again", 0);
    }
    void again() { againIn = engine().frameCount(); }
    std::uint64_t scheduledIn = 0, ranIn = 0, againIn = 0;
};

TEST(TimedStepsZeroDelay, RunInTheNextFrameWhicheverPhaseScheduledThem) {
    ComponentRegistry r;
    registerEngineComponents(r);
    r.add<ZeroDelay>("ZeroDelay");
    Game game({}, r);
    // Started with its scene (between frames), and started when shown in the middle of a run.
    game.load(R"({"objects": [{"name": "a", "components": [{"type": "ZeroDelay"}]},
                             {"name": "b", "active": false, "components": [{"type": "ZeroDelay"}]}]})");
    game.frames(2);
    game.object("b").setActive(true);
    game.frames(3);
    for (const char* path : {"a", "b"}) {
        auto& z = game.get<ZeroDelay>(path);
        EXPECT_EQ(z.ranIn, z.scheduledIn + 1) << path;
        EXPECT_EQ(z.againIn, z.ranIn + 1) << path;
    }
}

}  // namespace
}  // namespace zorano::testing
