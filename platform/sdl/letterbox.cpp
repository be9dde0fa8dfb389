#include "platform/sdl/letterbox.h"

#include <algorithm>

namespace zorano::sdl {

GameArea letterbox(int windowWidth, int windowHeight) {
    GameArea a{0, 0, std::max(windowWidth, 1), std::max(windowHeight, 1)};
    // The screen adaptation rule: r = (width / height) / (16 / 9); under 1, a centred band.
    const double r = (static_cast<double>(a.w) / a.h) / (16.0 / 9.0);
    if (r >= 1) return a;
    // Whole pixels of the band never make it narrower than 16:9 (1000x650: 562, not 562.5
    // rounded up), so that the game's own letterbox for narrow screens sees no sliver to take.
    a.h = std::max(1, a.w * 9 / 16);
    a.y = (windowHeight - a.h) / 2;
    return a;
}

}  // namespace zorano::sdl
