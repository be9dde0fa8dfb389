// The quiz, the poem, the poem exercise, the sentence and the apple games as a child plays them: in
// the real window on a private X server, with the game's own scenes and content, a fresh data
// folder, and nothing but taps and drags of real X input; each played to its end and left by
// its drawn home button (or its way on).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

// At 1280x720 a canvas unit is 2/3 of a pixel and a world unit 72 pixels, from the centre.
std::pair<int, int> canvasPixel(float x, float y) {
    return {static_cast<int>(640 + x * 2 / 3), static_cast<int>(360 - y * 2 / 3)};
}
std::pair<int, int> worldPixel(float x, float y) {
    return {static_cast<int>(640 + x * 72), static_cast<int>(360 - y * 72)};
}

class ScreensByTaps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    }
    void open(const std::string& first) {
        const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
        game = std::make_unique<ZoranoProcess>(
            display,
            std::vector<std::string>{"--window", "--scenes", scenes, "--first", first, "--data",
                                     data.path().string(), "--no-network", "--size", "1280x720",
                                     "--tap-map", (temp.path() / "taps.txt").string()},
            temp.path() / "trace.txt");
        ASSERT_TRUE(waitFor([&] { return (window = display.findWindow("Zorano")) != 0; }))
            << game->trace();
    }
    void tap(std::pair<int, int> at) { display.drag(at.first, at.second, at.first, at.second, 1); }
    void drag(std::pair<int, int> from, std::pair<int, int> to) {
        display.drag(from.first, from.second, to.first, to.second, 16);
    }
    bool seen(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(60)) {
        return waitFor([&] { return game->traceHas(text); }, limit);
    }
    // The same, for a line traced after the trace's first `from` characters.
    bool seenSince(std::size_t from, const std::string& line) {
        return waitFor([&] { return game->trace().find(line, from) != std::string::npos; });
    }
    // Waits until the game takes a tap at `at` on the thing `path` names, as it last drew it
    // (the tap map): a child taps what it sees, and a thing that pops up or slides in takes
    // taps only where it stands.
    bool takesTapsAt(std::pair<int, int> at, const std::string& path) {
        return waitFor([&] {
            for (const TapTarget& t : readTapMap(temp.path() / "taps.txt"))
                if (t.path == path && t.covers(at.first, at.second)) return true;
            return false;
        });
    }
    void closeWindow() {
        display.close(window);
        EXPECT_EQ(game->wait(), 0);
    }
    PrivateDisplay display;
    TempFolder temp, data;
    std::unique_ptr<ZoranoProcess> game;
    unsigned long window = 0;
};

TEST_F(ScreensByTaps, TheQuizIsAnsweredWrongAndRightToItsScoreAndLeftByItsHomeButton) {
    open("quiz");
    ASSERT_TRUE(seen("show Q2")) << game->trace();
    ASSERT_TRUE(takesTapsAt(canvasPixel(50, -120), "Q2/go"));
    tap(canvasPixel(50, -120));  // «شروع»
    ASSERT_TRUE(seen("show Q2/questions/1")) << game->trace();
    // The tiles stand at canvas x -470, -210 and 50; which one is right, question by question.
    const float tileX[] = {-470, -210, 50};
    const int right[] = {1, 2, 2, 0, 1};
    ASSERT_TRUE(takesTapsAt(canvasPixel(tileX[0], -150), "Q2/questions/1/answer1"));
    tap(canvasPixel(tileX[0], -150));  // wrong first
    ASSERT_TRUE(seen("play sounds/wrong")) << game->trace();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const std::string q = "Q2/questions/" + std::to_string(n);
        ASSERT_TRUE(seen("show " + q)) << game->trace();
        const auto tile = canvasPixel(tileX[right[n - 1]], -150);
        ASSERT_TRUE(takesTapsAt(tile, q + "/answer" + std::to_string(right[n - 1] + 1)));
        tap(tile);
        ASSERT_TRUE(seen("state " + q + "/answer" + std::to_string(right[n - 1] + 1) + " right"))
            << game->trace();
    }
    ASSERT_TRUE(seen("text results/score \"۴ از ۵\"")) << game->trace();
    ASSERT_TRUE(seen("show results"));
    const auto home = canvasPixel(50 - 170, -40 - 210);  // the result's home button
    ASSERT_TRUE(takesTapsAt(home, "results/home"));      // it pops up from nothing
    tap(home);
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    closeWindow();
}

