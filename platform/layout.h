#pragma once
// Where a UI element stands on the canvas, for a window of any size. The canvas is 1080 units
// high and as wide as the screen's shape makes it (1920 at 16:9), with its origin at the centre
// and y up. Without a layout an element stands at its position, centred there, at the size of
// its image (texts are centred there with no box). With one it gets a rectangle anchored to an
// edge, a corner or the centre of the canvas, so that it keeps its place on wider screens.
#include <string>

#include "platform/component.h"

namespace zorano {

enum class Anchor { center, left, right, top, bottom, topLeft, topRight, bottomLeft, bottomRight };

class Layout : public Component {
public:
    static void describe(Describe<Layout>& d);

    Anchor anchor() const { return anchor_; }
    Rect rect() const { return rect_; }  // x, y: the centre's offset from the anchor; size

    // The element's rectangle in canvas units (lower left corner and size) on a canvas of
    // `canvas` units.
    Rect placed(Vec2 canvas) const { return placeOnCanvas(anchor_, rect_, canvas); }
    static Rect placeOnCanvas(Anchor anchor, Rect rect, Vec2 canvas);

private:
    Anchor anchor_ = Anchor::center;
    Rect rect_{0, 0, 100, 100};
};

constexpr float kCanvasHeight = 1080;

}  // namespace zorano
