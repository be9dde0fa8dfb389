#pragma once
// Reading content pictures into surfaces: through the game's own decoder and its limits, and big
// PNGs straight to the size they are held at; shrinking and dropping an unused alpha channel.
#include <SDL.h>

#include <filesystem>
#include <string>

namespace zorano::sdl {

// A copy of a picture at `density` of its size, filtered; the picture itself when that fails.
// Takes `s` (frees it when it returns the copy).
SDL_Surface* shrunk(SDL_Surface* s, float density);
// An opaque picture without its alpha channel (takes `s`); else the picture itself.
SDL_Surface* withoutAlphaWhenOpaque(SDL_Surface* s);
// A PNG read row by row into `scale` of its size; null when it cannot be read this way.
SDL_Surface* decodeShrunkPng(const std::filesystem::path& file, float scale);
// A content picture through the same decoder and limits as a downloaded one; null and `why`
// when it cannot be.
SDL_Surface* decoded(const std::filesystem::path& file, std::string& why);

}  // namespace zorano::sdl
