// The apple game: the screen-edge clamp, the dog's reactions to wrong and right drops, the frozen
// end pose, the placement table and the tutorial piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/apple_pieces.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;

struct Spot {
    std::string name;
    float x, y;
};

// Apples of the given component on the grass, their places on the tree, the dog, the wrong-drop
// sound and the tutorial's objects (used by DragappleHelp only).
std::string orchard(const std::string& component, const std::vector<Spot>& places,
                    const std::vector<Spot>& apples) {
    std::string tutorial =
        component == "DragappleHelp"
            ? R"(, "hand": "hand", "saye": "saye", "winhelp": "winhelp", "bgsnd": "bgsnd")"
            : "";
    std::string json = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "manager", "components": [{"type": "GameManager", "PuzzleCount": 99}]},
      {"name": "tree", "components": [{"type": "Rig", "animation": "idle", "sortingOrder": 7}]},
      {"name": "dog", "components": [{"type": "Rig", "animation": "idle", "loop": true}]},
      {"name": "wrong", "components": [{"type": "AudioSource", "clip": "wrong", "length": 0.6}]},
      {"name": "placed", "components": [{"type": "AudioSource", "clip": "placed", "length": 0.5}]},
      {"name": "hand"}, {"name": "saye"}, {"name": "winhelp", "active": false},
      {"name": "bgsnd", "components": [{"type": "AudioSource", "clip": "hum", "length": 5, "playOnAwake": true}]},
      {"name": "places", "children": [)";
    for (size_t i = 0; i < places.size(); ++i)
        json += std::string(i ? "," : "") + R"({"name": ")" + places[i].name +
                R"(", "position": [)" + std::to_string(places[i].x) + "," +
                std::to_string(places[i].y) +
                R"(], "components": [{"type": "CircleCollider2D", "radius": 0.4}]})";
    json += R"(]}, {"name": "apples", "children": [)";
    for (size_t i = 0; i < apples.size(); ++i)
        json += std::string(i ? "," : "") + R"({"name": ")" + apples[i].name +
                R"(", "position": [)" + std::to_string(apples[i].x) + "," +
                std::to_string(apples[i].y) + R"(], "components": [
            {"type": "AudioSource", "clip": "apple", "length": 0.7},
            {"type": "Rig", "animation": "idle", "loop": true, "sortingOrder": 2,
             "animations": {"play": 0.5, "drop": 0.4, "idle": 1.5, "end1": 2, "end2": 2, "end3": 2}},
            {"type": "CircleCollider2D", "radius": 0.6, "body": true},
            {"type": ")" +
                component + R"(", "gm": "manager", "loseee": "wrong", "snd": "placed",
             "skeleUnit": "tree", "sagetaajob": "dog")" +
                tutorial + "}]}";
    return json + "]}]}";
}

// The time of the first trace line holding `fragment`, or -1.
double when(Game& game, const std::string& fragment) {
    auto lines = game.traced(fragment);
    return lines.empty() ? -1 : std::stod(lines.front());
}

class AppleGameTest : public ::testing::Test {
protected:
    Game game;
    void loadOrchard(const std::string& component = "Dragapple") {
        game.load(orchard(component, {{"1", -3, 2}, {"2", 0, 2}, {"edge", 9.5f, 0}},
                          {{"1", -3, -3}, {"2", 0, -3}, {"edge", 3, -3}}));
    }
    Vec3 where(const std::string& apple) {
        return game.object("apples/" + apple).transform().position();
    }
    Rig& rig(const std::string& apple) { return game.get<Rig>("apples/" + apple); }
    Rig& dog() { return game.get<Rig>("dog"); }
    int placed() { return game.get<GameManager>("manager").CurPuzzleCount; }
};

