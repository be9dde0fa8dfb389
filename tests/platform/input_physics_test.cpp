// Pointer events on colliders and trigger overlaps at the fixed step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/components.h"
#include "platform/physics.h"
#include "tests/support/harness.h"
#include "tests/support/probe.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Places three colliders in view of a camera and sends pointer events, which the next frame
// delivers to the probes that write to the shared log. A down picks the topmost collider and ties
// the pointer to that object for the drags and the release that follow. The later tests leave the
// pointer and check trigger overlaps, which run on the fixed step and need a body on at least one
// side.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.load(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "low", "position": [0, 0], "components": [
            {"type": "Probe"}, {"type": "SpriteRenderer", "sortingOrder": 1},
            {"type": "BoxCollider2D", "size": [2, 2]}]},
          {"name": "high", "position": [0.5, 0], "components": [
            {"type": "Probe"}, {"type": "SpriteRenderer", "sortingOrder": 5},
            {"type": "CircleCollider2D", "radius": 0.5}]},
          {"name": "far", "position": [6, 0], "components": [
            {"type": "Probe"}, {"type": "BoxCollider2D"}]}
        ]})");
        probeLog().clear();
    }
    Game game{{}, probeRegistry()};
};

TEST_F(PointerTest, DownGoesToTheTopmostColliderUnderThePointer) {
    // "low" covers x from -1 to 1 and "high" from 0 to 1; sorting order 5 beats 1 where they share
    // the point.
    game.down({0.5, 0});  // both colliders; "high" draws on top
    game.frames(1);
    // Left of the circle's edge at x 0, so only the box of "low" is hit.
    game.down({-0.8, 0});  // only "low"
    game.frames(1);
    game.down({3, 3});  // nothing
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("high:down", "low:down"));
}

TEST_F(PointerTest, AHeldPointerDragsEveryFrameEvenWhenStill) {
    game.down({-0.8, 0});
    game.frames(1);  // the frame of the down: no drag yet
    EXPECT_THAT(probeLog(), ElementsAre("low:down"));
    game.frames(3);  // still, held
    EXPECT_THAT(probeLog(), ElementsAre("low:down", "low:drag", "low:drag", "low:drag"));
}

TEST_F(PointerTest, ReleaseGoesToTheObjectThatGotTheDownWhereverThePointerIs) {
    game.down({-0.8, 0});
    game.frames(1);
    // The pointer ends over "far", which must get nothing: the release stays with the object that
    // was pressed. The frame that holds the release adds no drag either.
    game.move({6, 0});
    game.up({6, 0});
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("low:down", "low:up"));
}

TEST_F(PointerTest, ADownAndUpInOneFrameGiveNoDrag) {
    game.down({6, 0});
    game.up();
    // Further frames after the release show that nothing is still being held.
    game.frames(3);
    EXPECT_THAT(probeLog(), ElementsAre("far:down", "far:up"));
}

TEST_F(PointerTest, ADisabledColliderStopsItsEvents) {
    game.down({-0.8, 0});
    // The first frame brings the down and the second one drag, the two entries expected at the
    // end.
    game.frames(2);
    // Turning the collider off ends the hold: no more drags, no up at the release, and the new
    // down finds nothing either.
    game.get<BoxCollider2D>("low").setEnabled(false);
    game.frames(2);
    game.up();
    game.frames(1);
    game.down({-0.8, 0});
    game.frames(1);
    EXPECT_THAT(probeLog(), ElementsAre("low:down", "low:drag"));
}

TEST_F(PointerTest, HiddenObjectsTakeNoPointer) {
    // "high" would win at this point; once hidden, it lets the tap through to "low" beneath.
    game.object("high").setActive(false);
    game.tap({0.5, 0});
    EXPECT_THAT(probeLog(), ElementsAre("low:down", "low:up"));
}

// ---- overlaps ------------------------------------------------------------------------------

class OverlapTest : public ::testing::Test {
protected:
    Game game{{}, probeRegistry()};
    // Counts exact entries, so the tests do not depend on the order in which pairs are reported.
    int count(const std::string& entry) {
        return static_cast<int>(std::count(probeLog().begin(), probeLog().end(), entry));
    }
};

TEST_F(OverlapTest, EachOverlappingPairGetsOneCallbackPerSidePerStep) {
    game.load(R"({"objects": [
      {"name": "piece", "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "body": true}]},
      {"name": "place", "position": [0.9, 0], "components": [{"type": "Probe"}, {"type": "CircleCollider2D", "radius": 0.5}]},
      {"name": "wall", "position": [0, 0.5], "components": [{"type": "Probe"}, {"type": "BoxCollider2D"}]},
      {"name": "away", "position": [5, 5], "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "body": true}]}
    ]})");
    probeLog().clear();
    // One fixed step per frame, so three frames give three callbacks for each side of an
    // overlapping pair.
    game.clock().setFrameSeconds(0.02);
    game.frames(3);  // three fixed steps
    EXPECT_EQ(count("piece:trigger place"), 3);
    EXPECT_EQ(count("place:trigger piece"), 3);
    EXPECT_EQ(count("piece:trigger wall"), 3);
    EXPECT_EQ(count("wall:trigger piece"), 3);
    EXPECT_EQ(count("place:trigger wall"), 0);  // neither has a body
    EXPECT_EQ(count("away:trigger piece"), 0);
}

