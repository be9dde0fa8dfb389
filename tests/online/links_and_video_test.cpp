// Download links, the reward video and the other-apps buttons, against the loopback service
// through the real client; what they hand to the system is read from the recording services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "online/download_links.h"
#include "online/user_box_manager.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "tests/online/online_fixture.h"

namespace zorano::testing {
namespace {

using online::downVideoLink;
using online::GetLinks;
using online::UserBoxManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- Eight download buttons --------------------------------------------------------------

constexpr const char* kLinksScene = R"({"objects": [
  {"name": "links", "components": [{"type": "GetLinks",
    "LinkDown1": "https://scene.example/1", "LinkDown2": "https://scene.example/2",
    "LinkDown3": "https://scene.example/3", "LinkDown4": "https://scene.example/4",
    "LinkDown5": "https://scene.example/5", "LinkDown6": "https://scene.example/6",
    "LinkDown7": "https://scene.example/7", "LinkDown8": "https://scene.example/8"}]}
]})";

// The button number is part of the path, so each of the eight buttons has its own route and one
// test can answer some and leave others unanswered. Button 3, for example, asks
// /service/downloadApps/3/mylinks.php.
std::string linkPath(int n) {
    return "/service/downloadApps/" + std::to_string(n) + "/mylinks.php";
}

using LinksAndVideo = OnlineScreen;

// Loading the scene starts the fetches and settle waits them out, so the buttons are pressed once
// it is decided, button by button, whether the fetched link or the scene value counts.
TEST_F(LinksAndVideo, EachDownloadButtonOpensItsFetchedLinkOrItsSceneValue) {
    // 1, 2, 5 and 8 answer; 3 fails, 4 sends no web address, 6 and 7 have no answer at all.
    server.answer(linkPath(1), {.body = "https://get.example/one"});
    // The line end must be gone both from the address that is opened and from the one stored under
    // link2.
    server.answer(linkPath(2), {.body = "http://get.example/two\n"});
    // The body is a well-formed address on purpose: the status alone has to make button 3 fall
    // back.
    server.answer(linkPath(3), {.status = 500, .body = "https://get.example/three"});
    // The scheme is neither http nor https, so this answer must be neither opened nor stored, and
    // button 4 keeps its scene value.
    server.answer(linkPath(4), {.body = "market://details?id=x"});
    // The scheme is matched without regard to case, and the address is then opened exactly as it
    // was sent, capitals included.
    server.answer(linkPath(5), {.body = "HTTPS://get.example/five"});
    server.answer(linkPath(8), {.body = "https://get.example/eight"});
    // Stored before the scene loads, so a failed fetch has an older link it could wrongly use or
    // overwrite; the checks below rule out both.
    game.prefs().setString("link3", "https://earlier.example/3");
    game.load(kLinksScene);
    ASSERT_TRUE(settle());
    // One request per button, with or without a configured answer; a retry after the failures of
    // 3, 6 or 7 would raise the count.
    EXPECT_EQ(server.requestCount(), 8u);

    const std::map<int, std::string> opens = {
        {1, "https://get.example/one"},  {2, "http://get.example/two"},
        {3, "https://scene.example/3"},  {4, "https://scene.example/4"},
        {5, "HTTPS://get.example/five"}, {6, "https://scene.example/6"},
        {7, "https://scene.example/7"},  {8, "https://get.example/eight"},
    };
    for (const auto& [n, address] : opens) {
        SCOPED_TRACE(n);
        // ElementsAre demands exactly one entry, so what the previous button opened has to go
        // first.
        game.system().opened.clear();
        game.get<GetLinks>("links").openurl(n);
        game.passParentsGate();
        EXPECT_THAT(game.system().opened, ElementsAre(address));
    }
    EXPECT_EQ(game.prefs().getString("link1"), "https://get.example/one");
    EXPECT_EQ(game.prefs().getString("link2"), "http://get.example/two") << "stored trimmed";
    EXPECT_EQ(game.prefs().getString("link3"), "https://earlier.example/3") << "kept, not used";
    EXPECT_FALSE(game.prefs().hasKey("link4"));

    game.system().opened.clear();
    // Buttons count from 1 to 8, so 0 and 9 are the nearest numbers outside the range, and -1
    // covers a negative one.
    for (int n : {0, 9, -1}) game.get<GetLinks>("links").openurl(n);
    EXPECT_THAT(game.system().opened, IsEmpty());
}

