// The profile panel of the home menu: which page opens for the stored state, the buttons that
// move between pages and save the form, the card, and the phone step's confirm button.
#include "online/user_box_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/account.h"
#include "net/keypad.h"
#include "online/leaderboard.h"
#include "platform/audio.h"
#include "platform/rtl_text.h"
#include "tests/online/board_fixture.h"

namespace zorano::testing {
namespace {

using online::UserBoxManager;

constexpr const char* kPanel = "Canvas/profile panel";
const std::string kPages[] = {"Canvas/profile panel/phone step",
                              "Canvas/profile panel/profile form",
                              "Canvas/profile panel/profile card"};
const std::string kCard = "Canvas/profile panel/profile card/";
const std::string kForm = "Canvas/profile panel/profile form/";

class ProfilePanel : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        server.answer(kScoresPath, {.body = "{}"});
    }
    void openMenu() {
        game.loadScene("intro2");
        settle();
    }
    std::vector<bool> pagesShown() {
        std::vector<bool> shown;
        for (const auto& page : kPages) shown.push_back(game.shown(page));
        return shown;
    }
    bool panelPromptPlays() { return game.get<AudioSource>(kPanel).isPlaying(); }
    bool formPromptPlays() { return game.get<AudioSource>(kPages[1]).isPlaying(); }
};

TEST_F(ProfilePanel, OpensOnThePageThatFitsWhatIsStored) {
    struct Case {
        const char* what;
        int initPhone;
        std::string city;
        std::vector<bool> pages;
        bool panelPrompt, formPrompt;
    };
    const std::vector<Case> cases = {
        {"no phone", 0, "", {true, false, false}, true, false},
        {"no phone but a profile", 0, "تهران", {true, false, false}, true, false},
        {"\"init phone\" other than 1", 2, "تهران", {true, false, false}, true, false},
        {"phone, no profile", 1, "", {false, true, false}, false, true},
        {"phone and profile", 1, "تهران", {false, false, true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.prefs().deleteAll();
        game.parentAgreed();
        game.prefs().setInt("init phone", c.initPhone);
        storeProfile("سارا", "5", c.city);
        openMenu();
        EXPECT_FALSE(game.shown(kPanel));
        game.click("Canvas/profile");
        game.passParentsGate();
        EXPECT_TRUE(game.shown(kPanel));
        EXPECT_EQ(pagesShown(), c.pages);
        EXPECT_EQ(panelPromptPlays(), c.panelPrompt);
        EXPECT_EQ(formPromptPlays(), c.formPrompt);
    }
}

TEST_F(ProfilePanel, TheCardShowsTheStoredProfile) {
    game.prefs().setInt("init phone", 1);
    game.prefs().setString("m_sarial", "SNabc123");
    game.prefs().setString("phoneNumber", "09121234567");
    storeProfile("سارا", "۵", "تهران");
    openMenu();
    game.click("Canvas/profile");
    game.passParentsGate();
    EXPECT_EQ(game.get<Text>(kCard + "client code").text(), "SNabc123");
    EXPECT_EQ(game.get<Text>(kCard + "phone").text(), "09121234567");
    EXPECT_EQ(given(kCard + "name"), "سارا");
    EXPECT_EQ(given(kCard + "age"), "۵");
    EXPECT_EQ(given(kCard + "city"), "تهران");
}

// From the phone step on: the form while there is no profile, else the card; saving the form
// stores it and shows the card, and sends nothing until a leaderboard starts.
TEST_F(ProfilePanel, TheButtonsMoveOnAndTheFormIsStored) {
    openMenu();
    game.click("Canvas/profile");
    game.passParentsGate();
    ASSERT_TRUE(panelPromptPlays());
    game.click("Canvas/profile panel/phone step/next");
    EXPECT_FALSE(panelPromptPlays());
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, true, false}));

    game.type(kForm + "name", "سارا");
    game.type(kForm + "age", "5");
    game.type(kForm + "city", "تهران");
    const std::size_t sent = server.requestCount();
    game.click(kForm + "save");
    EXPECT_EQ(game.prefs().getString("childName"), "سارا");
    EXPECT_EQ(game.prefs().getString("childAge"), "5");
    EXPECT_EQ(game.prefs().getString("city"), "تهران");
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(given(kCard + "city"), "تهران");
    settle();
    EXPECT_EQ(server.requestCount(), sent);

    // With a profile stored, the phone step's button goes straight to the card.
    game.click(kCard + "close");
    game.click("Canvas/profile");  // "init phone" is still 0: the phone step again
    game.passParentsGate();
    EXPECT_EQ(pagesShown(), (std::vector<bool>{true, false, false}));
    game.get<online::RtlText>(kCard + "city").setText("");
    game.click("Canvas/profile panel/phone step/next");
    EXPECT_EQ(pagesShown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(given(kCard + "city"), "تهران") << "the card is filled again";

    // The next leaderboard that starts sends it.
    openMenu();
    EXPECT_EQ(server.requestCount(), sent + 1);
    EXPECT_EQ(server.requests().back().param("city"), "تهران");
}

