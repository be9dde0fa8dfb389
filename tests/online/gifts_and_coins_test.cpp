// The gift box, the coin counter, the user-data restore and the remote settings record, each
// against the loopback service through the real client.
#include "online/gifts_and_coins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/draw_limits.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "tests/online/online_fixture.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

using online::GiftController;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// --- Gift box ----------------------------------------------------------------------------

constexpr const char* kGiftScene = R"({"objects": [
  {"name": "gifts",
   "components": [{"type": "GiftController", "Gift": "Canvas/gift",
                   "GiftText": "Canvas/gift/offer", "giftBtnText": "Canvas/gift/button"}]},
  {"name": "Canvas", "children": [
    {"name": "gift", "active": %s, "children": [
      {"name": "offer", "components": [{"type": "Text", "text": "scene offer"}]},
      {"name": "button", "components": [
        {"type": "Text", "text": "scene caption"},
        {"type": "Button", "onClick": [{"target": "gifts", "call": "openLinkGift"}]}]}
    ]}
  ]}
]})";

std::string giftScene(bool shown) {
    std::string scene = kGiftScene;
    scene.replace(scene.find("%s"), 2, shown ? "true" : "false");
    return scene;
}

class GiftBox : public OnlineScreen {
protected:
    void answerTexts() {
        server.answer("/service/GiftText.php", {.body = "a book for you"});
        server.answer("/service/GiftBtnText.php", {.body = "get it"});
        server.answer("/service/GiftLink.php", {.body = "https://gift.example/book"});
    }
};

