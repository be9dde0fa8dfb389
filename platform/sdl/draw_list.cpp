#include "platform/sdl/draw_list.h"

#include <cmath>

#include "platform/draw_limits.h"

namespace zorano::sdl {

// A rectangle of window pixels, finite and within the pixels drawing takes.
SDL_FRect boundedRect(SDL_FRect r) {
    using drawlimits::clampFinite, drawlimits::kLargestPixel;
    return {clampFinite(r.x, -kLargestPixel, kLargestPixel),
            clampFinite(r.y, -kLargestPixel, kLargestPixel),
            clampFinite(r.w, -kLargestPixel, kLargestPixel),
            clampFinite(r.h, -kLargestPixel, kLargestPixel)};
}

SDL_FRect drawable(const DrawItem& item) {
    return boundedRect({item.x, item.y, item.w, item.h});
}

SDL_Rect overlap(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{0, 0, 0, 0};
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

SDL_Rect areaRect(const DrawList& list) {
    return {list.area.x, list.area.y, list.area.w, list.area.h};
}
SDL_Rect cameraRect(const DrawList& list) {
    return overlap(areaRect(list), {list.camX, list.camY, list.camW, list.camH});
}

bool coversArea(const DrawList& list, const DrawItem& item) {
    const GameArea& a = list.area;
    return item.kind == DrawItem::Kind::picture && item.angle == 0 && item.x <= a.x &&
           item.y <= a.y && item.x + item.w >= a.x + a.w && item.y + item.h >= a.y + a.h;
}

long pixelsOf(const SDL_Rect& r) {
    return static_cast<long>(r.w) * r.h;
}

SDL_Rect itemBounds(const DrawList& list, const DrawItem& item) {
    float x0 = item.x, y0 = item.y, x1 = item.x + item.w, y1 = item.y + item.h;
    if (item.angle != 0) {  // turned about its centre: within the circle through its corners
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float r = std::hypot(item.w, item.h) / 2;
        x0 = cx - r, x1 = cx + r, y0 = cy - r, y1 = cy + r;
    }
    auto px = [](float v) {  // far outside any window (or no number at all): clipped below
        return drawlimits::clampFinite(v, -1048576.0f, 1048576.0f);
    };
    const int left = static_cast<int>(std::floor(px(x0))) - 1;
    const int top = static_cast<int>(std::floor(px(y0))) - 1;
    const int right = static_cast<int>(std::ceil(px(x1))) + 1;
    const int bottom = static_cast<int>(std::ceil(px(y1))) + 1;
    return overlap({left, top, right - left, bottom - top},
                   item.world ? cameraRect(list) : areaRect(list));
}

}  // namespace zorano::sdl
