// The tracing board played headless with the game's own scene: a letter traced with many
// slips comes again at the end of the round, and each tracing's result is kept.
#include <gtest/gtest.h>

#include "games/tracing.h"
#include "games/tracing_record.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using games::kBoardScale;

TEST(TracingBoard, ALetterWithManySlipsComesAgainAndEachResultIsKept) {
    Game game;
    game.prefs().setString("tracingLetter", "alef");
    game.loadScene("tracing");
    game.advance(0.2);
    const games::LetterStrokes& alef = games::strokeTable().at({"ا", "isolated"});
    ASSERT_EQ(alef.strokes.size(), 1u);
    const Vec2 c = games::strokesCentre(alef);
    // A font point on the board (at canvas 0, -30; 108 canvas units a world unit).
    auto world = [&](Vec2 f) {
        return Vec2{(f.x - c.x) * kBoardScale / 108, (-30 + (f.y - c.y) * kBoardScale) / 108};
    };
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

}  // namespace
}  // namespace zorano::testing