TEST_F(LinksAndVideo, OfflineEveryButtonOpensItsSceneValueEvenWithALinkStoredEarlier) {
    RefusingPort refusing;
    // The host is switched before the load because loading the scene is what starts the fetches.
    serviceSettings().LegacyServiceHost = refusing.url("/");
    for (int n = 1; n <= 8; ++n) {
        // The stored address differs from all eight scene values, so a button that used it would
        // show up in the comparison below.
        game.prefs().setString("link" + std::to_string(n), "https://earlier.example/");
    }
    game.load(kLinksScene);
    ASSERT_TRUE(settle());
    for (int n = 1; n <= 8; ++n) {
        game.get<GetLinks>("links").openurl(n);
        game.passParentsGate();
    }
    // The record is not cleared between presses, so it holds the addresses in button order. The
    // size is asserted first because the loop below indexes into it: button 1 is at index 0,
    // button 8 at index 7.
    ASSERT_EQ(game.system().opened.size(), 8u);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(game.system().opened[n - 1], "https://scene.example/" + std::to_string(n));
    }
}

// --- One download button -----------------------------------------------------------------

TEST_F(LinksAndVideo, TheSingleDownloadButtonFallsBackToItsBackup) {
    // The raw string is closed and reopened around the server's address, which is known only at
    // run time.
    const std::string scene = R"({"objects": [{"name": "download", "components": [
      {"type": "downloadLink", "link": ")" +
                              server.httpUrl("/download.php") +
                              R"(", "BackUpLink": "https://backup.example/app"}]}]})";
    struct Case {
        const char* what;
        Answer answer;
        std::string opens;
    };
    // White space is trimmed at both ends, not just the line end. The 404 case carries a usable
    // address, so its status is the sole reason for the backup; in the last case it is the scheme.
    const std::vector<Case> cases = {
        {"fetched", {.body = "https://get.example/app"}, "https://get.example/app"},
        {"with a line end", {.body = " https://get.example/app\r\n"}, "https://get.example/app"},
        {"failed",
         {.status = 404, .body = "https://get.example/app"},
         "https://backup.example/app"},
        {"not a web address", {.body = "javascript:alert(1)"}, "https://backup.example/app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer("/download.php", c.answer);
        // Reloading gives each case a component that has fetched nothing yet. Without it, the link
        // fetched in the first case could still be there when the next one expects the backup.
        game.load(scene);
        game.system().opened.clear();
        game.get<online::downloadLink>("download").OpenURL();  // before getlink has run
        game.passParentsGate();
        // The fetch is started by this call and has to settle before the second press, or that
        // press would still open the backup.
        game.get<online::downloadLink>("download").getlink();
        ASSERT_TRUE(settle());
        game.get<online::downloadLink>("download").OpenURL();
        game.passParentsGate();
        // Both presses are in the record, in order: the backup from before the fetch, then the
        // address this case expects.
        EXPECT_THAT(game.system().opened, ElementsAre("https://backup.example/app", c.opens));
    }
}

// --- Reward video ------------------------------------------------------------------------

constexpr const char* kVideoScene = R"({"objects": [
  {"name": "reward", "components": [{"type": "downVideoLink",
    "linkdownload1": "%1", "linkdownload2": "%2", "linkdownload3": "%3",
    "video": "video", "text": "message", "myBut": "watch", "myvideo": "video"}]},
  {"name": "video", "active": false,
   "components": [{"type": "VideoPlayer", "frameCount": 60, "frameRate": 30,
                   "playOnAwake": false}]},
  {"name": "message", "components": [{"type": "Text", "text": ""}]},
  {"name": "watch", "components": [
    {"type": "Button", "onClick": [{"target": "video", "call": "SetActive", "arg": true},
                                   {"target": "video", "call": "Play"}]}]}
]})";

