// The children's screens on the real scenes: the home menu's picture opens "profiles", where two
// taps add a child and one tap switches; each child keeps its own coins; removing a child
// takes a long press; the parents' "progress" colours each letter by the child's record and
// shows the letters it takes for one another.
#include <gtest/gtest.h>

#include <string>

#include "lessons/child_screens.h"
#include "platform/ui.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using shell::LetterForm;
using shell::Mastery;

TEST(ProfilesScreen, TwoTapsAddAChildAndOneTapSwitchesBack) {
    Game game;
    game.prefs().setInt("coins", 25);
    game.loadScene("intro2");
    game.advance(0.5);
    EXPECT_EQ(game.get<Image>("Canvas/child").sprite(), shell::profilePictures().front());
    game.click("Canvas/child");
    game.advance(0.3);
    ASSERT_EQ(game.engine().activeSceneName(), "profiles");
    EXPECT_TRUE(game.shown("Canvas/places/1"));
    EXPECT_TRUE(game.shown("Canvas/places/2/plus")) << "the first free place is the +";
    EXPECT_FALSE(game.shown("Canvas/places/3"));
    EXPECT_FALSE(game.shown("remove 1")) << "the only child cannot be removed";

    game.click("Canvas/places/2");  // +
    ASSERT_TRUE(game.shown("Canvas/pictures"));
    game.click("Canvas/pictures/3");  // the bee
    game.advance(0.3);
    ASSERT_EQ(game.engine().activeSceneName(), "intro2");
    EXPECT_EQ(game.get<Image>("Canvas/child").sprite(), "zanbor-picture");
    EXPECT_EQ(game.prefs().getInt("coins"), 0) << "the new child has coins of its own";

    game.click("Canvas/child");
    game.advance(0.3);
    EXPECT_TRUE(game.shown("Canvas/places/2/playing"));
    game.click("Canvas/places/1");
    game.advance(0.3);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
    EXPECT_EQ(game.prefs().getInt("coins"), 25);
    EXPECT_EQ(game.get<Image>("Canvas/child").sprite(), shell::profilePictures().front());
}

TEST(ProfilesScreen, OnlyALongPressAndAParentRemoveAChild) {
    Game game;
    {
        shell::Profiles profiles(game.prefs());
        profiles.add("gav-picture", "");
        profiles.add("boz-picture", "");
    }
    game.loadScene("profiles");
    game.advance(0.3);
    ASSERT_TRUE(game.shown("remove 2"));
    const Vec3 at = game.object("remove 2").transform().position();
    const Vec2 where{at.x, at.y};

    game.tap(where);  // a child's stray tap
    game.advance(3);
    EXPECT_EQ(shell::Profiles(game.prefs()).list().size(), 3u);

    game.down(where);
    game.advance(1);
    game.up();
    game.frames(1);
    game.advance(2);
    EXPECT_EQ(shell::Profiles(game.prefs()).list().size(), 3u) << "let go too soon";

    game.down(where);
    game.advance(2.2);
    game.up();
    game.frames(1);
    ASSERT_TRUE(game.gateOpen()) << "a parent is asked";
    EXPECT_EQ(shell::Profiles(game.prefs()).list().size(), 3u) << "removed before the gate";
    game.passParentsGate();
    game.frames(1);
    const auto left = shell::Profiles(game.prefs()).list();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[1].picture, "boz-picture") << "the second child is the one gone";
    EXPECT_EQ(game.get<Image>("Canvas/places/2").sprite(), "boz-picture");
    EXPECT_TRUE(game.shown("Canvas/places/3/plus"));
}

