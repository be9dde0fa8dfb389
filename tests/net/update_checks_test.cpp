// The connectivity panel, the start screen's server check and the update panel over real HTTP
// to the loopback server, and the update box's market page.
#include "net/update_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "net/service_settings.h"
#include "platform/animator.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/main_app_controller.h"
#include "tests/net/loopback_game.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Runs the connectivity panel, the start screen and the update panel in a game whose clock the
// tests move themselves, while the requests cross real sockets to a loopback server. A test points
// an address in the shared service settings at that server or at a refusing port, loads a scene,
// and advances to just before or just after a due time. It then settles the open requests before
// it reads what is shown, because answers take real time and not game time. The start screen
// fixture extends the panel fixture with the legacy host. The last test uses no server and checks
// which market page a stored number selects.
constexpr const char* kProbePath = "/probe";

// The starting state is spliced into the JSON as a bare true or false. The status line starts
// hidden with a text of its own, so a test can tell whether the component wrote to it or showed
// it.
std::string panelScene(bool shown) {
    return R"({"objects": [
      {"name": "internet", "components": [{"type": "checkInternet", "CheckInternet": "panel", "status": "panel/status"}]},
      {"name": "panel", "active": )" +
           std::string(shown ? "true" : "false") + R"(,
       "children": [{"name": "status", "active": false, "components": [{"type": "Text", "text": "as laid out"}]}]}
    ]})";
}

class ConnectivityPanelTest : public ::testing::Test {
protected:
    // Runs after the members below are constructed, so keepSettings exists before the first
    // setting is changed.
    void SetUp() override {
        serviceSettings().ConnectivityProbeUrl = server.httpUrl(kProbePath);
        server.answer(kProbePath, {.body = "<html>online</html>"});
    }
    // Order matters: the game's transport is built from the server, so the server must be declared
    // first, and it is then destroyed last.
    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{{}, trustingTransport(server)};
};

TEST_F(ConnectivityPanelTest, TheFirstCheckAtOneSecondDecidesThePanel) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string probe;
        Answer answer;
        bool panelBefore, panelAfter;
    };
    // Each row starts with the panel in the opposite state to the one it expects, so a check that
    // did nothing would fail the row.
    const std::vector<Case> cases = {
        {"online", server.httpUrl(kProbePath), {.body = "<html>"}, true, false},
        {"no answer", refusing.url("/"), {}, false, true},
        {"an error status",
         server.httpUrl(kProbePath),
         {.status = 503, .body = "down"},
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serviceSettings().ConnectivityProbeUrl = c.probe;
        server.answer(kProbePath, c.answer);
        // One server and one game serve all rows, so both the request count and the clock carry
        // over. The row therefore compares with values taken here and just after the load, not
        // with zero.
        const std::size_t before = server.requestCount();
        game.load(panelScene(c.panelBefore));
        const double started = game.now();
        game.advanceTo(started + 0.98);
        // Settling before the count is read gives a probe that was sent too early the time to
        // reach the server and be counted.
        ASSERT_TRUE(settle(game));
        EXPECT_EQ(server.requestCount(), before) << "no check before the first second";
        EXPECT_EQ(game.shown("panel"), c.panelBefore);
        game.advanceTo(started + 1.02);
        ASSERT_TRUE(settle(game));
        EXPECT_EQ(game.shown("panel"), c.panelAfter);
    }
}

TEST_F(ConnectivityPanelTest, ChecksRepeatEveryThreeSecondsAndTheFirstGoodOneHidesThePanel) {
    // The bad answer at 1 s brings the panel up, so that there is something for a later good
    // answer to hide.
    server.answer(kProbePath, {.status = 500});
    game.load(panelScene(false));
    game.advanceTo(1.02);
    ASSERT_TRUE(settle(game));
    EXPECT_TRUE(game.shown("panel"));
    server.answer(kProbePath, {.body = "<html>"});
    // The server is healthy by now, but the next check is due at 4 s (1 + 3), so the panel still
    // shows the result of the first one.
    game.advanceTo(3.98);
    ASSERT_TRUE(settle(game));
    EXPECT_TRUE(game.shown("panel"));
    EXPECT_EQ(server.requestCount(), 1u);
    game.advanceTo(4.02);
    ASSERT_TRUE(settle(game));
    EXPECT_FALSE(game.shown("panel"));
    // This single advance crosses two due times, 7 s and 10 s, and both checks have to run.
    game.advanceTo(10.02);
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(server.requestCount(), 4u);  // at 1, 4, 7 and 10 s
}

