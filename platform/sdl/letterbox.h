#pragma once
// The part of the window the game uses (the letterbox of a window narrower than 16:9).

namespace zorano::sdl {

// The part of the window the game uses: all of it when the window is 16:9 or wider, else a
// band the full width, 16:9, centred with equal empty bands above and below.
struct GameArea {
    int x = 0, y = 0, w = 0, h = 0;  // window pixels, top left origin
    friend bool operator==(const GameArea&, const GameArea&) = default;
};
GameArea letterbox(int windowWidth, int windowHeight);

}  // namespace zorano::sdl
