// The text budget of drawing: a text is cut, with an ellipsis where the cut is, to the code
// points and lines a screen can show, on the side a reader loses last.
#include "platform/draw_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl_text.h"

namespace zorano {
namespace {

using drawlimits::cutText;

// Feeds cutText a table of short texts with budgets for code points, lines and columns, then puts
// a megabyte of text through the same steps as a long drawing: limit the code points, shape, cut.
// The last part asks textBudget for budgets on normal and degenerate screens. The ellipsis counts
// against the budget, so ten code points leave seven letters and three dots.
TEST(TextBudget, ATextIsCutOnTheSideItIsReadLastAndKeepsToTheBudget) {
    const std::string be = "\xEF\xBA\x91";  // a shaped Persian letter (3 bytes)
    struct Case {
        const char* what;
        std::string text;
        std::size_t codepoints, lines;
        std::string cut;
        // The largest size_t, so rows that leave the width out are cut by code points and lines
        // alone.
        std::size_t columns = static_cast<std::size_t>(-1);
    };
    const std::vector<Case> cases = {
        {"short enough", "hello", 10, 1, "hello"},
        {"exactly the budget", "0123456789", 10, 1, "0123456789"},
        {"Latin: the end goes", "0123456789ab", 10, 1, "0123456..."},
        {"Persian: the left goes", be + be + be + be + be + be, 5, 1, "..." + be + be},
        {"lines past the budget", "one\ntwo\nthree", 100, 2, "one\ntwo..."},
        {"lines within it", "one\ntwo", 100, 2, "one\ntwo"},
        {"the cut in a later line", "one\n0123456789", 10, 5, "one\n012..."},
        {"a Persian later line", "one\n" + be + be + be + be + be + be + be, 10, 5,
         "one\n..." + be + be + be},
        {"a budget too small for an ellipsis and a letter", "0123456789", 1, 1, "0..."},
        {"lines wider than the width", "0123456789\nab\n0123456789", 100, 5,
         "01234...\nab\n01234...", 8},
        {"a Persian line wider than the width", be + be + be + be + be + be + "\nab", 100, 5,
         "..." + be + be + "\nab", 5},
        {"a cut letter at the end", std::string("abcde\xD8"), 5, 1, "ab..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cut = cutText(c.text, c.codepoints, c.lines, c.columns);
        EXPECT_EQ(cut, c.cut);
        // A budget of 1 still gives one letter and three dots ("0..."), so four code points is the
        // floor of the bound.
        EXPECT_LE(codepointCount(cut), std::max<std::size_t>(c.codepoints, 4));
    }
}

TEST(TextBudget, AMegabyteOfTextCostsNoMoreThanItsBudget) {
    // One round adds 9 bytes but 5 code points, so the text ends up with more than half a million
    // code points.
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8 ";
    // The limit comes before the shaping, so displayOrder works on 4000 code points and not on the
    // whole text.
    const std::string shaped = displayOrder(drawlimits::firstCodepoints(huge, 4000));
    EXPECT_LE(codepointCount(shaped), 4000u);
    const std::string cut = cutText(shaped, 2000, 10);
    EXPECT_EQ(codepointCount(cut), 2000u);
    EXPECT_EQ(cut.substr(0, 3), "...");
    // The three dots are one byte each; after them the cut has to match the tail of the shaped
    // text byte for byte.
    EXPECT_EQ(shaped.substr(shaped.size() - (cut.size() - 3)), cut.substr(3))
        << "the right part, where reading starts";

    struct Screen {
        int px, w, h;
        std::size_t atMost;
    };
    // A zero font size and a zero screen must still give a budget of at least one code point and
    // one line.
    for (Screen s : {Screen{12, 1920, 1080, drawlimits::kLongestText}, Screen{400, 1280, 720, 16},
                     Screen{0, 1280, 720, drawlimits::kLongestText}, Screen{60, 0, 0, 1}}) {
        const drawlimits::TextBudget budget = drawlimits::textBudget(s.px, s.w, s.h);
        EXPECT_GE(budget.codepoints, 1u);
        EXPECT_LE(budget.codepoints, s.atMost) << s.px << " px on " << s.w << "x" << s.h;
        EXPECT_GE(budget.lines, 1u);
        EXPECT_LE(budget.columns, budget.codepoints * budget.lines);
    }
}

}  // namespace
}  // namespace zorano
