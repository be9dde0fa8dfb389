// The window's drawing on an off-screen software renderer (no display needed): what a
// full-screen opaque picture covers is left out and never loaded, a big picture held at a
// small window's density still fills the same part of the scene, and what drawing is given
// from scenes, content and the service never breaks it: numbers beyond any sense, texts of any
// length, pictures too large to decode, a font file that is not a font.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "app/components.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/image_codec.h"
#include "platform/rtl_text.h"
#include "platform/sdl/drawing.h"
#include "platform/ui.h"
#include "tests/online/online_fixture.h"

namespace zorano {
namespace {

using testing::OnlineScreen;
using testing::TempFolder;
namespace fs = std::filesystem;

// A picture of one colour; `hole` leaves a see-through square in its middle.
void writePicture(const fs::path& file, int w, int h, SDL_Color c, bool hole = false) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    SDL_Rect middle{w / 4, h / 4, w / 2, h / 2};
    if (hole) SDL_FillRect(s, &middle, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("zorano-drawing-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "sprites");
        fs::create_directories(root_ / "video");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Draws `scene` once into a w x h surface and returns the picture files of the list.
    // `change`, when given, changes the loaded scene before it is drawn, as game code can.
    std::vector<std::string> draw(const std::string& scene, int w, int h,
                                  std::vector<sdl::DrawItem>* items = nullptr,
                                  SDL_Color* centre = nullptr,
                                  const std::function<void(Engine&)>& change = {},
                                  SDL_Surface** picture = nullptr) {
        Platform p;
        p.clock = std::make_unique<VirtualClock>(1.0 / 60);
        EngineOptions o;
        o.device.screenWidth = w;
        o.device.screenHeight = h;
        Engine engine(gameRegistry(), std::move(p), o);
        engine.trace().setKeepLines(false);
        EXPECT_TRUE(engine.loadFromText("drawn", scene, "drawn.json"));
        engine.frame();
        if (change) change(engine);
        return drawEngine(engine, w, h, items, centre, picture);
    }

    std::vector<std::string> drawEngine(Engine& engine, int w, int h,
                                        std::vector<sdl::DrawItem>* items = nullptr,
                                        SDL_Color* centre = nullptr,
                                        SDL_Surface** picture = nullptr) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        std::vector<std::string> files;
        {
            sdl::ContentFolder content(root_);
            sdl::Drawing drawing(renderer, content);
            sdl::DrawList list;
            std::vector<sdl::UiTarget> targets;
            drawing.build(engine, sdl::letterbox(w, h), {}, list, targets);
            drawing.render(list);
            SDL_RenderPresent(renderer);
            for (const auto& item : list.items)
                if (item.kind == sdl::DrawItem::Kind::picture)
                    files.push_back(fs::path(item.key).stem().string());
            if (items) *items = list.items;
        }
        if (centre) {
            const auto* px =
                static_cast<const Uint8*>(target->pixels) + (h / 2) * target->pitch + (w / 2) * 4;
            *centre = {px[0], px[1], px[2], px[3]};
        }
        if (picture) *picture = SDL_DuplicateSurface(target);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        return files;
    }

    fs::path root_;
};

bool has(const std::vector<std::string>& files, const std::string& name) {
    return std::find(files.begin(), files.end(), name) != files.end();
}

TEST_F(DrawingTest, AnOpaqueFullScreenPosterHidesWhatIsUnderItAndWhatIsOverItStays) {
    writePicture(root_ / "sprites" / "under.png", 64, 64, {200, 30, 30, 255});
    writePicture(root_ / "sprites" / "over.png", 64, 64, {30, 30, 200, 255});
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Canvas", "children": [
        {"name": "under", "components": [{"type": "Image", "sprite": "under", "size": [1920, 1080]}]},
        {"name": "intro", "components": [{"type": "VideoPlayer", "url": "intro.mp4",
                                          "frameCount": 60, "frameRate": 30, "playOnAwake": true}]},
        {"name": "over", "components": [{"type": "Image", "sprite": "over", "size": [200, 200]}]}
      ]}]})";

    struct Case {
        const char* what;
        bool posterHasHole;
        bool underDrawn;
    };
    for (const Case& c :
         {Case{"opaque poster", false, false}, Case{"poster with a hole", true, true}}) {
        SCOPED_TRACE(c.what);
        writePicture(root_ / "video" / "intro.png", 320, 180, {240, 240, 240, 255},
                     c.posterHasHole);
        SDL_Color centre{};
        auto files = draw(scene, 640, 360, nullptr, &centre);
        EXPECT_TRUE(has(files, "intro"));
        EXPECT_TRUE(has(files, "over"));
        EXPECT_EQ(has(files, "under"), c.underDrawn);
        EXPECT_EQ(centre.b, 200) << "the picture over the poster is drawn";
    }
}

