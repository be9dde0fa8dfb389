#pragma once
// What a frame shows, as a list of draw items in window pixels, and the rectangles drawing
// works with: what an item can touch, the game area and the camera's view of a list.
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/letterbox.h"

namespace zorano::sdl {

struct DrawItem {
    enum class Kind : std::uint8_t { picture, fill, frame, text, disc };  // disc: ink_drawing.h
    Kind kind = Kind::fill;
    std::string key;  // picture: the file; text: the rendered text's cache key
    float x = 0, y = 0, w = 0, h = 0, angle = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool world = false;  // clipped to the camera's viewport
    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

struct DrawList {
    GameArea area;
    int camX = 0, camY = 0, camW = 0, camH = 0;  // the camera's viewport, window pixels
    std::vector<DrawItem> items;
    friend bool operator==(const DrawList&, const DrawList&) = default;
};

// The window pixels an item can touch (its rotated box, a pixel more each way, inside what it is
// clipped to).
SDL_Rect itemBounds(const DrawList& list, const DrawItem& item);

// A rectangle of window pixels, finite and within the pixels drawing takes.
SDL_FRect boundedRect(SDL_FRect r);
// An item's rectangle, bounded.
SDL_FRect drawable(const DrawItem& item);
// Where two rectangles overlap (empty when they do not).
SDL_Rect overlap(const SDL_Rect& a, const SDL_Rect& b);
// The list's game area, and the camera's viewport inside it.
SDL_Rect areaRect(const DrawList& list);
SDL_Rect cameraRect(const DrawList& list);
// Whether an item is an unturned picture covering the whole game area.
bool coversArea(const DrawList& list, const DrawItem& item);
long pixelsOf(const SDL_Rect& r);

}  // namespace zorano::sdl
