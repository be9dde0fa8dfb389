#pragma once
// Right-to-left text for display. Texts the game composes, receives or lets the child type are
// kept in logical order (the order they are read and typed); a renderer that draws left to
// right needs them shaped and reordered. `displayOrder` does both in one place: Arabic-script
// letters take their joined forms (Arabic Presentation Forms, Persian letters included) and
// each line is laid out in visual order, right-to-left runs reversed and left-to-right runs
// (Latin words, digits) kept readable. The result has the same form as the game's stored
// pre-shaped literals, which are drawn as stored.
#include <cstddef>
#include <string>
#include <string_view>

namespace zorano {

// Logical-order UTF-8 to shaped, visual-order UTF-8, line by line ("\n" separates lines). The
// paragraph direction is right to left. Joining controls (ZWNJ, ZWJ) and direction marks have
// done their work once the letters are shaped and are left out. Invalid UTF-8 bytes become
// U+FFFD.
std::string displayOrder(std::string_view logicalUtf8);

// Whether the letter (code point) can join the letter after it in reading order, as a
// dual-joining Arabic-script letter does (ب can, ا and د cannot): a word broken between two such
// letters keeps the forms it had whole.
bool joinsToNext(char32_t letter);

// The text with each Latin digit 0-9 as its Persian digit (U+06F0-U+06F9), for a number a child
// reads; everything else as given.
std::string persianDigits(std::string_view text);

// Characters (code points) in UTF-8 text; an invalid byte counts as one character.
std::size_t codepointCount(std::string_view utf8);

}  // namespace zorano
