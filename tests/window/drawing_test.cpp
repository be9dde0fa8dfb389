// The window's drawing on an off-screen software renderer (no display needed): what a
// full-screen opaque picture covers is left out and never loaded, and a big picture held at a
// small window's density still fills the same part of the scene.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
}  // namespace zorano
