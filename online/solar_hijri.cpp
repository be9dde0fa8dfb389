/*
 * Takes the month and the year out of a date by text search and character counting, with no
 * calendar arithmetic and no range check. The two functions are independent of each other. The
 * month name is a view of a constant literal, so it outlives the date passed in.
 */
#include "online/solar_hijri.h"

#include <array>
#include <utility>

namespace zorano::online {

namespace {
// In the order they are tested.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kMonths{{
    {"-01", "فروردین"},   // Farvardin
    {"-02", "اردیبهشت"},  // Ordibehesht
    {"-03", "خرداد"},     // Khordad
    {"-04", "تیر"},       // Tir
    {"-05", "مرداد"},     // Mordad
    {"-06", "شهریور"},    // Shahrivar
    {"-07", "مهر"},       // Mehr
    {"-08", "آبان"},      // Aban
    {"-09", "آذر"},       // Azar
    {"-10", "دی"},        // Dey
    {"-11", "بهمن"},      // Bahman
    {"-12", "اسفند"},     // Esfand
}};
}  // namespace

std::optional<std::string_view> solarHijriMonthName(std::string_view date) {
    for (const auto& [marker, name] : kMonths) {
        if (date.find(marker) != std::string_view::npos) return name;
    }
    return std::nullopt;
}

// Stops at the start of the fifth character: "1403-10" is cut at byte 4, while four two-byte
// Persian digits are cut at byte 8.
std::optional<std::string> solarHijriYear(std::string_view date) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < date.size(); ++i) {
        if ((static_cast<unsigned char>(date[i]) & 0xC0) == 0x80) continue;  // continuation
        if (characters == 4) return std::string(date.substr(0, i));
        ++characters;
    }
    // Text of exactly four characters never reaches the cut above.
    if (characters == 4) return std::string(date);
    return std::nullopt;
}

}  // namespace zorano::online
