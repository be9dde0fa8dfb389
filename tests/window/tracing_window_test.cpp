// Writing a letter in the real window: a private X server, the game's own scenes and content, a
// fresh data folder and real X drags along the letter's strokes, aimed by the tap map. A slip
// off the band is forgiven from its last checkpoint; the letter is said, praised and recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "games/tracing.h"
#include "games/tracing_judge.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;
using games::kBoardSide;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
};

// A thing's box in the window, from the tap map's line "KIND PATH X Y W H".
std::optional<Box> mapped(const fs::path& map, const std::string& kind, const std::string& path) {
    std::ifstream in(map);
    std::string k, p;
    Box b;
    while (in >> k >> p >> b.x >> b.y >> b.w >> b.h)
        if (k == kind && p == path && b.w > 0) return b;
    return std::nullopt;
}

// The finger's way along a stroke, in window pixels: the board is the letter's square of
// kBoardSide font units around the middle of its strokes.
std::vector<std::pair<int, int>> inWindow(const std::vector<Vec2>& font, Vec2 centre, Box pad) {
    std::vector<std::pair<int, int>> out;
    for (Vec2 p : font)
        out.push_back(
            {static_cast<int>(pad.x + (p.x - centre.x + kBoardSide / 2) / kBoardSide * pad.w),
             static_cast<int>(pad.y + (centre.y + kBoardSide / 2 - p.y) / kBoardSide * pad.h)});
    return out;
}

void drawWith(PrivateDisplay& display, const std::vector<std::pair<int, int>>& way) {
    display.pointerTo(way.front().first, way.front().second);
    display.button(true);
    for (auto [x, y] : way) display.pointerTo(x, y);
    display.button(false);
}

TEST(TracingWindow, AChildWritesBeStrokeByStrokeToItsPraise) {
    PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    TempFolder temp, data;
    const fs::path map = temp.path() / "taps.txt";
    ZoranoProcess game(display,
                       {"--window", "--scenes", std::string(ZORANO_SOURCE_DIR) + "/scenes",
                        "--first", "tracing", "--letter", "be", "--data", data.path().string(),
                        "--no-network", "--size", "1280x720", "--tap-map", map.string()},
                       temp.path() / "trace.txt");
    auto seen = [&](const std::string& text) {
        return waitFor([&] { return game.traceHas(text); }, std::chrono::seconds(30));
    };
    ASSERT_TRUE(seen("tracing pad letter be isolated")) << game.trace();
    std::optional<Box> pad;
    ASSERT_TRUE(waitFor([&] { return (pad = mapped(map, "collider", "pad")).has_value(); }))
        << game.trace();

    const games::LetterStrokes& be = games::strokeTable().at({"ب", "isolated"});
    const Vec2 centre = games::strokesCentre(be);
    ASSERT_EQ(be.strokes.size(), 2u);
    const auto body = inWindow(games::referencePath(be.strokes[0], 12), centre, *pad);

    // Halfway along the body, then up and away: a slip, and the ink back to its checkpoint.
    const std::size_t half = body.size() / 2;
    std::vector<std::pair<int, int>> slip(body.begin(), body.begin() + static_cast<long>(half));
    slip.push_back({slip.back().first, slip.back().second - 200});
    drawWith(display, slip);
    ASSERT_TRUE(seen("tracing pad slip 1 off the band")) << game.trace();
    // On from a little before where it slipped, to the end: the body snaps.
    drawWith(display, {body.begin() + static_cast<long>(half - 3), body.end()});
    ASSERT_TRUE(seen("tracing pad stroke 1 done")) << game.trace();
    // The dot, a tap at its place.
    const auto dot = inWindow(be.strokes[1].points, centre, *pad);
    drawWith(display, dot);
    ASSERT_TRUE(seen("tracing pad stroke 2 done")) << game.trace();

    ASSERT_TRUE(seen("tracing pad traced be isolated tries 3 mistakes 1")) << game.trace();
    EXPECT_TRUE(seen("play sounds/voice letter-be"));
    ASSERT_TRUE(seen("tracing pad praise be isolated")) << game.trace();
    EXPECT_TRUE(game.traceHas("show Canvas/board/printed"));
    EXPECT_TRUE(game.traceHas("pref tracing/be/isolated/times 1"));
    EXPECT_TRUE(game.traceHas("pref tracing/be/isolated/mistakes 1"));
    // Then the letter's next form, and home by the drawn button.
    ASSERT_TRUE(seen("tracing pad letter be initial")) << game.trace();
    std::optional<Box> home;
    ASSERT_TRUE(waitFor([&] { return (home = mapped(map, "button", "Canvas/home")).has_value(); }));
    const int hx = static_cast<int>(home->x + home->w / 2),
              hy = static_cast<int>(home->y + home->h / 2);
    display.drag(hx, hy, hx, hy, 1);
    EXPECT_TRUE(seen("loaded - intro2")) << game.trace();
}

}  // namespace
}  // namespace zorano::testing
