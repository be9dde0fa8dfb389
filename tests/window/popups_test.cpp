// The home menu's pop-ups drawn by the window's drawing code over the real scene and content
// (an off-screen software renderer, no display): offline, with the no-internet notice up, each
// pop-up stands above everything under it, so nothing from outside it is drawn over its board.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/drawing.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

// The picture names of an object and everything under it.
void spritesUnder(const GameObject& o, std::set<std::string>& out) {
    if (const auto* image = o.get<Image>(); image && !image->sprite().empty())
        out.insert(image->sprite());
    for (const GameObject* child : o.children()) spritesUnder(*child, out);
}

bool overlap(const sdl::DrawItem& a, const sdl::DrawItem& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<sdl::DrawItem> drawn(Engine& engine, int w, int h) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::vector<sdl::DrawItem> items;
    {
        sdl::ContentFolder content(ZORANO_CONTENT_DIR);
        sdl::Drawing drawing(renderer, content);
        sdl::DrawList list;
        std::vector<sdl::UiTarget> targets;
        drawing.build(engine, sdl::letterbox(w, h), {}, list, targets);
        items = list.items;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return items;
}

TEST(HomeMenuPopups, EachStandsAboveTheOfflineNoticeAndEverythingElseUnderIt) {
    struct Case {
        const char* popup;                     // the pop-up's object
        std::function<void(Game&)> open;       // taps that open it
    };
    const Case cases[] = {
        {"Canvas/boxes/help", [](Game& g) { g.click("Canvas/boxes/help button"); }},
        {"Canvas/boxes/parents", [](Game& g) { g.click("Canvas/boxes/parents button"); }},
        {"Canvas/profile panel", [](Game& g) { g.click("Canvas/profile"); }},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             g.object("Canvas/profile panel/phone step").setActive(false);
             g.object("Canvas/profile panel/profile form").setActive(true);
         }},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             g.object("Canvas/profile panel/phone step").setActive(false);
             g.object("Canvas/profile panel/profile card").setActive(true);
         }},
        {"Canvas/panels/settings", [](Game& g) { g.click("Canvas/tabs/settings"); }},
        {"Canvas/panels/about", [](Game& g) { g.click("Canvas/tabs/about"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Game game;
        game.loadScene("intro2");
        game.advance(2);
        GameObject* notice = game.engine().find("no internet");
        ASSERT_TRUE(notice && notice->activeSelf()) << "offline, the notice is up";
        c.open(game);
        game.advance(0.5);
        ASSERT_TRUE(game.shown(c.popup)) << game.traceText();

        GameObject& popup = game.object(c.popup);
        std::set<std::string> own;
        spritesUnder(popup, own);
        const std::string board = popup.get<Image>()->sprite();
        const std::vector<sdl::DrawItem> items = drawn(game.engine(), 1280, 720);
        auto stem = [](const sdl::DrawItem& i) { return fs::path(i.key).stem().string(); };

        size_t at = items.size();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == sdl::DrawItem::Kind::picture && stem(items[i]) == board) at = i;
        ASSERT_LT(at, items.size()) << board << " is not drawn";
        std::vector<std::string> over;
        for (size_t i = at + 1; i < items.size(); ++i)
            if (items[i].kind == sdl::DrawItem::Kind::picture && overlap(items[i], items[at]) &&
                !own.count(stem(items[i])))
                over.push_back(stem(items[i]));
        EXPECT_TRUE(over.empty()) << "drawn over the pop-up: " << ::testing::PrintToString(over);
    }
}

}  // namespace
}  // namespace zorano::testing