TEST_F(GiftBox, TheFlagShowsTheBoxOnlyForOneAndAWordLeavesIt) {
    answerTexts();
    struct Case {
        Answer flag;
        bool shownBefore, shownAfter;
    };
    const std::vector<Case> cases = {
        {{.body = "1"}, false, true},
        {{.body = "1.0"}, false, true},
        {{.body = " 1\r\n"}, false, true},
        {{.body = "0"}, true, false},
        {{.body = "2"}, true, false},
        {{.body = "0.5"}, true, false},
        {{.body = "gift"}, true, true},
        {{.body = "gift"}, false, false},
        {{.body = ""}, true, true},
        {{.status = 500, .body = "1"}, false, false},
        {{.status = 500, .body = "0"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.flag.body + "\" " + std::to_string(c.flag.status) +
                     (c.shownBefore ? " shown" : " hidden"));
        server.answer("/service/Gift.php", c.flag);
        game.load(giftScene(c.shownBefore));
        ASSERT_TRUE(settle());
        EXPECT_EQ(game.shown("Canvas/gift"), c.shownAfter);
    }
}

TEST_F(GiftBox, TextsCaptionAndLinkComeFromTheService) {
    answerTexts();
    server.answer("/service/Gift.php", {.body = "1"});
    game.load(giftScene(false));
    ASSERT_TRUE(settle());
    EXPECT_EQ(game.get<Text>("Canvas/gift/offer").text(), "a book for you");
    EXPECT_EQ(game.get<Text>("Canvas/gift/button").text(), "get it");
    EXPECT_EQ(game.get<GiftController>("gifts").LinkFromWWW, "https://gift.example/book");
    game.click("Canvas/gift/button");
    game.passParentsGate();
    EXPECT_THAT(game.system().opened, ::testing::ElementsAre("https://gift.example/book"));
}

// The service sends its texts as Persian is typed (logical order); the shipped screen shapes
// them for drawing, as every text from the server is.
TEST_F(GiftBox, TheShippedScreenShapesTheServicesPersianTexts) {
    const std::string offer = "یک کتاب برای تو";  // a book for you
    const std::string caption = "بگیر";           // take it
    server.answer("/service/Gift.php", {.body = "1"});
    server.answer("/service/GiftText.php", {.body = offer});
    server.answer("/service/GiftBtnText.php", {.body = caption});
    server.answer("/service/GiftLink.php", {.body = "https://gift.example/book"});
    game.loadScene("gifts");
    ASSERT_TRUE(settle());
    for (const auto& [path, text] :
         {std::pair{"Canvas/gift/offer", offer}, std::pair{"Canvas/gift/button", caption}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(game.get<Text>(path).text(), displayOrder(text));
        EXPECT_NE(game.get<Text>(path).text(), text);
    }
}

// A gift text just under the transport's 16 MB, a caption of line breaks and a link as long:
// each is cut (or, the link, refused) as it is read, before it is traced or shaped, and what
// the box shows is the text's beginning.
TEST_F(GiftBox, HugeTextsAreCutBeforeAnythingElseTouchesThem) {
    std::string offer;
    while (offer.size() < 15 * 1024 * 1024) offer += "یک کتاب برای تو ";
    server.answer("/service/Gift.php", {.body = "1"});
    server.answer("/service/GiftText.php", {.body = offer});
    server.answer("/service/GiftBtnText.php", {.body = std::string(100000, '\n')});
    server.answer("/service/GiftLink.php",
                  {.body = "https://gift.example/" + std::string(3 * 1024 * 1024, 'a')});
    game.loadScene("gifts");
    ASSERT_TRUE(settle());
    const std::size_t bound = drawlimits::kLongestServiceText;
    const std::string kept(drawlimits::firstCodepoints(offer, bound));
    EXPECT_EQ(game.get<Text>("Canvas/gift/offer").text(), displayOrder(kept));
    EXPECT_EQ(game.get<Text>("Canvas/gift/button").text(), displayOrder(std::string(bound, '\n')));
    EXPECT_EQ(game.get<GiftController>("gifts").LinkFromWWW, "");
    std::size_t longest = 0;
    for (const std::string& line : game.traced("")) longest = std::max(longest, line.size());
    EXPECT_LT(longest, 8 * bound + 200) << "the trace holds only the cut texts";
}

// A service that ends its link with a line break, as a PHP page easily does, still gives a link
// that opens.
TEST_F(GiftBox, ALinkEndingInALineBreakIsTheSameAddressAndOpens) {
    serviceSettings().LegacyServiceHost = server.httpBase() + "/";
    server.answer("/service/GiftLink.php", {.body = "https://gift.example/book\r\n"});
    game.load(giftScene(true));
    ASSERT_TRUE(settle());
    EXPECT_EQ(game.get<GiftController>("gifts").LinkFromWWW, "https://gift.example/book");
    game.click("Canvas/gift/button");
    game.passParentsGate();
    EXPECT_THAT(game.system().opened, ::testing::ElementsAre("https://gift.example/book"));
}

// The texts show whatever answer came, an error page's included; without an answer the scene's
// texts stay, and a link that is no web address is never opened.
TEST_F(GiftBox, FailuresKeepTheSceneAndNothingUnsafeOpens) {
    struct Case {
        const char* what;
        std::string host;
        Answer link;
        std::string offer;
    };
    RefusingPort refusing;
    const std::vector<Case> cases = {
        {"offline", refusing.url("/"), {.body = "https://gift.example/"}, "scene offer"},
        {"error pages", server.httpBase() + "/", {.status = 404, .body = "https://x/"}, "gone"},
        {"a dialler link", server.httpBase() + "/", {.body = "tel:0900123"}, "gone"},
        {"a deep link", server.httpBase() + "/", {.body = "intent://pay#Intent;end"}, "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serviceSettings().LegacyServiceHost = c.host;
        server.answer("/service/GiftText.php", {.status = 404, .body = "gone"});
        server.answer("/service/GiftLink.php", c.link);
        game.load(giftScene(true));
        ASSERT_TRUE(settle());
        EXPECT_EQ(game.get<Text>("Canvas/gift/offer").text(), c.offer);
        EXPECT_EQ(game.get<GiftController>("gifts").LinkFromWWW, "");
        game.click("Canvas/gift/button");
        EXPECT_THAT(game.system().opened, IsEmpty());
        EXPECT_TRUE(game.shown("Canvas/gift"));
    }
}

// --- Coin counter ------------------------------------------------------------------------

constexpr const char* kCoinScene = R"({"objects": [
  {"name": "addresult", "active": false},
  {"name": "coins",
   "components": [
     {"type": "Text", "text": "-"},
     {"type": "AudioSource", "clip": "coin", "length": 0.5},
     {"type": "Animator", "enabled": false, "state": "idle"},
     {"type": "coinController", "dakheli": %s, "download": %s, "addresult": "addresult"}]}
]})";

