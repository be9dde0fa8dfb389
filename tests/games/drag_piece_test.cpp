// The letter pieces of the word puzzles: drag, release and placement, and the placement table of
// every word piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "games/drag_piece.h"
#include "platform/physics.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::GameManager;

struct Spot {
    std::string name;
    float x, y;
};

// A word puzzle: a manager that never completes, the word's rig, a placement sound, targets and
// pieces of the given component. Pieces have a physics body; targets do not.
std::string puzzle(const std::string& component, const std::vector<Spot>& targets,
                   const std::vector<Spot>& pieces) {
    std::string json = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "manager", "components": [{"type": "GameManager", "PuzzleCount": 99}]},
      {"name": "word", "components": [{"type": "Rig", "animation": "idle", "sortingOrder": 7}]},
      {"name": "placed", "components": [{"type": "AudioSource", "clip": "placed", "length": 0.5}]},
      {"name": "targets", "children": [)";
    for (size_t i = 0; i < targets.size(); ++i) {
        auto& t = targets[i];
        json += std::string(i ? "," : "") + R"({"name": ")" + t.name + R"(", "position": [)" +
                std::to_string(t.x) + "," + std::to_string(t.y) +
                R"(], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})";
    }
    json += R"(]}, {"name": "pieces", "children": [)";
    for (size_t i = 0; i < pieces.size(); ++i) {
        auto& p = pieces[i];
        json += std::string(i ? "," : "") + R"({"name": ")" + p.name + R"(", "position": [)" +
                std::to_string(p.x) + "," + std::to_string(p.y) + R"(], "components": [
            {"type": "AudioSource", "clip": "letter-)" +
                p.name + R"(", "length": 0.8},
            {"type": "Rig", "animation": "idle", "loop": true, "sortingOrder": 2,
             "animations": {"play": 0.6, "idle": 1.5, "end1": 1, "end2": 1, "end3": 1}},
            {"type": "BoxCollider2D", "size": [1.5, 1.5], "body": true},
            {"type": ")" +
                component + R"(", "gm": "manager", "snd": "placed", "skeleUnit": "word"}]})";
    }
    return json + "]}]}";
}

class DragPieceTest : public ::testing::Test {
protected:
    Game game;
    // Apple: three letters on the top row, shuffled on the bottom row, and a "5" it does not have.
    void loadApple() {
        game.load(puzzle("Dragsib", {{"1", -3, 2}, {"2", 0, 2}, {"3", 3, 2}, {"5", 6, 2}},
                         {{"1", -3, -3}, {"2", 0, -3}, {"3", 3, -3}, {"5", 6, -3}}));
    }
    Rig& rig(const std::string& piece) { return game.get<Rig>("pieces/" + piece); }
    Vec3 where(const std::string& piece) {
        return game.object("pieces/" + piece).transform().position();
    }
    int placed() { return game.get<GameManager>("manager").CurPuzzleCount; }
    bool pickable(const std::string& piece) {
        return game.get<BoxCollider2D>("pieces/" + piece).enabled();
    }
};

TEST_F(DragPieceTest, AHeldPieceFollowsThePointerEveryFrameWithOnePlayAnimation) {
    loadApple();
    game.down({-2.6f, -3.4f});  // off the pivot
    game.frames(1);
    EXPECT_EQ(game.traced("play pieces/1 letter-1").size(), 1u);
    EXPECT_EQ(rig("1").animation(), "idle");  // the press alone is no drag

    game.frames(1);  // held still: a drag step all the same
    EXPECT_NEAR(where("1").x, -2.6f, 1e-4);
    EXPECT_NEAR(where("1").y, -3.4f, 1e-4);
    EXPECT_EQ(where("1").z, 0);
    EXPECT_EQ(rig("1").animation(), "play");
    EXPECT_TRUE(rig("1").trackLoops());
    double playing = game.now();

    for (int i = 0; i < 30; ++i) {
        game.move({-2.6f + 0.1f * i, 0});
        game.frames(1);
    }
    EXPECT_NEAR(where("1").x, -2.6f + 0.1f * 29, 1e-4);
    EXPECT_NEAR(where("1").y, 0, 1e-4);
    EXPECT_EQ(game.traced("rig pieces/1 play").size(), 1u) << game.traceText();
    EXPECT_NEAR(rig("1").animationTime(), game.now() - playing, 1e-6);  // never restarted

    game.up();
    game.frames(1);
    EXPECT_EQ(rig("1").animation(), "idle");
    EXPECT_FALSE(rig("1").trackLoops());
    EXPECT_EQ(placed(), 0);

    // Its name is said to its end, let go or not; picked up again while it speaks, it starts
    // no second copy.
    EXPECT_TRUE(game.traced("stop pieces/1").empty());
    game.down({where("1").x, where("1").y});
    game.frames(1);
    game.up();
    game.advance(1);
    EXPECT_EQ(game.traced("play pieces/1 letter-1").size(), 1u);
    EXPECT_EQ(game.traced("ended pieces/1 letter-1").size(), 1u);
    EXPECT_TRUE(game.traced("stop pieces/1").empty());
}

