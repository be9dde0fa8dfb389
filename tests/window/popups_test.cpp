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

// The profile panel opens for a parent: through the gate and the notice.
void asParent(Game& g) {
    g.passParentsGate();
    g.agreeToNotice();
}

TEST(HomeMenuPopups, EachStandsAboveTheOfflineNoticeAndEverythingElseUnderIt) {
    struct Case {
        const char* popup;                // the pop-up's object
        std::function<void(Game&)> open;  // taps that open it
    };
    const Case cases[] = {
        {"Canvas/boxes/help", [](Game& g) { g.click("Canvas/boxes/help button"); }},
        {"Canvas/boxes/parents", [](Game& g) { g.click("Canvas/boxes/parents button"); }},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             asParent(g);
         }},
        {"parents gate/window/board", [](Game& g) { g.click("Canvas/profile"); }},
        {"parents gate/notice/board",
         [](Game& g) {
             g.click("Canvas/profile");
             g.passParentsGate();
         }},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             asParent(g);
             g.object("Canvas/profile panel/phone step").setActive(false);
             g.object("Canvas/profile panel/profile form").setActive(true);
         }},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             asParent(g);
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

// The contact page's two boxes share one place: opening one closes the other, and in each the
// texts (the title with the support answer, the user-name line, the account lines) stand apart,
// under the board's header band.
TEST(ContactPageBoxes, OneShowsAtATimeAndItsLinesStandApartUnderTheHeader) {
    Game game;
    game.prefs().setString("m_sarial", "SNabc123");
    game.loadScene("contact");
    game.advance(0.5);
    game.click("Canvas/menuButton");
    game.advance(1);
    game.click("Canvas/support");
    game.click("Canvas/accountButton");
    EXPECT_TRUE(game.shown("Canvas/account"));
    EXPECT_FALSE(game.shown("Canvas/box")) << "the support box would cover the account box";
    game.click("Canvas/support");
    EXPECT_TRUE(game.shown("Canvas/box"));
    EXPECT_FALSE(game.shown("Canvas/account"));

    std::string code;
    for (const char* symbol : {"s1", "s2", "s3", "s4"})
        code += game.get<Text>(std::string("Canvas/boxes/code/") + symbol).text();
    game.type("Canvas/boxes/code/answer", code);
    game.click("Canvas/boxes/check");  // the two-line support answer
    ASSERT_TRUE(game.shown("Canvas/boxes/whatsapp"));
    struct Case {
        const char* what;
        const char* board;
    };
    for (const Case& c : {Case{"support answer", "support-box"}, Case{"account", "account-box"}}) {
        SCOPED_TRACE(c.what);
        if (std::string(c.board) == "account-box") game.click("Canvas/accountButton");
        game.advance(0.2);
        const std::vector<sdl::DrawItem> items = drawn(game.engine(), 1280, 720);
        const sdl::DrawItem* board = nullptr;
        std::vector<sdl::DrawItem> texts;
        for (const sdl::DrawItem& i : items) {
            if (i.kind == sdl::DrawItem::Kind::picture && fs::path(i.key).stem() == c.board)
                board = &i;
            if (i.kind == sdl::DrawItem::Kind::text) texts.push_back(i);
        }
        ASSERT_NE(board, nullptr);
        // The header band of a panel picture: its inset and band, 207.5 of its 760 rows.
        const float bandBottom = board->y + board->h * 207.5f / 760;
        size_t inside = 0;
        for (size_t a = 0; a < texts.size(); ++a) {
            if (!overlap(texts[a], *board)) continue;
            ++inside;
            EXPECT_GE(texts[a].y, bandBottom) << "a line over the header, at y " << texts[a].y;
            EXPECT_LE(texts[a].y + texts[a].h, board->y + board->h) << "a line below the board";
            for (size_t b = a + 1; b < texts.size(); ++b)
                EXPECT_FALSE(overlap(texts[a], texts[b]))
                    << "two lines overlap at y " << texts[a].y << " and " << texts[b].y;
        }
        EXPECT_GE(inside, 2u);
    }
}

}  // namespace
}  // namespace zorano::testing
