#pragma once
// What to draw again of a frame: the parts of the window where its draw list differs from the
// previous frame's.
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/sdl/draw_list.h"

namespace zorano::sdl {

// The parts of the window that differ between two pictures: the boxes of the items that came,
// went or moved, merged where they overlap. None (draw everything) when the area or the camera
// changed, when items kept their looks but changed their order, or when the changes cover most
// of the screen anyway.
std::optional<std::vector<SDL_Rect>> changedRegions(const DrawList& before, const DrawList& after);

// `regions` cut to a window of `width` x `height` pixels; those left with nothing dropped. The
// display takes no region reaching outside the window.
std::vector<SDL_Rect> clipToWindow(const std::vector<SDL_Rect>& regions, int width, int height);

}  // namespace zorano::sdl