TEST_F(AppleGameTest, APieceNeverLeavesTheScreen) {
    loadOrchard();
    const float right = 5.0f * 16 / 9;  // half the width of a 16:9 screen at size 5
    struct Case {
        Vec2 drop;
        float x, y;
    };
    for (const Case& c :
         {Case{{12, 1}, right, 1}, Case{{-20, -20}, -right, -5}, Case{{2, 7}, 2, 5}}) {
        SCOPED_TRACE(std::to_string(c.drop.x) + "," + std::to_string(c.drop.y));
        Vec3 from = where("2");
        game.drag({from.x, from.y}, c.drop);
        EXPECT_NEAR(where("2").x, c.x, 1e-3);
        EXPECT_NEAR(where("2").y, c.y, 1e-3);
        game.advance(1.5);
    }
    // A place beyond the edge: the snap puts the piece there, the clamp pulls it back.
    game.drag({3, -3}, {8.5f, 0});
    game.frames(2);
    EXPECT_EQ(placed(), 1);
    EXPECT_NEAR(where("edge").x, right, 1e-3);
}

TEST_F(AppleGameTest, AWrongDropSurprisesTheDogForASecond) {
    loadOrchard();
    game.drag({-3, -3}, {-5, 0});
    double released = when(game, "pointer-up apples/1");
    game.advance(3);
    EXPECT_NEAR(when(game, "rig apples/1 drop once"), released, 1e-9);
    EXPECT_NEAR(when(game, "play wrong wrong"), released + 0.1, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig dog taajob"), released + 0.1, 1.0 / 60);
    EXPECT_NEAR(when(game, "ended wrong wrong"), released + 0.7, 2.0 / 60);  // played to its end
    EXPECT_TRUE(game.traced("stop wrong").empty());
    EXPECT_NEAR(when(game, "rig apples/1 idle once"), released + 1, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig dog idle"), released + 1, 1.0 / 60);
    EXPECT_EQ(game.traced("play wrong").size(), 1u);
    EXPECT_NEAR(where("1").x, -5, 1e-3);
    EXPECT_EQ(placed(), 0);
}

TEST_F(AppleGameTest, ARightDropCallsOffTheSurpriseAndFreezesTheEndPose) {
    loadOrchard();
    game.drag({-3, -3}, {-3, 2});
    double released = when(game, "pointer-up apples/1");
    game.advance(3);
    double p = when(game, "snap apples/1");
    EXPECT_GT(p, released);
    EXPECT_LE(p, released + 0.02 + 1e-9);  // the next fixed step
    EXPECT_EQ(placed(), 1);
    EXPECT_NEAR(when(game, "rig apples/1 end3 once"), p, 1e-9);
    EXPECT_NEAR(when(game, "play placed placed"), p, 1e-9);
    EXPECT_EQ(game.get<Rig>("tree").sortingOrder(), -2);

    EXPECT_NEAR(when(game, "play wrong wrong"), released + 0.1, 1.0 / 60);
    EXPECT_NEAR(when(game, "stop wrong wrong"), p + 0.1, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig dog play"), p + 0.1, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig-enabled apples/1 off"), p + 0.9, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig apples/1 idle once (frozen)"), released + 1, 1.0 / 60);
    EXPECT_NEAR(when(game, "rig dog idle"), released + 1, 1.0 / 60);
    EXPECT_EQ(rig("1").shownAnimation(), "end3");

    // Placed for good: no more pick-ups, no more reactions.
    game.drag({-3, 2}, {0, 0});
    game.advance(2);
    EXPECT_EQ(game.traced("play wrong wrong").size(), 1u);
    EXPECT_EQ(placed(), 1);
}

TEST(ApplePieces, EndAnimationsByName) {
    // Not a strict cycle: "7" plays end2 and "8" end3.
    const std::vector<std::pair<std::string, std::string>> ends = {
        {"1", "end3"}, {"2", "end2"}, {"3", "end1"}, {"4", "end3"}, {"5", "end2"},
        {"6", "end1"}, {"7", "end2"}, {"8", "end3"}, {"9", "end1"}};
    std::vector<Spot> spots;
    for (size_t i = 0; i < ends.size(); ++i) spots.push_back({ends[i].first, -8.0f + 2.0f * i, 0});
    Game game;
    game.load(orchard("Dragapple", spots, spots));
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE("apple " + ends[i].first);
        game.tap({spots[i].x, spots[i].y});
        game.frames(2);
        EXPECT_EQ(game.get<Rig>("apples/" + ends[i].first).animation(), ends[i].second);
        EXPECT_EQ(game.get<Rig>("tree").sortingOrder(), i == 0 ? -2 : -1);
    }
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 9);
}

