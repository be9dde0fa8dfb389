#pragma once
// Drawing a frame: what the scene's models show, as a list of draw items, then onto the window.
//
// The world goes through the main camera's orthographic view into the camera's viewport:
// sprites (a SpriteRenderer's, or a Rig's picture) in sorting order, then farther before
// nearer, then scene order; a picture is 100 pixels per world unit, centred on the object and
// scaled by its scale. The UI canvas goes on top in scene order: images stretched to their
// rectangle, texts, buttons (darker and a little smaller while pressed), sliders, input fields,
// the video player's poster, the immediate-mode labels and the toasts.
//
// Building the list loads what it needs (pictures, fonts, rendered texts) and is compared with
// the previous frame's list, so that an unchanged picture is not drawn again and a changed one
// only where it changed. Pictures are held at the size they are drawn (a big PNG is read
// straight to it), texts rendered once per text, font, size, alignment and wrap (their colour
// is a tint); what a scene leaves behind is released when the next one shows, past a budget
// of what is kept for speed.
//
// Drawing's parts stand in files of their own: the list and its rectangles (draw_list.h), the
// list built from the scene (drawing.cpp), what changed since the last frame
// (changed_regions.h), the list onto the window (painting.h), the held pictures and texts
// (texture_cache.h, picture_decoding.h), texts and fonts (text_drawing.h), the game area
// (letterbox.h) and ink (ink_drawing.h).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/motion.h"
#include "platform/sdl/changed_regions.h"
#include "platform/sdl/content.h"
#include "platform/sdl/draw_list.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painting.h"
#include "platform/sdl/texture_cache.h"
#include "platform/ui.h"

namespace zorano {
class Engine;
}

namespace zorano::sdl {

// How a motion moves its object (platform/motion.h).
using zorano::knownMotion;
using zorano::motionPose;
using zorano::Pose;

// What the pointer can act on in the UI, topmost last.
struct UiTarget {
    enum class Kind { button, slider, field };
    Kind kind;
    std::uint64_t component;
    float x, y, w, h;  // window pixels
};

// What input and the system services add to the picture.
struct Overlay {
    std::uint64_t pressedButton = 0;
    std::uint64_t focusedField = 0;
    std::vector<std::string> toasts;
};

class Drawing {
public:
    Drawing(SDL_Renderer* renderer, const ContentFolder& content);
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    void build(Engine& engine, GameArea area, const Overlay& overlay, DrawList& out,
               std::vector<UiTarget>& targets);
    void render(const DrawList& list);  // loads the pictures it draws
    // A sprite's picture size in pixels, when the content has it (for the pointer rule).
    std::optional<Vec2> spriteSize(const std::string& sprite);
    // Draws only `regions` of `list` (window pixels), over what the window shows already.
    void renderRegions(const DrawList& list, const std::vector<SDL_Rect>& regions);
    const FrameParts& lastParts() const { return parts_; }