// A shown pop-up is drawn over the rest of the canvas, even what comes after it in the scene,
// and so is what it keeps elsewhere (its `also`, drawn over it when later in the scene); with
// a shade it dims all the rest (the buttons it holds back), and not itself. One without a
// shade, or hidden, dims nothing.
TEST_F(DrawingTest, AShownPopupsShadeDimsWhatIsUnderItAndNotItself) {
    writePicture(root_ / "sprites" / "under.png", 64, 64, {200, 40, 40, 255});
    writePicture(root_ / "sprites" / "box.png", 64, 64, {40, 40, 200, 255});
    auto scene = [](const std::string& popup, bool shown) {
        return R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "Canvas", "children": [
            {"name": "button", "position": [-600, 0],
             "components": [{"type": "Image", "sprite": "under", "size": [300, 300]},
                            {"type": "Button"}]},
            {"name": "box", "active": )" +
               std::string(shown ? "true" : "false") + R"(, "position": [500, 0],
             "components": [{"type": "Image", "sprite": "box", "size": [400, 400]}, )" +
               popup + R"(]},
            {"name": "later", "position": [500, 0],
             "components": [{"type": "Image", "sprite": "under", "size": [100, 100]}]},
            {"name": "after", "position": [-600, 300],
             "components": [{"type": "Image", "sprite": "under", "size": [100, 100]},
                            {"type": "Button"}]},
            {"name": "kept", "position": [500, 120],
             "components": [{"type": "Image", "sprite": "under", "size": [60, 60]}]}
          ]}]})";
    };
    struct Case {
        const char* what;
        std::string popup;
        bool shown;
        bool dimmed;
    };
    const Case cases[] = {
        {"a shaded pop-up shown",
         R"({"type": "Popup", "also": ["Canvas/kept"], "shade": [0, 0, 0, 0.5]})", true, true},
        {"a pop-up without a shade", R"({"type": "Popup", "also": ["Canvas/kept"]})", true, false},
        {"a shaded pop-up hidden",
         R"({"type": "Popup", "also": ["Canvas/kept"], "shade": [0, 0, 0, 0.5]})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_Surface* picture = nullptr;
        draw(scene(c.popup, c.shown), 640, 360, nullptr, nullptr, {}, &picture);
        ASSERT_NE(picture, nullptr);
        auto red = [&](int x, int y) {
            return static_cast<const Uint8*>(picture->pixels)[y * picture->pitch + x * 4];
        };
        auto blue = [&](int x, int y) {
            return static_cast<const Uint8*>(picture->pixels)[y * picture->pitch + x * 4 + 2];
        };
        // The button at canvas x -600 (a third of a unit is a pixel here), the box at 500.
        const int buttonX = 320 - 200, boxX = 320 + 167;
        EXPECT_NEAR(red(buttonX, 180), c.dimmed ? 100 : 200, 3) << "the button under it";
        EXPECT_NEAR(red(buttonX, 80), c.dimmed ? 100 : 200, 3) << "a button later in the scene";
        if (c.shown) {
            EXPECT_EQ(blue(boxX, 180), 200) << "the pop-up, over what comes later, not dimmed";
        }
        EXPECT_EQ(red(boxX, 140), 200) << "what it keeps elsewhere, over it and not dimmed";
        SDL_FreeSurface(picture);
    }
}

TEST_F(DrawingTest, ABigPictureFillsTheSamePartOfTheSceneAtEveryWindowSize) {
    writePicture(root_ / "sprites" / "field.png", 1800, 1000, {40, 160, 60, 255});
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "field", "components": [{"type": "SpriteRenderer", "sprite": "field"}]}]})";
    for (int h : {1080, 720, 360}) {
        SCOPED_TRACE(h);
        std::vector<sdl::DrawItem> items;
        SDL_Color centre{};
        draw(scene, h * 16 / 9, h, &items, &centre);
        ASSERT_EQ(items.size(), 1u);
        // 18 x 10 units of a 10-unit-high view.
        EXPECT_NEAR(items[0].w, 1.8f * h, 1.0f);
        EXPECT_NEAR(items[0].h, 1.0f * h, 1.0f);
        EXPECT_EQ(centre.r, 40);
        EXPECT_EQ(centre.g, 160);
    }
}

// ---- drawing only what changed ---------------------------------------------------------------

// The window's pixels as RGBA bytes.
std::vector<Uint8> pixelsOf(SDL_Surface* s) {
    std::vector<Uint8> out;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    return out;
}