// A slow probe does not hold the next one back: each sets the panel when it completes.
TEST_F(ConnectivityPanelTest, AFocusChangeChecksAtOnceBesideAProbeInFlight) {
    // The delay is real time. It keeps the first probe open while the game clock runs ahead and
    // the focus changes below add theirs.
    server.answer(kProbePath, {.body = "<html>", .delay = std::chrono::milliseconds(300)});
    game.load(panelScene(true));
    game.advanceTo(1.02);
    ASSERT_EQ(game.engine().http()->inFlight(), 1);
    // Losing the focus starts a probe just as regaining it does, hence two in flight here and
    // three after the next change.
    game.engine().setFocus(false);
    game.frames(1);
    EXPECT_EQ(game.engine().http()->inFlight(), 2);
    game.engine().setFocus(true);
    game.frames(1);
    EXPECT_EQ(game.engine().http()->inFlight(), 3);
    // Settling must leave the game clock where it is. If it moved on to 4 s, the timed check would
    // add a fourth request to the three expected.
    const double asked = game.now();
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(game.now(), asked);
    EXPECT_EQ(server.requestCount(), 3u);
    EXPECT_FALSE(game.shown("panel"));
    EXPECT_THAT(game.traced("hide panel"), SizeIs(1)) << "later answers find it hidden already";
}

TEST_F(ConnectivityPanelTest, TheSettingsButtonOpensTheWifiSettingsOrSaysItCannot) {
    game.load(panelScene(true));
    auto& check = game.get<net::checkInternet>("internet");
    check.GoSetting();
    ASSERT_THAT(game.system().activities, SizeIs(1));
    EXPECT_EQ(game.system().activities[0].action, "android.settings.WIFI_SETTINGS");
    // A successful launch leaves the status line alone; it still has the text from the scene.
    EXPECT_EQ(game.get<Text>("panel/status").text(), "as laid out");

    // From here on the fake system refuses to open activities, which leads the same button into
    // its error branch.
    game.system().activitiesFail = true;
    check.GoSetting();
    // The expected text is written as it is drawn, with joined letter forms in visual order, and
    // not as it would be typed.
    EXPECT_EQ(game.get<Text>("panel/status").text(), "ﺩﺭﺍﺪﻧ ﺩﻮﺟﻭ ﺕﺎﻤﯿﻈﻨﺗ ﻪﺑ ﯽﺳﺮﺘﺳﺩ");
    EXPECT_TRUE(game.shown("panel/status")) << "the line shows when it has something to say";

    check.GoSlides();
    game.frames(1);
    EXPECT_EQ(game.engine().activeSceneName(), "slider");
}

class StartScreenTest : public ConnectivityPanelTest {
protected:
    // The override replaces the base version, so it calls it first; otherwise the probe address
    // would stay unset. The host ends in a slash because the service paths are appended without
    // one.
    void SetUp() override {
        ConnectivityPanelTest::SetUp();
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
    }
};

