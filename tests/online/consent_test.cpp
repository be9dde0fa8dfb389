// A child's data stays on the device until a parent has agreed to the notice: real requests to
// the loopback server, the shipped scenes, the stored agreement in the real preference file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/keypad.h"
#include "online/rtl_label.h"
#include "shell/parents_gate.h"
#include "tests/online/board_fixture.h"

namespace zorano::testing {
namespace {

using json = nlohmann::json;
using ::testing::IsEmpty;

// The one answer served for the score path. The own row is built from the name, age and city under
// "user": with the name allowed it reads "سارا 5 ساله از تهران", so a change here has to be made
// in the expected text of the nickname test too.
const json kBoard = {
    {"interData", json::array({{{"status", "200"}, {"mySelf", "7"}, {"date", "1403-10"}}})},
    {"user", json::array({{{"name", "سارا"}, {"age", "5"}, {"city", "تهران"}, {"score", "90"}}})},
    {"data",
     json::array(
         {{{"num", 1}, {"name", "علی"}, {"age", "6"}, {"city", "شیراز"}, {"score", "300"}}})}};

class Consent : public BoardTest {
protected:
    // The base set-up ends by recording a parent's agreement, so the preferences are wiped after
    // it and not before. In the other order every test here would start with the agreement already
    // given.
    void SetUp() override {
        BoardTest::SetUp();
        game.prefs().deleteAll();  // no parent has agreed yet
        serviceSettings().LegacyServiceHost = server.httpBase() + "/";
        server.answer(kScoresPath, {.body = kBoard.dump()});
        game.device().uniqueId = "dev1";
        game.device().reachability = Reachability::wifi;
    }
    // A family that typed everything in before the notice came (an older version of the game).
    void storeChildsData() {
        // These keys are what the clear-data button has to remove later, apart from the coins. The
        // coins also reach the wire: 7 of them become score=7 in the board request. With "init
        // phone" at 1 the number counts as registered, so the registration test sets it back to 0.
        game.prefs().setString("phoneNumber", "09121234567");
        game.prefs().setString("myphone", "09121234567");
        game.prefs().setInt("init phone", 1);
        storeProfile("Sara", "5", "Tehran");
        game.prefs().setInt("coins", 7);
    }
    // Loads a scene and waits out its first requests, then runs five seconds of game time for
    // whatever the scene starts on a timer. The waits themselves add no game time, because settle
    // sets the frame length to zero.
    void play(const std::string& scene) {
        SCOPED_TRACE(scene);
        game.loadScene(scene);
        settle();
        game.advance(5);
        settle();
        settle();  // a request that an answer started
    }
    std::string ownRow() { return given("Canvas/thisUser/description"); }
};

// Runs three scenes with the personal data stored but no agreement, then searches every request
// the server received.
TEST_F(Consent, WithoutItNoPersonalFieldLeavesTheDevice) {
    storeChildsData();
    for (const char* scene : {"intro2", "result", "leader board"}) play(scene);
    // With no requests at all the loop below would check nothing and still pass.
    ASSERT_FALSE(server.requests().empty());
    bool board = false;
    for (const ReceivedRequest& r : server.requests()) {
        SCOPED_TRACE(r.path + "?" + r.rawQuery);
        // The expected empty string covers a key that is absent as well as one sent without a
        // value.
        for (const char* key : {"mobile", "phone", "name", "age", "city"})
            EXPECT_EQ(r.param(key), "") << key;
        // The raw query is searched for the stored values too, so the phone number or the name
        // sent under some other key is also caught.
        EXPECT_EQ(r.rawQuery.find("0912"), std::string::npos);
        EXPECT_EQ(r.rawQuery.find("Sara"), std::string::npos);
        board = board || r.path == kScoresPath;
    }
    EXPECT_TRUE(board) << "the board is still asked for, without the child";
    EXPECT_FALSE(game.shown("Canvas/thisUser")) << "no own row";
}

TEST_F(Consent, WithItTheBoardAndTheRegistrationAreSentAsBefore) {
    storeChildsData();
    game.parentAgreed();
    play("leader board");
    // Exactly one request proves that the agreement adds no further traffic on the board. The
    // query is then compared as a whole, so the order of the parameters counts as well as their
    // values.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, kScoresPath);
    EXPECT_EQ(server.requests()[0].rawQuery,
              "mobile=09121234567&name=Sara&age=5&city=Tehran&score=7&application_id=1");

    // The registration: from the profile panel, the number typed on its keypad.
    server.answer("/service/account/init", {.body = "{}"});
    server.answer("/service/account/set-phone", {.body = R"({"interData": [{"status": "200"}]})"});
    // Undoes the registered mark left by storeChildsData, so that the number typed below is sent.
    // The "m_sarial" set next comes back as client_id in the expected query.
    game.prefs().setInt("init phone", 0);
    game.prefs().setString("m_sarial", "SNdev1");
    game.loadScene("start");
    settle();
    game.advanceTo(game.now() + 5.6);
    ASSERT_EQ(game.engine().activeSceneName(), "intro2");
    game.click("Canvas/profile");
    game.passParentsGate();
    const std::string step = "Canvas/profile panel/phone step/";
    // The typed number differs from the stored 09121234567, so the expected query can only come
    // from the keypad. Each key press gets a frame of its own.
    for (const char key : std::string("09351234567")) {
        game.get<net::clickkeyboard>(step + "my keyboard/key " + key).onPointerDown();
        game.frames(1);
    }
    game.advance(1.05);
    game.click(step + "confirm");
    game.advance(1.6);
    settle();
    // The server's list still holds the board request and others, so only the registration path is
    // picked out. Matching a single element also proves that the number was sent once.
    std::vector<std::string> sets;
    for (const ReceivedRequest& r : server.requests())
        if (r.path == "/service/account/set-phone") sets.push_back(r.rawQuery);
    EXPECT_THAT(
        sets, ::testing::ElementsAre("client_id=SNdev1&mobile=09351234567&acquaintanceship_id=1"));
}

TEST_F(Consent, TheBoardShowsTheNicknameUnlessTheParentChoseTheName) {
    struct Case {
        const char* what;
        bool agreed, showName;
        bool ownRow;
        std::string shows;
    };
    // Agreement and permission to show the name are separate: without the first there is no own
    // row at all, and without the second the row carries the nickname in place of what the server
    // sent.
    const std::vector<Case> cases = {
        {"no agreement", false, false, false, ""},
        {"agreed, nickname", true, false, true, "دوست زورانو"},
        {"agreed, the name shown", true, true, true, "سارا 5 ساله از تهران"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one game, so an agreement from an earlier case would carry over into the
        // next without this wipe.
        game.prefs().deleteAll();
        storeChildsData();
        if (c.agreed) game.parentAgreed(c.showName);
        play("leader board");
        EXPECT_EQ(game.shown("Canvas/thisUser"), c.ownRow);
        if (c.ownRow) {
            EXPECT_EQ(ownRow(), c.shows);
        }
        EXPECT_FALSE(game.shown("Canvas/profile form")) << "no form offered";
    }
}

// Without an agreement the profile button asks for a parent, then shows the notice; closing it
// leaves nothing stored and nothing sent.
TEST_F(Consent, TheProfileWaitsForTheNoticeAndTheNoticeIsSavedWithItsDateAndVersion) {
    // The device's local date is what gets stored, here as "2026-12-31".
    game.device().localTime = {2026, 12, 31, 20, 0, 0};
    play("intro2");
    // Taken after the scene's own requests have settled, so any later growth comes from the
    // profile button, the gate or the notice.
    const std::size_t sent = server.requestCount();
    game.click("Canvas/profile");
    game.passParentsGate();
    ASSERT_TRUE(game.shown("parents gate/notice"));
    EXPECT_FALSE(game.shown("Canvas/profile panel"));
    game.click("parents gate/notice/board/close");
    EXPECT_FALSE(game.shown("Canvas/profile panel"));
    EXPECT_FALSE(shell::consent::given(game.engine()));

    // Nothing was stored by closing the notice, so the same path runs again through gate and
    // notice before the panel opens.
    game.click("Canvas/profile");
    game.passParentsGate();
    game.agreeToNotice(false);
    EXPECT_TRUE(game.shown("Canvas/profile panel"));
    EXPECT_EQ(game.prefs().getString("consentDate"), "2026-12-31");
    EXPECT_EQ(game.prefs().getInt("consentVersion"), shell::consent::kNoticeVersion);
    EXPECT_EQ(game.prefs().getInt("showChildName"), 0);
    settle();
    EXPECT_EQ(server.requestCount(), sent) << "agreeing sends nothing by itself";

    // The parents' pop-up: the notice again (the name now shown), and «حذف اطلاعات».
    game.click("Canvas/profile panel/phone step/close");
    game.click("Canvas/boxes/parents button");
    game.click("Canvas/boxes/parents/notice");
    game.passParentsGate();
    game.agreeToNotice(true);
    EXPECT_EQ(game.prefs().getInt("showChildName"), 1);
    // The data is stored just before the clearing, so that there is something to remove. The city
    // is still there after the click and goes only once the gate is passed.
    storeChildsData();
    game.click("Canvas/boxes/parents/clear data");
    EXPECT_EQ(game.prefs().getString("city"), "Tehran") << "only behind the gate";
    game.passParentsGate();
    // Asks whether each key exists, since a key left behind with an empty or zero value would read
    // the same as a removed one.
    for (const char* key : {"phoneNumber", "myphone", "init phone", "childName", "childAge", "city",
                            "consentDate", "consentVersion", "showChildName"})
        EXPECT_FALSE(game.prefs().hasKey(key)) << key;
    EXPECT_EQ(game.prefs().getInt("coins"), 7) << "the coins are the game's, not the child's";
    EXPECT_FALSE(game.get<Text>("Canvas/boxes/parents/done").text().empty());
}

}  // namespace
}  // namespace zorano::testing