TEST_F(OverlapTest, DisabledCollidersAndHiddenObjectsDoNotOverlap) {
    game.load(R"({"objects": [
      {"name": "piece", "components": [{"type": "Probe"}, {"type": "BoxCollider2D", "body": true}]},
      {"name": "place", "components": [{"type": "Probe"}, {"type": "BoxCollider2D"}]}
    ]})");
    // The objects lie on top of each other, so only the disabled collider keeps them apart; the
    // second half tries the same with a hidden object.
    game.get<BoxCollider2D>("piece").setEnabled(false);
    probeLog().clear();
    // Holds about five fixed steps, enough for a wrong overlap to show in the log.
    game.advance(0.1);
    game.get<BoxCollider2D>("piece").setEnabled(true);
    game.object("place").setActive(false);
    game.advance(0.1);
    EXPECT_THAT(probeLog(), IsEmpty());
}

// A piece that turns its collider off when it first touches: the pair's other side in the same
// step gets nothing any more.
class Snapper : public Component {
public:
    static void describe(Describe<Snapper>&) {}
    void onTrigger(Collider2D&) override {
        probeLog().push_back("snap");
        // Takes effect in the middle of the step, while pairs with this collider may still be
        // waiting for their callbacks.
        get<BoxCollider2D>()->setEnabled(false);
    }
};

TEST(OverlapOrder, AColliderDisabledInItsCallbackGetsNoMore) {
    ComponentRegistry r;
    registerGameComponents(r);
    r.add<Probe>("Probe");
    r.add<Snapper>("Snapper");
    Game game({}, r);
    game.load(R"({"objects": [
      {"name": "piece", "components": [{"type": "Snapper"}, {"type": "BoxCollider2D", "body": true}]},
      {"name": "place", "components": [{"type": "Probe"}, {"type": "BoxCollider2D"}]},
      {"name": "other", "components": [{"type": "Probe"}, {"type": "BoxCollider2D"}]}
    ]})");
    probeLog().clear();
    game.advance(0.1);
    // The piece overlaps both other objects. After its first callback neither the other side of
    // that pair nor the second pair may report, in this step or in later ones.
    EXPECT_THAT(probeLog(), ElementsAre("snap"));
}

TEST(BroadPhase, FindsTheSamePairsAsComparingEveryPair) {
    ComponentRegistry r;
    registerEngineComponents(r);
    Game game({}, r);
    std::string objects;
    for (int i = 0; i < 60; ++i) {
        // Spreads 60 colliders without randomness over x 0 to 8.8 and y 0 to 3, dense enough to
        // overlap. For i = 5 this gives 185 % 23 = 1, so x 0.4, and 55 % 7 = 6, so y 3.
        float x = static_cast<float>((i * 37) % 23) * 0.4f,
              y = static_cast<float>((i * 11) % 7) * 0.5f;
        if (i) objects += ",";
        // Every third object is a circle, the rest are boxes, and odd ones carry a body, so the
        // pairs mix shapes and include some where neither side has a body.
        objects += R"({"name": "c)" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(x) + "," + std::to_string(y) + R"(], "components": [{"type": ")" +
                   (i % 3 ? "BoxCollider2D\", \"size\": [1.1, 0.7]"
                          : "CircleCollider2D\", \"radius\": 0.6") +
                   R"(, "body": )" + (i % 2 ? "true" : "false") + "}]}";
    }
    game.load(R"({"objects": [)" + objects + "]}");
    std::vector<Collider2D*> all;
    for (auto* o : game.engine().objects()) all.push_back(o->get<Collider2D>());
    auto pairs = findOverlaps(all);
    std::vector<std::pair<Collider2D*, Collider2D*>> brute;
    // Taking j from i + 1 lists a pair once, with the earlier object first.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if ((all[i]->hasBody() || all[j]->hasBody()) && overlaps(*all[i], *all[j]))
                brute.emplace_back(all[i], all[j]);
    // Guards against a layout without overlaps, where two empty lists would agree and prove
    // nothing.
    EXPECT_FALSE(brute.empty());
    // Compares order as well as content, so findOverlaps has to return its pairs in scene order,
    // by first and then by second collider.
    EXPECT_EQ(pairs, brute);
}

}  // namespace
}  // namespace zorano::testing