class RewardVideo : public OnlineScreen {
protected:
    // One call is one visit: the scene is loaded afresh and the request for the picked address has
    // settled on return, so callers can read the player and the message straight away.
    void loadVideoScene() {
        // A copy is edited, so the template keeps its marks for the next visit.
        std::string scene = kVideoScene;
        for (int n = 1; n <= 3; ++n) {
            const std::string mark = "%" + std::to_string(n);
            scene.replace(scene.find(mark), mark.size(),
                          server.httpUrl("/video/" + std::to_string(n)));
        }
        game.load(scene);
        ASSERT_TRUE(settle());
    }
    // Which of the three addresses the last visit asked.
    int asked() {
        // The last character is the address number: "/video/2" ends in '2', and '2' - '0' is 2.
        // This needs single-digit numbers and at least one request already received.
        const std::string path = server.requests().back().path;
        return path.back() - '0';
    }
    std::string message() { return game.get<Text>("message").text(); }
};

TEST_F(RewardVideo, EachOfTheThreeAddressesIsAskedAndHandledItsOwnWay) {
    // Written with shaped letters and already in display order, so it is compared as it stands
    // instead of going through displayOrder.
    const std::string offline = "ﺖﺴﯿﻧ ﻞﺼﺘﻣ ﺎﻤﺷ ﺖﻧﺮﺘﻨﯾﺍ";
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "answering" : "failing");
        for (int n = 1; n <= 3; ++n) {
            server.answer("/video/" + std::to_string(n),
                          answering ? Answer{.body = "https://cdn.example/v" + std::to_string(n)}
                                    : Answer{.status = 503, .body = "busy"});
        }
        std::set<int> seen;
        // Which address a visit asks is not under the test's control, so it keeps visiting until
        // all three have been seen. With an even pick, 60 visits miss one of them with a chance of
        // about 3 * (2/3)^60, below one in a billion.
        for (int visit = 0; visit < 60 && seen.size() < 3; ++visit) {
            loadVideoScene();
            const int n = asked();
            seen.insert(n);
            SCOPED_TRACE(n);
            const auto& player = game.get<VideoPlayer>("video");
            if (answering) {
                EXPECT_EQ(player.url(), "https://cdn.example/v" + std::to_string(n));
                EXPECT_EQ(game.shown("video"), n != 1) << "the first leaves it to the scene";
                EXPECT_EQ(message(), "");
            } else {
                EXPECT_EQ(player.url(), "");
                EXPECT_FALSE(game.shown("video"));
                // A failed first address tells the player about the connection; the second and
                // third fail silently.
                EXPECT_EQ(message(), n == 1 ? offline : "");
            }
        }
        EXPECT_EQ(seen.size(), 3u) << "the pick is spread over the three addresses";
    }
}