std::string coinScene(bool dakheli, bool download) {
    std::string scene = kCoinScene;
    scene.replace(scene.find("%s"), 2, dakheli ? "true" : "false");
    scene.replace(scene.find("%s"), 2, download ? "true" : "false");
    return scene;
}

class CoinCounter : public OnlineScreen {
protected:
    std::string shownCount() { return game.get<Text>("coins").text(); }
    std::size_t coinSounds() { return game.traced("play coins coin").size(); }
};

TEST_F(CoinCounter, TheRewardAddsTenBelowTheCapWithOrWithoutAConnection) {
    struct Case {
        int before, after;
    };
    for (const Reachability reach : {Reachability::none, Reachability::wifi}) {
        for (const Case c : {Case{0, 10}, Case{99988, 99998}, Case{99998, 100008},
                             Case{99999, 99999}, Case{100005, 100005}}) {
            SCOPED_TRACE(std::to_string(c.before) + " " + reachabilityName(reach));
            game.device().reachability = reach;
            game.prefs().setInt("coins", c.before);
            game.load(coinScene(true, true));
            game.advance(3);
            EXPECT_EQ(game.prefs().getInt("coins"), c.after);
            EXPECT_EQ(shownCount(), "-") << "the reward counter shows nothing itself";
            EXPECT_FALSE(game.shown("addresult"));
            EXPECT_EQ(server.requestCount(), 0u);
        }
    }
}

TEST_F(CoinCounter, OfflineOrWithoutDownloadItShowsTheLocalCountAndPlaysASecondLater) {
    for (const auto& [reach, download] :
         {std::pair{Reachability::none, true}, std::pair{Reachability::wifi, false}}) {
        SCOPED_TRACE(download ? "offline" : "online, no download");
        game.device().reachability = reach;
        game.prefs().setInt("coins", 42);
        game.load(coinScene(false, download));
        game.frames(1);
        EXPECT_EQ(shownCount(), "۴۲");  // in the digits the child reads
        const std::size_t sounds = coinSounds();
        game.advance(0.9);
        EXPECT_EQ(coinSounds(), sounds);
        game.advance(0.2);
        EXPECT_EQ(coinSounds(), sounds + 1);
        game.advance(3);
        EXPECT_EQ(coinSounds(), sounds + 1);
        EXPECT_FALSE(game.shown("addresult"));
        EXPECT_FALSE(game.get<Animator>("coins").enabled());
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CoinCounter, TheServersCountReplacesTheLocalOneWhenItIsANumber) {
    struct Case {
        Answer check;
        std::string shown;
        int stored;
        bool playsAgain;
    };
    const std::vector<Case> cases = {
        {{.body = "250"}, "۲۵۰", 250, true},
        {{.body = "0\n"}, "۰\n", 0, true},
        {{.body = "many"}, "many", 42, true},
        {{.body = ""}, "", 42, true},
        {{.status = 500, .body = "250"}, "۴۲", 42, false},
    };
    game.device().reachability = Reachability::wifi;
    game.device().uniqueId = "dev1";
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.check.body + "\"");
        server.answer("/service/checkCoin.php", c.check);
        game.prefs().setInt("coins", 42);
        game.prefs().setString("myphone", "+98 912");
        game.parentAgreed();  // the phone goes with the check only then
        game.load(coinScene(false, true));
        game.frames(1);
        EXPECT_EQ(shownCount(), "۴۲");
        EXPECT_TRUE(game.shown("addresult"));
        const std::size_t sounds = coinSounds();
        game.advance(1.5);
        EXPECT_EQ(coinSounds(), sounds + 1);
        game.advance(0.6);  // the coin check has gone out
        ASSERT_TRUE(settle());
        ASSERT_GT(server.requestCount(), 0u);
        const ReceivedRequest sent = server.requests().back();
        EXPECT_EQ(sent.path, "/service/checkCoin.php");
        EXPECT_EQ(sent.param("mobile"), "+98 912");
        EXPECT_EQ(sent.param("clientid"), "SNdev1");
        EXPECT_EQ(shownCount(), c.shown);
        EXPECT_EQ(game.prefs().getInt("coins"), c.stored);
        game.advance(1.1);
        EXPECT_EQ(coinSounds(), sounds + (c.playsAgain ? 2 : 1));
        if (c.playsAgain) {
            EXPECT_EQ(shownCount(), persianDigits(std::to_string(c.stored)));
        }
    }
}

