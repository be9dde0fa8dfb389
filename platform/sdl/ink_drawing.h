#pragma once
// Ink on the window: the lines of an Ink component (platform/ink.h) as rows of round discs,
// one draw item each, so that the changed-region drawing redraws only where a line grew.
#include <SDL.h>

#include "platform/ink.h"
#include "platform/sdl/drawing.h"

namespace zorano::sdl {

// The discs of `ink`'s lines: `origin` is its object's position in window pixels, `unit` the
// window pixels of a canvas unit, `alpha` its object's fade. Discs stand a quarter of a line's
// width apart from its first point on, so a line that grows keeps the discs it had.
void addInk(DrawList& out, const Ink& ink, SDL_FPoint origin, float unit, float alpha);

// Draws a disc item with the round brush, made on first use into `brush` (its owner frees it).
void drawDisc(SDL_Renderer* renderer, SDL_Texture*& brush, const DrawItem& item);

}  // namespace zorano::sdl
