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

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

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

// The links screen: each of its buttons answers a press. Offline each says that the internet is
// needed; online each shows something (the parents' gate, the video, a message or a toast).
// What leaves the game asks for a parent first.
TEST(OfflineFeedback, EveryButtonOfTheLinksScreenAnswersAPress) {
    const char* buttons[] = {"Canvas/download1",   "Canvas/download8", "Canvas/fetchDownload",
                             "Canvas/downloadApp", "Canvas/watch",     "Canvas/numbersApp",
                             "Canvas/coloursApp",  "Canvas/moreApps",  "Canvas/whatsapp"};
    for (bool online : {false, true}) {
        for (const char* button : buttons) {
            SCOPED_TRACE(std::string(button) + (online ? " online" : " offline"));
            DeviceInfo device;
            device.reachability = online ? Reachability::wifi : Reachability::none;
            Game game(device);
            game.prefs().setString("PhoneNumberWhatsapp", online ? "" : "+989121234567");
            game.loadScene("links");
            game.advance(0.5);
            game.system().toasts.clear();
            const std::size_t opened = game.system().opened.size();
            ASSERT_TRUE(game.engine().tapButton(game.get<Button>(button)));
            game.advance(0.5);
            const bool gate = game.gateOpen();
            EXPECT_EQ(game.system().opened.size(), opened) << "nothing leaves before a parent";
            if (gate) game.passParentsGate();
            game.advance(0.5);
            if (!online) {
                EXPECT_THAT(game.system().toasts, ElementsAre(online::kNeedsInternet));
            } else {
                const bool answered = gate || !game.system().toasts.empty() ||
                                      game.shown("Canvas/video") || game.shown("Canvas/message");
                EXPECT_TRUE(answered) << game.traceText();
                EXPECT_THAT(game.system().toasts, Not(Contains(online::kNeedsInternet)));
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
