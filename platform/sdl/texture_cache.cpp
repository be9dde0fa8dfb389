#include "platform/sdl/texture_cache.h"

#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>

#include "platform/engine.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/drawing.h"
#include "platform/sdl/picture_decoding.h"

namespace zorano::sdl {

std::optional<SDL_Point> Drawing::pictureSize(const std::filesystem::path& file) {
    if (auto it = pictures_.find(file.string()); it != pictures_.end()) {
        if (!it->second.texture) return std::nullopt;
        return SDL_Point{it->second.w, it->second.h};
    }
    if (auto known = headerSizes_.find(file.string()); known != headerSizes_.end())
        return known->second;
    // A PNG's size stands in its first chunk: the picture itself loads when it is drawn.
    unsigned char head[24] = {};
    std::ifstream in(file, std::ios::binary);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (in.read(reinterpret_cast<char*>(head), sizeof head) &&
        std::equal(std::begin(kSignature), std::end(kSignature), head) &&
        std::equal(head + 12, head + 16, "IHDR")) {
        auto number = [&](int at) {
            return static_cast<int>((std::uint32_t{head[at]} << 24) | (head[at + 1] << 16) |
                                    (head[at + 2] << 8) | head[at + 3]);
        };
        const PictureLimits limits;
        if (number(16) > 0 && number(20) > 0 && number(16) <= limits.maxWidth &&
            number(20) <= limits.maxHeight)
            return headerSizes_[file.string()] = SDL_Point{number(16), number(20)};
    }
    const Texture* t = picture(file);  // not a PNG, or an odd one: the decoder says
    if (!t) return std::nullopt;
    return SDL_Point{t->w, t->h};
}

void Drawing::dropHidden(DrawList& list) const {
    const GameArea& a = list.area;
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const DrawItem& item = list.items[i];
        if (item.kind != DrawItem::Kind::picture || item.angle != 0 || item.a != 255 ||
            item.r != 255 || item.g != 255 || item.b != 255)
            continue;
        auto it = pictures_.find(item.key);
        if (it == pictures_.end() || !it->second.texture || !it->second.opaque) continue;
        if (item.x <= a.x && item.y <= a.y && item.x + item.w >= a.x + a.w &&
            item.y + item.h >= a.y + a.h) {
            list.items.erase(list.items.begin(), list.items.begin() + static_cast<long>(i));
            return;
        }
    }
}

float Drawing::heldScale(int w, int h, SDL_FPoint drawn) const {
    // A picture drawn smaller than its own size is held at the size it is first drawn, so that
    // it is copied without scaling (a scaled copy that blends costs many times a plain one),
    // but never below the window's density: one that starts small (a pop) grows sharp. A big
    // one whose size is not known yet is held at the window's density.
    const bool big = static_cast<long>(w) * h > kShrinkAbovePixels;
    const float fit = std::max(drawn.x / static_cast<float>(w), drawn.y / static_cast<float>(h));
    if (fit <= 0) return big ? exactDensity_ : 1;
    const float scale = std::max(fit, exactDensity_);
    return scale < 0.98f ? scale : 1;
}

