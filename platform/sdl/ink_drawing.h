#pragma once
// Ink on the window: the lines of an Ink component (platform/ink.h) as rows of round discs,
// one draw item each, so that the changed-region drawing redraws only where a line grew.
#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "platform/ink.h"
#include "platform/object.h"
#include "platform/sdl/drawing.h"

namespace zorano::sdl {

// The discs of `ink`'s lines: `origin` is its object's position in window pixels, `unit` the
// window pixels of a canvas unit, `alpha` its object's fade. Discs stand a quarter of a line's
// width apart from its first point on, so a line that grows keeps the discs it had.
void addInk(DrawList& out, const Ink& ink, SDL_FPoint origin, float unit, float alpha);

// The discs of every shown Ink among `ui` (the canvas's objects), from each one's position,
// faded with its object's pose: over the rest of the canvas.
void addInks(DrawList& out, const std::vector<GameObject*>& ui,
             const std::unordered_map<const GameObject*, Pose>& poses, const GameArea& area);

// Draws a disc item with the round brush, made on first use into `brush` (its owner frees it).
void drawDisc(SDL_Renderer* renderer, SDL_Texture*& brush, const DrawItem& item);

}  // namespace zorano::sdl
