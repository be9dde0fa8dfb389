// The account service over real HTTPS to the loopback server: the announcement at every start
// with its keys, the init answer applied once per "interData" record, the update level and the
// update box, the level stopping the next start, and the registration of a number on the real
// phone slide with its waiting, thanks and timeout texts.
#include "net/account.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/keypad.h"
#include "net/service_settings.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/main_app_controller.h"
#include "tests/net/loopback_game.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The canned answers are registered under these paths and requestsTo compares the received path
// with them in full, so they have to match what the client requests character for character.
constexpr const char* kInitPath = "/service/account/init";
constexpr const char* kSetPhonePath = "/service/account/set-phone";

// An init answer: one "interData" record per status, this app (id "1") and another app.
std::string initBody(const std::vector<std::string>& statuses, const std::string& appStatus = "2") {
    // The length of "interData" is what the tests vary: an empty `statuses` still sends the list,
    // only empty, which is a different case from an answer that has no list at all.
    nlohmann::json body = {{"status", "ok"}, {"interData", nlohmann::json::array()}};
    for (const std::string& s : statuses)
        body["interData"].push_back({{"status", s}, {"name", "n"}});
    // The second app carries a different "link_insta", "show_gift" and status, so a client that
    // picked the wrong record would store values the tests can tell apart.
    body["applicationsData"] = {
        {{"id", "1"},
         {"name", "zorano"},
         {"app_status", appStatus},
         {"link", "l"},
         {"link_insta", "insta/zorano"},
         {"link_whatsapp", "wa/zorano"},
         {"link_telegram", "tg/zorano"},
         {"show_gift", "1"},
         {"show_button_in_gift", "0"},
         {"gift_text", "هدیه"},
         {"gift_link", "gift/zorano"},
         {"show_video", "1"},
         {"video_link", "video/zorano"},
         {"extra", 5}},
        {{"id", "2"}, {"app_status", "4"}, {"link_insta", "insta/other"}, {"show_gift", "0"}},
    };
    return body.dump();
}

// Each status becomes one record, so {"500", "200"} gives a two-record answer with a failure
// first, and an empty vector gives an answer with an empty list.
std::string setPhoneBody(const std::vector<std::string>& statuses) {
    nlohmann::json body = {{"interData", nlohmann::json::array()}};
    for (const std::string& s : statuses) body["interData"].push_back({{"status", s}, {"id", 7}});
    return body.dump();
}

// The space and the "&" in the device name would break a form parameter that was not encoded; the
// announcement test compares the name as the server decoded it.
DeviceInfo phone() {
    DeviceInfo device;
    device.uniqueId = "abc";
    device.deviceName = "Pixel 7 & co";
    device.appVersion = "2.3";
    device.reachability = Reachability::wifi;
    return device;
}

// SetUp redirects the global service settings to the loopback server before a scene is loaded,
// because the first scene sends its init request as soon as it starts. Tests may replace an answer
// or a host afterwards, but must do so before the start or the press that sends the request.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceSettings().AccountApiHost = server.httpsBase();
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        serviceSettings().ConnectivityProbeUrl = server.httpUrl("/probe");
        server.answer(kInitPath, {.body = initBody({"200"})});
        server.answer(kSetPhonePath, {.body = setPhoneBody({"200"})});
        game.parentAgreed();  // registration as a parent agreed to it
    }
    // The result holds copies in the order of arrival, so a list taken earlier does not grow with
    // later requests; call it again after each settle.
    std::vector<ReceivedRequest> requestsTo(const std::string& path) const {
        std::vector<ReceivedRequest> found;
        for (const ReceivedRequest& r : server.requests())
            if (r.path == path) found.push_back(r);
        return found;
    }
    // The first scene, its init answer handled at once.
    void start() {
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on to
        // its own checks.
        game.loadScene("start");
        ASSERT_TRUE(settle(game));
    }

    // The order of these members matters: the game's transport is built from the server, so the
    // server is constructed first and, as C++ destroys members in reverse, outlives the game.
    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{phone(), trustingTransport(server)};
};

