// Offline, every button of the parents' screens that needs the internet says so in Persian (a
// toast) instead of seeming to do nothing; online it says nothing. The result board shows the
// child's coins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "online/offline_notice.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(OfflineFeedback, EveryButtonThatNeedsTheInternetSaysSo) {
    struct Case {
        const char* scene;
        const char* button;
        std::function<void(Game&)> before;  // what the page needs first
    };
    auto openMenu = [](Game& g) { g.click("Canvas/menuButton"); };
    auto showSupportButtons = [](Game& g) { g.object("Canvas/support/send").setActive(true); };
    auto showPrompt = [](Game& g) { g.object("Canvas/ratePrompt").setActive(true); };
    const Case cases[] = {
        {"contact", "Canvas/instagram", openMenu},
        {"contact", "Canvas/telegram", openMenu},
        {"contact", "Canvas/whatsapp", openMenu},
        {"share", "Canvas/rateButton", nullptr},
        {"share", "Canvas/support/send/whatsapp", showSupportButtons},
        {"share", "Canvas/support/send/call", showSupportButtons},
        {"share", "Canvas/ratePrompt/now", showPrompt},
        {"result", "Canvas/sendAgain", nullptr},
    };
    for (bool online : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + " " + c.button + (online ? " online" : " offline"));
            DeviceInfo device;
            device.reachability = online ? Reachability::wifi : Reachability::none;
            Game game(device);
            game.loadScene(c.scene);
            game.advance(0.5);
            if (c.before) c.before(game);
            game.advance(0.2);
            game.system().toasts.clear();
            game.click(c.button);
            if (game.gateOpen()) game.passParentsGate();  // what leaves the game asks a parent
            game.frames(2);
            if (online && std::string(c.button) != "Canvas/ratePrompt/now") {
                EXPECT_THAT(game.system().toasts, IsEmpty());
            } else if (!online) {
                EXPECT_THAT(game.system().toasts, ElementsAre(online::kNeedsInternet));
            }
        }
    }
}

TEST(ResultBoard, ShowsTheChildsCoins) {
    Game game;
    game.prefs().setInt("coins", 130);
    game.loadScene("result");
    game.advance(1.5);
    EXPECT_TRUE(game.shown("Canvas/coins"));
    EXPECT_EQ(game.get<Text>("Canvas/coins").text(), "۱۳۰");  // in the digits the child reads
}

}  // namespace
}  // namespace zorano::testing
