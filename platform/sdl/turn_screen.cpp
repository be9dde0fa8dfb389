#include "platform/sdl/turn_screen.h"

#include <SDL_image.h>

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace zorano::sdl {

namespace {
// The two pictures' sizes in pixels (content/art.tsv) and the gap between them.
constexpr float kPictureW = 900, kPictureH = 450, kCaptionW = 900, kCaptionH = 140, kGap = 60;

// The share of its size the group is drawn at: most of the window's width, and never more than
// the pictures' own size on a large screen.
float groupScale(int width, int height) {
    const float byWidth = 0.9f * static_cast<float>(width) / kCaptionW;
    const float byHeight = 0.8f * static_cast<float>(height) / (kPictureH + kGap + kCaptionH);
    return std::min({byWidth, byHeight, 1.0f});
}

SDL_Rect pictureBox(int width, int height) {
    const float s = groupScale(width, height);
    const float top = (static_cast<float>(height) - s * (kPictureH + kGap + kCaptionH)) / 2;
    return {static_cast<int>((static_cast<float>(width) - s * kPictureW) / 2),
            static_cast<int>(top), static_cast<int>(s * kPictureW),
            static_cast<int>(s * kPictureH)};
}
}  // namespace

bool isUpright(int width, int height) {
    return width > 0 && height > 0 && width <= height;
}

SDL_Rect TurnScreen::captionBox(int width, int height) {
    const float s = groupScale(width, height);
    const SDL_Rect above = pictureBox(width, height);
    return {static_cast<int>((static_cast<float>(width) - s * kCaptionW) / 2),
            above.y + above.h + static_cast<int>(s * kGap), static_cast<int>(s * kCaptionW),
            static_cast<int>(s * kCaptionH)};
}

TurnScreen::~TurnScreen() {
    if (picture_) SDL_DestroyTexture(picture_);
    if (caption_) SDL_DestroyTexture(caption_);
}

SDL_Texture* TurnScreen::texture(const char* sprite, SDL_Texture*& held) {
    if (held) return held;
    if (auto file = content_.sprite(sprite)) {
        held = IMG_LoadTexture(renderer_, file->c_str());
        if (held) SDL_SetTextureScaleMode(held, SDL_ScaleModeLinear);
    }
    if (!held)
        devlog::warning(std::string("window: no picture ") + sprite + " for the upright window");
    return held;
}

void TurnScreen::draw(int width, int height) {
    SDL_SetRenderDrawColor(renderer_, kGreen.r, kGreen.g, kGreen.b, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect picture = pictureBox(width, height);
    const SDL_Rect caption = captionBox(width, height);
    if (SDL_Texture* t = texture("turn-picture", picture_))
        SDL_RenderCopy(renderer_, t, nullptr, &picture);
    if (SDL_Texture* t = texture("turn-caption", caption_)) {
        SDL_RenderCopy(renderer_, t, nullptr, &caption);
    } else {  // without its picture the words' card still shows where they go
        SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
        SDL_RenderFillRect(renderer_, &caption);
    }
    SDL_RenderPresent(renderer_);
}

}  // namespace zorano::sdl
