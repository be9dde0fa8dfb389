#pragma once
// The Iranian mobile number as the registration forms accept it: an optional "+98" or "0",
// then "9" and nine more digits. The prefix and the leading "9" are ASCII; the other digits may
// be any decimal digit, so a parent who types Persian (۰-۹) or Arabic-Indic (٠-٩) digits after
// "09" is understood. Texts are UTF-8 and are measured in characters, not bytes.
#include <cstddef>
#include <string_view>

namespace zorano::net {

// The pattern, as written in the forms: ^(\+98|0)?9\d{9}$ with \d taking every Unicode decimal
// digit. The end is the end of the text (a final line break does not match). Text that is not
// valid UTF-8 does not match.
bool matchesMobileNumber(std::string_view text);

// Characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);

// The first character of UTF-8 text (all its bytes); empty for an empty text.
std::string_view firstCharacter(std::string_view text);

}  // namespace zorano::net
