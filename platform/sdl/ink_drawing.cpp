#include "platform/sdl/ink_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/draw_limits.h"
#include "platform/layout.h"

namespace zorano::sdl {

namespace {

constexpr int kBrush = 64;  // the brush's pixels across

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SDL_Texture* makeBrush(SDL_Renderer* renderer) {
    std::array<std::uint32_t, kBrush * kBrush> pixels{};
    const float r = kBrush / 2.0f;
    for (int y = 0; y < kBrush; ++y)
        for (int x = 0; x < kBrush; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const std::uint32_t a = byte(r - d);  // a pixel of soft edge
            pixels[static_cast<std::size_t>(y * kBrush + x)] = a << 24 | 0xFFFFFFu;
        }
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       kBrush, kBrush);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), kBrush * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

}  // namespace

void addInk(DrawList& out, const Ink& ink, SDL_FPoint origin, float unit, float alpha) {
    for (const InkLine& line : ink.lines) {
        if (line.points.empty()) continue;
        const float w = drawlimits::clampFinite(line.width * unit, 1, 400, 1);
        DrawItem disc{DrawItem::Kind::disc, "", 0, 0, w, w};
        disc.r = byte(line.color.r), disc.g = byte(line.color.g), disc.b = byte(line.color.b);
        disc.a = byte(line.color.a * alpha);
        auto at = [&](Vec2 p) {
            disc.x = drawlimits::clampFinite(origin.x + p.x * unit - w / 2, -4194304, 4194304, 0);
            disc.y = drawlimits::clampFinite(origin.y - p.y * unit - w / 2, -4194304, 4194304, 0);
            out.items.push_back(disc);
        };
        const float gap = std::max(1.0f, w / 4);
        at(line.points.front());
        float carried = 0;  // how far along from the last disc
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const Vec2 a = line.points[i - 1], b = line.points[i];
            const float len = std::hypot(b.x - a.x, b.y - a.y) * unit;
            if (!(len > 0) || len > 100000) continue;
            float along = gap - carried;
            for (; along <= len; along += gap)
                at({a.x + (b.x - a.x) * along / len, a.y + (b.y - a.y) * along / len});
            carried = len - (along - gap);
        }
        if (line.points.size() > 1 && carried > 0.5f) at(line.points.back());
    }
}

void addInks(DrawList& out, const std::vector<GameObject*>& ui,
             const std::unordered_map<const GameObject*, Pose>& poses, const GameArea& area) {
    const float unit = area.h / kCanvasHeight;
    for (GameObject* o : ui) {
        const Ink* ink = o->get<Ink>();
        if (!ink || !ink->enabled() || ink->lines.empty()) continue;
        auto pose = poses.find(o);
        const float alpha = pose == poses.end() ? 1 : pose->second.alpha;
        if (alpha <= 0) continue;
        const Vec3 p = o->transform().position();
        addInk(out, *ink,
               {area.x + area.w / 2.0f + p.x * unit, area.y + area.h / 2.0f - p.y * unit}, unit,
               alpha);
    }
}

void drawDisc(SDL_Renderer* renderer, SDL_Texture*& brush, const DrawItem& item) {
    if (!brush) brush = makeBrush(renderer);
    if (!brush) return;
    SDL_SetTextureColorMod(brush, item.r, item.g, item.b);
    SDL_SetTextureAlphaMod(brush, item.a);
    const SDL_FRect dst{item.x, item.y, item.w, item.h};
    SDL_RenderCopyF(renderer, brush, nullptr, &dst);
}

}  // namespace zorano::sdl
