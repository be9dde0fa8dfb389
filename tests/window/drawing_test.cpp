// The window's drawing on an off-screen software renderer (no display needed): what a
// full-screen opaque picture covers is left out and never loaded, and a big picture held at a
// small window's density still fills the same part of the scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "app/components.h"
#include "platform/engine.h"
#include "platform/sdl/drawing.h"

namespace zorano {
namespace {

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
    std::vector<std::string> draw(const std::string& scene, int w, int h,
                                  std::vector<sdl::DrawItem>* items = nullptr,
                                  SDL_Color* centre = nullptr) {
        Platform p;
        p.clock = std::make_unique<VirtualClock>(1.0 / 60);
        EngineOptions o;
        o.device.screenWidth = w;
        o.device.screenHeight = h;
        Engine engine(gameRegistry(), std::move(p), o);
        engine.trace().setKeepLines(false);
        engine.loadFromText("drawn", scene, "drawn.json");
        engine.frame();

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

}  // namespace
}  // namespace zorano