TEST_F(ScreensByTaps, ThePoemPlaysWithItsPicturesAndItsHomeButtonLeadsHome) {
    open("poem");
    ASSERT_TRUE(seen("loaded - poem"));
    const auto play = canvasPixel(-820, -420);
    ASSERT_TRUE(takesTapsAt(play, "Canvas/play"));
    tap(play);
    ASSERT_TRUE(seen("show illustrations/1")) << game->trace();
    ASSERT_TRUE(seen("state Canvas/home home poem2")) << game->trace();
    tap(canvasPixel(-860, 450));
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    closeWindow();
}

TEST_F(ScreensByTaps, ThePoemExerciseIsSolvedByDragsAndItsArrowOpensThePoem) {
    open("poem-exercise");
    ASSERT_TRUE(seen("collider pictures/toop on")) << game->trace();  // alive after 5 s
    drag(worldPixel(-5, -3), worldPixel(2, 2));                       // the apple
    drag(worldPixel(-1, -3), worldPixel(6, 2));                       // the ball
    ASSERT_TRUE(seen("show next")) << game->trace();
    ASSERT_TRUE(takesTapsAt(canvasPixel(810, 390), "next"));
    tap(canvasPixel(810, 390));  // the arrow, in the top right corner
    ASSERT_TRUE(seen("loaded - poem")) << game->trace();
    closeWindow();
}

TEST_F(ScreensByTaps, TheSentenceIsBuiltByDragsAndItsWayOnLeadsHome) {
    open("sentence");
    ASSERT_TRUE(seen("loaded - sentence"));
    // It says its sentence as it shows, and again at a tap on «؟»; the picture says its word.
    ASSERT_TRUE(seen("ended QMark sentence-apple-red")) << game->trace();
    ASSERT_TRUE(takesTapsAt(worldPixel(2, 4.2f), "QMark"));
    tap(worldPixel(2, 4.2f));
    ASSERT_TRUE(waitFor([&] { return game->traceCount("play QMark sentence-apple-red") == 2; }))
        << game->trace();
    ASSERT_TRUE(takesTapsAt(worldPixel(0, 2.5f), "picture/rig"));
    tap(worldPixel(0, 2.5f));
    ASSERT_TRUE(seen("play picture/rig word-sib")) << game->trace();
    for (auto [from, to] : {std::pair{-6.f, 5.f}, {-2.f, 2.f}, {2.f, -1.f}, {6.f, -4.f}}) {
        const int card = static_cast<int>((to - 8) / -3);
        ASSERT_TRUE(takesTapsAt(worldPixel(from, -3.5f), "cards/" + std::to_string(card)));
        drag(worldPixel(from, -3.5f), worldPixel(to, 0));
        ASSERT_TRUE(seen("snap cards/" + std::to_string(static_cast<int>((to - 8) / -3))))
            << game->trace();
    }
    ASSERT_TRUE(seen("show next")) << game->trace();
    ASSERT_TRUE(takesTapsAt(worldPixel(0, -3.4f), "next"));
    tap(worldPixel(0, -3.4f));
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    EXPECT_TRUE(game->traceHas("pointer-down next")) << "left by the tap, not by the timer";
    closeWindow();
}

// The slides from the offline notice's «منو»: the welcome's picture brings its arrow, the phone
// slide takes digits into its box from the keypad, and the home button drawn on the slides
// leads home.
TEST_F(ScreensByTaps, TheSlidesTakeANumberAndTheirHomeButtonLeadsHome) {
    open("slider");
    ASSERT_TRUE(seen("loaded - slider"));
    ASSERT_TRUE(takesTapsAt(canvasPixel(0, 160), "Canvas/slide 1/picture"));
    tap(canvasPixel(0, 160));
    ASSERT_TRUE(seen("show \"Canvas/slide 1/nextBtn\"")) << game->trace();
    ASSERT_TRUE(takesTapsAt(canvasPixel(780, -400), "Canvas/slide 1/nextBtn"));
    tap(canvasPixel(780, -400));
    ASSERT_TRUE(seen("show \"Canvas/login 1/my keyboard\"")) << game->trace();
    for (auto [at, typed] : {std::pair{worldPixel(3, -1.2f), "0"}, {worldPixel(4.2f, 0), "09"}}) {
        ASSERT_TRUE(takesTapsAt(at, typed[1] ? "Canvas/login 1/my keyboard/key 9"
                                             : "Canvas/login 1/my keyboard/key 0"));
        tap(at);
        ASSERT_TRUE(seen("text \"Canvas/login 1/phone number\" \"" + std::string(typed) + "\""))
            << game->trace();
    }
    ASSERT_TRUE(takesTapsAt(canvasPixel(-860, 450), "Canvas/home"));
    tap(canvasPixel(-860, 450));
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    closeWindow();
}

