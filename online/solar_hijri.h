#pragma once
// The board's date: the server sends the Solar Hijri year and month as "1403-10" (four-digit
// year first, then "-" and the two-digit month). The board shows the month's Persian name and
// the year.
#include <optional>
#include <string>
#include <string_view>

namespace zorano::online {

// The month whose "-01" .. "-12" is found first in `date`, testing "-01" first and "-12" last
// (so "1403-10" is Dey, and a date holding "-01" anywhere is Farvardin). Logical-order Persian.
// Nothing when no month marker is in the text.
std::optional<std::string_view> solarHijriMonthName(std::string_view date);

// The first four characters (not bytes) of `date`; nothing when it has fewer.
std::optional<std::string> solarHijriYear(std::string_view date);

}  // namespace zorano::online