    // What is held for speed: pictures and rendered texts of the scene shown stay; when the
    // scene changes, those it does not show are released, most recently shown kept first while
    // they fit in the budget, and the fonts it does not use are closed.
    void setKeepBudget(std::size_t bytes) { keepBudget_ = bytes; }
    static constexpr std::size_t kKeepBudget = 2u << 20;
    bool holdsPicture(const std::filesystem::path& file) const;
    std::size_t heldBytes() const;  // of pictures and rendered texts
    std::size_t openFonts() const { return fonts_.size(); }

private:
    // A picture's texture, loaded the first time it is asked for (null: unreadable).
    // `drawn`: the size it is drawn at, in window pixels, when known.
    const Texture* picture(const std::filesystem::path& file, SDL_FPoint drawn = {0, 0});
    // The share of its size a picture of w x h is held at, drawn at `drawn` (0: not known).
    float heldScale(int w, int h, SDL_FPoint drawn) const;
    // A picture's size in pixels without loading it (from a PNG's header); none when it
    // cannot be read.
    std::optional<SDL_Point> pictureSize(const std::filesystem::path& file);
    // Leaves out what an opaque picture covering the whole game area hides, so that a
    // full-screen poster or background does not cost the pictures under it.
    void dropHidden(DrawList& list) const;
    TTF_Font* font(const std::string& name, int px);
    TTF_Font* fontFile(const std::string& file, int px);  // opened once per size; null: unreadable
    // The file to draw `text` with: the named font's, or the first font of the machine that has
    // every letter of it when that one lacks some (a Latin word in a Persian-only font).
    std::string fileFor(const std::string& name, int px, const std::string& text);
    // Adds a text item; `box` is in window pixels (w 0: centred on x, no wrapping).
    // `logical`: `text` is in logical order, to shape for display (and to break into lines
    // first when it wraps). A line that does not wrap and is wider than its box, set against a
    // side of it, shows the part on that side; on the left with `keepLeft`.
    void addText(DrawList& out, const std::string& fontName, int px, const std::string& text,
                 SDL_FRect box, TextAlign align, bool wrap, SDL_Color color, bool world,
                 bool logical = false, bool keepLeft = false);
    void addPlaceholder(DrawList& out, SDL_FRect rect, float angle, const std::string& label,
                        float alpha, bool world);
    void evictTexts();

    SDL_Renderer* renderer_;
    SDL_Texture* brush_ = nullptr;  // the round brush of ink (ink_drawing.h)
    const ContentFolder& content_;
    std::unordered_map<std::string, Texture> pictures_;  // by file; null texture: unreadable
    // By file: the size a picture was first drawn at, per unit of the window's density. A new
    // density loads the pictures again at what that first size is now, as a window opened at
    // that size would hold them, not at the size they happen to be drawn at then (a pop).
    std::unordered_map<std::string, SDL_FPoint> firstDrawn_;
    std::unordered_map<std::string, Texture> texts_;  // by cache key
    // The lines of wrapped logical-order texts, shaped, by font, size, width and text.
    std::unordered_map<std::string, std::string> laidOut_;
    static constexpr std::size_t kKeptLayouts = 256;
    std::unordered_map<std::string, SDL_Point> headerSizes_;  // of pictures not loaded yet
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::unordered_map<std::string, std::string> fontFiles_;  // font name -> file ("" none)
    std::uint64_t generation_ = 0;
    float density_ = 1;       // window pixels per picture pixel, for pictures over the bar below
    float exactDensity_ = 1;  // the same, not rounded: the smallest a picture is held at
    GameArea area_;           // of the frame being built: what a text can show of itself
    static constexpr long kShrinkAbovePixels = 640L * 480;
    std::set<std::string> unknownMotions_;  // logged once each
    FrameParts parts_;
    std::string scene_;  // the scene of the last build
    std::size_t keepBudget_ = kKeepBudget;
    std::map<std::pair<std::string, int>, std::uint64_t> fontUsed_;  // by file and size
    // Marks what `list` shows as used now; releases what the scene left behind.
    void markShown(const DrawList& list);
    void releaseLeftBehind();
    struct ReadAhead {
        float scale;  // the share of its size it is decoded at
        std::future<SDL_Surface*> surface;
    };
    std::unordered_map<std::string, ReadAhead> ahead_;  // by file
    // Starts decoding the scene's hidden big pictures; in the browser, which has no threads,
    // loads one of them and says whether more are left, for a later frame.
    bool readAheadHidden(Engine& engine, float ppu, float unit);
    bool hiddenLeft_ = false;  // the browser: hidden pictures still to load ahead
    static constexpr std::size_t kReadAheadBudget = 4u << 20;
    SDL_Surface* readAhead(const std::string& file, float scale);  // null: none at that scale
    void dropReadAhead();
    // Draws the items of `list` that touch `clip` (window pixels), adding to parts_.
    void drawItems(const DrawList& list, const SDL_Rect& clip);
    // `area`: the game's; `clip`: what of it shows the item (the camera's view for the world).
    void drawItem(const DrawItem& item, const GameArea& area, const SDL_Rect& clip);
};

}  // namespace zorano::sdl