// A form with a field left empty (or only spaces) stores nothing and says so in Persian; the
// message goes once the form is filled in and saved, and is gone when the form opens again.
TEST_F(ProfilePanel, AFormWithAnEmptyFieldIsNotStoredAndSaysSo) {
    struct Case {
        const char* name;
        const char* age;
        const char* city;
    };
    const std::vector<Case> cases = {
        {"", "", ""},      {"", "5", "تهران"},  {"سارا", "", "تهران"},
        {"سارا", "5", ""}, {"سارا", "5", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.age + "|" + c.city);
        game.prefs().deleteAll();
        game.parentAgreed();
        game.prefs().setInt("init phone", 1);
        openMenu();
        game.click("Canvas/profile");
        game.passParentsGate();
        ASSERT_EQ(pagesShown(), (std::vector<bool>{false, true, false}));
        EXPECT_FALSE(game.shown(kForm + "missing"));
        game.type(kForm + "name", c.name);
        game.type(kForm + "age", c.age);
        game.type(kForm + "city", c.city);
        game.click(kForm + "save");
        EXPECT_TRUE(game.shown(kForm + "missing"));
        EXPECT_EQ(pagesShown(), (std::vector<bool>{false, true, false})) << "the form stays";
        for (const char* key : {"childName", "childAge", "city"})
            EXPECT_EQ(game.prefs().getString(key), "") << key;

        game.click(kForm + "close");
        game.click("Canvas/profile");
        game.passParentsGate();
        EXPECT_FALSE(game.shown(kForm + "missing")) << "a form opened again starts clean";
        game.type(kForm + "name", "سارا");
        game.type(kForm + "age", "5");
        game.type(kForm + "city", "تهران");
        game.click(kForm + "save");
        EXPECT_FALSE(game.shown(kForm + "missing"));
        EXPECT_EQ(pagesShown(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(game.prefs().getString("city"), "تهران");
    }
}

// The phone step of the menu's panel, in a run that began on the first scene: the number is
// typed on the step's own keypad, the confirm button shows once it is a mobile number, and the
// controller kept from the first scene registers that number. A registration never runs on a
// number that was not typed, so the stored number is not lost.
TEST_F(ProfilePanel, ThePhoneStepRegistersTheNumberTypedOnItsKeypad) {
    server.answer("/service/account/init", {.body = "{}"});
    server.answer("/service/account/set-phone", {.body = R"({"interData": [{"status": "200"}]})"});
    game.device().uniqueId = "abc";
    game.device().reachability = Reachability::wifi;
    game.prefs().setString("phoneNumber", "09120000000");  // an earlier, unconfirmed number
    game.loadScene("start");
    settle();
    game.advanceTo(5.6);
    ASSERT_EQ(game.engine().activeSceneName(), "intro2");
    game.click("Canvas/profile");
    game.passParentsGate();
    const std::string step = kPages[0] + "/";
    ASSERT_TRUE(game.shown(step + "my keyboard"));
    EXPECT_FALSE(game.shown(step + "confirm")) << "nothing typed yet";

    for (const char key : std::string("09351234567")) {
        game.get<net::clickkeyboard>(step + "my keyboard/key " + key).onPointerDown();
        game.frames(1);
    }
    game.advance(1.05);
    ASSERT_TRUE(game.shown(step + "confirm"));
    EXPECT_EQ(game.prefs().getString("phoneNumber"), "09120000000");
    const double pressed = game.now();
    game.click(step + "confirm");
    EXPECT_EQ(game.prefs().getString("phoneNumber"), "09351234567");
    EXPECT_EQ(game.get<Text>(step + "response").text(),
              displayOrder(net::kRegistrationWaitingText));
    settle();
    game.advanceTo(pressed + 1.55);
    settle();
    std::vector<ReceivedRequest> sets;
    for (const ReceivedRequest& r : server.requests())
        if (r.path == "/service/account/set-phone") sets.push_back(r);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].param("mobile"), "09351234567");
    EXPECT_EQ(game.prefs().getInt("init phone"), 1);
}

// The confirm button asks the first scene's controller on "manager" to register the number: a
// result reporter that happens to sit there is not asked (its operation of the same name would
// send a result report). The first panel manager is the one the leaderboard button reaches.
constexpr const char* kTwoPanels = R"({"objects": [
  {"name": "manager", "components": [{"type": "addResultToServer"}]},
  {"name": "panel", "active": false, "children": [{"name": "0"}, {"name": "1"}, {"name": "2"}]},
  {"name": "other panel", "active": false, "children": [{"name": "0"}, {"name": "1"}, {"name": "2"}]},
  {"name": "first", "components": [{"type": "UserBoxManager", "UserBox": "panel"}]},
  {"name": "second", "components": [{"type": "UserBoxManager", "UserBox": "other panel"}]},
  {"name": "sync", "components": [{"type": "leaderBoardManager", "justSetData": true}]}
]})";

TEST_F(ProfilePanel, ConfirmAsksTheManagerAndTheFirstPanelIsShared) {
    serviceSettings().LegacyServiceHost = server.httpBase() + "/";
    server.answer("/service/addresult.php", {.body = "ok"});
    game.load(kTwoPanels);
    settle();
    const std::size_t atStart = server.requestCount();  // the reporter's own report
    game.get<UserBoxManager>("second").confirmPhoneNumber();
    settle();
    EXPECT_EQ(server.requestCount(), atStart) << "no second result report";
    EXPECT_FALSE(game.traced("register the phone number").empty());

    game.get<online::leaderBoardManager>("sync").OpenLeaderBoard();
    game.passParentsGate();
    EXPECT_TRUE(game.shown("panel"));
    EXPECT_FALSE(game.shown("other panel"));

    // No manager in the scene: logged, nothing else.
    game.load(R"({"objects": [{"name": "box", "components": [{"type": "UserBoxManager"}]}]})");
    game.get<UserBoxManager>("box").confirmPhoneNumber();
    game.get<UserBoxManager>("box").userBtn();
    game.passParentsGate();
    EXPECT_FALSE(game.traced("register the phone number").empty());
}

}  // namespace
}  // namespace zorano::testing
