// The home menu's panel switcher: panels, fold-out boxes, the two music switches, the client
// code, the phone number line and the web link.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lessons/menu_panels.h"
#include "platform/audio.h"
#include "platform/data_folder.h"
#include "platform/sqlite_preferences.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

// A menu with three panels, three boxes, the two switch faces and the menu music. The faces'
// and the music's starting state are the scene's own.
std::string menuScene(bool gameFaceShown = true, bool menuFaceShown = true,
                      bool musicOnAwake = false) {
    auto flag = [](bool b) { return b ? "true" : "false"; };
    return std::string(R"({"objects": [
      {"name": "click", "components": [{"type": "AudioSource", "clip": "click", "length": 0.2}]},
      {"name": "music", "components": [{"type": "AudioSource", "clip": "menu", "loop": true,
                                        "playOnAwake": )") +
           flag(musicOnAwake) + R"(}]},
      {"name": "home"}, {"name": "letters", "active": false}, {"name": "settings", "active": false},
      {"name": "about box", "active": false}, {"name": "help box", "active": false},
      {"name": "parents box", "active": false},
      {"name": "game music face", "active": )" +
           flag(gameFaceShown) + R"(},
      {"name": "menu music face", "active": )" +
           flag(menuFaceShown) + R"(},
      {"name": "code", "components": [{"type": "Text", "text": "", "fontSize": 30}]},
      {"name": "phone", "components": [{"type": "Text", "text": "", "fontSize": 30}]},
      {"name": "menu", "components": [{"type": "changerIntro",
        "parts": ["home", "letters", "settings"],
        "boxes": ["about box", "help box", "parents box"],
        "sound": ["game music face", "menu music face"],
        "btnsound": "click", "backsound": "music", "url": "https://example.org/zorano",
        "alltext": ["code", "phone"],
        "eventsName": ["home", "letters", "settings"],
        "eventsName2": ["open_home", "open_letters", "open_settings"]}]}
    ]})";
}

lessons::changerIntro& menu(Game& game) {
    return game.get<lessons::changerIntro>("menu");
}

// The whole identifier the services get: a device without one of its own shows the "OR" form
// with the stored GUID (made by the menu when no earlier scene made it), not "OR" alone.
TEST(ChangerIntroTest, TheClientCodeLineShowsTheWholeClientIdentifier) {
    struct Case {
        const char* deviceId;
        const char* storedOrderId;
        std::string line;  // empty: "OR" and the GUID the menu stored
    };
    const Case cases[] = {{"a1b2c3", "", "code : SNa1b2c3"},
                          {"", "5f0c9a7e-1111-4222-8333-444455556666",
                           "code : OR5f0c9a7e-1111-4222-8333-444455556666"},
                          {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceId + std::string("/") + c.storedOrderId);
        DeviceInfo device;
        device.uniqueId = c.deviceId;
        Game game(device);
        if (*c.storedOrderId) game.prefs().setString("orderId", c.storedOrderId);
        game.load(menuScene());
        const std::string shown = game.get<Text>("code").text();
        if (!c.line.empty()) {
            EXPECT_EQ(shown, c.line);
        } else {
            const std::string guid = game.prefs().getString("orderId");
            EXPECT_EQ(guid.size(), 36u);
            EXPECT_EQ(shown, "code : OR" + guid);
        }
    }
}

TEST(ChangerIntroTest, TheSwitchesFollowTheSavedKeysAndOtherValuesChangeNothing) {
    struct Case {
        const char* key;
        std::optional<int> stored;
        bool sceneShown;  // the face as the scene sets it (and, for the menu, its music)
        bool shown;
    };
    for (const Case& c : {
             Case{"bksoundgame", std::nullopt, false, true},
             Case{"bksoundgame", 0, false, true},
             Case{"bksoundgame", 1, true, false},
             Case{"bksoundgame", 2, true, true},
             Case{"bksoundgame", 2, false, false},
             Case{"bksoundgame", -1, true, true},
             Case{"bksound", std::nullopt, false, true},
             Case{"bksound", 0, false, true},
             Case{"bksound", 1, true, false},
             Case{"bksound", 2, true, true},
             Case{"bksound", 2, false, false},
         }) {
        bool menuMusic = std::string(c.key) == "bksound";
        SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? std::to_string(*c.stored) : "absent") +
                     (c.sceneShown ? ", scene on" : ", scene off"));
        Game game;
        if (c.stored) game.prefs().setInt(c.key, *c.stored);
        game.load(menuMusic ? menuScene(true, c.sceneShown, c.sceneShown)
                            : menuScene(c.sceneShown, true, false));
        EXPECT_EQ(game.shown(menuMusic ? "menu music face" : "game music face"), c.shown);
        if (menuMusic) {
            EXPECT_EQ(game.get<AudioSource>("music").isPlaying(), c.shown);
        }
        EXPECT_EQ(game.prefs().hasKey(c.key), c.stored.has_value()) << "restoring writes nothing";
    }
}

TEST(ChangerIntroTest, ASilentMenuPlaysAgainAfterOnePressOfItsSwitch) {
    Game game;
    game.prefs().setInt("bksound", 1);
    game.load(menuScene(true, true, true));
    EXPECT_FALSE(game.get<AudioSource>("music").isPlaying());
    EXPECT_FALSE(game.shown("menu music face"));

    menu(game).changeGameSound(1);
    EXPECT_TRUE(game.shown("menu music face"));
    EXPECT_TRUE(game.get<AudioSource>("music").isPlaying());
    EXPECT_EQ(game.prefs().getInt("bksound"), 0);

    menu(game).changeGameSound(1);
    EXPECT_FALSE(game.shown("menu music face"));
    EXPECT_FALSE(game.get<AudioSource>("music").isPlaying());
    EXPECT_EQ(game.prefs().getInt("bksound"), 1);
}