// The contact page's support box closes by its own close button, and with the menu when the
// menu folds in; the page is left by its home button.
TEST_F(ScreensByTaps, TheSupportBoxClosesByItsButtonAndWithTheMenu) {
    open("contact");
    ASSERT_TRUE(seen("loaded - contact"));
    const auto menu = canvasPixel(800, 420), support = canvasPixel(800, -10),
               close = canvasPixel(440, 320);
    ASSERT_TRUE(takesTapsAt(menu, "Canvas/menuButton"));
    tap(menu);
    ASSERT_TRUE(seen("show Canvas/shade")) << game->trace();
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "the menu folds in" : "its close button");
        const std::size_t before = game->trace().size();
        ASSERT_TRUE(takesTapsAt(support, "Canvas/support"));
        tap(support);
        ASSERT_TRUE(seenSince(before, "show Canvas/box\n")) << game->trace();
        ASSERT_TRUE(
            takesTapsAt(byMenu ? menu : close, byMenu ? "Canvas/menuButton" : "Canvas/box/close"));
        tap(byMenu ? menu : close);
        ASSERT_TRUE(seenSince(before, "hide Canvas/box\n")) << game->trace();
    }
    tap(canvasPixel(-860, 450));
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    closeWindow();
}

// Where each apple goes shows on the tree: a faint ring, drawn brighter while its apple is held.
TEST_F(ScreensByTaps, TheAppleGameLightsThePlaceOfTheAppleHeldAndIsSolvedByDrags) {
    open("apple");
    ASSERT_TRUE(seen("loaded - apple"));
    const auto apple = worldPixel(3, -3), place = worldPixel(4.5f, 2.5f);  // apple 3, tree/3
    ASSERT_TRUE(takesTapsAt(apple, "apples/3"));
    ASSERT_TRUE(seen("color tree/3")) << game->trace();  // drawn faint from the start
    const auto faint = display.pixel(place.first, place.second);
    display.pointerTo(apple.first, apple.second);
    display.button(true);
    for (int step = 1; step <= 8; ++step)
        display.pointerTo(apple.first + (worldPixel(1.5f, 2.5f).first - apple.first) * step / 8,
                          apple.second + (worldPixel(1.5f, 2.5f).second - apple.second) * step / 8);
    ASSERT_TRUE(waitFor([&] { return game->traceCount("color tree/3") == 2; })) << game->trace();
    ASSERT_TRUE(waitFor([&] {
        const auto now = display.pixel(place.first, place.second);
        return now.r != faint.r || now.g != faint.g || now.b != faint.b;
    })) << "the ring of the apple held is drawn brighter";
    display.button(false);  // over the place of apple 2: refused
    ASSERT_TRUE(seen("play sounds/wrong")) << game->trace();
    // The tutorial apple into its basket, then each apple onto its own ring.
    drag(worldPixel(-6, -3), worldPixel(-6, 1.5f));
    ASSERT_TRUE(seen("snap tutorial/1")) << game->trace();
    struct Move {
        const char* apple;
        float x, y, toX, toY;
    };
    for (Move m : {Move{"3", 1.5f, 2.5f, 4.5f, 2.5f}, Move{"2", 1, -3, 1.5f, 2.5f},
                   Move{"4", 5, -3, 1.5f, 0}, Move{"5", 7, -3, 4.5f, 0}}) {
        SCOPED_TRACE(m.apple);
        const std::string path = std::string("apples/") + m.apple;
        ASSERT_TRUE(takesTapsAt(worldPixel(m.x, m.y), path));
        drag(worldPixel(m.x, m.y), worldPixel(m.toX, m.toY));
        ASSERT_TRUE(seen("snap " + path)) << game->trace();
    }
    ASSERT_TRUE(seen("show again")) << game->trace();
    tap(canvasPixel(-860, 450));  // home
    ASSERT_TRUE(seen("loaded - intro2")) << game->trace();
    closeWindow();
}

}  // namespace
}  // namespace zorano::testing
