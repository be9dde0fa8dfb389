/*
 * Registers a layout's two settings and turns an anchored rectangle into its lower left corner and
 * size on a given canvas.
 */
#include "platform/layout.h"

namespace zorano {

void Layout::describe(Describe<Layout>& d) {
    // A new Anchor value needs a name here and a case in placeOnCanvas; without the case it would
    // be placed like center.
    d.setting("anchor", &Layout::anchor_,
              {{"center", Anchor::center},
               {"left", Anchor::left},
               {"right", Anchor::right},
               {"top", Anchor::top},
               {"bottom", Anchor::bottom},
               {"topLeft", Anchor::topLeft},
               {"topRight", Anchor::topRight},
               {"bottomLeft", Anchor::bottomLeft},
               {"bottomRight", Anchor::bottomRight}});
    d.setting("rect", &Layout::rect_);
}

// On a 1920x1080 canvas, topRight with rect {-100, -50, 200, 100} has its anchor at (960, 540) and
// its centre at (860, 490). Taking off half the size gives {760, 440, 200, 100}, which touches
// both edges of the corner.
Rect Layout::placeOnCanvas(Anchor anchor, Rect rect, Vec2 canvas) {
    float ax = 0, ay = 0;  // the anchor point, from the canvas centre
    const float halfW = canvas.x / 2, halfH = canvas.y / 2;
    switch (anchor) {
        case Anchor::center:
            break;
        case Anchor::left:
            ax = -halfW;
            break;
        case Anchor::right:
            ax = halfW;
            break;
        case Anchor::top:
            ay = halfH;
            break;
        case Anchor::bottom:
            ay = -halfH;
            break;
        case Anchor::topLeft:
            ax = -halfW, ay = halfH;
            break;
        case Anchor::topRight:
            ax = halfW, ay = halfH;
            break;
        case Anchor::bottomLeft:
            ax = -halfW, ay = -halfH;
            break;
        case Anchor::bottomRight:
            ax = halfW, ay = -halfH;
            break;
    }
    return {ax + rect.x - rect.width / 2, ay + rect.y - rect.height / 2, rect.width, rect.height};
}

}  // namespace zorano