TEST(ChangerIntroTest, TheHomeMenuKeepsItsMusicSwitchFromOneRunToTheNext) {
    Game game;
    game.prefs().setInt("bksound", 1);
    game.loadScene("intro2");
    const std::string face = "Canvas/panels/settings/menu music/on";
    EXPECT_FALSE(game.get<AudioSource>("menu music").isPlaying());
    game.click("Canvas/tabs/settings");
    EXPECT_FALSE(game.shown(face));
    game.click("Canvas/panels/settings/menu music");
    EXPECT_TRUE(game.shown(face));
    EXPECT_TRUE(game.get<AudioSource>("menu music").isPlaying());

    game.restart("intro2");
    EXPECT_TRUE(game.get<AudioSource>("menu music").isPlaying());
    game.click("Canvas/tabs/settings");
    EXPECT_TRUE(game.shown(face));
}

TEST(ChangerIntroTest, EachMusicSwitchIsOnTheDiskAsSoonAsItChanges) {
    Game game;
    game.load(menuScene());
    for (int witch : {0, 1}) {
        menu(game).changeGameSound(witch);
        SqlitePreferences onDisk(preferencesFile(game.dataDir()));  // what a kill would leave
        EXPECT_EQ(onDisk.getInt(witch == 0 ? "bksoundgame" : "bksound"), 1) << witch;
    }
}

TEST(ChangerIntroTest, TheGameMusicSwitchOnlyStoresTheChoice) {
    Game game;
    game.load(menuScene(true, true, true));
    menu(game).changeGameSound(0);
    EXPECT_FALSE(game.shown("game music face"));
    EXPECT_EQ(game.prefs().getInt("bksoundgame"), 1);
    EXPECT_TRUE(game.get<AudioSource>("music").isPlaying()) << "the menu music plays on";
    EXPECT_FALSE(game.prefs().hasKey("bksound"));
    menu(game).changeGameSound(0);
    EXPECT_TRUE(game.shown("game music face"));
    EXPECT_EQ(game.prefs().getInt("bksoundgame"), 0);
}

TEST(ChangerIntroTest, ChangeShowsOnePanelAndLogsItsEvent) {
    Game game;
    game.load(menuScene());
    menu(game).change(2);
    EXPECT_FALSE(game.shown("home"));
    EXPECT_FALSE(game.shown("letters"));
    EXPECT_TRUE(game.shown("settings"));
    EXPECT_TRUE(game.get<AudioSource>("click").isPlaying());
    ASSERT_EQ(game.analytics().events.size(), 1u);
    EXPECT_EQ(game.analytics().events[0].name, "settings");
    EXPECT_EQ(game.analytics().events[0].parameter, "open_settings");
    EXPECT_EQ(game.analytics().events[0].value, 1);

    // A button with an index the menu does not have leaves the shown panel alone.
    for (int wrong : {3, -1}) {
        menu(game).change(wrong);
        EXPECT_TRUE(game.shown("settings")) << wrong;
    }
    EXPECT_EQ(game.analytics().events.size(), 1u);
}

TEST(ChangerIntroTest, AtMostOneBoxIsOpenAndTheOpenOneClosesAgain) {
    Game game;
    game.load(menuScene());
    auto open = [&game] {
        std::string which;
        for (const char* box : {"about box", "help box", "parents box"})
            if (game.shown(box)) which += std::string(which.empty() ? "" : "+") + box;
        return which;
    };
    menu(game).showbox(0);
    EXPECT_EQ(open(), "about box");
    menu(game).showbox(2);
    EXPECT_EQ(open(), "parents box");
    menu(game).showbox(2);
    EXPECT_EQ(open(), "");
    game.object("help box").setActive(true);  // the scene may open one itself
    game.object("about box").setActive(true);
    menu(game).showbox(1);
    EXPECT_EQ(open(), "") << "the chosen open box closes, the others close with it";
    menu(game).showbox(5);
    EXPECT_EQ(open(), "");
}

TEST(ChangerIntroTest, OpenurlAsksTheSystemToOpenTheAddress) {
    Game game;
    game.load(menuScene());
    menu(game).openurl();
    game.passParentsGate();
    EXPECT_EQ(game.system().opened, std::vector<std::string>{"https://example.org/zorano"});
}

TEST(ChangerIntroTest, ThePhoneLineShowsTheNumberInGreenOrANoticeInRed) {
    struct Case {
        const char* stored;
        const char* text;
        Color color;
        int fontSize;
    };
    for (const Case& c : {Case{"", "ﻩﺪﺸﻧ ﺖﺒﺛ ﺱﺎﻤﺗ ﻩﺭﺎﻤﺷ", Color::red(), 30},
                          Case{"09121234567", "09121234567", Color::green(), 60}}) {
        SCOPED_TRACE(c.stored);
        Game game;
        game.prefs().setString("myphone", c.stored);
        game.load(menuScene());
        menu(game).showNum();
        Text& phone = game.get<Text>("phone");
        EXPECT_EQ(phone.text(), c.text);
        EXPECT_EQ(phone.color(), c.color);
        EXPECT_EQ(phone.fontSize(), c.fontSize);
    }
}

}  // namespace
}  // namespace zorano::testing
