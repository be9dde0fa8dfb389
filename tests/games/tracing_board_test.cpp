// The tracing board played headless with the game's own scene: a letter traced with many
// slips comes again at the end of the round, each tracing's result is kept, and the ink of a
// growing line keeps what it had drawn.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/tracing.h"
#include "games/tracing_record.h"
#include "platform/ink.h"
#include "platform/sdl/ink_drawing.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::kBoardScale;

// A font point of `letter` where the board shows it, in world units (the board at canvas 0,
// -30; 108 canvas units a world unit).
auto onTheBoard(const games::LetterStrokes& letter) {
    const Vec2 c = games::strokesCentre(letter);
    return [c](Vec2 f) {
        return Vec2{(f.x - c.x) * kBoardScale / 108, (-30 + (f.y - c.y) * kBoardScale) / 108};
    };
}

TEST(TracingBoard, ALetterWithManySlipsComesAgainAndEachResultIsKept) {
    Game game;
    game.prefs().setString("tracingLetter", "alef");
    game.loadScene("tracing");
    game.advance(0.2);
    const games::LetterStrokes& alef = games::strokeTable().at({"ا", "isolated"});
    ASSERT_EQ(alef.strokes.size(), 1u);
    const auto world = onTheBoard(alef);
    auto write = [&] {
        const auto way = games::referencePath(alef.strokes[0], 20);
        game.down(world(way.front()));
        for (Vec2 p : way) game.move(world(p));
        game.frames(1);
        game.up();
        game.frames(2);
    };
    const Vec2 start = alef.strokes[0].points.front();
    for (int i = 0; i < games::TracingBoard::kManyMistakes; ++i) {
        game.tap(world({start.x + 400, start.y}));  // beside the letter, not at its start
        game.frames(3);
    }
    EXPECT_EQ(game.traced("tracing pad slip 1 wrong start").size(), 3u) << game.traceText();
    write();
    ASSERT_EQ(game.traced("tracing pad traced alef isolated tries 4 mistakes 3").size(), 1u)
        << game.traceText();
    auto key = [](const char* field) { return games::tracingKey("alef", "isolated", field); };
    EXPECT_EQ(game.prefs().getInt(key("times")), 1);
    EXPECT_EQ(game.prefs().getInt(key("tries")), 4);
    EXPECT_EQ(game.prefs().getInt(key("mistakes")), 3);
    EXPECT_GT(game.prefs().getFloat(key("seconds")), 0);
    EXPECT_FALSE(game.prefs().hasKey("tracingLetter")) << "the lesson's letter is taken once";
    // The child's letter record has it too, as a letter written with slips.
    auto record = [&] {
        return shell::LetterBook(game.prefs(), shell::Profiles(game.prefs()).current())
            .form("alef", shell::LetterForm::alone);
    };
    EXPECT_EQ(record().tries, 1);
    EXPECT_EQ(record().mistakes, 1);

    // Said, praised, and then the same letter again at the round's end.
    game.advance(5);
    ASSERT_EQ(game.traced("tracing pad letter alef isolated again").size(), 1u) << game.traceText();
    write();
    EXPECT_EQ(game.traced("tracing pad traced alef isolated tries 1 mistakes 0").size(), 1u);
    EXPECT_EQ(game.prefs().getInt(key("times")), 2);
    EXPECT_EQ(game.prefs().getInt(key("mistakes")), 0);
    EXPECT_EQ(record().tries, 2);
    EXPECT_EQ(record().mistakes, 1) << "written cleanly the second time";
    // Traced cleanly, it does not come a third time: the round ends at home.
    game.advance(5);
    EXPECT_EQ(game.traced("tracing pad round done").size(), 1u);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

// The window draws again only the discs of the ink that moved or came: while a finger writes a
// long stroke, each frame changes the ink near its end, not the whole line written so far.
TEST(TracingBoard, AGrowingLineChangesOnlyItsEndFromFrameToFrame) {
    Game game;
    game.prefs().setString("tracingLetter", "jim");
    game.loadScene("tracing");
    game.advance(0.2);
    const games::LetterStrokes& jim = games::strokeTable().at({"ج", "isolated"});
    const auto world = onTheBoard(jim);
    const Ink& ink = game.get<Ink>("Canvas/board/track");
    auto discs = [&] {
        sdl::DrawList list;
        sdl::addInk(list, ink, {640, 360}, 1, 1);
        return list.items;
    };
    // The discs of `after` not in `before`, and of `before` not in `after`.
    auto changed = [](std::vector<sdl::DrawItem> before, const std::vector<sdl::DrawItem>& after) {
        std::size_t count = 0;
        for (const sdl::DrawItem& d : after)
            if (auto it = std::find(before.begin(), before.end(), d); it != before.end())
                before.erase(it);
            else
                ++count;
        return count + before.size();
    };
    std::size_t longest = 0;  // the most discs a single stroke's ink had
    for (std::size_t i = 0; i < jim.strokes.size(); ++i) {
        SCOPED_TRACE("stroke " + std::to_string(i + 1));
        const auto way = games::referencePath(jim.strokes[i], 20);
        game.down(world(way.front()));
        game.frames(1);
        const std::string done = "stroke " + std::to_string(i + 1) + " done";
        for (std::size_t k = 1; k < way.size() && game.traced(done).empty(); ++k) {
            const auto before = discs();
            game.move(world(way[k]));
            game.frames(1);
            if (!game.traced(done).empty()) break;  // done: the stroke turns to its clean ink
            const auto after = discs();
            longest = std::max(longest, after.size());
            EXPECT_LE(changed(before, after), 16u) << "at point " << k << " of " << way.size();
        }
        game.up();
        game.frames(2);
        ASSERT_EQ(game.traced(done).size(), 1u) << game.traceText();
    }
    EXPECT_GT(longest, 60u) << "a stroke long enough to show the whole line drawn again";
}

}  // namespace
}  // namespace zorano::testing
