#pragma once
// Small helpers that the online screens share: what may be opened from a fetched body, what the
// child typed, and numbers read strictly from a server's text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorano {

class Component;
class Engine;
class GameObject;
class Text;

namespace online {

// An http:// or https:// address (the scheme in any case) with something after it. Bodies
// fetched over plain http are opened only when they pass: a changed answer must not open a
// dialler, another app's deep link or a local file.
bool isWebAddress(std::string_view address);

// The text typed into the object: its input field, or else its UI text; "" when it has neither.
std::string typedText(const GameObject* object);

// Sets the text only when it differs, so that a per-frame check writes the trace once.
void showText(Text* text, const std::string& value);

// The whole trimmed body as a 32-bit decimal integer with an optional sign; nothing when it is
// anything else. Unlike bodyAsInt, a word is not 0: it leaves the stored count alone.
std::optional<int> decimalInt(std::string_view body);

// A phone number for a chat address: optional blanks, an optional "+", then decimal digits that
// fit in 64 bits; leading zeros drop out. Nothing for a negative or malformed number.
std::optional<std::int64_t> phoneDigits(std::string_view stored);

// Hands the address to the system once a parent has passed the gate (asked by `asker`), or
// logs why nothing was opened when it is empty.
void openAddress(Component& asker, const std::string& address, std::string_view what);

}  // namespace online
}  // namespace zorano
