// The desktop window on a private X server: real X input, real pixels, real sound output.
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/sdl/turn_screen.h"
#include "platform/sqlite_preferences.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// ---- fixtures: content and scenes written at test time ------------------------------------

void writePicture(const fs::path& file, int w, int h, SDL_Color c) {
    // SDL_image opens the file but makes no folders, so the folder has to exist before the save.
    fs::create_directories(file.parent_path());
    // RGBA32 names the byte order red, green, blue, alpha on any machine, the same format Shot
    // converts to when it reads a picture back.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

// One second of a 440 Hz tone, 16-bit stereo at 44.1 kHz.
void writeTone(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // A frame is two 16-bit samples, so 4 bytes: one second is 44100 frames and 176400 bytes.
    const std::uint32_t rate = 44100, frames = rate, bytes = frames * 4;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write a number as it lies in memory. WAV wants little-endian, which is what a
    // little-endian machine such as x86 gives.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The order of these writes is the file's layout. The RIFF size counts what follows its own
    // field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data header and the samples, so 36
    // + 176400 = 176436.
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2);
    // The format chunk goes on with bytes per second (176400), bytes per frame (4) and bits per
    // sample (16). They have to agree with the samples written below.
    u32(rate), u32(rate * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The peak of 12000 stays well inside the 16-bit limit of 32767. Exactly 440 waves fit in
        // the second, so a looping clip joins end to start without a jump.
        auto v = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate));
        u16(static_cast<std::uint16_t>(v)), u16(static_cast<std::uint16_t>(v));
    }
}

// A content folder with a Persian font, a red square picture and a tone.
fs::path makeContent(const fs::path& root) {
    // Call this once per root: copy_file throws when the target font is already there, and also
    // when the machine lacks the source font.
    fs::create_directories(root / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                  root / "fonts" / "default.ttf");
    // At 100 picture pixels a world unit this square is one unit wide, 72 pixels in a 1280x720
    // window; the tests probe just inside and just outside that size.
    writePicture(root / "sprites" / "red-square.png", 100, 100, {255, 0, 0, 255});
    writeTone(root / "sounds" / "tone.wav");
    return root;
}

// Puts a scene where --scenes and --first find it: the name goes to --first without its .json. The
// unnamed stream closes at the end of its statement, so the file is complete before a game starts.
void writeScene(const fs::path& folder, const std::string& name, const json& scene) {
    fs::create_directories(folder);
    std::ofstream(folder / (name + ".json")) << scene.dump(1);
}

// The size is half the height of the view: 10 world units over 720 pixels give the 72 pixels a
// unit used in the tests. The extra braces round the component make "components" a list holding
// one object.
const json kCamera = {{"name", "Main Camera"},
                      {"tag", "MainCamera"},
                      {"position", {0, 0, -10}},
                      {"components", {{{"type", "Camera"}, {"orthographicSize", 5}}}}};

