#pragma once
// The window held upright. The game is made for a screen held sideways: in a window taller than
// wide it would shrink to a thin band with tiny letters, so the window shows instead a picture
// of a screen being turned and the words «صفحه یا پنجره را افقی کنید» (turn the screen or the
// window sideways), as the web page does on a phone held upright, and the game stands still
// until the window is wider than tall again.
#include <SDL.h>

#include "platform/sdl/content.h"

namespace zorano::sdl {

// Taller than wide, or square (the web page's rule).
bool isUpright(int width, int height);

class TurnScreen {
public:
    TurnScreen(SDL_Renderer* renderer, const ContentFolder& content)
        : renderer_(renderer), content_(content) {}
    ~TurnScreen();
    TurnScreen(const TurnScreen&) = delete;
    TurnScreen& operator=(const TurnScreen&) = delete;

    // The whole window: the picture and the words, centred, as large as its width allows.
    void draw(int width, int height);

    // Where the words stand in a window of that size (window pixels), for tests of the picture.
    static SDL_Rect captionBox(int width, int height);

    // The background, the web page's green.
    static constexpr SDL_Color kGreen{0x1d, 0x7a, 0x3f, 255};

private:
    SDL_Texture* texture(const char* sprite, SDL_Texture*& held);
    SDL_Renderer* renderer_;
    const ContentFolder& content_;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* caption_ = nullptr;
};

}  // namespace zorano::sdl
