#pragma once
// Drawing a draw list onto the window, all of it or only the regions that changed (the Drawing
// members render, renderRegions, drawItems and drawItem), and what that cost.

namespace zorano::sdl {

// What the last render cost, by part (milliseconds), and how much it drew.
struct FrameParts {
    double clear = 0;       // the letterbox bands and the camera's backdrop
    double background = 0;  // pictures that cover the whole game area
    double sprites = 0;     // the world's other pictures, fills and placeholders
    double texts = 0;
    double ui = 0;    // the canvas's pictures and fills, toasts' and labels' backs
    int items = 0;    // items drawn (an item in two regions counts twice)
    long pixels = 0;  // window pixels redrawn
};

}  // namespace zorano::sdl