// A screenshot read back for its pixels. It owns its surface and frees it at the end, so hand it
// on by reference; a copy would free the same surface twice. A file that can't be loaded leaves s
// null, which callers check before they ask for a pixel.
struct Shot {
    SDL_Surface* s = nullptr;
    explicit Shot(const fs::path& file) {
        if (SDL_Surface* raw = IMG_Load(file.c_str())) {
            // Converted whatever the PNG held, because at() counts on four bytes a pixel in red,
            // green, blue, alpha order.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    // SDL_FreeSurface accepts null, so a failed load needs no case of its own.
    ~Shot() { SDL_FreeSurface(s); }
    // Rows are found by the pitch, which may be more than four times the width. Nothing checks the
    // range: x and y must lie inside the picture.
    SDL_Color at(int x, int y) const {
        auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Ink is judged by all three channels being under 110, so the faint edge pixels of smoothed
    // letters don't count and a strong red or green is not taken for ink. Alpha plays no part.
    bool dark(int x, int y) const {
        SDL_Color c = at(x, y);
        return c.r < 110 && c.g < 110 && c.b < 110;
    }
};

// Gives each test its own display, content and data folder. A test starts the game as a local
// variable, so the process object is gone before the display and the folders it uses are taken
// down.
class WindowTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so no test starts a game without a
    // display.
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
        content = makeContent(temp.path() / "content");
    }
    // The arguments shared by the windowed runs, returned as a fresh list that a test may add to.
    // Two runs in one test get the same data folder, which the sound test uses to hand a flag to
    // the game.
    std::vector<std::string> base(const fs::path& scenes, const std::string& first) {
        return {"--window",
                "--scenes",
                scenes.string(),
                "--first",
                first,
                "--data",
                data.path().string(),
                "--content",
                content.string(),
                "--no-network",
                "--size",
                "1280x720"};
    }
    // Returns 0 when no window turned up before the wait ran out; callers assert on that before
    // they use the number.
    unsigned long waitForWindow() {
        unsigned long w = 0;
        waitFor([&] { return (w = display.findWindow("Zorano")) != 0; });
        return w;
    }
    PrivateDisplay display;
    TempFolder temp, data;
    fs::path content;
};

// ---- a lesson played with the pointer -------------------------------------------------------

TEST_F(WindowTest, ALetterDraggedWithThePointerSnapsOntoItsPlace) {
    // A lesson word as the game ships it (banana, three letters to find); its letters are rigs
    // without pictures here, so they show as placeholders. 72 pixels per world unit: piece 1 at
    // (5, -3), its place at (2.5, 1).
    const fs::path scenes = fs::path(ZORANO_SOURCE_DIR) / "scenes";
    ZoranoProcess game(display, base(scenes, "L3-5"), temp.path() / "trace.txt");
    ASSERT_NE(waitForWindow(), 0u) << game.trace();
    const int fromX = 1000, fromY = 576, toX = 820, toY = 288;
    auto differs = [](PrivateDisplay::Rgb a, PrivateDisplay::Rgb b) {
        return a.r != b.r || a.g != b.g || a.b != b.b;
    };
    ASSERT_TRUE(waitFor([&] {
        return differs(display.pixel(640, 700), {0, 0, 0});
    })) << "nothing was ever drawn";
    const auto background = display.pixel(640, 700);
    ASSERT_TRUE(waitFor([&] { return differs(display.pixel(fromX - 35, fromY - 35), background); }))
        << "the piece never showed";
    const auto piece = display.pixel(fromX - 35, fromY - 35);
    EXPECT_FALSE(differs(display.pixel(toX - 35, toY - 35), background));

    display.drag(fromX, fromY, toX, toY);
    ASSERT_TRUE(waitFor([&] { return game.traceHas("snap pieces/1"); })) << game.trace();
    EXPECT_TRUE(waitFor([&] { return !differs(display.pixel(toX - 35, toY - 35), piece); }))
        << "the piece is not drawn on its place";
    EXPECT_FALSE(differs(display.pixel(fromX - 35, fromY - 35), background));
    EXPECT_THAT(game.trace(), ::testing::HasSubstr("pointer-down pieces/1"));
}

// ---- Persian text, pictures and placeholders ----------------------------------------------

TEST_F(WindowTest, PersianTextIsDrawnAsStoredAndLogicalTextComesOutTheSame) {
    // The loading screen's waiting text: as the game stores it (pre-shaped, visual order) and
    // as a server would send it (logical order, shaped by the right-to-left path).
    const std::string stored =
        "... \uFEAA\uFBFF\uFEE7\uFE8E\uFEE4\uFE91 \uFEAE\uFEC8\uFE98\uFEE8\uFEE3 "
        "\uFEEA\uFEC8\uFEA4\uFEDF \uFEAA\uFEE8\uFB7C";
    // The same sentence in plain letters: here the joined letter forms and the order on screen
    // have to be worked out by the game, while the stored string spells both out.
    const std::string logical = "چند لحظه منتظر بمانید ...";
    // Both texts share font size and box and differ in height, string and direction, so their ink
    // can be laid over each other pixel by pixel.
    auto text = [](const std::string& name, const std::string& t, bool rtl, int y) {
        return json{{"name", name},
                    {"components",
                     {{{"type", "Text"}, {"text", t}, {"fontSize", 60}, {"rightToLeft", rtl}},
                      {{"type", "Layout"}, {"rect", {0, y, 1000, 200}}}}}};
    };
    // The pictures stand at x -7 and 7, so at 640 - 504 = 136 and 640 + 504 = 1144 pixels, clear
    // of the texts' boxes in the middle.
    json scene = {
        {"objects",
         {kCamera,
          {{"name", "missing"},
           {"position", {-7, 0}},
           {"components", {{{"type", "SpriteRenderer"}, {"sprite", "no-such-picture"}}}}},
          {{"name", "square"},
           {"position", {7, 0}},
           {"components", {{{"type", "SpriteRenderer"}, {"sprite", "red-square"}}}}},
          {{"name", "Canvas"},
           {"children",
            {text("stored", stored, false, 200), text("logical", logical, true, -200)}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "texts", scene);
    auto args = base(scenes, "texts");
    const fs::path file = temp.path() / "texts.png";
    // The picture is asked for at 0.1 seconds and the run ends by itself at 0.2, so no window has
    // to be found or closed.
    args.insert(args.end(), {"--screenshot", "0.1", file.string(), "--time-limit", "0.2"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    // The process must have ended before its screenshot is opened; until then the file may be
    // missing or half written.
    ASSERT_EQ(game.wait(), 0) << game.trace();
    Shot shot(file);
    ASSERT_NE(shot.s, nullptr) << game.trace();

    // Each text's box: 1000 x 200 canvas units, centred 200 units above or below the middle.
    struct Box {
        int x0, y0, x1, y1;
    };
    // 1000 units are 667 pixels, so x runs from 307 to 973. The upper box is centred at 360 - 133
    // = 227 and reaches 67 pixels each way, 160 to 293; the lower one mirrors it. The third box is
    // the gap between them.
    const Box upper{307, 160, 973, 293}, lower{307, 427, 973, 560}, between{307, 300, 973, 420};
    // Finds the smallest box round the dark pixels of an area. It starts inside out, with the left
    // edge at the right end, so the first dark pixel sets all four sides. An area without ink
    // comes back with x0 equal to its own x1.
    auto darkBounds = [&](Box b) {
        Box found{b.x1, b.y1, b.x0, b.y0};
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x)
                if (shot.dark(x, y))
                    found = {std::min(found.x0, x), std::min(found.y0, y), std::max(found.x1, x),
                             std::max(found.y1, y)};
        return found;
    };
    Box a = darkBounds(upper), b = darkBounds(lower);
    ASSERT_LT(a.x0, a.x1) << "no text drawn";
    EXPECT_GT(a.x1 - a.x0, 200) << "the sentence is too short on screen";
    // No ink leaves the left edge at its starting value, 973.
    EXPECT_EQ(darkBounds(between).x0, between.x1) << "ink where there is no text";
    // The sizes have to match first: the comparison below walks both texts with one pair of
    // offsets taken from the upper one.
    ASSERT_EQ(a.x1 - a.x0, b.x1 - b.x0);
    ASSERT_EQ(a.y1 - a.y0, b.y1 - b.y0);
    int different = 0;
    // Counts the pixels that are ink in one text and not in the other. Each is measured from its
    // own corner, so their distance on the screen doesn't matter.
    for (int y = 0; y <= a.y1 - a.y0; ++y)
        for (int x = 0; x <= a.x1 - a.x0; ++x)
            different += shot.dark(a.x0 + x, a.y0 + y) != shot.dark(b.x0 + x, b.y0 + y);
    EXPECT_EQ(different, 0) << "the logical-order text differs from the stored literal";

    // A picture is 100 pixels a world unit (72 window pixels here), centred on its object.
    SDL_Color red = shot.at(1144, 360);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    // The square reaches 36 pixels from its centre, so a point 40 pixels out has to show the
    // background, whose green is not 0.
    EXPECT_FALSE(shot.at(1144 + 40, 360).g == 0) << "the picture is larger than it should be";
    // A missing picture draws a labelled placeholder in its place, never nothing.
    SDL_Color empty = shot.at(640, 100), hole = shot.at(136 - 30, 360 - 30);
    // One sample is from an empty part of the screen, the other 30 pixels left of and above the
    // missing picture's centre. Any channel that differs shows that something was drawn there.
    EXPECT_FALSE(hole.r == empty.r && hole.g == empty.g && hole.b == empty.b);
    // Looks for dark letters in a strip round the placeholder's centre, (136, 360). A strip
    // without any would give back its right edge, 172.
    EXPECT_LT(darkBounds({100, 345, 172, 375}).x0, 172) << "the placeholder has no label";
    EXPECT_THAT(game.trace(), ::testing::HasSubstr("no file"));
}

// Runs the scene twice: once for a screenshot to measure the pictures in, then live, since a click
// needs a running window.
TEST_F(WindowTest, AnImageIsAsLargeAsItsPictureAndKeepsItsProportionsInAnyBox) {
    // A button picture with its caption drawn on, 300 x 120 pixels: without a size the image is
    // that large in canvas units; in a square box it is drawn as large as fits, not squeezed.
    writePicture(content / "sprites" / "red-bar.png", 300, 120, {255, 0, 0, 255});
    // The extra keys are merged into the component, so one helper can give an image a size or any
    // other setting.
    auto image = [](const std::string& name, float x, float y, const json& extra) {
        json c = {{"type", "Image"}, {"sprite", "red-bar"}};
        c.update(extra);
        return json{{"name", name}, {"position", {x, y}}, {"components", {c}}};
    };
    json scene = {{"objects",
                   {kCamera,
                    {{"name", "Canvas"},
                     {"children",
                      {json{{"name", "own size"},
                            {"position", {-450, 0}},
                            {"components",
                             {{{"type", "Image"}, {"sprite", "red-bar"}}, {{"type", "Button"}}}}},
                       image("square box", 450, 0, {{"size", {240, 240}}})}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "images", scene);
    auto args = base(scenes, "images");
    const fs::path file = temp.path() / "images.png";
    args.insert(args.end(), {"--screenshot", "0.1", file.string(), "--time-limit", "0.2"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    ASSERT_EQ(game.wait(), 0) << game.trace();
    Shot shot(file);
    ASSERT_NE(shot.s, nullptr) << game.trace();
    // Measures the pure red pixels between two columns; the halves of the screen are measured
    // apart, so the two images don't mix. Both edges are inclusive, hence the + 1. With no red at
    // all the results are negative and fail the checks.
    auto redBounds = [&](int x0, int x1) {
        int left = x1, right = x0, top = 720, bottom = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = x0; x < x1; ++x)
                if (SDL_Color c = shot.at(x, y); c.r == 255 && c.g == 0 && c.b == 0)
                    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                    bottom = std::max(bottom, y);
        return std::array<int, 2>{right - left + 1, bottom - top + 1};
    };
    // Two thirds of a pixel a canvas unit: 300 x 120 units are 200 x 80 pixels; the square box
    // of 240 units (160 pixels) holds the picture 160 wide and 64 high.
    auto own = redBounds(0, 640), boxed = redBounds(640, 1280);
    // Pixels blended at the picture's edge are not pure red and drop out of the count, so two
    // pixels of play are allowed.
    EXPECT_NEAR(own[0], 200, 2);
    EXPECT_NEAR(own[1], 80, 2);
    EXPECT_NEAR(boxed[0], 160, 2);
    EXPECT_NEAR(boxed[1], 64, 2) << "the picture is stretched to its box";

    // The button takes a click anywhere on its picture: 80 pixels right of its middle (340, 360)
    // is on the picture, and would be outside a 100 by 100 box.
    ZoranoProcess live(display, base(scenes, "images"), temp.path() / "live.txt");
    unsigned long w = waitForWindow();
    ASSERT_NE(w, 0u) << live.trace();
    // A click sent before the button is drawn could miss it, so its colour is waited for first.
    ASSERT_TRUE(waitFor([&] { return display.pixel(340, 360).r > 250; })) << "not drawn";
    // Starting and ending at one point makes the drag a plain click. The picture reaches 100
    // pixels from its middle at x 340, so 420 is on it; a box of 100 units would reach just 33.
    display.drag(420, 360, 420, 360, 1);
    // The trace puts this name in quotes because it has a space in it; names without one, such as
    // Canvas/go, stand bare.
    EXPECT_TRUE(waitFor([&] { return live.traceHas("click \"Canvas/own size\""); }))
        << live.trace();
    display.close(w);
    EXPECT_EQ(live.wait(), 0);
}

// Compares widths instead of exact shapes, since which of the machine's fonts draws the letters is
// not fixed.
TEST_F(WindowTest, ALatinWordInAPersianOnlyFontIsDrawnWithLettersNotBoxes) {
    // The content's font has no Latin letters; a font of the machine that has them draws the
    // word. With empty boxes for letters, "iiii" and "mmmm" would come out equally wide.
    auto text = [](const std::string& name, const std::string& t, int y) {
        return json{{"name", name},
                    {"position", {0, y}},
                    {"components", {{{"type", "Text"}, {"text", t}, {"fontSize", 90}}}}};
    };
    json scene = {{"objects",
                   {kCamera,
                    {{"name", "Canvas"},
                     {"children", {text("narrow", "iiii", 200), text("wide", "mmmm", -200)}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "latin", scene);
    auto args = base(scenes, "latin");
    const fs::path file = temp.path() / "latin.png";
    args.insert(args.end(), {"--screenshot", "0.1", file.string(), "--time-limit", "0.2"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    ASSERT_EQ(game.wait(), 0) << game.trace();
    Shot shot(file);
    ASSERT_NE(shot.s, nullptr) << game.trace();
    // Ink is searched over the full width in one band of rows, so a word may be of any length. A
    // band without ink gives -1 - 1280 = -1281, which the check for a drawn word catches.
    auto inkWidth = [&](int y0, int y1) {
        int left = 1280, right = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 1280; ++x)
                if (shot.dark(x, y)) left = std::min(left, x), right = std::max(right, x);
        return right - left;
    };
    // The words are centred at 360 - 133 = 227 and 360 + 133 = 493, and each band holds one of
    // them. Equal boxes would make the widths about the same, so a ratio over 2 can't come from
    // them.
    const int narrow = inkWidth(160, 320), wide = inkWidth(400, 560);
    ASSERT_GT(narrow, 0) << "nothing drawn";
    EXPECT_GT(wide, 2 * narrow);
}

TEST_F(WindowTest, AStoredAlefThenLamIsNotMergedIntoTheFontsLamAlef) {
    // "ساله" stored in visual order: its lam stands before its alef, the order of the font's
    // lam-alef ligature. Drawn as stored it looks as it does with its letters explicitly kept
    // apart by a zero-width non-joiner, not as the ligature.
    const std::string stored = "\uFEEA\uFEDF\uFE8E\uFEB3", apart = "\uFEEA\uFEDF\u200C\uFE8E\uFEB3";
    // The right-to-left switch is not set, so both strings are drawn in the order they are stored.
    auto text = [](const std::string& name, const std::string& t, int y) {
        return json{{"name", name},
                    {"position", {0, y}},
                    {"components", {{{"type", "Text"}, {"text", t}, {"fontSize", 120}}}}};
    };
    json scene = {{"objects",
                   {kCamera,
                    {{"name", "Canvas"},
                     {"children", {text("stored", stored, 200), text("apart", apart, -200)}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "lam", scene);
    auto args = base(scenes, "lam");
    const fs::path file = temp.path() / "lam.png";
    args.insert(args.end(), {"--screenshot", "0.1", file.string(), "--time-limit", "0.2"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    ASSERT_EQ(game.wait(), 0) << game.trace();
    Shot shot(file);
    ASSERT_NE(shot.s, nullptr) << game.trace();
    // The two words' ink, each from its top left corner: 266.67 pixels apart, rounded alike.
    auto corner = [&](int y0, int y1) {
        // Left and top are searched independently and may come from different pixels. Without ink
        // the corner stays at 1280, which the assertion below looks for.
        int left = 1280, top = 720;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 1280; ++x)
                if (shot.dark(x, y)) left = std::min(left, x), top = std::min(top, y);
        return std::array<int, 2>{left, top};
    };
    const auto a = corner(130, 330), b = corner(400, 600);
    ASSERT_LT(a[0], 1280) << "nothing drawn";
    int different = 0;
    // Compares an area of 200 by 150 pixels from each word's corner. A merged lam and alef would
    // change shape and width, and shift the letters after them.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            different += shot.dark(a[0] + x, a[1] + y) != shot.dark(b[0] + x, b[1] + y);
    EXPECT_EQ(different, 0) << "the lam and the alef were merged";
}

// ---- the UI with the pointer and the keyboard ---------------------------------------------

TEST_F(WindowTest, ButtonsSlidersAndInputFieldsAnswerThePointerAndTheKeyboard) {
    // Canvas units are 2/3 of a pixel here; every element's centre and size is given in them.
    auto ui = [](const std::string& name, const json& component, json rect) {
        // The rect is centre x and y, then width and height. The button at (-600, 300) is thus at
        // 640 - 400 = 240 and 360 - 200 = 160, and measures 200 by 100 pixels.
        return json{{"name", name},
                    {"components", {component, {{"type", "Layout"}, {"rect", rect}}}}};
    };
    json scene = {
        {"objects",
         {kCamera,
          {{"name", "Canvas"},
           {"children",
            {ui("go", {{"type", "Button"}}, {-600, 300, 300, 150}),
             ui("volume", {{"type", "Slider"}, {"minValue", 0}, {"maxValue", 10}}, {0, 0, 600, 90}),
             ui("name", {{"type", "InputField"}}, {0, -300, 600, 120})}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "form", scene);
    ZoranoProcess game(display, base(scenes, "form"), temp.path() / "trace.txt");
    unsigned long w = waitForWindow();
    ASSERT_NE(w, 0u) << game.trace();
    // The bright field shows that the form has been drawn, so the taps that follow have something
    // to land on.
    ASSERT_TRUE(waitFor([&] { return display.pixel(640, 560).r > 250; })) << "no input field";

    // The button at (240, 160): a press and a release on it click it once; a press on it
    // released elsewhere does not.
    display.drag(240, 160, 245, 165, 2);
    ASSERT_TRUE(waitFor([&] { return game.traceHas("click Canvas/go"); })) << game.trace();
    // The press is on the button, but the release is 400 pixels to its right, over no element. No
    // click should follow; the count near the end of the test checks it.
    display.drag(240, 160, 640, 160, 4);
    // The slider spans x 440..840: dragging its knob to three quarters of it sets 7.5.
    display.drag(440, 360, 740, 360);
    // The knob moves 300 of the slider's 400 pixels, and 300 / 400 of the range 0 to 10 is 7.5.
    ASSERT_TRUE(waitFor([&] { return game.traceHas("slider Canvas/volume 7.5"); })) << game.trace();
    // The field takes typed letters once pressed; Backspace takes the last one back.
    display.drag(640, 560, 640, 560, 1);
    // The field is 80 pixels high, so y 520 is its upper edge, and its colour there tells that it
    // has the focus. Keys sent sooner could be lost.
    ASSERT_TRUE(waitFor([&] { return display.pixel(640, 520).b == 200; })) << "not focused";
    // The text goes "a", "ab", "a", "ac". Each key is released before the next one is pressed.
    for (const char* k : {"a", "b", "BackSpace", "c"}) {
        display.key(k, true);
        display.key(k, false);
    }
    ASSERT_TRUE(waitFor([&] { return game.traceHas("input Canvas/name \"ac\""); })) << game.trace();
    // Read after the typing has arrived: by then the earlier drag released off the button has been
    // handled too, so a second click would be in the trace.
    std::string t = game.trace();
    std::size_t clicks = 0;
    // Moving on by one after a match keeps the search from finding the same click again.
    for (std::size_t at = 0; (at = t.find("click Canvas/go", at)) != std::string::npos; ++at)
        ++clicks;
    EXPECT_EQ(clicks, 1u) << t;
    display.close(w);
    EXPECT_EQ(game.wait(), 0);
}

// Sends three taps that must do nothing and then one that must work. The last one's click shows
// that the first three were already handled, so their absence from the trace is not just a matter
// of waiting longer.
TEST_F(WindowTest, ABoardStopsTapsToWhatItCoversAndHiddenButtonsTakeNone) {
    auto ui = [](const std::string& name, const json& component, json rect) {
        return json{{"name", name},
                    {"components", {component, {{"type", "Layout"}, {"rect", rect}}}}};
    };
    // A plain image with no button of its own. 960 by 1080 units centred at x -480 cover the left
    // half of the window, pixels 0 to 640, from top to bottom.
    json board =
        ui("board", {{"type", "Image"}, {"color", {0.8, 0.75, 0.5}}}, {-480, 0, 960, 1080});
    // The parent is inactive, not the button itself, so this also checks that hiding reaches the
    // children. The button's place is right of the board, where nothing else could stop the tap.
    json menu = {{"name", "menu"},
                 {"active", false},
                 {"children", {ui("secret", {{"type", "Button"}}, {500, 300, 300, 150})}}};
    // A world object, not part of the canvas: at (-4, -2) its centre is at pixel (352, 504), under
    // the board. Its collider would take a press if the board let one through.
    json piece = {{"name", "piece"},
                  {"position", {-4, -2}},
                  {"components",
                   {{{"type", "BoxCollider2D"}, {"size", {2, 2}}},
                    {{"type", "OpenLevel"}, {"levelName", "elsewhere"}}}}};
    // The order of the children matters: "under" comes before the board and is covered by it.
    json scene = {{"objects",
                   {kCamera,
                    piece,
                    {{"name", "Canvas"},
                     {"children",
                      {ui("under", {{"type", "Button"}}, {-600, 300, 300, 150}), board, menu,
                       ui("ok", {{"type", "Button"}}, {600, -300, 300, 150})}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "covered", scene);
    ZoranoProcess game(display, base(scenes, "covered"), temp.path() / "trace.txt");
    ASSERT_NE(waitForWindow(), 0u) << game.trace();
    // The board's blue is 0.5 of 255, about 128, so under 160 means that it is on the screen.
    ASSERT_TRUE(waitFor([&] { return display.pixel(100, 100).b < 160; })) << "no board";

    display.drag(240, 160, 241, 161, 2);  // the button under the board
    display.drag(352, 504, 353, 505, 2);  // the collider under the board
    display.drag(973, 160, 974, 161, 2);  // where the hidden button would be
    // The visible button: 640 + 400 = 1040 and 360 + 200 = 560.
    display.drag(1040, 560, 1041, 561, 2);
    ASSERT_TRUE(waitFor([&] { return game.traceHas("click Canvas/ok"); })) << game.trace();
    const std::string t = game.trace();
    EXPECT_EQ(t.find("click Canvas/under"), std::string::npos) << t;
    EXPECT_EQ(t.find("click Canvas/menu/secret"), std::string::npos) << t;
    EXPECT_EQ(t.find("pointer-down piece"), std::string::npos) << t;
    display.close(waitForWindow());
    EXPECT_EQ(game.wait(), 0);
}

// ---- what rigs look like without skeletal art ----------------------------------------------

TEST_F(WindowTest, ARigsAnimationShowsAsTheMotionTheSceneNames) {
    // The motions map an animation's name to the way the picture moves while that animation runs.
    // All the rigs here start in "idle".
    auto rig = [](const std::string& name, float x, const json& motions) {
        return json{{"name", name},
                    {"position", {x, 0}},
                    {"components",
                     {{{"type", "Rig"},
                       {"animation", "idle"},
                       {"loop", true},
                       {"sprite", "red-square"},
                       {"motions", motions}}}}};
    };
    // The first rig gets an explicit empty object, since empty braces would make a null. The last
    // one names a motion for "play" as well, but stays in "idle", so it is the hiding that has to
    // show.
    json scene = {
        {"objects",
         {kCamera, rig("plain", -4, json::object()), rig("rising", 0, {{"idle", "slide"}}),
          rig("hidden", 4, {{"idle", "hide"}, {"play", "bob"}})}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "rigs", scene);
    auto args = base(scenes, "rigs");
    const fs::path early = temp.path() / "early.png", late = temp.path() / "late.png";
    // The later picture is due at the time limit itself, so the run has to take it before it ends;
    // the check that both files loaded depends on that.
    args.insert(args.end(), {"--screenshot", "0.1", early.string(), "--screenshot", "1",
                             late.string(), "--time-limit", "1"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    ASSERT_EQ(game.wait(), 0) << game.trace();
    Shot a(early), b(late);
    ASSERT_TRUE(a.s && b.s);
    auto red = [](const Shot& s, int x, int y) {
        SDL_Color c = s.at(x, y);
        return c.r == 255 && c.g == 0 && c.b == 0;
    };
    // 72 pixels a unit: x -4, 0, 4 are at 352, 640, 928; the middle is at y 360.
    EXPECT_TRUE(red(a, 352, 360) && red(b, 352, 360)) << "no motion: the picture as it stands";
    // The square reaches 36 pixels from its centre, so in its final place it would cover this
    // point 30 pixels above the middle.
    EXPECT_FALSE(red(a, 640, 360 - 30)) << "sliding in, it is still below its place";
    // Red 92 pixels below the middle puts the square's centre between 56 and 128 pixels under its
    // place, so the slide has begun from below and is drawn on the way.
    EXPECT_TRUE(red(a, 640, 360 + 92));
    EXPECT_TRUE(red(b, 640, 360)) << "in place once the slide is over";
    EXPECT_FALSE(red(a, 928, 360) || red(b, 928, 360)) << "hide draws nothing";
}

// ---- the window's shape, closing it ---------------------------------------------------------

TEST(WindowFullscreen, WithoutAWindowManagerTheWindowFillsTheScreenItDraws) {
    // No window manager runs on the private display: nobody but the game sizes its window.
    PrivateDisplay display(1600, 900);
    ASSERT_TRUE(display.ready());
    TempFolder temp, data;
    const fs::path content = makeContent(temp.path() / "content");
    // A red mark in the bottom right corner of the canvas: cropped, it would not be seen.
    json corner = {
        {"name", "corner"},
        {"components",
         {{{"type", "Image"}, {"color", {1, 0, 0}}},
          {{"type", "Layout"}, {"anchor", "bottomRight"}, {"rect", {-50, 50, 100, 100}}}}}};
    // json::array makes a list even of a single element; bare braces round one value can be read
    // as a copy of that value.
    json canvas = {{"name", "Canvas"}, {"children", json::array({corner})}};
    json scene = {{"objects", json::array({kCamera, canvas})}};
    writeScene(temp.path() / "scenes", "corner", scene);
    // No --size is given, so the window's size has to come from the screen.
    ZoranoProcess game(
        display,
        {"--window", "--fullscreen", "--scenes", (temp.path() / "scenes").string(), "--first",
         "corner", "--data", data.path().string(), "--content", content.string(), "--no-network"},
        temp.path() / "trace.txt");
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = display.findWindow("Zorano")) != 0; })) << game.trace();
    EXPECT_TRUE(waitFor([&] {
        return display.windowSize(w) == std::pair{1600, 900};
    })) << display.windowSize(w).first
        << "x" << display.windowSize(w).second;
    // The mark is 100 units wide and its centre is 50 units from both edges, so it touches the
    // corner. At 1600 pixels for 1920 units it is about 83 pixels wide, and a point 20 pixels in
    // is well inside it.
    EXPECT_TRUE(waitFor([&] {
        auto c = display.pixel(1600 - 20, 900 - 20);
        return c.r > 200 && c.g < 60 && c.b < 60;
    })) << "the corner of the canvas is not on the screen";
    display.close(w);
    EXPECT_EQ(game.wait(), 0);
}

TEST_F(WindowTest, AResizedWindowKeepsTheLetterboxAtEverySize) {
    // A still picture wider than any canvas: whatever the window's shape, the game area is red
    // and the bands beside it black, once the game says it draws at the new size. A window
    // narrower than 16:9 shows the game in a centred band; a wider one, all of it.
    const fs::path scenes = temp.path() / "scenes";
    json fill = {{"name", "fill"},
                 {"components",
                  {{{"type", "Image"}, {"color", {1, 0, 0}}},
                   {{"type", "Layout"}, {"anchor", "center"}, {"rect", {0, 0, 6000, 1080}}}}}};
    json canvas = {{"name", "Canvas"}, {"children", json::array({fill})}};
    writeScene(scenes, "still", {{"objects", json::array({kCamera, canvas})}});
    ZoranoProcess game(display, base(scenes, "still"), temp.path() / "trace.txt");
    unsigned long w = waitForWindow();
    ASSERT_NE(w, 0u) << game.trace();
    auto red = [&](int x, int y) {
        auto p = display.pixel(x, y);
        return p.r > 200 && p.g < 60 && p.b < 60;
    };
    auto black = [&](int x, int y) {
        auto p = display.pixel(x, y);
        return p.r == 0 && p.g == 0 && p.b == 0;
    };
    ASSERT_TRUE(waitFor([&] { return red(640, 360); })) << game.trace();

    // Shrinking and growing, narrower and wider than 16:9 (within the 1280x720 screen, whose
    // pixels are the ones read), and back to where it began.
    for (auto [width, height] : std::vector<std::pair<int, int>>{
             {960, 720}, {1280, 400}, {800, 600}, {1000, 650}, {1200, 500}, {1280, 720}}) {
        ASSERT_TRUE(resizeAndConfirm(display, game, w, width, height))
            << width << "x" << height << "\n"
            << game.trace();
        const int top = width * 9 < height * 16 ? (height - width * 9 / 16) / 2 : 0;
        EXPECT_TRUE(waitFor([&] {
            bool ok =
                red(width / 2, height / 2) && red(5, top + 5) && red(width - 6, height - top - 6);
            if (top > 4) ok = ok && black(width / 2, top / 2) && black(width / 2, height - top / 2);
            return ok;
        })) << width
            << "x" << height;
    }
    display.close(w);
    EXPECT_EQ(game.wait(), 0) << game.trace();
}

// Held upright (taller than wide), the window asks to turn it: the turn picture and its words
// fill it, and the game stands still under it: no frame runs (its clock waits), taps on the
// picture are not the game's. Turned back, the lesson goes on where it was and takes taps again.
TEST(WindowUpright, TheWindowAsksToTurnTheScreenAndTheLessonWaitsUnderIt) {
    PrivateDisplay display(1400, 1900);  // room for 1280x720 and 720x1280 from one corner
    ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
    TempFolder temp, data;
    const fs::path content = ZORANO_CONTENT_DIR;
    ASSERT_TRUE(fs::exists(content / "sprites" / "turn-caption.png")) << "the content build";
    ZoranoProcess game(display,
                       {"--window", "--scenes", (fs::path(ZORANO_SOURCE_DIR) / "scenes").string(),
                        "--first", "L1", "--data", data.path().string(), "--content",
                        content.string(), "--no-network", "--size", "1280x720"},
                       temp.path() / "trace.txt");
    unsigned long w = 0;
    ASSERT_TRUE(waitFor([&] { return (w = display.findWindow("Zorano")) != 0; })) << game.trace();
    ASSERT_TRUE(waitFor([&] { return game.traceHas("window - size 1280x720"); })) << game.trace();
    const auto [left, top] = display.windowOrigin(w);
    auto tap = [&](int x, int y) {
        display.pointerTo(left + x, top + y);
        display.button(true);
        display.button(false);
    };

    ASSERT_TRUE(resizeAndConfirm(display, game, w, 720, 1280)) << game.trace();
    ASSERT_TRUE(waitFor([&] { return game.traceHas("window - upright: asks to turn the screen"); }))
        << game.trace();
    // The words on their card, on the page's green.
    const SDL_Rect words = sdl::TurnScreen::captionBox(720, 1280);
    auto green = [&](int x, int y) {
        auto p = display.pixel(left + x, top + y);
        return std::abs(p.r - 0x1d) < 8 && std::abs(p.g - 0x7a) < 8 && std::abs(p.b - 0x3f) < 8;
    };
    EXPECT_TRUE(waitFor([&] { return green(10, 10) && green(700, 1270); }));
    int white = 0, ink = 0;
    for (int x = words.x + words.w / 8; x < words.x + words.w * 7 / 8; ++x) {
        auto p = display.pixel(left + x, top + words.y + words.h / 2);
        if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
        if (p.r < 110 && p.g < 110 && p.b < 110) ++ink;
    }
    EXPECT_GT(white, words.w / 8) << "the card";
    EXPECT_GT(ink, 20) << "its words";
    // Taps where the letter and the picture stood in the thin band of the game: nobody hears
    // them. Another upright size after them: once it is drawn, they have come and gone.
    tap(125, 494);
    tap(360, 502);
    ASSERT_TRUE(resizeAndConfirm(display, game, w, 700, 1200)) << game.trace();

    ASSERT_TRUE(resizeAndConfirm(display, game, w, 1280, 720)) << game.trace();
    ASSERT_TRUE(waitFor([&] { return game.traceHas("window - playing again"); })) << game.trace();
    // Everything traced while upright carries the one game time: no frame ran.
    std::istringstream lines(game.trace());
    std::optional<double> upright, turnedBack;
    bool between = false;
    for (std::string line; std::getline(lines, line);) {
        if (upright && !between && !turnedBack && line.ends_with(" window - size 1280x720"))
            turnedBack = std::stod(line);
        if (line.find("window - upright") != std::string::npos)
            upright = std::stod(line), between = true;
        if (!between || line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        SCOPED_TRACE(line);
        EXPECT_DOUBLE_EQ(std::stod(line), *upright);
        EXPECT_EQ(line.find("pointer"), std::string::npos);
        if (line.find("window - playing again") != std::string::npos) between = false;
    }
    // The time it stood upright is not the game's: the lesson goes on from where it stood (the
    // first frame after it draws the new size).
    ASSERT_TRUE(turnedBack && upright) << game.trace();
    EXPECT_LT(*turnedBack - *upright, 0.1);
    // Sideways again, the lesson takes taps: the picture says its word.
    tap(640, 115);
    EXPECT_TRUE(waitFor([&] { return game.traceHas("pointer-down picture"); })) << game.trace();
    display.close(w);
    EXPECT_EQ(game.wait(), 0) << game.trace();
}

TEST_F(WindowTest, ClosingTheWindowSavesAndEnds) {
    const fs::path scenes = fs::path(ZORANO_SOURCE_DIR) / "scenes";
    ZoranoProcess game(display, base(scenes, "start"), temp.path() / "trace.txt");
    unsigned long w = waitForWindow();
    ASSERT_NE(w, 0u) << game.trace();
    // The start route writes the market keys first thing, then goes on to the home menu;
    // closing the window there saves them.
    ASSERT_TRUE(waitFor([&] { return game.traceHas("loaded - intro2"); })) << game.trace();
    display.close(w);
    EXPECT_EQ(game.wait(), 0) << game.trace();
    EXPECT_THAT(game.trace(), ::testing::HasSubstr("quit -"));
    SqlitePreferences saved(preferencesFile(data.path()));
    EXPECT_EQ(saved.getString("M_store"), "2") << game.trace();
}

// The game time of the trace's line telling that the window became `size` ("WxH"); none yet.
std::optional<double> sizeTracedAt(const std::string& trace, const std::string& size) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" window - size " + size) != std::string::npos &&
            line.size() == line.find(" window - size ") + 15 + size.size())
            return std::stod(line);
    return std::nullopt;
}

// Shrunk, grown and shrunk again while it draws (the letterbox coming and going), a shipped
// screen goes on and then shows exactly what a window opened at the last size shows at the
// same moment: nothing of the old size is left, nothing of the new one missed.
TEST_F(WindowTest, AScreenResizedWhileItDrawsGoesOnAndShowsWhatAFreshWindowOfThatSizeShows) {
    PrivateDisplay big(1920, 1080);  // room for the larger sizes
    ASSERT_TRUE(big.ready());
    struct Case {
        const char* what;
        const char* first;
        std::vector<std::string> script;  // run script lines before the screenshot
        double at;                        // game time of the comparison
        // By when the resizes must have landed: before the script's first drag, whose path
        // goes through the pixels of the window's size at the time.
        double resizedBy;
        // Pixels that may differ from the fresh window: none. (A picture loaded again at the new
        // size is held as a window opened at that size holds it, whatever it was doing when the
        // size changed: the lesson's letter, popping in, came out a pixel sharper otherwise.)
        long mayDiffer = 0;
    };
    const std::vector<Case> cases = {
        {"a lesson while its letters come in", "L1", {}, 5, 5},
        // موز, three letters to find; its sentence stage stands still once its cards are in.
        {"a lesson's sentence stage",
         "L3-5",
         {"wait 6", "drag 5 -3 2.5 1 0.4", "wait 0.5", "drag -5 -3 0 1 0.4", "wait 0.5",
          "drag 0 -3 -2.5 1 0.4"},
         25,
         6},
        {"the home menu", "intro2", {}, 5, 5},
    };
    const std::vector<std::pair<int, int>> sizes = {{800, 600}, {1600, 900}, {1000, 650}};
    const fs::path scenes = fs::path(ZORANO_SOURCE_DIR) / "scenes";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path script = temp.path() / (std::string(c.first) + ".run");
        {
            std::ofstream out(script);
            for (const std::string& line : c.script) out << line << '\n';
            out << "wait 30\n";
        }
        // `live`: on the real clock as a child plays, resized and then closed; else on the
        // game's fixed frames with the script, a screenshot at `at` after the resizes.
        enum class Way { live, resized, fresh };
        auto run = [&](const std::string& name, const std::string& size, Way way) {
            TempFolder fresh;
            const fs::path shot = temp.path() / (name + ".png");
            std::vector<std::string> args = {
                "--window", "--scenes", scenes.string(),       "--first",
                c.first,    "--data",   fresh.path().string(), "--no-network",
                "--size",   size};
            if (way != Way::live)
                args.insert(args.end(), {"--script", script.string(), "--realtime", "--screenshot",
                                         std::to_string(c.at), shot.string(), "--time-limit",
                                         std::to_string(c.at + 0.5)});
            ZoranoProcess game(big, args, temp.path() / (name + ".txt"),
                               {{"SDL_AUDIODRIVER", "dummy"}});
            unsigned long w = 0;
            EXPECT_TRUE(waitFor([&] { return (w = big.findWindow("Zorano")) != 0; }))
                << game.trace();
            auto resized = sizes;
            if (way == Way::live) resized.push_back({1280, 720});
            for (auto [width, height] : resized) {
                if (way == Way::fresh || !w) break;
                const std::string wanted = std::to_string(width) + "x" + std::to_string(height);
                const std::size_t mark = game.trace().size();
                // Asked again while unanswered: a request before the game's window is fully up
                // is undone by its own first sizing.
                bool told = false;
                for (int ask = 0; ask < 10 && !told; ++ask) {
                    big.resize(w, width, height);
                    told = waitFor(
                        [&] { return sizeTracedAt(game.trace().substr(mark), wanted).has_value(); },
                        2s);
                }
                EXPECT_TRUE(told) << "the window never told of its new size " << wanted << "\n"
                                  << game.trace();
                auto when = sizeTracedAt(game.trace().substr(mark), wanted);
                if (way == Way::resized) {
                    EXPECT_LT(when.value_or(c.resizedBy), c.resizedBy)
                        << "resized too late to compare";
                }
            }
            if (way == Way::live && w) big.close(w);
            EXPECT_EQ(game.wait(60s), 0) << "the game did not go on\n" << game.trace();
            return shot;
        };
        if (c.script.empty()) run(std::string(c.first) + "-live", "1280x720", Way::live);
        const fs::path resized = run(std::string(c.first) + "-resized", "1280x720", Way::resized);
        const fs::path fresh = run(std::string(c.first) + "-fresh", "1000x650", Way::fresh);
        Shot a(resized), b(fresh);
        ASSERT_TRUE(a.s && b.s) << "no screenshot";
        ASSERT_EQ(a.s->w, b.s->w);
        ASSERT_EQ(a.s->h, b.s->h);
        long differ = 0;
        for (int y = 0; y < a.s->h; ++y)
            for (int x = 0; x < a.s->w; ++x) {
                SDL_Color p = a.at(x, y), q = b.at(x, y);
                differ += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_LE(differ, c.mayDiffer)
            << "pixels differ from a fresh window: " << resized << " " << fresh;
    }
}

// ---- frame stats: what each frame cost and drew ------------------------------------------

TEST_F(WindowTest, TheFrameStatsFileHasALineAFrameAndAStillScreenDrawsNothingAndSleeps) {
    const fs::path scenes = temp.path() / "scenes";
    json scene = {{"objects",
                   {kCamera,
                    {{"name", "square"},
                     {"components", {{{"type", "SpriteRenderer"}, {"sprite", "red-square"}}}}}}}};
    writeScene(scenes, "still", scene);
    const fs::path stats = temp.path() / "frames.tsv";
    auto args = base(scenes, "still");
    args.insert(args.end(), {"--frame-stats", stats.string(), "--time-limit", "2"});
    ZoranoProcess game(display, args, temp.path() / "trace.txt");
    ASSERT_EQ(game.wait(), 0) << game.trace();

    std::ifstream in(stats);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header,
              "time\tscene\tframe_ms\tupdate_ms\tsound_ms\tbuild_ms\tclear_ms\tbackground_ms\t"
              "sprites_ms\ttexts_ms\tui_ms\tpresent_ms\tpixels\titems\twait_ms");
    struct Frame {
        double time, wait;
        long pixels;
    };
    std::vector<Frame> frames;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
        ASSERT_EQ(fields.size(), 15u) << line;
        EXPECT_EQ(fields[1], "still");
        for (std::size_t i : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u})
            EXPECT_GE(std::stod(fields[i]), 0) << line;
        frames.push_back({std::stod(fields[0]), std::stod(fields[14]), std::stol(fields[12])});
    }
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front().pixels, 1280L * 720) << "the first picture is drawn whole";
    // Once shown, the still picture is not drawn again and the loop sleeps as long as it may
    // (exposures of the window aside, in the first second).
    for (const Frame& f : frames) {
        if (f.time < 1 || f.time > 1.7) continue;
        EXPECT_EQ(f.pixels, 0) << "at " << f.time;
        EXPECT_GE(f.wait, 200) << "at " << f.time;
    }
}

// ---- sound, through SDL's file-writing audio driver -----------------------------------------

TEST_F(WindowTest, APlayingClipIsHeardAndTheMasterMuteSilencesIt) {
    json scene = {
        {"objects",
         {kCamera,
          {{"name", "music"},
           {"components",
            {{{"type", "AudioSource"}, {"clip", "tone"}, {"loop", true}, {"playOnAwake", true}}}}},
          {{"name", "mute button"},
           {"components", {{{"type", "SpriteRenderer"}}, {{"type", "AudioController"}}}}}}}};
    const fs::path scenes = temp.path() / "scenes";
    writeScene(scenes, "tone", scene);
    // The scene is the same in both runs and only the stored flag differs, so a change in the
    // sound comes from the flag.
    for (bool muted : {false, true}) {
        {
            // The block ends the test's own use of the flag file before the game opens it; flush
            // puts the value on the disk first.
            FileFlagStore flags(flagFile(data.path()));
            flags.set("Mute", muted);
            flags.flush();
        }
        // Each run writes a file of its own, so the second can't be judged by sound left over from
        // the first.
        const fs::path out = temp.path() / (muted ? "muted.raw" : "heard.raw");
        auto args = base(scenes, "tone");
        args.insert(args.end(), {"--fixed-frames", "--realtime", "--time-limit", "1"});
        ZoranoProcess game(display, args, temp.path() / "trace.txt",
                           {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", out.string()}});
        ASSERT_EQ(game.wait(), 0) << game.trace();
        std::ifstream in(out, std::ios::binary);
        // The extra parentheses round the first iterator keep the line from being read as the
        // declaration of a function.
        std::string samples((std::istreambuf_iterator<char>(in)), {});
        // 44100 bytes are a quarter second of 16-bit stereo at 44.1 kHz. Without this check an
        // empty file would pass as muted.
        ASSERT_GT(samples.size(), 44100u) << "less than a quarter second written";
        // Silence in signed samples is all zero bytes, so a single other byte counts as sound.
        const bool silent = samples.find_first_not_of('\0') == std::string::npos;
        EXPECT_EQ(silent, muted) << (muted ? "muted, yet heard" : "playing, yet silent");
    }
}

// ---- choosing between the window and headless ----------------------------------------------

TEST(WindowChoice, WithoutADisplayItSaysSoInOneLineAndRunsHeadless) {
    TempFolder data;
    const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/tests/data";
    // An empty "says" means that standard error has to stay empty.
    struct Case {
        std::string args;
        int status;
        std::string says;    // on standard error
        bool headlessTrace;  // the bell scene played headless
    };
    for (const Case& c :
         {Case{"", 0,
               "no display (DISPLAY and WAYLAND_DISPLAY are not set): "
               "running headless\n",
               true},
          Case{"--headless", 0, "", true}, Case{"--window", 2, "cannot open a window", false}}) {
        const std::string err = (data.path() / "err.txt").string();
        // Both display variables are taken out of the command's environment, so the result doesn't
        // depend on where the tests run. popen catches standard output alone; standard error goes
        // to a file, which the shell empties for each case.
        std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ZORANO_BINARY) +
                          " --scenes " + scenes + " --first bell --time-limit 0.1 --data " +
                          data.path().string() + " " + c.args + " 2>" + err;
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[4096];
        // Reads to the end of the output before pclose, so the game can't get stuck on a full pipe
        // or lose its reader.
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        int st = pclose(p);
        std::ifstream in(err);
        std::string said((std::istreambuf_iterator<char>(in)), {});
        // pclose gives a wait status, not an exit code. A run ended by a signal becomes -1, which
        // matches none of the cases.
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, c.status) << c.args << "\n" << said;
        if (c.says.empty())
            EXPECT_EQ(said, "") << c.args;
        else
            EXPECT_THAT(said, ::testing::StartsWith("zorano: " + c.says.substr(0, 20))) << c.args;
        if (c.status == 0) {
            // Counts line ends to hold the notice to exactly one line, or none with --headless.
            // The case that fails is left out, so its message may be longer.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.says.empty() ? 0 : 1);
        }
        // The load line has to be at the very start of the output; with --window it must not be
        // there, so a failed window doesn't quietly turn into a headless run.
        EXPECT_EQ(out.find("0.000 load - bell") == 0, c.headlessTrace) << c.args << "\n" << out;
    }
}

}  // namespace
}  // namespace zorano::testing