TEST_F(DragPieceTest, APieceLyingOnItsPlaceWaitsForARelease) {
    // Piece "2" lies on its place from the start; piece "1" is dragged across its own place.
    game.load(puzzle("Dragsib", {{"1", -3, 2}, {"2", 0, 2}}, {{"1", -3, -3}, {"2", 0, 2}}));
    game.frames(10);
    game.down({-3, -3});
    game.frames(1);
    game.move({-3, 2});
    game.frames(10);
    game.move({-6, 2});
    game.frames(1);
    game.up();
    game.frames(5);
    EXPECT_EQ(placed(), 0);
    EXPECT_TRUE(pickable("1"));

    // A press and release without a drag step arms it; the next fixed step places it.
    game.down({0, 2});
    game.frames(1);
    game.up();
    game.frames(1);
    EXPECT_TRUE(game.traced("rig pieces/2 play").empty());
    EXPECT_EQ(game.traced("play pieces/2 letter-2").size(), 1u);
    EXPECT_TRUE(game.traced("stop pieces/2 letter-2").empty()) << "its name is said to its end";
    game.frames(2);
    EXPECT_EQ(placed(), 1);
    EXPECT_EQ(rig("2").animation(), "end3");
}

TEST_F(DragPieceTest, AWrongPlaceKeepsThePieceWhereItWasDroppedAndItCanBeTakenAgain) {
    loadApple();
    game.drag({0, -3}, {3.2f, 2.1f});  // "2" onto the place of "3"
    game.frames(10);
    EXPECT_NEAR(where("2").x, 3.2f, 1e-4);
    EXPECT_NEAR(where("2").y, 2.1f, 1e-4);
    EXPECT_EQ(placed(), 0);
    EXPECT_TRUE(pickable("2"));
    EXPECT_TRUE(game.traced("snap").empty());

    game.drag({3.2f, 2.1f}, {0.3f, 1.8f});
    game.frames(2);
    EXPECT_EQ(where("2"), (Vec3{0, 2, 0}));
    EXPECT_EQ(placed(), 1);
}

TEST_F(DragPieceTest, ARightPlaceSnapsCountsOnceAndEndsThePiece) {
    loadApple();
    game.drag({-3, -3}, {-2.7f, 2.3f});
    game.frames(30);
    EXPECT_EQ(where("1"), (Vec3{-3, 2, 0}));
    EXPECT_EQ(placed(), 1);
    EXPECT_FALSE(pickable("1"));
    EXPECT_EQ(rig("1").animation(), "end1");
    EXPECT_FALSE(rig("1").trackLoops());
    EXPECT_EQ(game.traced("play placed placed").size(), 1u);
    EXPECT_EQ(game.get<Rig>("word").sortingOrder(), -2);

    // It cannot be picked up again: the press goes to the place under it.
    game.drag({-3, 2}, {0, -3});
    game.frames(5);
    EXPECT_EQ(where("1"), (Vec3{-3, 2, 0}));
    EXPECT_EQ(game.traced("play pieces/1").size(), 1u);
    EXPECT_EQ(placed(), 1);
}

TEST_F(DragPieceTest, ANameTheWordDoesNotHaveIsSnappedAndCountedSilently) {
    loadApple();
    game.drag({6, -3}, {6, 2});
    game.frames(2);
    EXPECT_EQ(where("5"), (Vec3{6, 2, 0}));
    EXPECT_EQ(placed(), 1);
    EXPECT_FALSE(pickable("5"));
    EXPECT_EQ(rig("5").animation(), "idle");
    EXPECT_TRUE(game.traced("play placed").empty());
    EXPECT_EQ(game.get<Rig>("word").sortingOrder(), 7);
}

TEST_F(DragPieceTest, OnlyThePlaceOfItsOwnNameTakesAPieceDroppedOnSeveral) {
    game.load(puzzle("Dragsib", {{"1", -0.6f, 2}, {"3", 0, 2.6f}, {"2", 0.6f, 2}}, {{"2", 0, -3}}));
    game.drag({0, -3}, {0, 2.2f});
    game.frames(5);
    EXPECT_EQ(where("2"), (Vec3{0.6f, 2, 0}));
    EXPECT_EQ(game.traced("snap pieces/2").size(), 1u);
    EXPECT_EQ(placed(), 1);
}