TEST_F(DrawingTest, DrawingOnlyTheChangedRegionsGivesThePictureDrawingEverythingGives) {
    const std::string back = (root_ / "sprites" / "back.png").string();
    const std::string piece = (root_ / "sprites" / "piece.png").string();
    writePicture(back, 320, 180, {90, 140, 200, 255});
    writePicture(piece, 40, 40, {220, 120, 30, 255}, true);
    using Item = sdl::DrawItem;
    auto picture = [](const std::string& file, float x, float y, float w, float angle = 0) {
        Item i{Item::Kind::picture, file, x, y, w, w, angle};
        i.world = true;
        return i;
    };
    Item panel{Item::Kind::fill, "", 200, 20, 100, 40};
    panel.r = 250, panel.a = 128;
    sdl::DrawList before;
    before.area = {0, 20, 320, 180};  // a letterboxed window of 320 x 220
    before.camX = 0, before.camY = 20, before.camW = 320, before.camH = 180;
    before.items = {picture(back, 0, 20, 320), picture(piece, 40, 100, 40),
                    picture(piece, 150, 100, 40), panel};

    struct Case {
        const char* what;
        std::function<void(std::vector<Item>&)> change;
        bool allOfIt;  // no regions: everything is drawn again
    };
    const std::vector<Case> cases = {
        {"a piece moved", [](auto& v) { v[1].x += 13, v[1].y -= 7; }, false},
        {"a piece turned", [](auto& v) { v[2].angle = 30; }, false},
        {"a piece tinted and faded", [](auto& v) { v[2].g = 10, v[2].a = 100; }, false},
        {"a piece gone", [](auto& v) { v.erase(v.begin() + 1); }, false},
        {"a panel came over the pieces",
         [&](auto& v) {
             v.push_back(Item{Item::Kind::fill, "", 30, 90, 170, 50});
         },
         false},
        {"a piece went off the edge", [](auto& v) { v[1].x = -30; }, false},
        {"two pieces swapped their order", [](auto& v) { std::swap(v[1], v[2]); }, true},
        {"the background moved", [](auto& v) { v[0].x += 1; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::DrawList after = before;
        c.change(after.items);
        auto regions = sdl::changedRegions(before, after);
        EXPECT_EQ(!regions, c.allOfIt);

        std::vector<Uint8> drawn[2];
        for (int way = 0; way < 2; ++way) {
            SDL_Surface* target =
                SDL_CreateRGBSurfaceWithFormat(0, 320, 220, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
            {
                sdl::ContentFolder content(root_);
                sdl::Drawing drawing(renderer, content);
                if (way == 0) {
                    drawing.render(after);
                } else {  // the old picture, then only what changed
                    drawing.render(before);
                    if (regions)
                        drawing.renderRegions(after, *regions);
                    else
                        drawing.render(after);
                }
                SDL_RenderPresent(renderer);
            }
            drawn[way] = pixelsOf(target);
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(target);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]) << "the regions miss a change";
    }
    auto unchanged = sdl::changedRegions(before, before);
    ASSERT_TRUE(unchanged);
    EXPECT_TRUE(unchanged->empty()) << "an unchanged picture draws nothing";
}

// ---- what a scene leaves behind ------------------------------------------------------------

TEST_F(DrawingTest, AScenesPicturesAndFontsAreReleasedWhenItIsLeftBeyondTheBudget) {
    fs::create_directories(root_ / "fonts");
    fs::copy_file("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                  root_ / "fonts" / "default.ttf");
    writePicture(root_ / "sprites" / "first.png", 200, 100, {200, 30, 30, 255});
    writePicture(root_ / "sprites" / "second.png", 100, 100, {30, 30, 200, 255});
    auto scene = [](const std::string& sprite, const std::string& text) {
        return R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "thing", "components": [{"type": "SpriteRenderer", "sprite": ")" +
               sprite + R"("}]},
          {"name": "Canvas", "children": [{"name": "words", "components": [
            {"type": "Text", "text": ")" +
               text + R"(", "fontSize": 60}]}]}]})";
    };
    struct Case {
        const char* what;
        std::size_t budget;
        bool firstKept;
    };
    for (const Case& c : {Case{"no budget", 0, false},
                          Case{"room for the first scene's picture", 1u << 20, true}}) {
        SCOPED_TRACE(c.what);
        Platform p;
        p.clock = std::make_unique<VirtualClock>(1.0 / 60);
        EngineOptions o;
        o.device.screenWidth = 640;
        o.device.screenHeight = 360;
        Engine engine(gameRegistry(), std::move(p), o);
        engine.trace().setKeepLines(false);
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            sdl::ContentFolder content(root_);
            sdl::Drawing drawing(renderer, content);
            drawing.setKeepBudget(c.budget);
            sdl::DrawList list;
            std::vector<sdl::UiTarget> targets;
            auto frame = [&] {
                engine.frame();
                drawing.build(engine, sdl::letterbox(640, 360), {}, list, targets);
                drawing.render(list);
            };
            engine.loadFromText("first", scene("first", "one"), "first.json");
            frame();
            ASSERT_TRUE(drawing.holdsPicture(root_ / "sprites" / "first.png"));
            const std::size_t fontsOfFirst = drawing.openFonts();
            EXPECT_GT(fontsOfFirst, 0u);
            engine.loadFromText("second", scene("second", ""), "second.json");
            frame();
            EXPECT_EQ(drawing.holdsPicture(root_ / "sprites" / "first.png"), c.firstKept);
            EXPECT_TRUE(drawing.holdsPicture(root_ / "sprites" / "second.png"));
            EXPECT_EQ(drawing.openFonts(), 0u) << "the second scene draws no text";
            EXPECT_LE(drawing.heldBytes(), 100u * 100 * 4 + c.budget);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
}