// The clip has 60 frames at 30 a second, so it lasts 2 seconds; the time steps below are chosen
// around that.
TEST_F(RewardVideo, WatchingToTheEndPaysTwentyCoinsOncePerVisit) {
    const std::string rewarded = displayOrder("تبریک! ۲۰ سکه به حساب شما افزوده شد");
    for (int n = 1; n <= 3; ++n) {
        // All three addresses answer alike, so the outcome does not depend on which one is picked.
        server.answer("/video/" + std::to_string(n), {.body = "https://cdn.example/v"});
    }
    game.prefs().setInt("coins", 100);
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        loadVideoScene();
        game.advance(1);
        // Time passing on an unstarted player pays nothing: still 100 on the first visit, and 120
        // on the second from the visit before.
        EXPECT_EQ(game.prefs().getInt("coins"), 100 + 20 * (visit - 1)) << "not yet started";
        // The button's own onClick entries show the video and then play it, so this works even
        // when the address asked leaves the video hidden.
        game.click("watch");
        game.advance(1);
        EXPECT_TRUE(game.get<VideoPlayer>("video").isPlaying());
        EXPECT_FALSE(game.shown("message"));
        // Together with the second before, 2.2 seconds have played, just past the end of the clip.
        game.advance(1.2);
        EXPECT_EQ(game.prefs().getInt("coins"), 100 + 20 * visit);
        EXPECT_EQ(message(), rewarded);
        EXPECT_TRUE(game.shown("message"));
        EXPECT_FALSE(game.shown("video"));
        EXPECT_FALSE(game.shown("watch"));

        // Played again in the same visit: no second reward.
        game.object("video").setActive(true);
        // The end of the clip hid the video, so it is shown again by hand before replaying; the
        // 2.5 seconds that follow cover a full second run.
        game.get<VideoPlayer>("video").play();
        game.advance(2.5);
        EXPECT_EQ(game.prefs().getInt("coins"), 100 + 20 * visit);
        // The mark stays at 1 after the replay. The next visit can pay again because it loads the
        // scene anew.
        EXPECT_EQ(game.get<downVideoLink>("reward").getcoin, 1);
    }
}

// The server can set any 32-bit count: a reward on top of the largest ones stops at the
// largest count instead of wrapping round to a negative one.
TEST_F(RewardVideo, TheRewardStopsAtTheLargestCount) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    for (int n = 1; n <= 3; ++n) {
        server.answer("/video/" + std::to_string(n), {.body = "https://cdn.example/v"});
    }
    // From five below the limit, adding 20 would overshoot by 15; from the limit itself there is
    // no room at all. Both must end on the limit.
    for (const int before : {kLargest - 5, kLargest}) {
        SCOPED_TRACE(before);
        game.prefs().setInt("coins", before);
        loadVideoScene();
        game.click("watch");
        game.advance(2.2);
        // The reward counts as given even when the count could not grow by the full 20.
        EXPECT_EQ(game.get<downVideoLink>("reward").getcoin, 1);
        EXPECT_EQ(game.prefs().getInt("coins"), kLargest);
    }
}

// Offline the screen can still be opened and its player started, but with no video address
// nothing plays and nothing is paid.
TEST_F(RewardVideo, APlayerWithoutAnAddressPaysNothing) {
    for (int n = 1; n <= 3; ++n) server.answer("/video/" + std::to_string(n), {.status = 503});
    game.prefs().setInt("coins", 100);
    loadVideoScene();
    game.click("watch");
    // Longer than the 2 seconds of the clip, so a player that ran without an address would have
    // reached its end and paid.
    game.advance(3);
    EXPECT_EQ(game.prefs().getInt("coins"), 100);
    EXPECT_TRUE(game.shown("watch"));
    // Compared by inequality because the text depends on the address picked: the first shows the
    // offline message, the others leave it empty.
    EXPECT_NE(message(), displayOrder("تبریک! ۲۰ سکه به حساب شما افزوده شد"));
}

// --- Other apps --------------------------------------------------------------------------

constexpr const char* kMenuScene = R"({"objects": [
  {"name": "menu", "components": [
    {"type": "SlideManager", "mySliding": "manager",
     "mypackagename": ["com.maker.abc", "com.maker.numbers"],
     "mylinkGoogle": ["https://play.example/abc", "https://play.example/numbers"],
     "myLinkBazar": ["https://bazaar.example/abc", "https://bazaar.example/numbers"],
     "MylinkMyket": ["https://myket.example/abc"]},
    {"type": "UserBoxManager", "mytext": "Hello from Zorano & friends"}]}
]})";