const Texture* Drawing::picture(const std::filesystem::path& file, SDL_FPoint drawn) {
    auto [it, fresh] = pictures_.try_emplace(file.string());
    it->second.used = generation_;
    if (fresh && exactDensity_ > 0) {
        auto [first, isFirst] = firstDrawn_.try_emplace(
            file.string(), SDL_FPoint{drawn.x / exactDensity_, drawn.y / exactDensity_});
        if (!isFirst) drawn = {first->second.x * exactDensity_, first->second.y * exactDensity_};
    }
    if (fresh) {
        // A big PNG whose size is known from its header is read straight to the size it is
        // held at; any other picture is decoded whole, then shrunk.
        SDL_Surface* s = nullptr;
        std::string why;
        int w = 0, h = 0;  // its size in the scene stays the picture's own
        if (auto known = headerSizes_.find(file.string()); known != headerSizes_.end()) {
            w = known->second.x, h = known->second.y;
            const float scale = heldScale(w, h, drawn);
            s = readAhead(file.string(), scale);
            if (!s && scale < 1 && static_cast<long>(w) * h > kShrinkAbovePixels)
                s = decodeShrunkPng(file, scale);
        }
        if (!s && (s = decoded(file, why))) {
            w = s->w, h = s->h;
            const float scale = heldScale(w, h, drawn);
            if (scale < 1) s = shrunk(s, scale);
        }
        if (s) {
            s = withoutAlphaWhenOpaque(s);
            it->second = {SDL_CreateTextureFromSurface(renderer_, s), w, h, 0, !s->format->Amask};
            it->second.bytes = static_cast<std::size_t>(s->w) * s->h * 4;
            SDL_FreeSurface(s);
        }
        if (!it->second.texture)
            devlog::warning("content: cannot read the picture " + file.string() + ": " +
                            (why.empty() ? std::string(SDL_GetError()) : why));
    }
    return it->second.texture ? &it->second : nullptr;
}

// ---- what is held for speed, and what a scene leaves behind ---------------------------------

bool Drawing::readAheadHidden(Engine& engine, float ppu, float unit) {
    // The big pictures of hidden sprites and images (a second page, a loading screen that shows
    // later, a letter that pops at the end) are decoded on other threads while the scene plays,
    // at the size they will likely be drawn, so that showing one costs no frame; as many as fit
    // in a budget. The browser's build has no threads (a future there would never be ready):
    // it loads one of them a frame, while no finger is down, when the scene has just shown.
#ifdef __EMSCRIPTEN__
    constexpr bool oneAFrame = true;
#else
    constexpr bool oneAFrame = false;
#endif
    std::size_t bytes = 0;
    for (GameObject* o : engine.objects()) {
        if (o->activeInHierarchy()) continue;
        auto* sr = o->get<SpriteRenderer>();
        auto* image = o->get<Image>();
        const std::string& sprite = sr ? sr->sprite() : image ? image->sprite() : std::string();
        if (sprite.empty()) continue;
        auto file = content_.sprite(sprite);
        if (!file || ahead_.count(file->string())) continue;
        if (auto held = pictures_.find(file->string()); held != pictures_.end()) {
            if (oneAFrame && held->second.texture) bytes += held->second.bytes;
            continue;
        }
        auto size = pictureSize(*file);
        if (!size || static_cast<long>(size->x) * size->y <= kShrinkAbovePixels) continue;
        const Vec3 scale = o->transform().lossyScale();
        float k = 0;  // window pixels per picture pixel
        if (sr) {
            k = std::abs(scale.x) * ppu / kPixelsPerUnit;
        } else if (image->size().x > 0 && image->size().y > 0) {  // fitted into its box
            k = std::min(image->size().x * std::abs(scale.x) / size->x,
                         image->size().y * std::abs(scale.y) / size->y) *
                unit;
        } else {
            k = std::abs(scale.x) * unit;
        }
        const float held = heldScale(size->x, size->y, {size->x * k, size->y * k});
        const auto heldBytes = static_cast<std::size_t>(size->x * held * size->y * held * 4);
        if ((held >= 1 && !oneAFrame) || bytes + heldBytes > kReadAheadBudget) continue;
        if (oneAFrame) {
            if (!engine.input().pointerHeld()) picture(*file, {size->x * k, size->y * k});
            return true;
        }
        bytes += heldBytes;
        ahead_[file->string()] = {held, std::async(std::launch::async, [path = *file, held] {
                                      return decodeShrunkPng(path, held);
                                  })};
    }
    return false;
}

SDL_Surface* Drawing::readAhead(const std::string& file, float scale) {
    auto it = ahead_.find(file);
    if (it == ahead_.end()) return nullptr;
    SDL_Surface* s = it->second.surface.get();              // waits when it is not done yet
    if (s && std::abs(it->second.scale - scale) > 0.01f) {  // drawn at another size after all
        SDL_FreeSurface(s);
        s = nullptr;
    }
    ahead_.erase(it);
    return s;
}

