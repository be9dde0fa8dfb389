#include "platform/sdl/changed_regions.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace zorano::sdl {

namespace {
std::size_t hashItem(const DrawItem& item) {
    std::size_t h = std::hash<std::string>{}(item.key);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    for (float f : {item.x, item.y, item.w, item.h, item.angle}) mix(std::hash<float>{}(f));
    mix((std::size_t{item.r} << 24) | (std::size_t{item.g} << 16) | (std::size_t{item.b} << 8) |
        item.a);
    mix(static_cast<std::size_t>(item.kind) * 2 + (item.world ? 1 : 0));
    return h;
}
}  // namespace

std::optional<std::vector<SDL_Rect>> changedRegions(const DrawList& before, const DrawList& after) {
    if (before.area != after.area || before.camX != after.camX || before.camY != after.camY ||
        before.camW != after.camW || before.camH != after.camH)
        return std::nullopt;
    // Each item of the new picture is paired with an equal one of the old, the earliest free
    // one; those that find none, and the old ones left over, are the changes.
    std::unordered_multimap<std::size_t, std::size_t> old;
    old.reserve(before.items.size());
    for (std::size_t i = 0; i < before.items.size(); ++i) old.emplace(hashItem(before.items[i]), i);
    std::vector<bool> paired(before.items.size(), false);
    std::vector<SDL_Rect> boxes;
    std::size_t last = 0;
    bool any = false;
    for (const DrawItem& item : after.items) {
        auto [from, to] = old.equal_range(hashItem(item));
        std::optional<std::size_t> best;
        for (auto it = from; it != to; ++it)
            if (!paired[it->second] && before.items[it->second] == item &&
                (!best || it->second < *best))
                best = it->second;
        if (!best) {
            boxes.push_back(itemBounds(after, item));
            continue;
        }
        if (any && *best < last) return std::nullopt;  // the same items in another order
        paired[*best] = true;
        last = *best;
        any = true;
    }
    for (std::size_t i = 0; i < before.items.size(); ++i)
        if (!paired[i]) boxes.push_back(itemBounds(before, before.items[i]));
    std::erase_if(boxes, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });

    // Overlapping or touching boxes become one; many small ones become their bounding box.
    constexpr std::size_t kMostRegions = 24;
    if (boxes.size() > kMostRegions) {
        SDL_Rect all = boxes.front();
        for (const SDL_Rect& b : boxes) SDL_UnionRect(&all, &b, &all);
        boxes = {all};
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const SDL_Rect grown{boxes[i].x - 4, boxes[i].y - 4, boxes[i].w + 8,
                                     boxes[i].h + 8};
                if (!SDL_HasIntersection(&grown, &boxes[j])) continue;
                SDL_UnionRect(&boxes[i], &boxes[j], &boxes[i]);
                boxes.erase(boxes.begin() + static_cast<long>(j));
                merged = true;
                break;
            }
    }
    long pixels = 0;
    for (const SDL_Rect& b : boxes) pixels += pixelsOf(b);
    if (pixels * 10 > pixelsOf(areaRect(after)) * 6) return std::nullopt;  // most of it: all
    return boxes;
}

std::vector<SDL_Rect> clipToWindow(const std::vector<SDL_Rect>& regions, int width, int height) {
    const SDL_Rect window{0, 0, std::max(width, 0), std::max(height, 0)};
    std::vector<SDL_Rect> inside;
    for (const SDL_Rect& r : regions)
        if (SDL_Rect part; SDL_IntersectRect(&r, &window, &part)) inside.push_back(part);
    return inside;
}

}  // namespace zorano::sdl