// --- User data ---------------------------------------------------------------------------

constexpr const char* kUserDataScene = R"({"objects": [
  {"name": "sending", "active": false},
  {"name": "restore", "components": [{"type": "getdata", "sending": "sending"}]}
]})";

class UserData : public OnlineScreen {
protected:
    void SetUp() override {
        OnlineScreen::SetUp();
        game.device().uniqueId = "dev 1";
    }
};

TEST_F(UserData, TheAnswersFieldsRestoreTheCountsThenTheReportIsShown) {
    struct Case {
        const char* what;
        Answer answer;
        std::string phone;
        int adscount, coins;
        bool reported;
    };
    const std::vector<Case> cases = {
        {"four fields", {.body = " 0912 345 /1/3/40"}, "0912 345", 3, 40, true},
        {"five fields", {.body = "0912/1/3/40/x"}, "0912", 3, 40, true},
        {"two fields", {.body = "0912/1"}, "0912", 7, 5, false},
        {"three fields", {.body = "0912/1/3"}, "0912", 3, 5, false},
        {"empty counts", {.body = "0912/1//"}, "0912", 7, 5, true},
        {"words", {.body = "0912/1/many/lots"}, "0912", 7, 5, true},
        {"an error status", {.status = 500, .body = "0912/1/3/40"}, "old", 7, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("/service/getdata.php", c.answer);
        game.prefs().setString("m-phone", "old");
        game.prefs().setInt("adscount", 7);
        game.prefs().setInt("coins", 5);
        LogCapture log;
        game.load(kUserDataScene);
        ASSERT_TRUE(settle());
        const ReceivedRequest sent = server.requests().back();
        EXPECT_TRUE(sent.https);
        EXPECT_EQ(sent.param("clientid"), "SNdev 1");
        EXPECT_EQ(game.prefs().getString("m-phone"), c.phone);
        EXPECT_EQ(game.prefs().getInt("adscount"), c.adscount);
        EXPECT_EQ(game.prefs().getInt("coins"), c.coins);
        EXPECT_EQ(game.shown("sending"), c.reported);
        EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "get data"), 1);
        EXPECT_EQ(log.count("erooooooorrrrr"), c.answer.status == 200 ? 0 : 1);
    }
}

TEST_F(UserData, WithoutAnAnswerOrADeviceIdentifierNothingIsStoredAndTheReportStillGoes) {
    server.answer("/service/getdata.php", {.body = "0912/1/3/40"});
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string secureHost, deviceId;
    };
    const std::vector<Case> cases = {
        {"no service", refusing.url("/"), "dev 1"},
        {"a certificate for another host", server.httpsBase("localhost") + "/", "dev 1"},
        {"no device identifier", server.httpsBase() + "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serviceSettings().LegacyServiceSecureHost = c.secureHost;
        game.device().uniqueId = c.deviceId;
        game.prefs().setInt("coins", 5);
        game.load(kUserDataScene);
        ASSERT_TRUE(settle());
        EXPECT_EQ(game.prefs().getInt("coins"), 5);
        EXPECT_FALSE(game.prefs().hasKey("m-phone"));
        EXPECT_TRUE(game.shown("sending"));
    }
    EXPECT_EQ(server.requestCount(), 0u) << "no exchange got as far as a request";
}

// The legacy service's https side is the http address with its scheme changed, unless a build
// names it.
TEST(LegacySecureHost, FollowsTheLegacyHostUnlessSet) {
    ServiceSettings s;
    s.LegacyServiceHost = "http://legacy.example/";
    EXPECT_EQ(legacySecureHost(s), "https://legacy.example/");
    s.LegacyServiceSecureHost = "https://secure.example:8443/";
    EXPECT_EQ(legacySecureHost(s), "https://secure.example:8443/");
}