void Drawing::dropReadAhead() {
    for (auto& [file, ahead] : ahead_)
        if (SDL_Surface* s = ahead.surface.get()) SDL_FreeSurface(s);
    ahead_.clear();
}

void Drawing::markShown(const DrawList& list) {
    for (const DrawItem& item : list.items)
        if (item.kind == DrawItem::Kind::picture)
            if (auto it = pictures_.find(item.key); it != pictures_.end())
                it->second.used = generation_;
}

bool Drawing::holdsPicture(const std::filesystem::path& file) const {
    auto it = pictures_.find(file.string());
    return it != pictures_.end() && it->second.texture;
}

std::size_t Drawing::heldBytes() const {
    std::size_t bytes = 0;
    for (const auto* cache : {&pictures_, &texts_})
        for (const auto& [key, t] : *cache) bytes += t.texture ? t.bytes : 0;
    return bytes;
}

void Drawing::releaseLeftBehind() {
    dropReadAhead();
    // Not shown now: kept, the most recently shown first, while they fit in the budget. A
    // picture not shown in the first frame of the scene comes back from its file when it is.
    struct Entry {
        std::unordered_map<std::string, Texture>* cache;
        std::string key;
        std::uint64_t used;
        std::size_t bytes;
    };
    std::vector<Entry> idle;
    for (auto* cache : {&pictures_, &texts_})
        for (auto& [key, t] : *cache)
            if (t.used < generation_) idle.push_back({cache, key, t.used, t.texture ? t.bytes : 0});
    std::sort(idle.begin(), idle.end(),
              [](const Entry& a, const Entry& b) { return a.used > b.used; });
    std::size_t kept = 0;
    for (const Entry& e : idle) {
        if (e.bytes == 0 || kept + e.bytes <= keepBudget_) {  // unreadable: remembered as such
            kept += e.bytes;
            continue;
        }
        auto it = e.cache->find(e.key);
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        e.cache->erase(it);
        if (e.cache == &pictures_) firstDrawn_.erase(e.key);  // shown again: as it is drawn then
    }
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (fontUsed_[it->first] >= generation_) {
            ++it;
            continue;
        }
        if (it->second) TTF_CloseFont(it->second);
        fontUsed_.erase(it->first);
        it = fonts_.erase(it);
    }
#ifdef __GLIBC__
    malloc_trim(0);  // what was freed goes back to the system, not only to the heap
#endif
}

std::optional<Vec2> Drawing::spriteSize(const std::string& sprite) {
    auto file = content_.sprite(sprite);
    auto px = file ? pictureSize(*file) : std::nullopt;
    if (!px) return std::nullopt;
    return Vec2{static_cast<float>(px->x), static_cast<float>(px->y)};
}

void Drawing::evictTexts() {
    // Texts shown now or just before stay. Of the others the most recently shown are kept while
    // they fit in a small budget: a clock that writes a new text every frame would otherwise
    // hold hundreds of pictures of numbers nobody sees again.
    constexpr std::size_t kKeep = 512;
    constexpr std::size_t kIdleBytes = 1u << 20;
    std::vector<std::pair<std::uint64_t, std::string>> idle;
    std::size_t bytes = 0;
    for (const auto& [key, t] : texts_)
        if (t.used + 2 <= generation_) {
            idle.emplace_back(t.used, key);
            bytes += t.texture ? t.bytes : 0;
        }
    if (idle.size() <= kKeep && bytes <= kIdleBytes) return;
    std::sort(idle.begin(), idle.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::size_t kept = 0, keptBytes = 0;
    for (const auto& [used, key] : idle) {
        auto it = texts_.find(key);
        const std::size_t size = it->second.texture ? it->second.bytes : 0;
        if (kept < kKeep && keptBytes + size <= kIdleBytes) {
            ++kept, keptBytes += size;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        texts_.erase(it);
    }
}

}  // namespace zorano::sdl
