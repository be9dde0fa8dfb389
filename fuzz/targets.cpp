#include "fuzz/targets.h"

#include <SDL.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "app/components.h"
#include "app/run_script.h"
#include "net/account.h"
#include "net/web_request.h"
#include "online/leaderboard.h"
#include "online/links_and_texts.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/memory_stores.h"
#include "platform/render.h"
#include "platform/sdl/drawing.h"
#include "platform/sqlite_preferences.h"
#include "platform/trace.h"

namespace zorano::fuzz {

namespace {

std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The developer log is only noise here: what counts is that nothing breaks.
void quietLog() {
    static const bool done = [] {
        devlog::setSink([](LogLevel, std::string_view) {});
        return true;
    }();
    (void)done;
}

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

// A game on the virtual clock with every seam in memory. Scene loads by name find no files,
// except in `scenes` when it is given.
std::unique_ptr<Engine> makeEngine(const std::filesystem::path& scenes = "/nonexistent/scenes") {
    Platform platform;
    platform.clock = std::make_unique<VirtualClock>(1.0 / 30.0);
    platform.prefs = std::make_unique<MemoryPreferences>();
    platform.flags = std::make_unique<MemoryFlagStore>();
    EngineOptions options;
    options.scenesDir = scenes;
    auto engine = std::make_unique<Engine>(gameRegistry(), std::move(platform), options);
    engine->trace().setKeepLines(false);
    return engine;
}

Vec2 screenCentre(Engine& engine) {
    const Vec3 s = engine.camera().worldToScreen({0, 0, 0});
    return {s.x, s.y};
}

// A small scene for run scripts: a camera, a button, an input field and a touchable object.
constexpr const char* kScriptScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "children": [
    {"name": "Next", "components": [{"type": "Button"}]},
    {"name": "phone number", "components": [{"type": "InputField"}]}]},
  {"name": "piece", "components": [{"type": "BoxCollider2D"}, {"type": "Animator"}]}
]})";

// A folder of this process for store files, on a memory file system where there is one.
const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "zorano-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) broken("cannot make a scratch folder");
        std::filesystem::path made = pattern;
        static const std::filesystem::path removeAtExit = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return made;
    }();
    return folder;
}

// The parts of a JSON record that the mappers read: every member by each type.
void readRecord(const nlohmann::json& record) {
    std::string s;
    int i = 0;
    bool b = false;
    for (const char* name : {"status", "score", "name", "link", "message", "forceupdate", "rank",
                             "coins", "show_gift", "id", "application_id"}) {
        readMember(record, name, s);
        readMember(record, name, i);
        readMember(record, name, b);
    }
}

}  // namespace

int sceneFile(const std::uint8_t* data, std::size_t size) {
    quietLog();
    auto engine = makeEngine();
    if (!engine->loadFromText("fuzz", text(data, size), "fuzz.json")) return 0;
    for (int i = 0; i < 4; ++i) engine->frame();
    const Vec2 centre = screenCentre(*engine);
    engine->input().queuePointer(PointerAction::down, centre);
    engine->frame();
    engine->input().queuePointer(PointerAction::move, {centre.x + 40, centre.y + 20});
    engine->frame();
    engine->input().queuePointer(PointerAction::up, {centre.x + 40, centre.y + 20});
    engine->frame();
    engine->input().queueBackKey();
    for (int i = 0; i < 8; ++i) engine->frame();
    return 0;
}

int runScript(const std::uint8_t* data, std::size_t size) {
    quietLog();
    RunScript script;
    try {
        script = parseRunScript(text(data, size), "fuzz.run");
    } catch (const std::runtime_error&) {
        return 0;  // refused with its line: what a bad script gets
    }
    auto engine = makeEngine();
    if (!engine->loadFromText("fuzz", kScriptScene, "fuzz.json")) broken("the script scene");
    zorano::runScript(*engine, script, 2.0);
    return 0;
}

int responseBody(const std::uint8_t* data, std::size_t size) {
    quietLog();
    const std::string body = text(data, size);

    // Text bodies.
    (void)trimWhitespace(body);
    (void)trimmedEquals(body, "ok");
    (void)bodyAsInt(body);
    if (auto decimal = bodyAsDecimal(body); decimal && !std::isfinite(*decimal))
        broken("bodyAsDecimal gave a number that is not finite");
    if (splitFields(body).empty()) broken("splitFields gave no field");
    (void)online::decimalInt(body);
    (void)online::phoneDigits(body);
    (void)online::isWebAddress(body);
    const std::string traced = escapeTraceText(body);
    for (char c : traced)
        if (c == '\n' || c == '\r' || c == '\0') broken("a trace line holds a control byte");

    // JSON bodies: the generic mappers, then each service's own.
    if (auto record = parseJsonObject(body)) {
        readRecord(*record);
        for (const char* list : {"interData", "applicationsData", "user", "data"}) {
            forEachRecord(*record, list, [](const nlohmann::json& entry) {
                readRecord(entry);
                for (const char* inner : {"applicationsData", "user", "data"})
                    forEachRecord(entry, inner, readRecord);
            });
        }
    }
    MemoryPreferences prefs;
    (void)net::applyAccountInit(prefs, body, 1);

    // The leader board's answer, on the real board scene (loaded once: it is the slow part).
    static std::unique_ptr<Engine> board = [] {
        auto engine = makeEngine(std::filesystem::path(ZORANO_SOURCE_DIR) / "scenes");
        if (!engine->loadNow("leader board")) broken("the leader board scene does not load");
        return engine;
    }();
    for (GameObject* object : board->objects()) {
        if (auto* manager = object->get<online::leaderBoardManager>()) {
            manager->processResponse(body);
            break;
        }
    }
    (void)net::applySetPhone(*board, body, Color{0, 0.5f, 0, 1});
    return 0;
}