// ---- what drawing is given from outside -----------------------------------------------------

// The text of a text item: its cache key's last part.
std::string drawnText(const sdl::DrawItem& item) {
    std::size_t at = 0;
    for (int bars = 0; bars < 4; ++bars) at = item.key.find('|', at) + 1;
    return item.key.substr(at);
}

std::vector<sdl::DrawItem> textItems(const std::vector<sdl::DrawItem>& items) {
    std::vector<sdl::DrawItem> texts;
    for (const auto& item : items)
        if (item.kind == sdl::DrawItem::Kind::text) texts.push_back(item);
    return texts;
}

bool anyNaN(const std::vector<sdl::DrawItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const sdl::DrawItem& i) {
        return std::isnan(i.x) || std::isnan(i.y) || std::isnan(i.w) || std::isnan(i.h) ||
               std::isnan(i.angle);
    });
}

TEST(MotionPose, StaysFiniteWhateverTheLengthAndTheTime) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const char* motion :
         {"bob", "wiggle", "pop", "spin", "fade", "appear", "slide", "pulse", "shake", "hide"})
        for (float length : {1e-45f, -0.0f, -1.0f, nan, inf, 3e38f, 0.01f})
            for (double t : {0.0, 1e-45, 0.5, 1e30, static_cast<double>(nan), 1e300}) {
                SCOPED_TRACE(std::string(motion) + " length " + std::to_string(length) + " at " +
                             std::to_string(t));
                const sdl::Pose p = sdl::motionPose(motion, t, length);
                for (float v : {p.dx, p.dy, p.scale, p.angle, p.alpha})
                    ASSERT_TRUE(std::isfinite(v));
                EXPECT_GE(p.alpha, 0);
                EXPECT_LE(p.alpha, 1);
                EXPECT_GE(p.scale, 0);
            }
}

