// The forms around the registration: the second phone form's report to the legacy service
// (the automatic placeholder once per install, the button with the typed number), and the
// check that enables a form's send button for a valid number.
#include "net/phone_forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/service_settings.h"
#include "platform/ui.h"
#include "tests/net/loopback_game.h"
#include "tests/support/log_capture.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kAddPhonePath = "/service/addPhone.php";

// The "&" in the device name and the space and "=" in the typed number are deliberate: a query
// built without escaping would split at "&", and the comparisons of keys and values below would
// fail.
constexpr const char* kSecondForm = R"({"objects": [
  {"name": "form", "components": [{"type": "ServerRequestsHelper", "m_phoneNumberInputfield": "typed",
                                    "serverdevise": "tablet & phone", "whereFrom": "profile"}]},
  {"name": "typed", "components": [{"type": "Text", "text": "0912 345=6"}]}
]})";

class SecondPhoneFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        server.answer(kAddPhonePath, {.body = "saved"});
        game.device().uniqueId = "abc";
        game.parentAgreed();  // the forms as a parent agreed to them
        game.device().reachability = Reachability::carrier;
    }
    std::vector<std::string> mobilesSent() const {
        std::vector<std::string> mobiles;
        for (const ReceivedRequest& r : server.requests()) mobiles.push_back(r.param("mobile"));
        return mobiles;
    }

    // The order of these members matters: the game's transport takes its CA path from the server,
    // so the server must exist first, and destruction in reverse order ends the game before the
    // settings guard and the server.
    TestServer server;
    ScopedServiceSettings keepSettings;
    Game game{{}, trustingTransport(server)};
};

TEST_F(SecondPhoneFormTest, TheFirstOnlineStartSendsThePlaceholderOncePerInstall) {
    LogCapture log;
    game.load(kSecondForm);
    ASSERT_TRUE(settle(game));
    const std::vector<ReceivedRequest> sent = server.requests();
    // Stops the test here on any other count, because the checks below index sent[0].
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_FALSE(sent[0].https);
    EXPECT_EQ(sent[0].path, kAddPhonePath);
    // The list of keys pins their order and rules out extra parameters, which looking up single
    // values would not notice.
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent[0].params) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("clientid", "mobile", "device", "where"));
    EXPECT_EQ(sent[0].param("clientid"), "SNabc");
    EXPECT_EQ(sent[0].param("mobile"), "0000000000");
    EXPECT_EQ(sent[0].param("device"), "tablet & phone");
    EXPECT_EQ(sent[0].param("where"), "profile");
    EXPECT_EQ(game.prefs().getInt("send"), 1);
    // The stored number is the text of the field, although the request itself carried ten zeros.
    EXPECT_EQ(game.prefs().getString("myphone"), "0912 345=6");
    EXPECT_EQ(game.prefs().getInt("phoneee"), 1);
    EXPECT_TRUE(log.has("addPhone", "saved"));

    // Later starts send nothing by themselves; an init answer without success arms it again.
    game.load(kSecondForm);
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(server.requestCount(), 1u);
    // A stored 0 acts like the missing key of a fresh install: the next online start sends the
    // placeholder a second time.
    game.prefs().setInt("send", 0);
    game.load(kSecondForm);
    ASSERT_TRUE(settle(game));
    EXPECT_THAT(mobilesSent(), ElementsAre("0000000000", "0000000000"));
}

TEST_F(SecondPhoneFormTest, OfflineTheFormSendsNothingByItself) {
    game.device().reachability = Reachability::none;
    game.load(kSecondForm);
    ASSERT_TRUE(settle(game));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(game.prefs().hasKey("send"));
    EXPECT_FALSE(game.prefs().hasKey("myphone"));

    // Its button still sends; with "send" not 1 the send is not counted under "phoneee".
    game.get<net::ServerRequestsHelper>("form").OnSendNumberButtonPressed();
    game.passParentsGate();
    ASSERT_TRUE(settle(game));
    EXPECT_THAT(mobilesSent(), ElementsAre("0912 345=6"));
    EXPECT_EQ(game.prefs().getString("myphone"), "0912 345=6");
    EXPECT_FALSE(game.prefs().hasKey("phoneee"));
}

TEST_F(SecondPhoneFormTest, TheButtonSendsTheTypedNumberAndFailuresAreOnlyLogged) {
    game.prefs().setInt("send", 1);
    game.load(kSecondForm);
    game.get<Text>("typed").setText("+98 912 & 1");
    game.get<net::ServerRequestsHelper>("form").OnSendNumberButtonPressed();
    game.passParentsGate();
    ASSERT_TRUE(settle(game));
    EXPECT_THAT(mobilesSent(), ElementsAre("+98 912 & 1"));
    EXPECT_EQ(game.prefs().getString("myphone"), "+98 912 & 1");

    // An error status still hands its body on; no answer at all logs the error.
    server.answer(kAddPhonePath, {.status = 500, .body = "db down"});
    LogCapture log;
    game.get<net::ServerRequestsHelper>("form").OnSendNumberButtonPressed();
    game.passParentsGate();
    ASSERT_TRUE(settle(game));
    EXPECT_TRUE(log.has("addPhone: the service answered", "db down"));
    RefusingPort refusing;
    serviceSettings().LegacyServiceHost = refusing.url("/");
    game.get<net::ServerRequestsHelper>("form").OnSendNumberButtonPressed();
    game.passParentsGate();
    ASSERT_TRUE(settle(game));
    EXPECT_TRUE(log.has("addPhone: not sent", ""));
    EXPECT_EQ(game.prefs().getString("myphone"), "+98 912 & 1");
}

TEST(CheckMobileNumberTest, OnlyAValidNumberOfElevenCharactersOrMoreShowsTheButton) {
    struct Case {
        const char* text;
        bool online;
        bool button, alarm;  // both are shown before
    };
    // Three outcomes: a match of at least eleven characters shows the button and hides the alarm
    // when online, and does the reverse offline; a text under eleven characters gives button off
    // and alarm on, match or not; a longer text without a match changes nothing, online or
    // offline.
    const Case cases[] = {
        {"09121234567", true, true, false},
        {"09121234567", false, false, true},
        {"+989121234567", true, true, false},
        {"09۱۲۳۴۵۶۷۸۹", true, true, false},  // eleven characters in twenty bytes
        {"9121234567", true, false, true},   // a match, but ten characters
        {"۰۹۱۲۳۴۵۶۷۸", true, false, true},   // ten characters in twenty bytes
        {"", true, false, true},
        {"08121234567", true, true, true},  // no match: both stay as they were
        {"0912123456789", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.online ? " online" : " offline"));
        DeviceInfo device;
        device.reachability = c.online ? Reachability::wifi : Reachability::none;
        // A new game for each case, so that both objects start out shown and nothing hidden by an
        // earlier case carries over.
        Game game{device};
        game.load(R"({"objects": [
          {"name": "check", "components": [{"type": "CheckMobileNumber", "m_MyInputField": "number",
                                            "m_MyButton": "send", "m_MyTextAlarm": "alarm"}]},
          {"name": "number", "components": [{"type": "InputField"}]},
          {"name": "send"}, {"name": "alarm"}]})");
        game.type("number", c.text);
        game.frames(1);
        EXPECT_EQ(game.shown("send"), c.button);
        EXPECT_EQ(game.shown("alarm"), c.alarm);
    }
}

}  // namespace
}  // namespace zorano::testing