// --- The shipped gifts screen -------------------------------------------------------------

// The screen has one result reporter, shown by the restore: a visit reports the child's result
// once, online or off, and online with the count the restore brought back.
TEST_F(UserData, TheGiftsScreenReportsTheResultOncePerVisit) {
    server.answer("/service/getdata.php", {.body = "0912/1/3/40"});
    server.answer("/service/checkCoin.php", {.body = "40"});
    server.answer("/service/addresult.php", {.body = "ok"});
    for (const Reachability reach : {Reachability::wifi, Reachability::none}) {
        SCOPED_TRACE(reachabilityName(reach));
        game.device().reachability = reach;
        game.prefs().setInt("coins", 5);
        const std::size_t before = server.requestCount();
        game.loadScene("gifts");
        ASSERT_TRUE(settle());
        game.advance(2.5);
        ASSERT_TRUE(settle());
        std::vector<ReceivedRequest> reports;
        const std::vector<ReceivedRequest> sent = server.requests();
        for (std::size_t i = before; i < sent.size(); ++i)
            if (sent[i].path == "/service/addresult.php") reports.push_back(sent[i]);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].param("result"), "40");
    }
}

// --- Remote settings record --------------------------------------------------------------

constexpr const char* kSettingsScene = R"({"objects": [
  {"name": "settings", "components": [{"type": "ReadJsonFile", "MyJsonUrl": "%s"}]}
]})";

class RemoteSettings : public OnlineScreen {
protected:
    void loadFrom(const std::string& url) {
        std::string scene = kSettingsScene;
        scene.replace(scene.find("%s"), 2, url);
        game.load(scene);
        ASSERT_TRUE(settle());
    }
};

TEST_F(RemoteSettings, EveryEntryThatReports200IsStoredInOrder) {
    server.answer("/settings.json", {.body = R"({"status": "200", "interData": [
      {"status": "200", "matn": "first", "matn2": "a", "matn3": "b", "until": 3,
       "fontSize": 20, "ShowAd": 1, "fromAlphabet": 4, "inappmessageTime": 9,
       "inappmessage": "hello", "TitleInappMessage": "title", "PhoneNumberWhatsapp": "111"},
      {"status": "200", "matn": "second", "until": 5, "TitleInappMessage": "new title",
       "PhoneNumberWhatsapp": "+98912", "extra": "ignored"},
      {"status": "404", "matn": "not this", "until": 8},
      "not a record"
    ]})"});
    LogCapture log;
    loadFrom(server.httpUrl("/settings.json"));
    Preferences& prefs = game.prefs();
    EXPECT_EQ(prefs.getString("matn"), "second");
    EXPECT_EQ(prefs.getInt("until"), 5);
    EXPECT_EQ(prefs.getString("titleinappmessage"), "new title");
    EXPECT_EQ(prefs.getString("PhoneNumberWhatsapp"), "+98912");
    // A record maps onto a fresh entry: what the second lacks is stored empty.
    EXPECT_EQ(prefs.getString("matn2"), "");
    EXPECT_EQ(prefs.getInt("fontSize"), 0);
    EXPECT_TRUE(prefs.hasKey("fontSize"));
    EXPECT_EQ(log.count("my readed json : {"), 1);
}

TEST_F(RemoteSettings, AFailedOrUnreadableAnswerStoresNothing) {
    struct Case {
        const char* what;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {"error status", {.status = 500, .body = R"({"interData": [{"status": "200"}]})"}},
        {"not json", {.body = "<html>down</html>"}},
        {"empty", {.body = ""}},
        {"no list", {.body = R"({"status": "200"})"}},
        {"status as a number", {.body = R"({"interData": [{"status": 200, "matn": "x"}]})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().setString("matn", "kept");
        server.answer("/settings.json", c.answer);
        loadFrom(server.httpUrl("/settings.json"));
        EXPECT_EQ(game.prefs().getString("matn"), "kept");
        EXPECT_FALSE(game.prefs().hasKey("until"));
    }
}

}  // namespace
}  // namespace zorano::testing