TEST_F(DrawingTest, ItemsWithNumbersBeyondAnySenseAreDrawnWithoutBreakingTheRenderer) {
    // What the list held when a spin of a 1e-45 s animation gave a NaN angle, and more of it.
    writePicture(root_ / "sprites" / "red.png", 32, 32, {255, 0, 0, 255});
    const std::string red = (root_ / "sprites" / "red.png").string();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Kind = sdl::DrawItem::Kind;
    sdl::DrawList list;
    list.area = {0, 0, 320, 180};
    list.camW = 320, list.camH = 180;
    list.items = {
        {Kind::picture, red, 100, 50, 64, 64, nan},
        {Kind::picture, red, 0, 0, 3e38f, 3e38f, 45},
        {Kind::picture, red, -inf, nan, inf, inf, inf},
        {Kind::picture, red, 10, 10, -3e38f, 20, -1e30f},
        {Kind::fill, "", nan, 0, inf, nan},
        {Kind::frame, "", -3e38f, -3e38f, 3e38f, 3e38f},
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        sdl::ContentFolder content(root_);
        sdl::Drawing drawing(renderer, content);
        drawing.render(list);
        SDL_RenderPresent(renderer);
    }
    const auto* px = static_cast<const Uint8*>(target->pixels) + 82 * target->pitch + 132 * 4;
    EXPECT_EQ(px[0], 255) << "the picture with the NaN angle is drawn, unturned";
    const auto* corner = static_cast<const Uint8*>(target->pixels) + 170 * target->pitch + 310 * 4;
    EXPECT_EQ(corner[0], 255) << "the part of the 3e38-pixel picture that shows is drawn";
    EXPECT_EQ(corner[1], 0);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(DrawingTest, NumbersBeyondAnySenseFromGameCodeReachDrawingBounded) {
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "rig", "components": [{"type": "Rig", "animation": "idle", "loop": true,
        "sprite": "missing", "animations": {"idle": 0.8}, "motions": {"idle": "pulse"}}]},
      {"name": "Canvas", "children": [
        {"name": "field", "components": [{"type": "Image"}, {"type": "InputField", "text": "abc"}]},
        {"name": "wrapped", "position": [0, 300], "components": [{"type": "Image", "size": [400, 200]},
          {"type": "Text", "text": "one two three four five six", "wrap": true, "fontSize": 40}]}]}]})";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Engine&)> change;
        const char* drawnText;  // a text that must still be drawn
    };
    auto object = [](Engine& e, const char* name) { return e.find(name); };
    const std::vector<Case> cases = {
        {"a rig's placeholder of NaN size",
         [&](Engine& e) {
             object(e, "rig")->transform().setLocalScale({nan, nan, 1});
         },
         "missing"},
        {"an input field 3e38 units high",
         [&](Engine& e) {
             object(e, "field")->get<Image>()->setSize({500, 3e38f});
         },
         "abc"},
        {"a wrapped text in a box 3e38 units wide",
         [&](Engine& e) {
             object(e, "wrapped")->get<Image>()->setSize({3e38f, 200});
         },
         "one"},
        {"a font size of 2147483647",
         [&](Engine& e) {
             object(e, "wrapped")->get<Text>()->setFontSize(std::numeric_limits<int>::max());
         },
         "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<sdl::DrawItem> items;
        draw(scene, 640, 360, &items, nullptr, c.change);
        EXPECT_FALSE(anyNaN(items));
        bool found = false;
        for (const auto& t : textItems(items)) {
            if (drawnText(t).find(c.drawnText) == std::string::npos) continue;
            found = true;
            EXPECT_GT(t.w, 0);
            EXPECT_LE(t.w, 4 * 640 + 400) << "a wrapped line is no wider than a few screens";
        }
        EXPECT_TRUE(found) << "the text \"" << c.drawnText << "\" is not drawn";
    }
}

TEST_F(DrawingTest, ALongTextIsCutWithAnEllipsisToWhatTheScreenCanShow) {
    // 30,000 letters of right-to-left text, wrapped; and the same unwrapped in stored order.
    std::string letters;
    for (int i = 0; i < 6000; ++i) letters += "\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8 ";  // "book "
    for (bool rtl : {true, false}) {
        SCOPED_TRACE(rtl ? "right to left, wrapped" : "as stored");
        const std::string scene = R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "Canvas", "children": [{"name": "long", "components": [
            {"type": "Text", "text": ")" +
                                  letters + R"(", "fontSize": 30, "rightToLeft": )" +
                                  (rtl ? "true" : "false") + R"(, "wrap": )" +
                                  (rtl ? "true" : "false") + R"(},
            {"type": "Layout", "rect": [0, 0, 1600, 900]}]}]}]})";
        std::vector<sdl::DrawItem> items;
        draw(scene, 1280, 720, &items);
        const auto texts = textItems(items);
        ASSERT_EQ(texts.size(), 1u);
        const std::string shown = drawnText(texts[0]);
        EXPECT_LE(codepointCount(shown), drawlimits::kLongestText);
        // Wrapped, a screenful; on one line, what fits across the screen.
        EXPECT_GT(codepointCount(shown), rtl ? 500u : 100u) << "a screen shows more than that";
        if (!rtl) {
            EXPECT_LT(codepointCount(shown), 500u);
        }
        // Persian is read from the right and its lines from the top: what is cut off is on
        // the left of the last line shown.
        EXPECT_EQ(shown.substr(shown.rfind('\n') + 1, 3), "...");
        if (rtl) {
            EXPECT_NE(shown.find('\n'), std::string::npos) << "wrapped into lines";
        }
        EXPECT_LE(texts[0].h, 720 * 2) << "no taller than the text's budget of lines";
    }
}

// ---- wrapped right-to-left texts ------------------------------------------------------------

// The ink of a drawn picture: which pixels are dark (black text on the light backdrop).
struct Ink {
    int w = 0, h = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && dark[y * w + x]; }
};

Ink inkOf(SDL_Surface* s) {
    Ink ink{s->w, s->h, std::vector<bool>(static_cast<std::size_t>(s->w) * s->h)};
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            ink.dark[y * s->w + x] =
                static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4] < 128;
    return ink;
}

