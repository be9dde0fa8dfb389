#pragma once
// Texts onto the window: the font stack (a text's own font, the content's Latin font, the
// machine's), the text rendered once into a texture and placed in its box (the Drawing members
// font, fontFile, fileFor and addText are in text_drawing.cpp).
#include <SDL_ttf.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorano::sdl {

inline const std::string kLabelFont = "/label";  // never a content font name (those hold no "/")

// The logical-order text to shape for display, no longer than any cut after shaping keeps
// (shaping never adds code points), so that shaping a huge text costs no more than a short one.
std::string shapedForDisplay(std::string_view logical);

// Logical-order `text` broken into lines no wider than `width` pixels in `font`, read top to
// bottom: each paragraph ("\n") at its spaces, a word longer than a line where it must (its
// letters keep their joined forms across the break); each line shaped and in visual order on
// its own. At most `most` lines.
std::vector<std::string> fittedLines(TTF_Font* font, std::string_view text, int width,
                                     std::size_t most);

}  // namespace zorano::sdl
