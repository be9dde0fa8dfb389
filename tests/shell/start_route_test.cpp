// The start route of the first scene on the real scene files: the market keys and the identity
// on a fresh install, the 5.5 s wait before the home menu, the mandatory update, the intro video
// skipped once after a lesson, the data wipe, and the single controller of a run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/main_app_controller.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using shell::MainAppController;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A first scene of the controller alone, with the market and the wipe as given.
std::string firstScene(const std::string& market, bool clearData = false) {
    return R"({"objects": [
      {"name": "manager", "components": [{"type": "MainAppController", "mystore": ")" +
           market + R"(", "clearData": )" + (clearData ? "true" : "false") + R"(,
        "mainMenuName": "intro", "video": "intro video"}]},
      {"name": "intro video", "active": false}
    ]})";
}

int controllers(Game& game) {
    int n = 0;
    for (GameObject* o : game.engine().objects())
        if (o->get<MainAppController>()) ++n;
    return n;
}

TEST(StartRouteTest, AFreshInstallOfflineWritesItsKeysAndOpensTheMenuAfterFiveAndAHalfSeconds) {
    struct Case {
        std::string deviceId, serial;
        bool guid;
    };
    for (const Case& c : {Case{"a1b2", "SNa1b2", false}, Case{"", "", true}}) {
        SCOPED_TRACE(c.deviceId);
        DeviceInfo device;
        device.uniqueId = c.deviceId;
        Game game(device);
        game.loadScene("start");
        EXPECT_TRUE(game.shown("Canvas/intro video"));
        EXPECT_FALSE(game.shown("Canvas/slides/slide 1"));
        EXPECT_EQ(game.prefs().getInt("store"), 2);  // the first scene is the Cafe Bazaar build
        EXPECT_EQ(game.prefs().getString("M_store"), "2");
        EXPECT_EQ(game.prefs().getString("m_sarial"), c.serial);
        EXPECT_EQ(game.prefs().getString("orderId").size(), c.guid ? 36u : 0u);

        game.advanceTo(5.45);
        EXPECT_EQ(game.engine().activeSceneName(), "start");
        game.advanceTo(5.55);
        EXPECT_EQ(game.engine().activeSceneName(), "intro2");
        EXPECT_THAT(game.traced("load - intro2"), ElementsAre("5.500 load - intro2"));
    }
}

TEST(StartRouteTest, LaterStartsKeepTheIdentityOfTheFirst) {
    DeviceInfo device;
    device.uniqueId = "first";
    Game game(device);
    game.loadScene("start");
    game.device().uniqueId = "second";
    game.restart("start");
    EXPECT_EQ(game.prefs().getString("m_sarial"), "SNfirst");
    EXPECT_THAT(game.traced("pref m_sarial"), IsEmpty());
}

TEST(StartRouteTest, EachMarketWritesItsNumberAndToopWritesNone) {
    struct Case {
        const char* market;
        int store;
        const char* storeText;
    };
    for (const Case& c : {Case{"googleplay", 1, "1"}, Case{"Bazar", 2, "2"}, Case{"Mayket", 3, "3"},
                          Case{"AppStore", 4, "4"}, Case{"toop", 0, ""}}) {
        SCOPED_TRACE(c.market);
        Game game;
        game.load(firstScene(c.market));
        EXPECT_EQ(game.prefs().getInt("store"), c.store);
        EXPECT_EQ(game.prefs().getString("M_store"), c.storeText);
        EXPECT_EQ(game.prefs().hasKey("store"), c.store != 0);
        EXPECT_EQ(game.prefs().hasKey("M_store"), c.store != 0);
    }
}

TEST(StartRouteTest, AStoredMandatoryUpdateKeepsTheAppOnTheUpdateBox) {
    Game game;
    game.prefs().setInt("forceupdate", 4);  // from the account-init response of an earlier run
    game.loadScene("start");
    EXPECT_TRUE(game.shown("Canvas/intro video"));
    game.advance(8);
    EXPECT_EQ(game.engine().activeSceneName(), "start");
    EXPECT_FALSE(game.shown("Canvas/intro video"));
    EXPECT_TRUE(game.shown("Canvas/boxUpdate"));
    EXPECT_THAT(game.traced("load - intro2"), IsEmpty());

    // A later response with another level lets the next start pass.
    game.prefs().setInt("forceupdate", 2);
    game.restart("start");
    game.advance(6);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

TEST(StartRouteTest, TheFirstStartAfterALessonFromTheGameSkipsTheIntroVideoOnce) {
    Game game;
    game.loadScene("main");
    game.click("Canvas/continue");  // the letter menu's level loader, flagged from the game
    EXPECT_EQ(game.prefs().getInt("he is in game"), 1);
    game.restart("start");
    EXPECT_FALSE(game.shown("Canvas/intro video"));
    EXPECT_EQ(game.prefs().getInt("he is in game"), 0);
    game.restart("start");
    EXPECT_TRUE(game.shown("Canvas/intro video"));
}

TEST(StartRouteTest, ClearDataWipesThePreferencesAfterReadingTheVideoFlagButKeepsMute) {
    Game game;
    game.prefs().setInt("coins", 40);
    game.prefs().setInt("store", 2);
    game.prefs().setInt("he is in game", 1);
    game.engine().flags().set("Mute", true);
    game.engine().flags().flush();
    game.load(firstScene("googleplay", true));
    EXPECT_FALSE(game.shown("intro video"));  // the flag was read before the wipe
    EXPECT_FALSE(game.prefs().hasKey("coins"));
    EXPECT_FALSE(game.prefs().hasKey("he is in game"));
    EXPECT_TRUE(game.engine().flags().get("Mute", false));
    // The rest of the start is a fresh install's.
    EXPECT_EQ(game.prefs().getInt("store"), 1);
    EXPECT_EQ(game.prefs().getString("orderId").size(), 36u);
}

TEST(StartRouteTest, EnteringTheFirstSceneAgainStartsNoSecondController) {
    Game game;
    game.loadScene("start");
    game.advance(6);
    ASSERT_EQ(game.engine().activeSceneName(), "intro2");
    game.engine().loadScene("start");
    game.frames(2);
    EXPECT_EQ(game.engine().activeSceneName(), "start");
    EXPECT_EQ(controllers(game), 1);
    EXPECT_THAT(game.traced("destroy manager"), SizeIs(1));
    game.advance(8);
    EXPECT_EQ(game.engine().activeSceneName(), "start");  // no second route, no second menu load
    EXPECT_THAT(game.traced("pref store"), SizeIs(1));
    EXPECT_FALSE(game.shown("Canvas/intro video"));
}

TEST(StartRouteTest, ARouteWhoseSceneWasLeftTouchesNothingOfTheSceneNowLoaded) {
    Game game;
    game.prefs().setInt("forceupdate", 4);
    game.loadScene("start");
    game.advance(1);
    game.engine().loadScene("main");  // the child left the first scene during the wait
    game.frames(1);
    game.trace().clear();
    game.advanceTo(5.6);
    // The kept route ends on the update box of a scene that is gone: nothing to show or hide.
    EXPECT_THAT(game.traced(" show "), IsEmpty());
    EXPECT_THAT(game.traced(" hide "), IsEmpty());
    EXPECT_EQ(game.engine().activeSceneName(), "main");
}

}  // namespace
}  // namespace zorano::testing