TEST_F(StartScreenTest, OnlyOkAroundBlanksSaysTheServiceIsAliveAndTheHomeSceneFollowsAnyway) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string host;  // empty: the loopback server
        Answer answer;
        bool note;  // `noInternet` shows
    };
    // The note is about what an answer says: a word other than a trimmed, lower-case "ok" shows
    // it, and so does an empty body. A refused connection leaves it hidden.
    const std::vector<Case> cases = {
        {"ok", "", {.body = "ok"}, false},
        {"ok with blanks", "", {.body = " \tok\r\n"}, false},
        {"OK", "", {.body = "OK"}, true},
        {"another word", "", {.body = "maintenance"}, true},
        {"empty", "", {.body = ""}, true},
        {"an error status", "", {.status = 500, .body = "ok"}, false},
        {"no answer", refusing.url("/"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serviceSettings().LegacyServiceHost = c.host.empty() ? server.httpBase() + "/" : c.host;
        server.answer("/service/response.php", c.answer);
        // A new game for each row starts with its clock at zero and an empty trace, which the
        // absolute times and the exact trace line below depend on.
        Game run{{}, trustingTransport(server)};
        run.loadScene("welcome");
        ASSERT_TRUE(settle(run));
        EXPECT_EQ(run.shown("Canvas/no internet"), c.note);
        EXPECT_FALSE(run.shown("Canvas/loading"));
        run.advanceTo(3.98);
        EXPECT_THAT(run.traced("load-async"), IsEmpty());
        run.advanceTo(4.02);
        EXPECT_TRUE(run.shown("Canvas/loading"));
        // The home scene starts loading at 4 s whatever the server said; the expectation is the
        // same for every row.
        EXPECT_THAT(run.traced("load-async"), ElementsAre("4.000 load-async - intro2"));
        run.advance(0.5);
        EXPECT_EQ(run.engine().activeSceneName(), "intro2");
        // The bar follows the load: rising every frame, full when the load reports 0.9.
        const std::vector<std::string> bar = run.traced("slider Canvas/loading/bar");
        // At least three steps are required, so that the rising check below has something to
        // compare.
        ASSERT_THAT(bar, SizeIs(::testing::Gt(2u)));
        float last = 0;
        for (const std::string& line : bar) {
            // The value is the last word of a trace line, so it is cut out after the final space.
            const float value = std::stof(line.substr(line.rfind(' ') + 1));
            // Strictly greater, and starting from 0: a first value of 0 or a value written twice
            // would fail.
            EXPECT_GT(value, last) << line;
            last = value;
        }
        EXPECT_EQ(last, 1.0f);
    }
}

// One greeting shows, with the island animation that belongs to it; the first greeting comes
// both plain and with the "be your very best" text, which two of the five draws write.
TEST_F(StartScreenTest, EachGreetingComesWithItsIslandAnimation) {
    int plainHello = 0, bestHello = 0, back = 0, play = 0;
    for (int run = 0; run < 12; ++run) {
        // Loading the scene again makes a new draw within the same game, so the twelve runs follow
        // one random sequence.
        game.loadScene("welcome");
        const bool hello = game.shown("Canvas/greetings/hello");
        const bool backShown = game.shown("Canvas/greetings/welcome back");
        const bool playShown = game.shown("Canvas/greetings/lets play");
        // The three flags count as 0 or 1, so a sum of 1 means exactly one greeting is visible.
        ASSERT_EQ(hello + backShown + playShown, 1);
        const Animator& island = game.get<Animator>("island");
        EXPECT_EQ(island.getBool("anim0"), hello);
        EXPECT_EQ(island.getBool("anim1"), backShown);
        EXPECT_EQ(island.getBool("anim2"), playShown);
        // The first greeting's blank card carries its text: hello as the scene writes it, or
        // the best-of-you greeting.
        const std::string text = game.get<Text>("Canvas/greetings/hello").text();
        // The component puts its text into display order before setting it, while the greeting
        // laid out in the scene is compared as typed.
        const bool best = text == displayOrder("بهترین خودت باش!");
        EXPECT_TRUE(text == "سلام!" || best) << text;
        // Reads as "best implies hello": the special text may not be left on the card when another
        // greeting was drawn.
        EXPECT_TRUE(!best || hello) << "the text belongs to the first greeting";
        // Hello is split by its text, so each run adds one to exactly one of the four counters.
        plainHello += hello && !best;
        bestHello += hello && best;
        back += backShown;
        play += playShown;
    }
    // The engine's draws are seeded, so these twelve starts see every outcome.
    EXPECT_GT(plainHello, 0);
    EXPECT_GT(bestHello, 0);
    EXPECT_GT(back, 0);
    EXPECT_GT(play, 0);
}

// The panel and both buttons start hidden, so whatever is visible later was switched on by the
// component or by the test.
constexpr const char* kUpdatePanel = R"({"objects": [
  {"name": "update", "components": [{"type": "ForceUpdate", "VersionName": 1.3, "forceupdate": "panel",
                                     "btnAndroid": "panel/android", "btnIos": "panel/ios"}]},
  {"name": "panel", "active": false,
   "children": [{"name": "android", "active": false}, {"name": "ios", "active": false}]}
]})";