TEST_F(AccountTest, EveryStartAnnouncesTheClientWithItsKeysInOrder) {
    start();
    // The restart is a second start within the same Game, so one init from each start makes the
    // two expected below.
    game.restart("start");
    ASSERT_TRUE(settle(game));
    const std::vector<ReceivedRequest> inits = requestsTo(kInitPath);
    ASSERT_THAT(inits, SizeIs(2));
    for (const ReceivedRequest& init : inits) {
        EXPECT_TRUE(init.https);
        std::vector<std::string> keys;
        // Collecting the keys in their received order lets ElementsAre fail on a missing, an extra
        // or a moved key.
        for (const auto& [key, value] : init.params) keys.push_back(key);
        EXPECT_THAT(keys, ElementsAre("client_id", "application_id", "device",
                                      "currect_app_version", "market_id"));
        // The client id is "SN" followed by the device's unique id, here "abc".
        EXPECT_EQ(init.param("client_id"), "SNabc");
        EXPECT_EQ(init.param("application_id"), "1");
        EXPECT_EQ(init.param("device"), "Pixel 7 & co");
        EXPECT_EQ(init.param("currect_app_version"), "2.3");
        EXPECT_EQ(init.param("market_id"), "2");
    }
}

TEST_F(AccountTest, TheInitAnswerIsAppliedOncePerInterDataRecord) {
    struct Case {
        const char* what;
        std::string body;
        int applied;  // how often this app's record was stored
        int send;     // "send" afterwards; it reads 1 before
    };
    // A record's status does not decide whether the app's values are stored, only what "send"
    // becomes: {"200", "500"} stores twice and leaves "send" at 0. With no record to go through,
    // even an answer that lists this app, as in "no list", changes nothing.
    const std::vector<Case> cases = {
        {"one record", initBody({"200"}), 1, 1},
        {"two records", initBody({"200", "200"}), 2, 1},
        {"a record without success", initBody({"200", "500"}), 2, 0},
        {"no records", initBody({}), 0, 1},
        {"no list", R"({"applicationsData": [{"id": "1", "link_insta": "x"}]})", 0, 1},
        {"not JSON", "<html>busy</html>", 0, 1},
        {"empty", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(kInitPath, {.body = c.body});
        // The stored values are seeded afresh because the cases share one game. Clearing the trace
        // comes last, so the count of "pref linkinsta" lines covers only what the restart writes
        // and not the seeding.
        game.prefs().deleteAll();
        game.prefs().setInt("send", 1);
        game.prefs().setString("linkinsta", "kept");
        game.trace().clear();
        game.restart("start");
        ASSERT_TRUE(settle(game));
        EXPECT_THAT(game.traced("pref linkinsta"), SizeIs(c.applied));
        EXPECT_EQ(game.prefs().getInt("send"), c.send);
        // `applied` is counted by trace lines because the stored value alone would look the same
        // after one write or two.
        if (c.applied == 0) {
            EXPECT_EQ(game.prefs().getString("linkinsta"), "kept");
            EXPECT_FALSE(game.prefs().hasKey("show_gift"));
            continue;
        }
        // This app's values, not the other app's.
        Preferences& p = game.prefs();
        EXPECT_EQ(p.getString("linkinsta"), "insta/zorano");
        EXPECT_EQ(p.getString("linkWhatsapp"), "wa/zorano");
        EXPECT_EQ(p.getString("linktelegram"), "tg/zorano");
        EXPECT_EQ(p.getString("show_gift"), "1");
        EXPECT_EQ(p.getString("show_button_in_gift"), "0");
        EXPECT_EQ(p.getString("gift_text"), "هدیه");
        EXPECT_EQ(p.getString("gift_link"), "gift/zorano");
        EXPECT_EQ(p.getString("show_video"), "1");
        EXPECT_EQ(p.getString("video_link"), "video/zorano");
        // The level comes from initBody's default status "2"; deleteAll removed any earlier one,
        // so this value was written by the answer.
        EXPECT_EQ(p.getInt("forceupdate"), 2);
    }
}

TEST_F(AccountTest, TheAppStatusIsTheUpdateLevelAndLevelFourShowsTheUpdateBoxAtOnce) {
    struct Case {
        std::string appStatus;
        int level;  // it reads 2 before
        bool box;
    };
    // The stored level of 2 shows which statuses are ignored: "7", "" and "44" leave it, while
    // "1", "4" and "5" replace it. "44" also proves that the whole status counts and not its first
    // digit.
    for (const Case& c : {Case{"4", 4, true}, Case{"7", 2, false}, Case{"1", 1, false},
                          Case{"5", 5, false}, Case{"", 2, false}, Case{"44", 2, false}}) {
        SCOPED_TRACE(c.appStatus);
        server.answer(kInitPath, {.body = initBody({"200"}, c.appStatus)});
        game.prefs().setInt("forceupdate", 2);
        game.restart("start");
        // The box belongs to the scene just loaded, so it is set after the restart, and before
        // settle lets the answer in. Starting from the opposite state, a client that left the box
        // alone would fail in every case.
        game.object("Canvas/boxUpdate").setActive(!c.box);  // the answer decides either way
        ASSERT_TRUE(settle(game));
        // Almost no game time has passed, so the box is switched by the answer itself and not by a
        // later timed step of the start.
        EXPECT_LT(game.now(), 0.1);
        EXPECT_EQ(game.prefs().getInt("forceupdate"), c.level);
        EXPECT_EQ(game.shown("Canvas/boxUpdate"), c.box);
    }
}

TEST_F(AccountTest, ALevelOfFourStopsTheNextStartsUntilAnotherLevelArrives) {
    server.answer(kInitPath, {.body = initBody({"200"}, "4")});
    start();
    // An unhindered start has reached "intro2" by 5.6 s, as other tests here rely on, so still
    // being in "start" at 6 s means that it was held.
    game.advanceTo(6);
    EXPECT_EQ(game.engine().activeSceneName(), "start");
    EXPECT_TRUE(game.shown("Canvas/boxUpdate"));
    EXPECT_FALSE(game.shown("Canvas/intro video"));

    // The next start has no answer at all: the stored level still holds it.
    RefusingPort refusing;
    // The host is changed before the restart, since the start sends its request at once. That
    // request fails, which leaves the 4 stored by the first start as the only source of the level.
    serviceSettings().AccountApiHost = refusing.url("");
    game.restart("start");
    ASSERT_TRUE(settle(game));
    game.advanceTo(6);
    EXPECT_EQ(game.engine().activeSceneName(), "start");
    EXPECT_TRUE(game.shown("Canvas/boxUpdate"));

    // An answer with another level lets the start pass.
    serviceSettings().AccountApiHost = server.httpsBase();
    server.answer(kInitPath, {.body = initBody({"200"}, "3")});
    // This start begins with the 4 still stored; the new level has to arrive and hide the box
    // before the time at which the start moves on.
    game.restart("start");
    ASSERT_TRUE(settle(game));
    EXPECT_FALSE(game.shown("Canvas/boxUpdate"));
    game.advanceTo(6);
    EXPECT_EQ(game.engine().activeSceneName(), "intro2");
}

// The home menu's profile panel asks the kept controller to register, but its phone step has no
// "phone number" text: nothing is typed, so nothing may be stored or sent for it.
TEST_F(AccountTest, AConfirmWithoutANumberFieldKeepsTheStoredNumberAndSendsNothing) {
    start();
    game.advanceTo(5.6);
    ASSERT_EQ(game.engine().activeSceneName(), "intro2");
    game.prefs().setString("phoneNumber", "09121234567");
    game.click("Canvas/profile");
    // The gate is passed only if it is open, so the test does not depend on which of the two
    // presses asks for it.
    if (game.gateOpen()) game.passParentsGate();
    ASSERT_TRUE(game.shown("Canvas/profile panel/phone step"));
    game.click("Canvas/profile panel/phone step/confirm");
    if (game.gateOpen()) game.passParentsGate();
    ASSERT_TRUE(settle(game));
    // Seven seconds outlast the 1.5 s wait before a set-phone request and the 6.5 s timeout text.
    // The second settle then completes any request that such a timed step would have sent, so the
    // empty list below is conclusive.
    game.advance(7);
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(game.prefs().getString("phoneNumber"), "09121234567");
    EXPECT_THAT(requestsTo(kSetPhonePath), IsEmpty());
    EXPECT_EQ(game.prefs().getInt("init phone"), 0);

    // A number field with nothing typed in it is no number either.
    game.load(R"({"objects": [{"name": "phone number", "components": [{"type": "Text"}]},
                              {"name": "response", "components": [{"type": "Text", "text": "-"}]}]})");
    // This small scene has no confirm button, so the controller kept from the first scene is
    // called directly. The "-" in "response" makes any text it writes visible.
    game.engine().sharedInstance<shell::MainAppController>()->OnSendNumberButtonPressed();
    if (game.gateOpen()) game.passParentsGate();
    ASSERT_TRUE(settle(game));
    game.advance(7);
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(game.prefs().getString("phoneNumber"), "09121234567");
    EXPECT_THAT(requestsTo(kSetPhonePath), IsEmpty());
    EXPECT_EQ(game.get<Text>("response").text(), "-") << "no waiting text without a request";
}

