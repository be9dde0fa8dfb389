// Where anchored UI rectangles land on canvases of different shapes, and how scenes give them.
#include "platform/layout.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

// Placement takes the anchor's point on the canvas, adds the offset to reach the rectangle's
// centre, then subtracts half the size to reach the lower left corner. The origin is the canvas
// centre and y grows upwards, so a 1920 x 1080 canvas spans -960 to 960 and -540 to 540.
TEST(Layout, AnAnchoredRectangleKeepsItsPlaceAtTheEdgesOfAnyCanvas) {
    struct Case {
        Anchor anchor;
        Rect rect;    // centre offset from the anchor, and size
        Vec2 canvas;  // 16:9 is 1920 x 1080; a 21:9 screen is wider
        Rect placed;  // lower left corner and size, from the canvas centre
    };
    // For the right anchor on the 2520 wide canvas, the edge is at 1260, the centre at 1260 - 100
    // = 1160 and the left side at 1160 - 100 = 1060. Sizes and canvases are even whole numbers, so
    // the halves are exact and the results can be compared with ==.
    const Case cases[] = {
        {Anchor::center, {0, 0, 200, 100}, {1920, 1080}, {-100, -50, 200, 100}},
        {Anchor::center, {50, -20, 200, 100}, {2520, 1080}, {-50, -70, 200, 100}},
        {Anchor::left, {100, 0, 200, 100}, {1920, 1080}, {-960, -50, 200, 100}},
        {Anchor::left, {100, 0, 200, 100}, {2520, 1080}, {-1260, -50, 200, 100}},
        {Anchor::right, {-100, 0, 200, 100}, {2520, 1080}, {1060, -50, 200, 100}},
        {Anchor::top, {0, -50, 400, 100}, {1920, 1080}, {-200, 440, 400, 100}},
        {Anchor::bottom, {0, 50, 400, 100}, {1920, 1080}, {-200, -540, 400, 100}},
        {Anchor::topLeft, {60, -60, 120, 120}, {2520, 1080}, {-1260, 420, 120, 120}},
        {Anchor::topRight, {-60, -60, 120, 120}, {1920, 1080}, {840, 420, 120, 120}},
        {Anchor::bottomLeft, {60, 60, 120, 120}, {1920, 1080}, {-960, -540, 120, 120}},
        {Anchor::bottomRight, {-60, 60, 120, 120}, {2520, 1080}, {1140, -540, 120, 120}},
    };
    for (const Case& c : cases) {
        Rect r = Layout::placeOnCanvas(c.anchor, c.rect, c.canvas);
        // The height is 1080 in every row, so the width alone tells which canvas failed.
        EXPECT_EQ(r, c.placed) << static_cast<int>(c.anchor) << " on " << c.canvas.x;
    }
}

TEST(Layout, ScenesGiveAnchorsRectanglesAndTextAlignment) {
    Game game;
    game.load(R"({"objects": [
      {"name": "title", "components": [
        {"type": "Text", "text": "Zorano", "alignment": "right", "wrap": true},
        {"type": "Layout", "anchor": "topRight", "rect": [-200, -60, 400, 120]}]},
      {"name": "plain", "components": [{"type": "Text", "text": "as before"}]}
    ]})");
    auto& layout = game.get<Layout>("title");
    EXPECT_EQ(layout.anchor(), Anchor::topRight);
    // The rectangle comes back as the scene wrote it, still relative to its anchor and not yet
    // placed on a canvas.
    EXPECT_EQ(layout.rect(), (Rect{-200, -60, 400, 120}));
    EXPECT_EQ(game.get<Text>("title").alignment(), TextAlign::right);
    EXPECT_TRUE(game.get<Text>("title").wrap());
    // "plain" gives neither alignment nor wrap, so these two checks pin the defaults.
    EXPECT_EQ(game.get<Text>("plain").alignment(), TextAlign::center);
    EXPECT_FALSE(game.get<Text>("plain").wrap());

    Engine& e = game.engine();
    // An unknown anchor name must fail the load rather than fall back to some default place.
    EXPECT_FALSE(e.loadFromText("bad", R"({"objects": [{"name": "x", "components": [
        {"type": "Layout", "anchor": "middle"}]}]})",
                                "bad"));
    // The bad value "middle" does not contain "anchor", so an error that quotes only the value
    // would not pass.
    EXPECT_NE(e.lastLoadError().find("anchor"), std::string::npos) << e.lastLoadError();
}

}  // namespace
}  // namespace zorano::testing