namespace {

// A picture of one colour for the drawing target's content folder.
void writePicture(const std::filesystem::path& file, int w, int h, std::uint8_t alpha) {
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, alpha)};
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = 200;
    if (auto png = encodePng(p)) std::ofstream(file, std::ios::binary) << *png;
}

// The window's drawing on an off-screen software renderer, with a content folder that has a
// Persian font, a font that is not one, pictures opaque, see-through and large, a damaged one
// and one whose header claims 100000 x 100000 pixels. Made once: fonts and pictures stay open
// from one input to the next, as they do from one frame to the next in the window.
struct DrawingRig {
    static constexpr int kWidth = 320, kHeight = 180;
    std::filesystem::path root = scratchFolder() / "content";
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::ContentFolder> content;
    std::unique_ptr<sdl::Drawing> drawing;

    DrawingRig() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const char* folder : {"fonts", "sprites", "video"})
            fs::create_directories(root / folder, ec);
        fs::copy_file("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf",
                      root / "fonts" / "default.ttf", fs::copy_options::overwrite_existing, ec);
        std::ofstream(root / "fonts" / "bad.ttf") << "not a font";
        writePicture(root / "sprites" / "red.png", 64, 64, 255);
        writePicture(root / "sprites" / "glass.png", 32, 16, 120);
        writePicture(root / "sprites" / "big.png", 800, 600, 255);
        writePicture(root / "video" / "intro.png", 320, 180, 255);
        std::ofstream(root / "sprites" / "broken.png") << "\x89PNG\r\n\x1a\n broken";
        if (auto png = encodePng({1, 1, {0, 0, 0, 255}})) {
            std::string claim = *png;  // IHDR's width and height, then its CRC left wrong
            for (int at : {16, 20}) claim.replace(at, 4, std::string("\x00\x01\x86\xa0", 4));
            std::ofstream(root / "sprites" / "huge-header.png", std::ios::binary) << claim;
        }
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        if (!renderer) broken("no software renderer");
        content = std::make_unique<sdl::ContentFolder>(root);
        drawing = std::make_unique<sdl::Drawing>(renderer, *content);
    }
};

}  // namespace

int drawing(const std::uint8_t* data, std::size_t size) {
    quietLog();
    static DrawingRig rig;
    Platform platform;
    platform.clock = std::make_unique<VirtualClock>(1.0 / 30.0);
    platform.prefs = std::make_unique<MemoryPreferences>();
    platform.flags = std::make_unique<MemoryFlagStore>();
    EngineOptions options;
    options.scenesDir = "/nonexistent/scenes";
    options.device.screenWidth = DrawingRig::kWidth;
    options.device.screenHeight = DrawingRig::kHeight;
    Engine engine(gameRegistry(), std::move(platform), options);
    engine.trace().setKeepLines(false);
    if (!engine.loadFromText("fuzz", text(data, size), "fuzz.json")) return 0;
    sdl::Overlay overlay;
    overlay.toasts.push_back(text(data, std::min<std::size_t>(size, 64)));
    sdl::DrawList list;
    std::vector<sdl::UiTarget> targets;
    for (int i = 0; i < 3; ++i) {
        engine.frame();
        // The first field takes the focus, so that its caret is drawn too.
        if (i == 1)
            for (GameObject* o : engine.objects())
                if (auto* field = o->get<InputField>()) {
                    overlay.focusedField = field->id();
                    break;
                }
        rig.drawing->build(engine, sdl::letterbox(DrawingRig::kWidth, DrawingRig::kHeight), overlay,
                           list, targets);
        rig.drawing->render(list);
    }
    return 0;
}

int preferenceFile(const std::uint8_t* data, std::size_t size) {
    quietLog();
    const std::filesystem::path& folder = scratchFolder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    const std::filesystem::path file = folder / "preferences.sqlite3";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const int mark = static_cast<int>(size);
    {
        SqlitePreferences prefs(file);
        (void)prefs.getInt("coins");
        (void)prefs.getString("childName");
        (void)prefs.getFloat("volume");
        const bool hadCity = prefs.hasKey("city");
        prefs.setInt("fuzz mark", mark);
        prefs.setString("childName", "\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA7");
        prefs.deleteKey("city");
        prefs.save();
        if (hadCity && prefs.hasKey("city")) broken("a deleted key is still there");
    }
    // Whatever the file held, what was saved reads back.
    SqlitePreferences reopened(file);
    if (reopened.getInt("fuzz mark") != mark) broken("a saved value did not read back");
    if (reopened.getString("childName") != "\xD8\xB3\xD8\xA7\xD8\xB1\xD8\xA7")
        broken("a saved text did not read back");
    if (reopened.hasKey("city")) broken("a deleted key came back");
    return 0;
}

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"drawing", drawing},
        {"preference_file", preferenceFile},
        {"response_body", responseBody},
        {"run_script", runScript},
        {"scene_file", sceneFile},
    };
    return all;
}

}  // namespace zorano::fuzz
