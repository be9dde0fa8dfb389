// The home menu's pop-ups drawn by the window's drawing code over the real scene and content
// (an off-screen software renderer, no display): offline, with the no-internet notice up, each
// pop-up stands above everything under it, so nothing from outside it is drawn over its board.
// And each takes every tap while it is open: headless, and in the real window with real X taps
// from a fresh data folder, a tap beside it presses nothing of the menu under it, its own
// buttons work, and once it is closed the menu answers again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/drawing.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

namespace fs = std::filesystem;

// The picture names of an object and everything under it.
void spritesUnder(const GameObject& o, std::set<std::string>& out) {
    // An object with no Image, or one with an empty sprite name, adds nothing itself, but its
    // children are still visited. The set keeps one entry however often a picture is used.
    if (const auto* image = o.get<Image>(); image && !image->sprite().empty())
        out.insert(image->sprite());
    for (const GameObject* child : o.children()) spritesUnder(*child, out);
}

// Strict comparisons on both axes: boxes that only share an edge do not count. With a at x 0, w 10
// and b at x 10, the test 10 < 0 + 10 fails, so the two merely touch.
bool overlap(const sdl::DrawItem& a, const sdl::DrawItem& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Lays out one frame at w by h and returns its items in list order, which the first test reads as
// back to front.
std::vector<sdl::DrawItem> drawn(Engine& engine, int w, int h) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::vector<sdl::DrawItem> items;
    {
        // The inner block ends the drawing and the content folder while the renderer they were
        // given still exists.
        sdl::ContentFolder content(ZORANO_CONTENT_DIR);
        sdl::Drawing drawing(renderer, content);
        sdl::DrawList list;
        std::vector<sdl::UiTarget> targets;
        drawing.build(engine, sdl::letterbox(w, h), {}, list, targets);
        // Copied out because the list goes away with the block.
        items = list.items;
    }
    // The software renderer paints into the surface, so it has to go before the surface does.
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

// What a child does in the home menu: a pop-up opened, a tap beside it on a menu button (as the
// run script's click, a tap on the button's middle), its own close button, the menu button again.
TEST(HomeMenuPopups, EachTakesEveryTapUntilItsOwnButtonClosesIt) {
    struct Case {
        const char* popup;
        std::function<void(Game&)> open;
        const char* beside;  // a menu button that the pop-up does not cover
        const char* close;
    };
    const Case cases[] = {
        {"Canvas/boxes/help", [](Game& g) { g.click("Canvas/boxes/help button"); }, "Canvas/L1",
         "Canvas/boxes/help/close"},
        {"Canvas/boxes/parents", [](Game& g) { g.click("Canvas/boxes/parents button"); },
         "Canvas/L1", "Canvas/boxes/parents/close"},
        {"Canvas/boxes/credits",
         [](Game& g) {
             g.click("Canvas/tabs/about");
             g.click("Canvas/panels/about/credits");
         },
         "Canvas/tabs/home", "Canvas/boxes/credits/close"},
        {"Canvas/profile panel",
         [](Game& g) {
             g.click("Canvas/profile");
             asParent(g);
         },
         "Canvas/online/gifts", "Canvas/profile panel/phone step/close"},
        {"update panel", [](Game& g) { g.object("update panel").setActive(true); },
         "Canvas/leaderboard", "update panel/close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Game game;
        game.loadScene("intro2");
        game.advance(2);  // the curtain has opened
        c.open(game);
        game.advance(0.5);
        ASSERT_TRUE(game.shown(c.popup));
        Engine& engine = game.engine();
        const std::size_t loads = game.traced(" load - ").size();
        EXPECT_FALSE(engine.tapButton(game.get<Button>(c.beside)));
        game.advance(0.5);
        EXPECT_TRUE(game.shown(c.popup)) << "a tap beside it closes nothing";
        EXPECT_EQ(game.traced(" load - ").size(), loads) << game.traceText();
        ASSERT_TRUE(engine.tapButton(game.get<Button>(c.close)));
        game.advance(0.5);
        EXPECT_FALSE(game.shown(c.popup));
        EXPECT_TRUE(engine.tapButton(game.get<Button>(c.beside))) << "the menu is back";
    }
}

// A fold-out box closes again by the menu button that opened it, as before it took the taps.
TEST(HomeMenuPopups, EachFoldOutBoxClosesAgainByItsOwnMenuButton) {
    for (const char* box : {"Canvas/boxes/help", "Canvas/boxes/parents"}) {
        SCOPED_TRACE(box);
        Game game;
        game.loadScene("intro2");
        game.advance(2);
        Button& opener = game.get<Button>(std::string(box) + " button");
        ASSERT_TRUE(game.engine().tapButton(opener));
        game.advance(0.5);
        ASSERT_TRUE(game.shown(box));
        ASSERT_TRUE(game.engine().tapButton(opener));
        game.advance(0.5);
        EXPECT_FALSE(game.shown(box));
    }
}

// The profile panel's pages are found by their place among its children, and its keypad keys
// are colliders: as a pop-up it keeps both, so a parent types the number on it.
TEST(HomeMenuPopups, TheProfilePanelsKeypadTypesWhileThePanelTakesTheTaps) {
    Game game;
    game.loadScene("intro2");
    game.advance(2);
    game.click("Canvas/profile");
    asParent(game);
    game.advance(0.5);
    ASSERT_TRUE(game.shown("Canvas/profile panel/phone step"));
    const std::string keys = "Canvas/profile panel/phone step/my keyboard/";
    for (const char* key : {"key 0", "key 9"}) {
        const Vec3 at = game.object(keys + key).transform().position();
        game.tap({at.x, at.y});
    }
    EXPECT_EQ(game.traced("pointer-down \"" + keys + "key 9\"").size(), 1u) << game.traceText();
    EXPECT_FALSE(game.get<Text>("Canvas/profile panel/phone step/phone number").text().empty());
}

// The same in the real window: real X taps aimed by the game's tap map, on a private display,
// from a fresh data folder and with no network.
class HomeMenuPopupsInTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << "Xvfb did not start (scripts/setup.sh installs it)";
        const std::string scenes = std::string(ZORANO_SOURCE_DIR) + "/scenes";
        game = std::make_unique<ZoranoProcess>(
            display,
            std::vector<std::string>{"--window", "--scenes", scenes, "--first", "intro2", "--data",
                                     data.path().string(), "--no-network", "--size", "1280x720",
                                     "--tap-map", (temp.path() / "taps.txt").string()},
            temp.path() / "trace.txt");
        ASSERT_TRUE(waitFor([&] { return display.findWindow("Zorano") != 0; })) << game->trace();
    }
    std::size_t mark() const { return game->trace().size(); }
    bool since(std::size_t mark, const std::string& text,
               std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        return waitFor(
            [&] {
                const std::string t = game->trace();
                return t.size() >= mark && t.find(text, mark) != std::string::npos;
            },
            limit);
    }
    // Taps the middle of what the tap map calls `path`, once it is there.
    bool tap(const std::string& path) {
        TapTarget at;
        if (!waitFor([&] {
                for (const TapTarget& t : readTapMap(temp.path() / "taps.txt"))
                    if (t.path == path && t.w > 0 && t.h > 0) return at = t, true;
                return false;
            }))
            return false;
        display.pointerTo(at.cx(), at.cy());
        display.button(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a finger rests a moment
        display.button(false);
        return true;
    }
    // Taps `path` until `effect` is traced: the menu's entrance keeps its buttons asleep at first.
    bool tapUntil(const std::string& path, const std::string& effect) {
        const std::size_t from = mark();
        for (int i = 0; i < 30; ++i) {
            if (!tap(path)) return false;
            if (since(from, effect, std::chrono::seconds(2))) return true;
        }
        return false;
    }
    PrivateDisplay display;
    TempFolder temp, data;
    std::unique_ptr<ZoranoProcess> game;
};

TEST_F(HomeMenuPopupsInTheWindow, ATapBesideAnOpenPopupPressesNothingUnderIt) {
    struct Case {
        const char* popup;
        std::vector<const char*> opens;  // taps that open it, in turn
        const char* beside;              // a menu button it leaves uncovered
        const char* close;
    };
    const Case cases[] = {
        {"Canvas/boxes/help",
         {"Canvas/boxes/help button"},
         "Canvas/tabs/settings",
         "Canvas/boxes/help/close"},
        {"Canvas/boxes/parents",
         {"Canvas/boxes/parents button"},
         "Canvas/tabs/home",
         "Canvas/boxes/parents/close"},
        {"Canvas/boxes/credits",
         {"Canvas/tabs/about", "Canvas/panels/about/credits"},
         "Canvas/tabs/home",
         "Canvas/boxes/credits/close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        for (std::size_t i = 0; i < c.opens.size(); ++i) {
            const std::string effect = i + 1 < c.opens.size() ? "click " + quotePath(c.opens[i])
                                                              : "show " + quotePath(c.popup);
            ASSERT_TRUE(tapUntil(c.opens[i], effect)) << game->trace();
        }
        const std::size_t beside = mark();
        ASSERT_TRUE(tap(c.beside));
        // The pop-up takes the tap: the menu button under the pointer hears nothing of it.
        ASSERT_TRUE(since(beside, "pointer-down " + quotePath(c.popup))) << game->trace();
        ASSERT_TRUE(tapUntil(c.close, "hide " + quotePath(c.popup))) << game->trace();
        const std::string between = game->trace().substr(beside);
        EXPECT_EQ(between.find("click " + quotePath(c.beside)), std::string::npos) << between;
        ASSERT_TRUE(tapUntil(c.beside, "click " + quotePath(c.beside))) << "the menu is back";
    }
    // The profile panel, a parent's, over the whole menu: the gate, the notice, then the panel.
    ASSERT_TRUE(tapUntil("Canvas/profile", "show \"parents gate/window\"")) << game->trace();
    const std::string asked = "text \"parents gate/window/board/question\" \"";
    std::string words;
    ASSERT_TRUE(waitFor([&] {
        const std::string t = game->trace();
        const std::size_t at = t.rfind(asked);
        if (at == std::string::npos) return false;
        const std::size_t from = at + asked.size();
        words = t.substr(from, t.find('"', from) - from);
        return true;
    }));
    int number = 0;
    for (int n = 1; n <= 999 && !number; ++n)
        if (shell::persianNumberWords(n) == words) number = n;
    ASSERT_NE(number, 0) << words;
    for (char digit : std::to_string(number)) {
        const std::string key = std::string("parents gate/window/board/keys/key ") + digit;
        ASSERT_TRUE(tapUntil(key, "click " + quotePath(key)));
    }
    ASSERT_TRUE(tapUntil("parents gate/notice/board/agree", "gate \"parents gate\" agreed"));
    ASSERT_TRUE(since(0, "show \"Canvas/profile panel\""));
    const std::string key = "Canvas/profile panel/phone step/my keyboard/key 7";
    ASSERT_TRUE(tapUntil(key, "pointer-down " + quotePath(key))) << "its keypad types";
    const std::size_t beside = mark();
    ASSERT_TRUE(tap("Canvas/online/gifts"));
    ASSERT_TRUE(since(beside, "pointer-down \"Canvas/profile panel\"")) << game->trace();
    ASSERT_TRUE(tapUntil("Canvas/profile panel/phone step/close", "hide \"Canvas/profile panel\""));
    EXPECT_EQ(game->trace().find("load - gifts", beside), std::string::npos);
    ASSERT_TRUE(tapUntil("Canvas/online/gifts", "loaded - gifts")) << "the menu is back";
}

// The contact page's two boxes share one place: opening one closes the other, and in each the
// texts (the title with the support answer, the user-name line, the account lines) stand apart,
// under the board's header band.
TEST(ContactPageBoxes, OneShowsAtATimeAndItsLinesStandApartUnderTheHeader) {
    Game game;
    // Set before the scene loads, so the value is already there when the page starts.
    game.prefs().setString("m_sarial", "SNabc123");
    game.loadScene("contact");
    game.advance(0.5);
    game.click("Canvas/menuButton");
    game.advance(1);
    game.click("Canvas/support");
    // Both directions are tried, support to account and back. This leaves the support box open,
    // which the first case of the loop below relies on.
    game.click("Canvas/accountButton");
    EXPECT_TRUE(game.shown("Canvas/account"));
    EXPECT_FALSE(game.shown("Canvas/box")) << "the support box would cover the account box";
    game.click("Canvas/support");
    EXPECT_TRUE(game.shown("Canvas/box"));
    EXPECT_FALSE(game.shown("Canvas/account"));

    // The answer is read off the page's four symbols in order, so the test holds whatever code is
    // shown.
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
        // The support box is already up from the steps above, so only the second case has to
        // switch; the order of the two cases matters.
        if (std::string(c.board) == "account-box") game.click("Canvas/accountButton");
        game.advance(0.2);
        const std::vector<sdl::DrawItem> items = drawn(game.engine(), 1280, 720);
        // Points into items, which stays unchanged for the rest of this pass.
        const sdl::DrawItem* board = nullptr;
        std::vector<sdl::DrawItem> texts;
        for (const sdl::DrawItem& i : items) {
            if (i.kind == sdl::DrawItem::Kind::picture && fs::path(i.key).stem() == c.board)
                board = &i;
            if (i.kind == sdl::DrawItem::Kind::text) texts.push_back(i);
        }
        // Stops here when the board was not drawn, as it is dereferenced from here on.
        ASSERT_NE(board, nullptr);
        // The header band of a panel picture: its inset and band, 207.5 of its 760 rows.
        const float bandBottom = board->y + board->h * 207.5f / 760;
        size_t inside = 0;
        for (size_t a = 0; a < texts.size(); ++a) {
            // Texts elsewhere on the page are not held to the board's limits.
            if (!overlap(texts[a], *board)) continue;
            ++inside;
            // For a board at y 100 and 380 high the band ends at 100 + 380 * 207.5 / 760 = 203.75,
            // so a line starting at y 203 fails and one at 204 passes.
            EXPECT_GE(texts[a].y, bandBottom) << "a line over the header, at y " << texts[a].y;
            EXPECT_LE(texts[a].y + texts[a].h, board->y + board->h) << "a line below the board";
            // Starting at a + 1 compares a pair once and never a text with itself.
            for (size_t b = a + 1; b < texts.size(); ++b)
                EXPECT_FALSE(overlap(texts[a], texts[b]))
                    << "two lines overlap at y " << texts[a].y << " and " << texts[b].y;
        }
        // Keeps the case from passing when no texts were found on the board, since the checks
        // above would then not run at all.
        EXPECT_GE(inside, 2u);
    }
}

}  // namespace
}  // namespace zorano::testing
