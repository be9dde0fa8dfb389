// The texts once stored pre-shaped, in visual order, draw the same picture now that they are
// stored in logical order and shaped when drawn. For each text of tests/data/pre-shaped-texts.tsv
// (the scene, the object and the text as it was stored then), the Text component as the shipped
// scene has it is drawn by the window's drawing code with the game's own font, on an off-screen
// software renderer, and the same component with the old text and no right-to-left mark is drawn
// beside it: the two pictures are the same, pixel for pixel.
//
// The texts are single lines and are drawn unwrapped, so that how long lines break plays no part.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/components.h"
#include "platform/engine.h"
#include "platform/rtl_text.h"
#include "platform/sdl/drawing.h"

namespace zorano {
namespace {

using nlohmann::json;

struct OldText {
    std::string scene, path, stored;
};

std::vector<OldText> oldTexts() {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/tests/data/pre-shaped-texts.tsv");
    std::vector<OldText> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream cells(line);
        OldText t;
        std::getline(cells, t.scene, '\t');
        std::getline(cells, t.path, '\t');
        std::getline(cells, t.stored);
        out.push_back(t);
    }
    return out;
}

// The Text component of the object at `path` ("Canvas/boxes/help/line 1") in a scene file, or
// null when there is none.
const json* textComponent(const json& scene, const std::string& path) {
    static const json kNone = json::array();
    const json* objects = &scene.at("objects");
    const json* found = nullptr;
    std::stringstream names(path);
    for (std::string name; std::getline(names, name, '/');) {
        found = nullptr;
        for (const json& o : *objects)
            if (o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        objects = found->contains("children") ? &found->at("children") : &kNone;
    }
    if (!found->contains("components")) return nullptr;
    for (const json& c : found->at("components"))
        if (c.value("type", "") == "Text") return &c;
    return nullptr;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    int texts = 0;  // text items drawn
};

// The text alone on the canvas, drawn into a 1920x1080 window (one canvas unit a pixel).
Picture draw(const json& text) {
    json object = json::object();
    object["name"] = "text";
    object["components"] = json::array({text});
    json canvas = json::object();
    canvas["name"] = "Canvas";
    canvas["children"] = json::array({object});
    json scene = json::object();
    scene["objects"] = json::array({canvas});
    Platform p;
    p.clock = std::make_unique<VirtualClock>(1.0 / 60);
    EngineOptions o;
    o.device.screenWidth = 1920;
    o.device.screenHeight = 1080;
    Engine engine(gameRegistry(), std::move(p), o);
    engine.trace().setKeepLines(false);
    EXPECT_TRUE(engine.loadFromText("texts", scene.dump(), "texts.json")) << engine.lastLoadError();
    engine.frame();

    Picture out{1920, 1080, {}, 0};
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, out.w, out.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        sdl::ContentFolder content(ZORANO_CONTENT_DIR);
        sdl::Drawing drawing(renderer, content);
        sdl::DrawList list;
        std::vector<sdl::UiTarget> targets;
        drawing.build(engine, sdl::letterbox(out.w, out.h), {}, list, targets);
        drawing.render(list);
        SDL_RenderPresent(renderer);
        for (const auto& item : list.items) out.texts += item.kind == sdl::DrawItem::Kind::text;
    }
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(target->pixels) + y * target->pitch;
        out.rgba.insert(out.rgba.end(), row, row + out.w * 4);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return out;
}

// Pixels that differ between two pictures of one size, and pixels that differ from the first
// pixel of `a` (the background), to show that a text was drawn at all.
int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += !std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i);
    return n;
}

int inked(const Picture& a) {
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += !std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, a.rgba.begin());
    return n;
}

std::string codepoints(const std::string& utf8) {
    std::ostringstream out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out << std::hex << std::uppercase << cp << ' ';
        i += len;
    }
    return out.str();
}

TEST(LogicalTexts, DrawTheSamePictureAsThePreShapedTextsTheyReplaced) {
    const std::vector<OldText> table = oldTexts();
    ASSERT_FALSE(table.empty()) << "tests/data/pre-shaped-texts.tsv";
    for (const OldText& old : table) {
        SCOPED_TRACE(old.scene + ": " + old.path);
        std::ifstream file(std::string(ZORANO_SOURCE_DIR) + "/scenes/" + old.scene + ".json");
        const json scene = json::parse(file);
        const json* shipped = textComponent(scene, old.path);
        ASSERT_NE(shipped, nullptr) << "no Text there any more";
        ASSERT_TRUE(shipped->value("rightToLeft", false)) << "stored in logical order";
        json now = *shipped;
        now.erase("wrap");
        json before = now;
        before["text"] = old.stored;
        before.erase("rightToLeft");

        const Picture a = draw(now), b = draw(before);
        ASSERT_EQ(a.texts, 1);
        ASSERT_EQ(b.texts, 1);
        EXPECT_GT(inked(b), 100) << "the old text draws letters";
        EXPECT_EQ(differing(a, b), 0)
            << "stored: " << now.value("text", "")
            << "\nshaped now:  " << codepoints(displayOrder(now.value("text", "")))
            << "\nshaped then: " << codepoints(old.stored);
    }
}

// The typed phone number stays ASCII and is drawn by its own font as the keypad's Persian
// digits, whatever font the same digits would take in a text of the default font.
TEST(LogicalTexts, ATypedPhoneNumberDrawsAsTheKeypadsPersianDigits) {
    const json typed = {
        {"type", "Text"}, {"text", "09121234567"}, {"font", "phone-digits"}, {"fontSize", 60}};
    const json persian = {{"type", "Text"}, {"text", "۰۹۱۲۱۲۳۴۵۶۷"}, {"fontSize", 60}};
    const json latin = {{"type", "Text"}, {"text", "09121234567"}, {"fontSize", 60}};
    const Picture a = draw(typed), b = draw(persian), c = draw(latin);
    EXPECT_GT(inked(a), 100);
    EXPECT_EQ(differing(a, b), 0) << "the keypad's digits";
    EXPECT_GT(differing(a, c), 100) << "not the Latin digits";
}

}  // namespace
}  // namespace zorano