TEST_F(LinksAndVideo, LaunchOpensAnInstalledAppOrItsPageOnTheBuildsMarket) {
    struct Case {
        int store, app;
        bool installed;
        std::string opened;  // "" when nothing is opened
    };
    // Store 2 leads to the Bazar list and 3 to the Myket list, while 1, 4 and 0 all lead to the
    // Google one. The Myket list has a single entry, so app 1 is past its end and nothing opens,
    // with no switch to another market's page.
    const std::vector<Case> cases = {
        {1, 0, false, "https://play.example/abc"},
        {2, 0, false, "https://bazaar.example/abc"},
        {3, 0, false, "https://myket.example/abc"},
        {4, 1, false, "https://play.example/numbers"},
        {0, 1, false, "https://play.example/numbers"},
        {3, 1, false, ""},  // no Myket page for this app
        {2, 1, true, ""},
        {1, 2, false, ""},  // no such app
        {1, -1, false, ""},
    };
    game.load(kMenuScene);
    for (const Case& c : cases) {
        SCOPED_TRACE("store " + std::to_string(c.store) + " app " + std::to_string(c.app));
        // The scene is loaded once, before the loop, so launch has to read the store number at the
        // moment of the press.
        game.prefs().setInt("store", c.store);
        game.system().installedApps.clear();
        // This is the package name of app 1, so an installed case has to use that app.
        if (c.installed) game.system().installedApps.insert("com.maker.numbers");
        game.system().opened.clear();
        game.system().launched.clear();
        game.get<UserBoxManager>("menu").launch(c.app);
        if (game.gateOpen())
            game.passParentsGate();  // no gate for an app or a number the game lacks
        if (c.opened.empty()) {
            EXPECT_THAT(game.system().opened, IsEmpty());
        } else {
            EXPECT_THAT(game.system().opened, ElementsAre(c.opened));
            EXPECT_EQ(game.get<UserBoxManager>("menu").myStoreLink, c.opened);
        }
        // An installed app is launched once and its page stays closed; in all the other cases
        // nothing is launched.
        EXPECT_EQ(game.system().launched.size(), c.installed ? 1u : 0u);
    }
}

TEST_F(LinksAndVideo, TheWhatsAppButtonTakesTheStoredNumberAsDigits) {
    struct Case {
        std::string stored, opened;
    };
    // The greeting is escaped for a query: spaces become %20 and the ampersand %26, since a bare
    // one would end the text parameter early.
    const std::string text = "&text=Hello%20from%20Zorano%20%26%20friends";
    // A leading plus or 00 is dropped and outer spaces are trimmed, so the first two forms give
    // the same number. A space inside, a minus or letters open nothing, and neither do twenty
    // nines, a value beyond 64 bits.
    const std::vector<Case> cases = {
        {"+989121234567", "https://chat.example/send?phone=989121234567" + text},
        {"00989121234567", "https://chat.example/send?phone=989121234567" + text},
        {" 98912 ", "https://chat.example/send?phone=98912" + text},
        {"", ""},
        {"call me", ""},
        {"+98 912", ""},
        {"-98912", ""},
        {"99999999999999999999", ""},
    };
    game.load(kMenuScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Changed after the scene has loaded, so the number must be read when the button is
        // pressed.
        game.prefs().setString("PhoneNumberWhatsapp", c.stored);
        game.system().opened.clear();
        game.get<UserBoxManager>("menu").openWhatsApp();
        if (game.gateOpen())
            game.passParentsGate();  // no gate for an app or a number the game lacks
        if (c.opened.empty()) {
            EXPECT_THAT(game.system().opened, IsEmpty());
        } else {
            EXPECT_THAT(game.system().opened, ElementsAre(c.opened));
        }
    }
    game.get<UserBoxManager>("menu").moreAppBtn();
    // Exactly one event also shows that none of the presses in the loop above recorded one.
    ASSERT_EQ(game.analytics().events.size(), 1u);
    EXPECT_EQ(game.analytics().events[0].name, "more_app");
    EXPECT_EQ(game.analytics().events[0].parameter, "more_App_btn");
    EXPECT_EQ(game.analytics().events[0].value, 1);
}

}  // namespace
}  // namespace zorano::testing
