// Drawing one lesson frame at 1280x720 with the software renderer, on an off-screen surface
// (no display needed): the first lesson with the game's pictures and font from the built
// content folder, or, before the content is built, a stand-in picture for every sprite it
// names (a full-screen background among them).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/components.h"
#include "platform/engine.h"
#include "platform/sdl/drawing.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

void collectSprites(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            if (k == "sprite" && v.is_string()) out.insert(v.get<std::string>());
            collectSprites(v, out);
        }
    } else if (j.is_array()) {
        for (auto& v : j) collectSprites(v, out);
    }
}

void writePicture(const fs::path& file, int w, int h, Uint8 shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 200, 255 - shade, 255));
    SDL_Rect hole{w / 4, h / 4, w / 2, h / 2};  // some transparency, as real art has
    SDL_FillRect(s, &hole, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

struct LessonFixture {
    fs::path content = fs::path(ZORANO_BENCH_BUILD_DIR) / "content";
    bool madeContent = false;
    std::unique_ptr<Engine> engine;
    LessonFixture() {
        std::ifstream in(fs::path(ZORANO_BENCH_SOURCE_DIR) / "scenes" / "L1.json");
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json scene = nlohmann::json::parse(ss.str());
        std::set<std::string> sprites;
        collectSprites(scene, sprites);
        if (!fs::is_directory(content / "sprites")) makeStandIns(scene, sprites);
        Platform p;

        p.clock = std::make_unique<VirtualClock>(1.0 / 60);
        EngineOptions o;
        o.device.screenWidth = 1280;
        o.device.screenHeight = 720;
        engine = std::make_unique<Engine>(gameRegistry(), std::move(p), o);
        engine->trace().setKeepLines(false);
        engine->loadFromText("L1", scene.dump(), "L1.json");
        for (int f = 0; f < 30; ++f) engine->frame();
    }
    void makeStandIns(nlohmann::json& scene, std::set<std::string>& sprites) {
        content = fs::temp_directory_path() / "zorano-render-bench";
        madeContent = true;
        if (!sprites.count("lesson-background")) {
            scene["objects"].push_back({{"name", "background"},
                                        {"position", {0, 0, 5}},
                                        {"components",
                                         {{{"type", "SpriteRenderer"},
                                           {"sprite", "lesson-background"},
                                           {"sortingOrder", -10}}}}});
            sprites.insert("lesson-background");
        }
        fs::create_directories(content / "sprites");
        fs::create_directories(content / "fonts");
        int i = 0;
        for (auto& s : sprites) {
            bool back = s == "lesson-background";
            writePicture(content / "sprites" / (s + ".png"), back ? 1920 : 240, back ? 1080 : 240,
                         static_cast<Uint8>(40 * i++));
        }
        fs::copy_file("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                      content / "fonts" / "default.ttf", fs::copy_options::overwrite_existing);
    }
    ~LessonFixture() {
        std::error_code ec;
        if (madeContent) fs::remove_all(content, ec);
    }
};

void BM_LessonFrameSoftware1280x720(benchmark::State& state) {
    LessonFixture lesson;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        sdl::ContentFolder content(lesson.content);
        sdl::Drawing drawing(renderer, content);
        sdl::DrawList list;
        std::vector<sdl::UiTarget> targets;
        const sdl::GameArea area = sdl::letterbox(1280, 720);
        for (auto _ : state) {
            drawing.build(*lesson.engine, area, {}, list, targets);
            drawing.render(list);
            benchmark::DoNotOptimize(target->pixels);
        }
        state.counters["items"] = static_cast<double>(list.items.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_LessonFrameSoftware1280x720)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorano
