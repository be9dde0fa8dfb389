#pragma once
// What drawing holds for speed: the textures of pictures (held at the size they are drawn, big
// ones read ahead on other threads) and of rendered texts, and what a scene leaves behind
// released past a budget (the Drawing members that keep them are in texture_cache.cpp).
#include <SDL.h>

#include <cstddef>
#include <cstdint>

namespace zorano::sdl {

inline constexpr float kPixelsPerUnit = 100;  // of a sprite's picture

// A held texture: a picture's or a rendered text's.
struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t used = 0;
    bool opaque = false;    // no see-through pixel: copied without blending when untinted
    std::size_t bytes = 0;  // its pixels in memory
};

}  // namespace zorano::sdl