class WrappedText : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        fs::create_directories(root_ / "fonts");
        fs::copy_file("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                      root_ / "fonts" / "default.ttf");
    }
    // One Persian text in a box of `width` canvas units (the window is the canvas, 1920x1080),
    // drawn; its text item and the window's ink.
    std::pair<sdl::DrawItem, Ink> drawText(const std::string& text, int width, bool wrap,
                                           const std::string& align) {
        const std::string scene = R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
          {"name": "Canvas", "children": [{"name": "words", "components": [
            {"type": "Text", "text": ")" +
                                  text + R"(", "fontSize": 40, "rightToLeft": true,
             "wrap": )" + (wrap ? "true" : "false") +
                                  R"(, "alignment": ")" + align + R"("},
            {"type": "Layout", "rect": [0, 0, )" +
                                  std::to_string(width) + R"(, 800]}]}]}]})";
        std::vector<sdl::DrawItem> items;
        SDL_Surface* picture = nullptr;
        draw(scene, 1920, 1080, &items, nullptr, {}, &picture);
        EXPECT_TRUE(picture);
        if (!picture) return {};
        Ink ink = inkOf(picture);
        SDL_FreeSurface(picture);
        const auto texts = textItems(items);
        EXPECT_EQ(texts.size(), 1u);
        return {texts.empty() ? sdl::DrawItem{} : texts[0], std::move(ink)};
    }
};

// Where `line` (its ink at `lineAt`) best matches in `para` (within `at`), as a row below the
// top of `at`, and how much of the line's ink it matches there.
std::pair<int, double> bestRow(const Ink& para, const sdl::DrawItem& at, const Ink& line,
                               const sdl::DrawItem& lineAt) {
    const int x0 = static_cast<int>(lineAt.x), y0 = static_cast<int>(lineAt.y);
    const int lw = static_cast<int>(lineAt.w), lh = static_cast<int>(lineAt.h);
    std::vector<std::pair<int, int>> lineInk;
    for (int y = 0; y < lh; ++y)
        for (int x = 0; x < lw; ++x)
            if (line.at(x0 + x, y0 + y)) lineInk.emplace_back(x, y);
    // The paragraph's ink summed from the corner of the part searched, to count it in a window.
    const int left = x0 - 2, top = static_cast<int>(at.y), w = lw + 5,
              h = static_cast<int>(at.h) + 3;
    std::vector<int> sum(static_cast<std::size_t>(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum[(y + 1) * (w + 1) + x + 1] = para.at(left + x, top + y) + sum[y * (w + 1) + x + 1] +
                                             sum[(y + 1) * (w + 1) + x] - sum[y * (w + 1) + x];
    auto inkIn = [&](int x, int y) {  // in the line's window at (x, y) of the part searched
        const int x1 = std::min(x + lw, w), y1 = std::min(y + lh, h);
        return sum[y1 * (w + 1) + x1] - sum[y * (w + 1) + x1] - sum[y1 * (w + 1) + x] +
               sum[y * (w + 1) + x];
    };
    int best = -1;
    double score = 0;
    for (int dy = 0; dy + lh <= h; ++dy)
        for (int dx = 0; dx <= 4; ++dx) {
            int same = 0;
            for (const auto& [x, y] : lineInk) same += para.at(left + dx + x, top + dy + y);
            const int ink = static_cast<int>(lineInk.size()) + inkIn(dx, dy) - same;
            const double s = ink ? static_cast<double>(same) / ink : 0;
            if (s > score) score = s, best = dy;
        }
    return {best, score};
}

TEST_F(WrappedText, AParagraphsLinesReadTopToBottomEachShapedAsTheLineAlone) {
    // Each line is about as wide as the others, and no two fit the box together: the paragraph
    // breaks into exactly these lines, whose order and looks the drawing must keep.
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // logical order, top to bottom
        std::string align;
    };
    const Case cases[] = {
        {"three lines of words, on the right",
         {"خرگوش‌ها در سبزه‌ها می‌دوند",
          "پدربزرگ قصه‌ای تازه می‌گوید",
          "پرندگان روی شاخه‌ها آواز می‌خوانند"},
         "right"},
        {"digits and signs of both kinds, centred",
         {"امروز ۱۲ سیب و 20 گلابی چیدیم!",
          "میوه‌های خوشمزه برای فردا ماند؟",
          "«آفرین» گفت و ۳ بار خندید."},
         "center"},
        {"two lines, on the left",
         {"زورانو امروز به مدرسه می‌رود",
          "دوستانش کتاب تازه‌اش را می‌خوانند"},
         "left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box: as wide as the widest line, too narrow for a line and the next one's first
        // word.
        float widest = 0;
        for (const std::string& line : c.lines)
            widest = std::max(widest, drawText(line, 1800, false, c.align).first.w);
        const int box = static_cast<int>(widest) + 2;
        for (std::size_t i = 1; i < c.lines.size(); ++i) {
            const std::string more =
                c.lines[i - 1] + " " + c.lines[i].substr(0, c.lines[i].find(' '));
            ASSERT_GT(drawText(more, 1800, false, c.align).first.w, box)
                << "the case's line " << i << " takes the next one's first word";
        }
        std::vector<std::pair<sdl::DrawItem, Ink>> alone;
        std::string paragraph;
        for (const std::string& line : c.lines) paragraph += (paragraph.empty() ? "" : " ") + line;
        // Each line alone is drawn in the same box, so it stands where the paragraph's line does.
        for (const std::string& line : c.lines)
            alone.push_back(drawText(line, box, false, c.align));
        const auto [item, ink] = drawText(paragraph, box, true, c.align);
        EXPECT_GE(item.x, 960 - box / 2.0f - 1) << "inside its box";
        EXPECT_LE(item.x + item.w, 960 + box / 2.0f + 1) << "inside its box";
        int previous = -1;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const auto [row, score] = bestRow(ink, item, alone[i].second, alone[i].first);
            EXPECT_GT(score, 0.9) << "line " << i + 1 << " is drawn as \"" << c.lines[i] << "\"";
            EXPECT_GT(row, previous) << "line " << i + 1 << " below the one before it";
            previous = row;
        }
    }
}

TEST_F(WrappedText, ATextStaysInsideItsBoxWhateverItsWords) {
    struct Case {
        const char* name;
        std::string text;
        int box;  // canvas units
        std::string align;
        int lines;  // at least
        bool wrap = true;
    };
    std::string longWord;  // one word of 60 joined letters
    for (int i = 0; i < 20; ++i) longWord += "بست";
    const std::string sentence =
        "باران می‌بارد و بچه‌ها با چترهای رنگی به خانه "
        "برمی‌گردند";
    const Case cases[] = {
        {"a word longer than the line, on the right", longWord, 300, "right", 2},
        {"a long word among short ones, centred", "یک " + longWord + " دو", 300, "center", 3},
        {"many words on the right", sentence, 360, "right", 2},
        {"a box narrower than a letter", "سیب", 4, "right", 3},
        {"a line that does not wrap, on the right", sentence, 360, "right", 1, false},
        {"a line that does not wrap, on the left", sentence, 360, "left", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [item, ink] = drawText(c.text, c.box, c.wrap, c.align);
        const float left = 960 - c.box / 2.0f, right = 960 + c.box / 2.0f;
        const auto [oneLine, lineInk] = drawText("سیب", 1800, false, c.align);
        EXPECT_GE(item.h, c.lines * oneLine.h * 0.9f) << "broken into lines";
        if (c.box < oneLine.w / 3) continue;  // a letter a line: wider than such a box
        EXPECT_GE(item.x, left - 1);
        EXPECT_LE(item.x + item.w, right + 1);
        if (c.align == "right") {
            EXPECT_NEAR(item.x + item.w, right, 1) << "against the box's right edge";
        }
        // And the ink too: nothing dark outside the box.
        int outside = 0;
        for (int y = 0; y < ink.h; ++y)
            for (int x = 0; x < ink.w; ++x)
                if ((x < left - 1 || x > right + 1) && ink.at(x, y)) ++outside;
        EXPECT_EQ(outside, 0);
        if (!c.wrap && c.align == "right") {  // what shows is where it is read from
            const auto [whole, wholeInk] = drawText(c.text, 1800, false, c.align);
            const int shift = static_cast<int>(whole.x + whole.w - (item.x + item.w));
            int differ = 0;
            for (int y = static_cast<int>(item.y); y < item.y + item.h; ++y)
                for (int x = static_cast<int>(left); x < right; ++x)
                    differ += ink.at(x, y) != wholeInk.at(x + shift, y);
            EXPECT_LT(differ, item.h * c.box / 100) << "the line's right part";
        }
    }
}

TEST_F(WrappedText, WhatAChildTypesStaysInsideItsField) {
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Canvas", "children": [{"name": "name", "components": [
        {"type": "InputField"}, {"type": "Layout", "rect": [0, 0, 500, 80]}]}]}]})";
    std::string typed;
    for (int i = 0; i < 8; ++i) typed += "زورانوی مهربان ";
    std::vector<sdl::DrawItem> items;
    draw(scene, 1920, 1080, &items, nullptr,
         [&](Engine& e) { e.findPath("Canvas/name")->get<InputField>()->setText(typed); });
    const auto texts = textItems(items);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_GE(texts[0].x, 960 - 250 - 1);
    EXPECT_LE(texts[0].x + texts[0].w, 960 + 250 + 1);
}

