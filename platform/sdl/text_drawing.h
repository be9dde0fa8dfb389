#pragma once
// Texts onto the window: the font stack (a text's own font, the content's Latin font, the
// machine's), the text rendered once into a texture and placed in its box (the Drawing members
// font, fontFile, fileFor and addText are in text_drawing.cpp).
#include <string>
#include <string_view>

namespace zorano::sdl {

inline const std::string kLabelFont = "/label";  // never a content font name (those hold no "/")

// The logical-order text to shape for display, no longer than any cut after shaping keeps
// (shaping never adds code points), so that shaping a huge text costs no more than a short one.
std::string shapedForDisplay(std::string_view logical);

}  // namespace zorano::sdl