TEST(ProgressScreen, ColoursEachLetterByTheChildsRecordAndShowsItsConfusions) {
    Game game;
    const int today = shell::dayNumber(game.device().localTime);
    int other = 0;
    {
        shell::Profiles profiles(game.prefs());
        other = profiles.add("roobah-picture", "").value();
        profiles.switchTo(1);
        shell::LetterBook first(game.prefs(), 1);
        for (int i = 0; i < 6; ++i) first.record({"be", LetterForm::first, true, "", today}, 30);
        first.record({"zhe", LetterForm::alone, false, "ze", today}, 30);
        first.record({"zhe", LetterForm::alone, true, "", today}, 30);
        first.record({"sin", LetterForm::alone, true, "", today - 40}, 0);  // long ago
        shell::LetterBook second(game.prefs(), other);
        for (int i = 0; i < 6; ++i) second.record({"zhe", LetterForm::alone, true, "", today}, 0);
    }
    game.loadScene("progress");
    game.advance(0.3);
    auto colourOf = [&](const char* letter) {
        return game.get<Image>(std::string("Canvas/board/letters/") + letter).color();
    };
    using B = lessons::ProgressBoard;
    struct Case {
        const char* letter;
        Mastery first, second;
    };
    const Case cases[] = {
        {"be", Mastery::known, Mastery::notYetMet},
        {"zhe", Mastery::learning, Mastery::known},
        {"sin", Mastery::learning, Mastery::notYetMet},  // known once, faded
        {"ye", Mastery::notYetMet, Mastery::notYetMet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(colourOf(c.letter), B::colourOf(static_cast<int>(c.first)));
    }
    EXPECT_TRUE(game.shown("Canvas/board/pairs/1"));
    EXPECT_FALSE(game.shown("Canvas/board/pairs/2"));
    EXPECT_EQ(game.get<Image>("Canvas/board/pairs/1/a").sprite(), "letter-zhe");
    EXPECT_EQ(game.get<Image>("Canvas/board/pairs/1/b").sprite(), "letter-ze");
    EXPECT_FALSE(game.shown("Canvas/board/no pairs"));
    EXPECT_EQ(game.get<Image>("Canvas/board/chart/14").size().y, 200) << "today, the longest";
    EXPECT_LT(game.get<Image>("Canvas/board/chart/13").size().y, 5);

    game.click("Canvas/board/children/2");  // the other child
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("the other child: ") + c.letter);
        EXPECT_EQ(colourOf(c.letter), B::colourOf(static_cast<int>(c.second)));
    }
    EXPECT_TRUE(game.shown("Canvas/board/no pairs"));
    EXPECT_FALSE(game.shown("Canvas/board/pairs/1"));
    EXPECT_EQ(shell::Profiles(game.prefs()).current(), 1) << "looking is not switching";
}

}  // namespace
}  // namespace zorano::testing

namespace zorano::testing {
namespace {

// The letter menu points at a level to play again only once the child has a record, and then
// at the level of the letter it finds hard.
TEST(LetterMenuSuggestion, PointsAtTheLevelOfAHardLetterOnceThereIsARecord) {
    Game game;
    game.loadScene("main");
    game.advance(0.3);
    EXPECT_FALSE(game.shown("suggestion")) << "a new child has nothing to play again";

    {
        const int today = shell::dayNumber(game.device().localTime);
        shell::LetterBook book(game.prefs(), shell::Profiles(game.prefs()).current());
        for (int i = 0; i < 8; ++i) {
            book.record({"be", LetterForm::first, true, "", today}, 0);
            book.record({"mim", LetterForm::first, true, "", today}, 0);
            book.record({"kaf", LetterForm::first, i % 4 == 0, "gaf", today}, 0);  // level 3
        }
    }
    game.loadScene("main");
    game.advance(0.3);
    ASSERT_TRUE(game.shown("suggestion"));
    EXPECT_EQ(game.get<lessons::LetterSuggestion>("suggest").suggested, 2);
    const Vec3 hand = game.object("suggestion").transform().position();
    const Vec3 tile = game.object("letters/L3").transform().position();
    EXPECT_NEAR(hand.x, tile.x + 0.9f, 1e-4);
    EXPECT_NEAR(hand.y, tile.y - 0.9f, 1e-4);
}

}  // namespace
}  // namespace zorano::testing