// The phone slide of the real slides, entered during a run: the controller kept from the
// first scene does the registration.
class RegistrationTest : public AccountTest {
protected:
    void SetUp() override {
        // The base SetUp goes first because start() already sends a request to the hosts it sets.
        AccountTest::SetUp();
        start();
        game.advanceTo(5.6);
        ASSERT_EQ(game.engine().activeSceneName(), "intro2");
        game.engine().loadScene("slider");
        game.frames(2);
        game.click("Canvas/slide 1/picture");
        game.click("Canvas/slide 1/nextBtn");
        game.frames(1);
        ASSERT_TRUE(game.shown("Canvas/login 1/my keyboard"));
    }
    // Types the number, waits for the send button and presses it; returns the time of the press.
    double typeAndSend(const std::string& number) {
        auto& field = game.get<net::type>("Canvas/login 1/typing");
        // The keypad takes one character at a time, so the UTF-8 text is cut at character borders:
        // bytes of the form 10xxxxxx belong to the character before them. In "09۱" the "0" and "9"
        // are one byte each, while "۱" is DB B1, and B1 & C0 = 80 extends its length to 2.
        for (std::string_view rest = number; !rest.empty();) {
            std::size_t length = 1;
            while (length < rest.size() &&
                   (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80)
                ++length;
            field.alphabetFunction(std::string(rest.substr(0, length)));
            rest.remove_prefix(length);
        }
        // The send button appears about a second after the last digit. The check is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        game.advance(1.05);
        EXPECT_TRUE(game.shown("Canvas/login 1/sabt shomare"));
        // The time is read before the click, so the limits in the tests count from the press
        // itself.
        const double pressed = game.now();
        game.click("Canvas/login 1/sabt shomare");
        if (game.gateOpen()) game.passParentsGate();
        return pressed;
    }
    std::string response() { return game.get<Text>("Canvas/login 1/response").text(); }
};

TEST_F(RegistrationTest, ARegisteredNumberThanksTheParentAndShowsTheSecondNextButton) {
    // Latin and Persian digits are mixed on purpose: the number must be stored and sent exactly as
    // typed, without conversion.
    const double pressed = typeAndSend("09۱۲۳۴۵۶۷۸۹");
    EXPECT_EQ(response(), displayOrder(net::kRegistrationWaitingText));
    EXPECT_EQ(game.get<Text>("Canvas/login 1/response").color(), Color::red());
    EXPECT_EQ(game.prefs().getString("phoneNumber"), "09۱۲۳۴۵۶۷۸۹");
    EXPECT_FALSE(game.shown("Canvas/login 1/sabt shomare"));
    EXPECT_TRUE(game.shown("Canvas/login 1/waiting"));
    ASSERT_TRUE(settle(game));
    // One init came from the start in SetUp and one from this registration.
    EXPECT_THAT(requestsTo(kInitPath), SizeIs(2)) << "the init runs again with every registration";
    EXPECT_THAT(requestsTo(kSetPhonePath), IsEmpty());
    // The checks at 1.48 s and 1.52 s enclose the 1.5 s wait from both sides; settling at each
    // point rules out a request that is merely still on its way.
    game.advanceTo(pressed + 1.48);
    ASSERT_TRUE(settle(game));
    EXPECT_THAT(requestsTo(kSetPhonePath), IsEmpty()) << "the set-phone request waits 1.5 s";

    game.advanceTo(pressed + 1.52);
    ASSERT_TRUE(settle(game));
    const std::vector<ReceivedRequest> sets = requestsTo(kSetPhonePath);
    ASSERT_THAT(sets, SizeIs(1));
    EXPECT_TRUE(sets[0].https);
    EXPECT_EQ(sets[0].param("client_id"), "SNabc");
    EXPECT_EQ(sets[0].param("mobile"), "09۱۲۳۴۵۶۷۸۹");
    EXPECT_EQ(sets[0].param("acquaintanceship_id"), "1");

    EXPECT_EQ(game.prefs().getInt("init phone"), 1);
    EXPECT_EQ(response(), displayOrder(net::kRegistrationThanksText));
    EXPECT_EQ(game.get<Text>("Canvas/login 1/response").color(), (Color{0.1f, 0.55f, 0.25f, 1}));
    EXPECT_TRUE(game.shown("Canvas/login 1/nextBtn2"));
    EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn"));
    EXPECT_FALSE(game.shown("Canvas/login 1/waiting"));
    ASSERT_THAT(game.analytics().events, SizeIs(1));
    EXPECT_EQ(game.analytics().events[0].name, "confirm_phone_number");
    EXPECT_EQ(game.analytics().events[0].parameter, "phone_Num");
    EXPECT_EQ(game.analytics().events[0].value, 1);

    // The wait does not return the button and no timeout text follows.
    game.advanceTo(pressed + 7);
    EXPECT_FALSE(game.shown("Canvas/login 1/sabt shomare"));
    EXPECT_EQ(response(), displayOrder(net::kRegistrationThanksText));
}

// A registration started without the wait indicator (the button left shown) and a slide whose
// animation brought its first next button back: the answer itself switches both.
TEST_F(RegistrationTest, TheAnswerHidesTheSendButtonAndTheFirstNextButtonItself) {
    auto& field = game.get<net::type>("Canvas/login 1/typing");
    for (char digit : std::string("09121234567")) field.alphabetFunction(std::string(1, digit));
    game.advance(1.05);
    ASSERT_TRUE(game.shown("Canvas/login 1/sabt shomare"));
    game.object("Canvas/login 1/nextBtn").setActive(true);
    // Calling the controller skips the button's own click handling, which would have hidden the
    // button, so only the answer can hide it here.
    game.engine().sharedInstance<shell::MainAppController>()->OnSendNumberButtonPressed();
    if (game.gateOpen()) game.passParentsGate();
    ASSERT_TRUE(settle(game));
    game.advance(1.52);
    ASSERT_TRUE(settle(game));
    ASSERT_EQ(game.prefs().getInt("init phone"), 1);
    EXPECT_FALSE(game.shown("Canvas/login 1/sabt shomare"));
    EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn"));
    EXPECT_TRUE(game.shown("Canvas/login 1/nextBtn2"));
}

// The keypad closes once the number is complete; the delete button stays, so that a parent who
// sees a wrong digit can still take it back instead of registering it.
TEST_F(RegistrationTest, AfterTheKeypadClosesTheDeleteButtonStillTakesBackADigit) {
    auto& field = game.get<net::type>("Canvas/login 1/typing");
    for (char digit : std::string("09121234567")) field.alphabetFunction(std::string(1, digit));
    game.advance(1.05);
    ASSERT_TRUE(game.shown("Canvas/login 1/sabt shomare"));
    ASSERT_FALSE(game.shown("Canvas/login 1/my keyboard"));
    GameObject* del = game.engine().find("delete");
    ASSERT_NE(del, nullptr);
    ASSERT_TRUE(del->activeInHierarchy());
    game.click(del->path());
    // One of the eleven digits is gone, so the number is incomplete again and the send button has
    // to leave with it.
    EXPECT_EQ(game.get<Text>("Canvas/login 1/phone number").text(), "0912123456");
    EXPECT_FALSE(game.shown("Canvas/login 1/sabt shomare"));
}

TEST_F(RegistrationTest, AnyRecordRegistersButOnlySuccessThanksAndNoRecordTimesOut) {
    // The port has to live as long as the loop, since the last case still sends to it.
    RefusingPort refusing;
    const std::string refusingHost = refusing.url("");
    struct Case {
        const char* what;
        std::string host;  // AccountApiHost; empty: the loopback server
        std::string body;
        bool registered;
    };
    // `registered` follows from the presence of a record and not from its status, so "status 500"
    // counts as registered although it earns no thanks.
    const std::vector<Case> cases = {
        {"status 500", "", setPhoneBody({"500"}), true},
        {"two records", "", setPhoneBody({"500", "200"}), true},
        {"no records", "", setPhoneBody({}), false},
        {"not JSON", "", "Bad Gateway", false},
        {"no network", refusingHost, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one game and its preferences, so the flag and the events of the case
        // before would otherwise satisfy the checks of this one.
        game.prefs().setInt("init phone", 0);
        game.analytics().events.clear();
        server.answer(kSetPhonePath, {.body = c.body});
        serviceSettings().AccountApiHost = c.host.empty() ? server.httpsBase() : c.host;
        game.engine().loadScene("slider");
        game.frames(2);
        game.click("Canvas/slide 1/picture");
        game.click("Canvas/slide 1/nextBtn");
        game.frames(1);
        const double pressed = typeAndSend("09121234567");
        ASSERT_TRUE(settle(game));
        game.advanceTo(pressed + 1.52);
        ASSERT_TRUE(settle(game));
        EXPECT_EQ(game.prefs().getInt("init phone"), c.registered ? 1 : 0);
        // The first next button stays hidden after a failure too, so a failed attempt does not
        // open the way on.
        EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn"));

        game.advanceTo(pressed + 4.05);
        EXPECT_EQ(game.shown("Canvas/login 1/sabt shomare"), !c.registered)
            << "the button comes back after 4 s for another try";
        game.advanceTo(pressed + 6.45);
        // Each record logs its own event, hence two, and the "200" among them brings the thanks.
        // The case ends here because the checks below expect the waiting text to be still there.
        if (std::string(c.what) == "two records") {
            EXPECT_EQ(response(), displayOrder(net::kRegistrationThanksText));
            EXPECT_THAT(game.analytics().events, SizeIs(2));
            continue;
        }
        EXPECT_EQ(response(), displayOrder(net::kRegistrationWaitingText));
        EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn2"));
        EXPECT_THAT(game.analytics().events, SizeIs(c.registered ? 1 : 0));
        // 6.45 s and 6.55 s enclose the timeout at 6.5 s. A registered number without success
        // keeps the waiting text, since the timeout text is only for an answer that brought no
        // record.
        game.advanceTo(pressed + 6.55);
        EXPECT_EQ(response(), c.registered ? displayOrder(net::kRegistrationWaitingText)
                                           : displayOrder(net::kRegistrationTimeoutText));
    }
}

}  // namespace
}  // namespace zorano::testing
