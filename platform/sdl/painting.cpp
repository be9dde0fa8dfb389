#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "platform/draw_limits.h"
#include "platform/sdl/drawing.h"
#include "platform/sdl/ink_drawing.h"

namespace zorano::sdl {

namespace {
using PartClock = std::chrono::steady_clock;

constexpr SDL_Color kBackground{244, 236, 214, 255};

// Milliseconds since `from`, which moves on to now.
double lap(PartClock::time_point& from) {
    const auto now = PartClock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - from).count();
    from = now;
    return ms;
}

// A copy within a pixel of its texture's own size is made at that size on whole pixels: the
// software renderer copies it as it is, instead of scaling all of it through a scratch picture
// each time a part of it is drawn again (a 1800x480 board held at 1296x346, drawn 345.6 high).
SDL_FRect unscaledWhenClose(SDL_FRect dst, SDL_Texture* texture) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return dst;
    if (std::fabs(dst.w - static_cast<float>(w)) >= 1 ||
        std::fabs(dst.h - static_cast<float>(h)) >= 1)
        return dst;
    const float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2;
    return {std::round(cx - w / 2.0f), std::round(cy - h / 2.0f), static_cast<float>(w),
            static_cast<float>(h)};
}

// The angle an item is copied at: 0 for one far larger than the game area, which a turn copies
// through a scratch picture of its own size.
double turn(const DrawItem& item, const GameArea& area) {
    if (!std::isfinite(item.angle) || item.angle == 0) return 0;
    const SDL_FRect r = drawable(item);
    const double covered = static_cast<double>(std::fabs(r.w)) * std::fabs(r.h);
    const double limit = drawlimits::kLargestTurnedArea * std::max(1, area.w) *
                         static_cast<double>(std::max(1, area.h));
    return covered > limit ? 0 : std::fmod(static_cast<double>(item.angle), 360.0);
}

// `dst` cut to `clip`, and in `src` the part of texture `t` that shows there (to the nearest
// texel); false when nothing of it shows.
bool visiblePart(SDL_FRect& dst, SDL_Rect& src, const SDL_Rect& clip, SDL_Texture* t) {
    int tw = 0, th = 0;
    if (dst.w <= 0 || dst.h <= 0 || SDL_QueryTexture(t, nullptr, nullptr, &tw, &th) != 0)
        return false;
    const float x0 = std::max(dst.x, static_cast<float>(clip.x));
    const float y0 = std::max(dst.y, static_cast<float>(clip.y));
    const float x1 = std::min(dst.x + dst.w, static_cast<float>(clip.x + clip.w));
    const float y1 = std::min(dst.y + dst.h, static_cast<float>(clip.y + clip.h));
    if (x1 <= x0 || y1 <= y0) return false;
    auto texel = [](float at, float from, float size, int texels) {
        return std::clamp(static_cast<int>(std::lround((at - from) / size * texels)), 0, texels);
    };
    const int sx0 = std::min(texel(x0, dst.x, dst.w, tw), tw - 1);
    const int sy0 = std::min(texel(y0, dst.y, dst.h, th), th - 1);
    src = {sx0, sy0, std::max(1, texel(x1, dst.x, dst.w, tw) - sx0),
           std::max(1, texel(y1, dst.y, dst.h, th) - sy0)};
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
}  // namespace

void Drawing::render(const DrawList& list) {
    parts_ = {};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    drawItems(list, {0, 0, w, h});
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Drawing::renderRegions(const DrawList& list, const std::vector<SDL_Rect>& regions) {
    parts_ = {};
    for (const SDL_Rect& r : regions) drawItems(list, r);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Drawing::drawItems(const DrawList& list, const SDL_Rect& clip) {
    auto clock = PartClock::now();
    const SDL_Rect area = overlap(clip, areaRect(list));
    const SDL_Rect cam = overlap(area, cameraRect(list));
    parts_.pixels += pixelsOf(clip);
    // The letterbox bands, then the camera's backdrop unless a full-screen opaque picture
    // covers it (the first item, drawn as it is).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(renderer_, &clip);
    if (!SDL_RectEquals(&cam, &clip)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    bool backdrop = true;
    if (!list.items.empty() && coversArea(list, list.items.front())) {
        const DrawItem& first = list.items.front();
        auto it = pictures_.find(first.key);
        backdrop =
            it == pictures_.end() || !it->second.texture || !it->second.opaque || first.a != 255;
    }
    if (backdrop && cam.w > 0 && cam.h > 0) {
        SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderFillRect(renderer_, &cam);
    }
    SDL_RenderFlush(renderer_);
    parts_.clear += lap(clock);
    if (area.w <= 0 || area.h <= 0) return;

    std::optional<bool> worldClip;
    for (const DrawItem& item : list.items) {
        const SDL_Rect bounds = itemBounds(list, item);
        if (!SDL_HasIntersection(&bounds, &area)) continue;
        if (item.world != worldClip) {
            worldClip = item.world;
            SDL_RenderSetClipRect(renderer_, item.world ? &cam : &area);
        }
        drawItem(item, list.area, item.world ? cam : area);
        SDL_RenderFlush(renderer_);
        ++parts_.items;
        const double ms = lap(clock);
        if (item.kind == DrawItem::Kind::text)
            parts_.texts += ms;
        else if (coversArea(list, item))
            parts_.background += ms;
        else if (item.world)
            parts_.sprites += ms;
        else
            parts_.ui += ms;
    }
}

void Drawing::drawItem(const DrawItem& item, const GameArea& area, const SDL_Rect& clip) {
    const SDL_FRect dst = drawable(item);
    switch (item.kind) {
        case DrawItem::Kind::fill:
        case DrawItem::Kind::frame:
            SDL_SetRenderDrawBlendMode(renderer_,
                                       item.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, item.r, item.g, item.b, item.a);
            if (item.kind == DrawItem::Kind::fill)
                SDL_RenderFillRectF(renderer_, &dst);
            else
                SDL_RenderDrawRectF(renderer_, &dst);
            break;
        case DrawItem::Kind::disc:
            drawDisc(renderer_, brush_, item);
            break;
        case DrawItem::Kind::picture:
        case DrawItem::Kind::text: {
            const Texture* texture = nullptr;
            if (item.kind == DrawItem::Kind::picture) {
                texture = picture(item.key, {item.w, item.h});  // loaded when first seen
            } else if (auto it = texts_.find(item.key); it != texts_.end()) {
                texture = &it->second;
            }
            if (!texture || !texture->texture) break;
            SDL_Texture* t = texture->texture;
            SDL_SetTextureColorMod(t, item.r, item.g, item.b);
            SDL_SetTextureAlphaMod(t, item.a);
            SDL_SetTextureBlendMode(
                t, texture->opaque && item.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            // The software renderer scales a turned copy, or one that crosses the clip's edge,
            // through a scratch picture of the whole copy's size: an unturned copy far larger
            // than the game area is cut to the part that shows.
            if (const double angle = turn(item, area); angle != 0) {
                SDL_RenderCopyExF(renderer_, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
            } else if (std::fabs(dst.w) > 4.0f * area.w || std::fabs(dst.h) > 4.0f * area.h) {
                SDL_FRect shown = dst;
                SDL_Rect part;
                if (visiblePart(shown, part, clip, t)) SDL_RenderCopyF(renderer_, t, &part, &shown);
            } else {
                const SDL_FRect at = unscaledWhenClose(dst, t);
                SDL_RenderCopyF(renderer_, t, nullptr, &at);
            }
            break;
        }
    }
}

}  // namespace zorano::sdl