TEST_F(StartScreenTest, TheUpdatePanelShowsTwoSecondsAfterANewerVersion) {
    RefusingPort refusing;
    struct Case {
        const char* what;
        std::string host;
        Answer answer;
        bool shownBefore;
        bool shownAt2s;  // the state from 2 s on
    };
    // Versions compare as decimal numbers: against 1.3, "1.31" is newer and "1.29" is older,
    // although 29 is more than 3. A body that is no number, or no answer at all, leaves the panel
    // as it was. The 404 row carries "9.9", which would open the panel if the body of an error
    // were read.
    const std::vector<Case> cases = {
        {"newer", "", {.body = "1.4"}, false, true},
        {"newer with a line break", "", {.body = "1.31\n"}, false, true},
        {"the same", "", {.body = "1.3"}, true, false},
        {"older", "", {.body = "1.29"}, true, false},
        {"not a number", "", {.body = "1,4"}, true, true},
        {"not a number, hidden", "", {.body = "new"}, false, false},
        {"an error status", "", {.status = 404, .body = "9.9"}, false, false},
        {"no answer", refusing.url("/"), {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serviceSettings().LegacyServiceHost = c.host.empty() ? server.httpBase() + "/" : c.host;
        server.answer("/service/forceUpdate.php", c.answer);
        game.load(kUpdatePanel);
        // Set after the load but before the answer is handled, so the answer meets the state the
        // row asks for.
        game.object("panel").setActive(c.shownBefore);
        // Dropping the trace so far keeps the panel change made by the test itself out of the
        // "show panel" check at the end.
        game.trace().clear();
        ASSERT_TRUE(settle(game));
        EXPECT_TRUE(game.object("panel/android").activeSelf());
        EXPECT_FALSE(game.object("panel/ios").activeSelf());
        // True for the first two rows, where the panel has to stay hidden until 2 s. In the other
        // rows the final state must hold as soon as the answer is in; an older version, for
        // example, hides the panel without waiting.
        const bool newer = c.shownAt2s && !c.shownBefore;
        EXPECT_EQ(game.shown("panel"), newer ? false : c.shownAt2s) << "before 2 s";
        // Settling took no game time, so 1.95 s and then 0.1 s more fall on either side of the 2 s
        // mark.
        game.advance(1.95);
        EXPECT_EQ(game.shown("panel"), newer ? false : c.shownAt2s);
        game.advance(0.1);
        EXPECT_EQ(game.shown("panel"), c.shownAt2s);
        // Also rules out a panel that was shown briefly and hidden again between the two readings.
        if (!c.shownAt2s) {
            EXPECT_THAT(game.traced("show panel"), IsEmpty());
        }
    }
}

// The market page is the one of the ApplicationId setting, as rate and share name it.
TEST_F(StartScreenTest, TheUpdateButtonsOpenTheMarketPageAndTheWebsite) {
    // The page address ends in "id=", so the application id is simply appended to it.
    serviceSettings().GooglePlayPageUrl = "https://play.example.test/details?id=";
    serviceSettings().ApplicationId = "me.example.game";
    serviceSettings().MakerWebsiteUrl = "https://maker.example.test/";
    game.load(kUpdatePanel);
    auto& update = game.get<net::ForceUpdate>("update");
    update.buttengoogleplay();
    // The page opens after the parents' gate is passed, so each press is followed by its own pass.
    game.passParentsGate();
    update.buttenApple();
    game.passParentsGate();
    EXPECT_THAT(game.system().opened,
                ElementsAre("https://play.example.test/details?id=me.example.game",
                            "https://maker.example.test/"));
}

TEST(UpdateBoxTest, TheMarketButtonOpensThisAppsPageInTheMarketOfTheBuild) {
    struct Case {
        int store;
        int applicationId;
        const char* opened;  // null: nothing
    };
    // The id counts from 1 into a list of two links: store 3 with id 2 gives "myket/2". Stores 0
    // and 4 have no list of their own and fall back to the Google one. Ids 0 and 3 lie outside the
    // list and open nothing.
    for (Case c : {Case{3, 2, "myket/2"}, Case{2, 1, "bazaar/1"}, Case{1, 2, "google/2"},
                   Case{0, 1, "google/1"}, Case{4, 1, "google/1"}, Case{3, 3, nullptr},
                   Case{2, 0, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.store) + "/" + std::to_string(c.applicationId));
        Game game;
        game.load(R"({"objects": [{"name": "manager", "components": [
          {"type": "MainAppController", "mystore": "toop", "application_id": )" +
                  std::to_string(c.applicationId) + R"(},
          {"type": "SlideManager", "mySliding": "manager", "mylinkGoogle": ["google/1", "google/2"],
           "myLinkBazar": ["bazaar/1", "bazaar/2"], "MylinkMyket": ["myket/1", "myket/2"]}]}]})");
        // Stored after the scene is loaded, so the button has to look the number up when it is
        // pressed.
        game.prefs().setInt("store", c.store);
        game.get<shell::MainAppController>("manager").OpenLinkUpdate();
        if (c.opened) game.passParentsGate();
        if (c.opened) {
            EXPECT_THAT(game.system().opened, ElementsAre(c.opened));
        } else {
            EXPECT_THAT(game.system().opened, IsEmpty());
        }
    }
}

}  // namespace
}  // namespace zorano::testing