TEST_F(DrawingTest, ContentPicturesTakeTheSameDecoderLimitsAsDownloadedOnes) {
    auto png = [](int w, int h) {
        Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 255)};
        return *encodePng(p);
    };
    std::ofstream(root_ / "sprites" / "wide.png", std::ios::binary) << png(8000, 8);
    std::ofstream(root_ / "sprites" / "widest-allowed.png", std::ios::binary) << png(4096, 8);
    std::string claim = png(1, 1);  // the header claims 100000 x 100000
    for (int at : {16, 20}) claim.replace(at, 4, std::string("\x00\x01\x86\xa0", 4));
    std::ofstream(root_ / "sprites" / "claims.png", std::ios::binary) << claim;
    std::ofstream(root_ / "sprites" / "not-a-png.png", std::ios::binary) << "GIF89a....";
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "a", "position": [-6, 0], "components": [{"type": "SpriteRenderer", "sprite": "wide"}]},
      {"name": "b", "position": [-2, 0], "components": [{"type": "SpriteRenderer", "sprite": "claims"}]},
      {"name": "c", "position": [2, 0], "components": [{"type": "SpriteRenderer", "sprite": "not-a-png"}]},
      {"name": "d", "position": [6, 0], "components": [{"type": "SpriteRenderer", "sprite": "widest-allowed"}]}]})";
    std::vector<sdl::DrawItem> items;
    const auto files = draw(scene, 640, 360, &items);
    EXPECT_EQ(files, std::vector<std::string>{"widest-allowed"});
    std::vector<std::string> labels;  // the placeholders that stand in
    for (const auto& t : textItems(items)) labels.push_back(drawnText(t));
    EXPECT_EQ(labels, (std::vector<std::string>{"wide", "claims", "not-a-png"}));
}

