// Logical-order Persian shaped and reordered for a left-to-right renderer, against forms
// written out by hand (presentation forms as code points, so a reader can check each letter).
#include "platform/rtl_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace zorano {
namespace {

struct DisplayCase {
    const char* what;
    const char* logical;
    const char* visual;
};

const DisplayCase kDisplayCases[] = {
    {"joined letters: initial, medial, final", "سیب", "\uFE90\uFBFF\uFEB3"},
    {"a non-joining letter breaks the word", "دریا", "\uFE8E\uFBFE\uFEAD\uFEA9"},
    {"ZWNJ keeps the forms apart and draws nothing", "می\u200Cخواهم",
     "\uFEE2\uFEEB\uFE8D\uFEEE\uFEA7\uFBFD\uFEE3"},
    {"lam and alef make their ligature", "لا", "\uFEFB"},
    {"a letter alone", "ب", "\uFE8F"},
    {"Persian digits keep their order", "۱۲ سال", "\uFEDD\uFE8E\uFEB3 \u06F1\u06F2"},
    {"ASCII digits keep their order", "12 سال", "\uFEDD\uFE8E\uFEB3 12"},
    {"a Latin word inside Persian stays readable", "سلام Ali", "Ali \uFEE1\uFEFC\uFEB3"},
    {"brackets are mirrored", "(سیب)", "(\uFE90\uFBFF\uFEB3)"},
    {"a board description: name, age, \" ساله از \", city", "علی 6 ساله از شیراز",
     "\uFEAF\uFE8D\uFEAE\uFBFF\uFEB7 \uFEAF\uFE8D \uFEEA\uFEDF\uFE8E\uFEB3 6 \uFBFD\uFEE0\uFECB"},
    {"a month and a year in Persian digits", "دی ۱۴۰۳", "\u06F1\u06F4\u06F0\u06F3 \uFBFC\uFEA9"},
    {"two numbers between words keep their places", "رتبه 12 از 100",
     "100 \uFEAF\uFE8D 12 \uFEEA\uFE92\uFE97\uFEAD"},
    {"a Latin word and a digit make one run", "سلام Ali 7", "Ali 7 \uFEE1\uFEFC\uFEB3"},
    {"each line on its own", "سیب\nب", "\uFE90\uFBFF\uFEB3\n\uFE8F"},
    {"nothing", "", ""},
    {"invalid bytes become replacement characters", "\xFF", "\uFFFD"},
};

TEST(DisplayOrder, ShapesAndReordersLogicalText) {
    for (const auto& c : kDisplayCases) EXPECT_EQ(displayOrder(c.logical), c.visual) << c.what;
}

TEST(DisplayOrder, GivesTheFormOfTheStoredLiterals) {
    // The loading screen's waiting text, as the game stores it pre-shaped and reversed.
    EXPECT_EQ(displayOrder("چند لحظه منتظر بمانید ..."),
              "... \uFEAA\uFBFF\uFEE7\uFE8E\uFEE4\uFE91 \uFEAE\uFEC8\uFE98\uFEE8\uFEE3 "
              "\uFEEA\uFEC8\uFEA4\uFEDF \uFEAA\uFEE8\uFB7C");
}

TEST(PersianDigits, TurnsLatinDigitsOnlyIntoPersianOnes) {
    for (const auto& [given, shown] :
         std::initializer_list<std::pair<const char*, const char*>>{{"", ""},
                                                                    {"0123456789", "۰۱۲۳۴۵۶۷۸۹"},
                                                                    {"-42\n", "-۴۲\n"},
                                                                    {"۱۲ and 3", "۱۲ and ۳"},
                                                                    {"many", "many"}})
        EXPECT_EQ(persianDigits(given), shown) << given;
}

TEST(CodepointCount, CountsCharactersNotBytes) {
    EXPECT_EQ(codepointCount(""), 0u);
    EXPECT_EQ(codepointCount("abc"), 3u);
    EXPECT_EQ(codepointCount("۰۹۱۲۳۴۵۶۷۸۹"), 11u);  // 22 bytes
    EXPECT_EQ(codepointCount("می\u200Cخواهم"), 8u);
    EXPECT_EQ(codepointCount("a\xFF"
                             "b"),
              3u);
    EXPECT_EQ(codepointCount("\xE2\x82"), 2u);  // a cut-off sequence: each byte on its own
}

}  // namespace
}  // namespace zorano