TEST(ApplePieces, TheTutorialHandGoesAtTheFirstDragAndThePlacedPieceWinsIt) {
    struct Case {
        std::string name;
        std::string end;  // "" for a name the tutorial does not take
    };
    for (const Case& c : {Case{"1", "end3"}, Case{"2", ""}}) {
        SCOPED_TRACE("piece " + c.name);
        Game g;
        g.load(orchard("DragappleHelp", {{c.name, 0, 2}}, {{c.name, 0, -3}}));
        g.down({0, -3});
        g.frames(1);
        EXPECT_TRUE(g.shown("hand"));  // a press alone keeps it
        g.frames(1);
        EXPECT_FALSE(g.shown("hand"));
        g.move({0, 2});
        g.frames(1);
        g.up();
        g.frames(2);
        EXPECT_EQ(g.get<GameManager>("manager").CurPuzzleCount, 1);
        double p = when(g, "snap apples/" + c.name);
        EXPECT_EQ(g.get<Rig>("apples/" + c.name).animation(), c.end.empty() ? "drop" : c.end);
        EXPECT_EQ(g.traced("play placed").size(), c.end.empty() ? 0u : 1u);
        g.advance(0.85);
        EXPECT_TRUE(g.shown("saye"));
        g.advance(0.1);
        EXPECT_NEAR(when(g, "hide saye"), p + 0.9, 1.0 / 60);
        EXPECT_FALSE(g.shown("saye"));
        EXPECT_TRUE(g.shown("winhelp"));
        EXPECT_FALSE(g.shown("bgsnd"));
        EXPECT_FALSE(g.get<AudioSource>("bgsnd").isPlaying());
    }
}

// The shipped game shows where each apple goes: a faint ring at each place on the tree, bright
// while its own apple is held, gone once the apple sits in it. An apple let go at another
// apple's place is still refused.
TEST(AppleScene, EachPlaceShowsItselfAndLightsUpWhileItsAppleIsHeld) {
    Game game;
    game.loadScene("apple");
    game.frames(2);
    auto alpha = [&](const std::string& place) {
        return game.get<SpriteRenderer>("tree/" + place).color().a;
    };
    const float faint = game.get<games::PlaceHint>("tree/2").faint;
    ASSERT_GT(faint, 0.2f) << "seen";
    ASSERT_LT(faint, game.get<games::PlaceHint>("tree/2").bright) << "and brighter when held";
    auto expectRings = [&](float lit, const std::string& which) {
        for (const char* place : {"2", "3", "4", "5"}) {
            SCOPED_TRACE(place);
            EXPECT_NEAR(alpha(place), place == which ? lit : faint, 1e-6);
        }
    };
    expectRings(faint, "");
    const Vec3 apple = game.object("apples/3").transform().position();
    const Vec3 own = game.object("tree/3").transform().position();
    const Vec3 other = game.object("tree/2").transform().position();

    game.down({apple.x, apple.y});
    game.frames(2);
    game.move({other.x, other.y});
    game.frames(2);
    expectRings(game.get<games::PlaceHint>("tree/3").bright,
                "3");  // held over another place: its own place is the bright one
    game.up();
    game.advance(1.5);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 0) << "one place per apple";
    EXPECT_EQ(game.traced("play sounds/wrong").size(), 1u);
    expectRings(faint, "");

    game.drag({other.x, other.y}, {own.x, own.y});
    game.frames(2);
    EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, 1);
    expectRings(0, "3");  // the apple sits in its ring
}

}  // namespace
}  // namespace zorano::testing
