// The mobile number pattern and how characters are counted: ASCII prefixes, digits of any
// script after them, and texts measured in characters rather than bytes.
#include "net/phone_number.h"

#include <gtest/gtest.h>

#include <string>

namespace zorano::net {
namespace {

TEST(PhoneNumberTest, TheMobilePatternTakesDigitsOfEveryScriptAfterAsciiPrefixes) {
    struct Case {
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"09121234567", true},
        {"+989121234567", true},
        {"9121234567", true},     // without a prefix: ten characters, still a match
        {"09۱۲۳۴۵۶۷۸۹", true},    // Persian digits after an ASCII "09"
        {"09١٢٣٤٥٦٧٨٩", true},    // Arabic-Indic digits after an ASCII "09"
        {"+989۱۲۳٤٥٦۷۸۹", true},  // a mix of both
        {"۰۹۱۲۳۴۵۶۷۸۹", false},   // the prefix and the "9" must be ASCII
        {"0۹۱۲۳۴۵۶۷۸۹", false},
        {"08121234567", false},
        {"0912123456", false},    // nine digits after the "9"
        {"091212345678", false},  // eleven
        {"0912123456a", false},
        {"0912 1234567", false},
        {"989121234567", false},   // "98" without its "+"
        {"09121234567\n", false},  // the end is the end of the text
        {"\n09121234567", false},
        {"", false},
        {"0912\xff"
         "1234567",
         false},  // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesMobileNumber(c.text), c.matches) << c.text;
    }
}

TEST(PhoneNumberTest, TextsAreMeasuredInCharacters) {
    EXPECT_EQ(characterCount("09121234567"), 11u);
    EXPECT_EQ(characterCount("09۱۲۳۴۵۶۷۸۹"), 11u);  // 20 bytes
    EXPECT_EQ(characterCount(""), 0u);

    EXPECT_EQ(firstCharacter("۵۶"), "۵");
    EXPECT_EQ(firstCharacter("7x"), "7");
    EXPECT_EQ(firstCharacter(""), "");
}

}  // namespace
}  // namespace zorano::net