TEST_F(DrawingTest, AContentFontThatDoesNotOpenIsTreatedLikeAMissingOne) {
    fs::create_directories(root_ / "fonts");
    std::ofstream(root_ / "fonts" / "default.ttf") << "not a font";  // 10 bytes
    std::ofstream(root_ / "fonts" / "title.ttf") << "not a font";
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "Canvas", "children": [
        {"name": "greeting", "components": [{"type": "Text", "text": "hello", "fontSize": 60}]},
        {"name": "coins", "position": [0, -200], "components": [{"type": "Text", "text": "120", "font": "title"}]}]}]})";
    std::vector<sdl::DrawItem> items;
    draw(scene, 640, 360, &items);
    std::vector<std::string> texts;
    for (const auto& t : textItems(items)) texts.push_back(drawnText(t));
    EXPECT_EQ(texts, (std::vector<std::string>{"hello", "120"}));
}

// ---- a text from the service ----------------------------------------------------------------

class ServiceTextDrawn : public OnlineScreen {};

TEST_F(ServiceTextDrawn, AMegabyteGiftTextIsDrawnCutToWhatTheScreenShows) {
    std::string offer;  // 1 MB of logical-order Persian
    while (offer.size() < (1u << 20))
        offer += "\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8 \xD9\x87\xD8\xAF\xDB\x8C\xD9\x87 ";
    server.answer("/service/Gift.php", {.body = "1"});
    server.answer("/service/GiftText.php", {.body = offer});
    server.answer("/service/GiftBtnText.php", {.body = "get it"});
    server.answer("/service/GiftLink.php", {.body = "https://gift.example/book"});
    game.loadScene("gifts");
    ASSERT_TRUE(settle());
    // What the box can show of it is all that reached it; the drawing cuts that again to the
    // screen.
    const std::string kept(drawlimits::firstCodepoints(offer, drawlimits::kLongestServiceText));
    ASSERT_EQ(game.get<Text>("Canvas/gift/offer").text(), displayOrder(kept))
        << "the text's beginning reached the box";

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    TempFolder content;
    std::vector<sdl::DrawItem> texts;
    {
        sdl::ContentFolder folder(content.path());
        sdl::Drawing drawing(renderer, folder);
        sdl::DrawList list;
        std::vector<sdl::UiTarget> targets;
        for (int frame = 0; frame < 2; ++frame) {
            drawing.build(game.engine(), sdl::letterbox(1280, 720), {}, list, targets);
            drawing.render(list);
            game.frames(1);
        }
        texts = textItems(list.items);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    const auto offerItem = std::find_if(texts.begin(), texts.end(), [](const sdl::DrawItem& t) {
        return drawnText(t).find("...") != std::string::npos;
    });
    ASSERT_NE(offerItem, texts.end()) << "no cut text drawn";
    const std::string shown = drawnText(*offerItem);
    EXPECT_LE(codepointCount(shown), drawlimits::kLongestText);
    EXPECT_EQ(shown.substr(0, 3), "...");
    EXPECT_NE(displayOrder(kept).find(shown.substr(3)), std::string::npos)
        << "what is shown is the offer's first words";
}

}  // namespace
}  // namespace zorano