// The placement table of every word piece: which names it takes and the end animation of each.
// "1" plays end1 and so on; one name past the word is taken silently.
struct WordTable {
    const char* component;
    const char* ends;
};
constexpr WordTable kWords[] = {
    {"Drag", "2321"},
    {"Drag31", "2231"},
    {"Dragachar", "2233"},
    {"Dragasa", "322"},
    {"Dragasasss", "3322"},
    {"Dragash", "32"},
    {"Dragbadbadakkkk", "2332311"},
    {"Dragbalot", "2312"},
    {"Dragboz", "23"},
    {"Dragchay", "232"},
    {"Dragcheshm", "322"},
    {"Dragdandoon", "32212"},
    {"Drageynak", "1232"},
    {"Dragfanar", "232"},
    {"Draggandom", "2332"},
    {"Draggav", "312"},
    {"Dragghori", "3232"},
    {"Draggoldon", "32132"},
    {"Draghalazon", "21232"},
    {"Draghamsaye", "223321"},
    {"Draghovz", "232"},
    {"Dragjoje", "2233"},
    {"Dragkabotar", "21233"},
    {"Dragkaqaz", "3322"},
    {"Dragkebrit", "32323"},
    {"Dragkharboze", "31232"},
    {"Dragkhiyar", "1232"},
    {"Draglahaf", "2213"},
    {"Draglamp", "3232"},
    {"Draglane", "3322"},
    {"dragmah", "232"},
    {"Dragmalakh", "232"},
    {"Dragmazhik", "22331"},
    {"Dragmedadrangiiiii", "21323322"},
    {"Dragmovz", "232"},
    {"Dragnardeban", "333222"},
    {"Dragnonvayii", "2213332"},
    {"Dragotobos", "232233"},
    {"Dragparvane", "232123"},
    {"Dragqayeq", "3122"},
    {"Dragroobah", "23231"},
    {"Dragsabon", "21233"},
    {"Dragsham", "322"},
    {"Dragshirini", "223322"},
    {"Dragsib", "132"},
    {"Dragsoot", "213"},
    {"Dragsosk", "2332"},
    {"Dragtofang", "2323"},
    {"Dragtoop", "232"},
    {"Dragvanet", "3232"},
    {"Dragyakhchal", "22133"},
    {"Dragyooz", "3312323"},
    {"Dragzabtsovt", "232321"},
    {"Dragzanbor", "32321"},
    {"Dragzhakat", "2233"},
};

TEST(WordPieces, EveryWordIsRegisteredByItsName) {
    std::set<std::string> expected;
    for (auto& w : kWords) expected.insert(w.component);
    std::set<std::string> registered;
    for (auto& name : allComponents().names())
        if ((name.rfind("Drag", 0) == 0 || name.rfind("drag", 0) == 0) && name != "Dragapple" &&
            name != "DragappleHelp" && name != "Dragjomle" && name != "Dragjomle2")
            registered.insert(name);
    EXPECT_EQ(registered, expected);
    EXPECT_EQ(expected.size(), 55u);
}

TEST(WordPieces, EachPlacesItsNamesWithTheirEndAnimationAndOrder) {
    for (auto& w : kWords) {
        SCOPED_TRACE(w.component);
        std::string ends = w.ends;
        size_t letters = ends.size();
        size_t names = std::min<size_t>(letters + 1, 9);  // one more than the word has
        std::vector<Spot> spots;
        for (size_t i = 0; i < names; ++i)
            spots.push_back({std::to_string(i + 1), -8.0f + 2.0f * i, 0});
        Game game;
        game.load(puzzle(w.component, spots, spots));
        int sounds = 0;
        for (size_t i = 0; i < names; ++i) {
            std::string name = std::to_string(i + 1);
            SCOPED_TRACE("piece " + name);
            int orderBefore = game.get<Rig>("word").sortingOrder();
            game.tap({spots[i].x, spots[i].y});
            game.frames(2);
            EXPECT_EQ(game.get<GameManager>("manager").CurPuzzleCount, static_cast<int>(i + 1));
            Rig& rig = game.get<Rig>("pieces/" + name);
            int order = game.get<Rig>("word").sortingOrder();
            int played = static_cast<int>(game.traced("play placed").size());
            if (i < letters) {
                EXPECT_EQ(rig.animation(), std::string("end") + ends[i]);
                EXPECT_FALSE(rig.trackLoops());
                EXPECT_EQ(order, i == 0 ? -2 : -1);
                EXPECT_EQ(played, ++sounds);
            } else {
                EXPECT_EQ(rig.animation(), "idle");
                EXPECT_EQ(order, orderBefore);
                EXPECT_EQ(played, sounds);
            }
        }
    }
}

}  // namespace
}  // namespace zorano::testing
