// The contact page: the fold-out menu, the stored links, and the check code of the support and
// account boxes.
#include "online/contact_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using online::contactUs_Manager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kTypeTheText = "ﺪﯿﯾﺎﻤﻧ ﺩﺭﺍﻭ ﺍﺭ ﺮﯾﺯ ﻦﺘﻣ ﻁﺎﺒﺗﺭﺍ ﺖﻬﺟ";
const std::string kUserName = ": ﯼﺮﺑﺭﺎﮐ ﻡﺎﻧ";
const std::string kUserId = ": ﯼﺮﺑﺭﺎﮐ ﻪﺳﺎﻨﺷ\n";
const std::string kAccountChecked = displayOrder(
    "موفقیت‌آمیز بود\nبرای تغییر شماره تماس دکمه‌ی زیر "
    "را "
    "بزنید");
const std::string kSupportChecked = displayOrder(
    "موفقیت‌آمیز بود\nاز طریق دکمه‌ی زیر مشکل خود را با "
    "پشتیبان "
    "مطرح "
    "کنید");
const std::string kTryAgain = "ﺪﯿﯾﺎﻤﻧ ﺵﻼﺗ ﺍﺩﺪﺠﻣ";

// 21 symbols: the last one must never be drawn.
constexpr const char* kContactScene = R"({"objects": [
  {"name": "menuButton", "components": [
    {"type": "Image", "sprite": "closed"},
    {"type": "Animator", "state": "idle"},
    {"type": "contactUs_Manager", "changebtn1": "open-picture", "changebtn2": "closed-picture",
     "guid": "guid", "saye": "saye", "boxCaptcha": "boxCaptcha", "boxuser": "boxuser",
     "boxmatn": "box/matn", "btncheck": "box/check", "btnWhats": "box/whats",
     "btnUser": "box/user",
     "uitext": ["box/matn/s1", "box/matn/s2", "box/matn/s3", "box/matn/s4"],
     "alphabet": ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
                  "p", "q", "r", "s", "t", "NEVER"],
     "UserAnswer": "box/answer", "titr": "box/title", "userName": "box/userName", "id": 3}]},
  {"name": "guid"},
  {"name": "saye", "active": false},
  {"name": "boxCaptcha", "active": false},
  {"name": "boxuser", "active": false},
  {"name": "client_id", "components": [{"type": "Text"}]},
  {"name": "time", "components": [{"type": "Text"}]},
  {"name": "box", "children": [
    {"name": "matn", "active": false, "children": [
      {"name": "s1", "components": [{"type": "Text"}]},
      {"name": "s2", "components": [{"type": "Text"}]},
      {"name": "s3", "components": [{"type": "Text"}]},
      {"name": "s4", "components": [{"type": "Text"}]}]},
    {"name": "check", "active": false},
    {"name": "whats", "active": false},
    {"name": "user", "active": false},
    {"name": "answer", "components": [{"type": "InputField"}]},
    {"name": "title", "components": [{"type": "Text"}]},
    {"name": "userName", "components": [{"type": "Text"}]}]}
]})";

class ContactPage : public ::testing::Test {
protected:
    void SetUp() override {
        game.prefs().setString("phoneNumber", "09121234567");
        game.prefs().setString("m_sarial", "SNdev1");
        game.device().appVersion = "2.3";
        game.load(kContactScene);
        game.frames(1);
    }
    contactUs_Manager& page() { return game.get<contactUs_Manager>("menuButton"); }
    std::string text(const std::string& path) { return game.get<Text>(path).text(); }
    std::string shownCode() {
        return text("box/matn/s1") + text("box/matn/s2") + text("box/matn/s3") +
               text("box/matn/s4");
    }
    void answer(const std::string& typed) {
        game.type("box/answer", typed);
        page().checkAnswer();
    }

    Game game;
};

TEST_F(ContactPage, TheMenuFoldsOutAndBackWithItsAnimationFlags) {
    auto& animator = game.get<Animator>("menuButton");
    struct Step {
        const char* flag;
        std::string sprite;
        bool shade;
    };
    const std::vector<Step> steps = {
        {"bool1", "open-picture", true},     // the first opening
        {"bool2", "closed-picture", false},  // closing
        {"bool3", "open-picture", true},     // every later opening
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.flag);
        page().changeStatus();
        for (const char* flag : {"bool1", "bool2", "bool3"}) {
            EXPECT_EQ(animator.getBool(flag), std::string(flag) == s.flag) << flag;
        }
        EXPECT_EQ(game.get<Image>("menuButton").sprite(), s.sprite);
        EXPECT_EQ(game.shown("saye"), s.shade);
        EXPECT_FALSE(game.shown("guid"));
        game.advance(0.85);
        EXPECT_TRUE(animator.getBool(s.flag));
        game.advance(0.1);
        EXPECT_FALSE(animator.getBool(s.flag)) << "cleared 0.9 s later";
    }
}

TEST_F(ContactPage, TheLinkButtonsOpenTheStoredLinksAndCountThePress) {
    game.prefs().setString("linkinsta", "https://instagram.example/zorano");
    game.prefs().setString("linktelegram", "tg://resolve?domain=zorano");
    struct Case {
        int id;
        std::string parameter, opened;
    };
    for (const Case& c : {Case{1, "instagram", "https://instagram.example/zorano"},
                          Case{2, "telegram", "tg://resolve?domain=zorano"},
                          Case{4, "whatsapp", ""}}) {  // nothing stored: nothing opens
        SCOPED_TRACE(c.id);
        game.system().opened.clear();
        game.analytics().events.clear();
        page().Btns(c.id);
        if (!c.opened.empty()) game.passParentsGate();
        if (c.opened.empty()) {
            EXPECT_THAT(game.system().opened, IsEmpty());
        } else {
            EXPECT_THAT(game.system().opened, ElementsAre(c.opened));
        }
        ASSERT_EQ(game.analytics().events.size(), 1u);
        EXPECT_EQ(game.analytics().events[0].name, "contact_us");
        EXPECT_EQ(game.analytics().events[0].parameter, c.parameter);
        EXPECT_EQ(game.analytics().events[0].value, 1);
        EXPECT_EQ(page().usedID, 0);
    }

    const std::size_t lines = game.trace().lines().size();
    game.analytics().events.clear();
    for (int id : {0, 6, -1}) page().Btns(id);
    EXPECT_EQ(game.trace().lines().size(), lines) << game.traceText();
    EXPECT_THAT(game.analytics().events, IsEmpty());
}

TEST_F(ContactPage, OnlyTheLatestSupportCodeOpensTheChatButton) {
    page().Btns(3);
    EXPECT_TRUE(game.shown("boxCaptcha"));
    EXPECT_TRUE(game.shown("box/matn"));
    EXPECT_TRUE(game.shown("box/check"));
    EXPECT_EQ(text("box/title"), kTypeTheText);
    EXPECT_EQ(text("box/userName"), "user_09121234567" + kUserName);
    const std::string first = shownCode();
    EXPECT_EQ(first, page().answer);
    EXPECT_EQ(first.size(), 4u) << "four one-letter symbols, never the 21st";

    page().Btns(3);
    const std::string second = shownCode();
    ASSERT_NE(first, second);
    answer(first);
    EXPECT_EQ(text("box/title"), kTryAgain);
    EXPECT_FALSE(game.shown("box/whats"));
    const std::string third = shownCode();
    EXPECT_NE(third, second) << "a wrong answer draws a new code";

    answer(third);
    EXPECT_EQ(text("box/title"), kSupportChecked);
    EXPECT_TRUE(game.shown("box/whats"));
    EXPECT_FALSE(game.shown("box/user"));
    EXPECT_FALSE(game.shown("box/matn"));
    EXPECT_FALSE(game.shown("box/check"));
}

TEST_F(ContactPage, TheAccountBoxChecksTheCodeDrawnLast) {
    page().Btns(5);
    EXPECT_EQ(page().usedID, 5);
    EXPECT_TRUE(game.shown("boxuser"));
    EXPECT_EQ(text("box/userName"), "09121234567" + kUserName);
    EXPECT_EQ(text("client_id"), kUserId + "SNdev1");
    EXPECT_EQ(text("time"), "version : 2.3");
    EXPECT_EQ(shownCode(), "") << "the account box draws no code";

    answer("");  // before any code was drawn nothing matches, not even an empty answer
    EXPECT_EQ(text("box/title"), kTryAgain);
    const std::string code = shownCode();
    EXPECT_EQ(code.size(), 4u) << "a new code of kind id";

    answer(code);
    EXPECT_EQ(text("box/title"), kAccountChecked);
    EXPECT_TRUE(game.shown("box/user"));
    EXPECT_FALSE(game.shown("box/whats"));

    // The support box opened afterwards is the support box again: its answer offers the chat.
    page().Btns(3);
    EXPECT_EQ(page().usedID, 0);
    EXPECT_FALSE(game.shown("box/user"));
    answer(shownCode());
    EXPECT_EQ(text("box/title"), kSupportChecked);
    EXPECT_TRUE(game.shown("box/whats"));
    EXPECT_FALSE(game.shown("box/user"));
}

// On the shipped page the account box alone (no support box opened before) shows its phone
// line, takes the check code, and its change-number button leads to the slides' phone step.
TEST(ContactScene, TheAccountBoxWorksOnItsOwnAndLeadsToThePhoneSlide) {
    Game game;
    game.prefs().setString("phoneNumber", "09121234567");
    game.loadScene("contact");
    game.frames(1);
    game.click("Canvas/accountButton");
    EXPECT_TRUE(game.shown("Canvas/account/client_id"));
    EXPECT_EQ(game.get<Text>("Canvas/boxes/userName").text(), "09121234567" + kUserName);
    ASSERT_TRUE(game.shown("Canvas/boxes/userName")) << "the phone line shows with the account";
    ASSERT_TRUE(game.shown("Canvas/boxes/check"));
    game.click("Canvas/boxes/check");  // no code drawn yet: a new one is
    ASSERT_TRUE(game.shown("Canvas/boxes/code/answer"));
    std::string code;
    for (const char* symbol : {"s1", "s2", "s3", "s4"})
        code += game.get<Text>(std::string("Canvas/boxes/code/") + symbol).text();
    game.type("Canvas/boxes/code/answer", code);
    game.click("Canvas/boxes/check");
    ASSERT_TRUE(game.shown("Canvas/boxes/changeNumber"));
    game.click("Canvas/boxes/changeNumber");
    game.frames(2);
    EXPECT_EQ(game.engine().activeSceneName(), "slider");
}

// An open box closes by its close button and when the menu folds in: nothing of it (its
// title, its lines, its code and buttons) stays on the page.
TEST(ContactScene, AnOpenBoxClosesByItsButtonAndWithTheMenu) {
    const std::vector<std::string> parts = {
        "Canvas/box",         "Canvas/account",        "Canvas/boxes/code",
        "Canvas/boxes/check", "Canvas/boxes/whatsapp", "Canvas/boxes/changeNumber"};
    struct Case {
        const char* opener;
        const char* box;
        bool byMenu;
    };
    for (const Case& c :
         {Case{"Canvas/support", "Canvas/box", false}, Case{"Canvas/support", "Canvas/box", true},
          Case{"Canvas/accountButton", "Canvas/account", false},
          Case{"Canvas/accountButton", "Canvas/account", true}}) {
        SCOPED_TRACE(std::string(c.opener) + (c.byMenu ? " / the menu" : " / its close button"));
        Game game;
        game.loadScene("contact");
        game.frames(1);
        game.click("Canvas/menuButton");  // the menu out
        game.advance(1);
        game.click(c.opener);
        ASSERT_TRUE(game.shown(c.box));
        ASSERT_NE(game.get<Text>("Canvas/boxes/title").text(), "");
        if (c.byMenu)
            game.click("Canvas/menuButton");  // the menu in
        else
            game.click(std::string(c.box) + "/close");
        for (const std::string& part : parts) EXPECT_FALSE(game.shown(part)) << part;
        for (const char* line : {"Canvas/boxes/title", "Canvas/boxes/userName",
                                 "Canvas/account/client_id", "Canvas/account/time"})
            EXPECT_EQ(game.get<Text>(line).text(), "") << line;
        game.click(c.opener);  // and it opens again whole
        EXPECT_TRUE(game.shown(c.box));
        EXPECT_TRUE(game.shown("Canvas/boxes/check"));
    }
}

// The account box shows the same client code as the settings panel: the stored "m_sarial"
// when the first scene wrote one, the "OR" form a device without an identifier gets otherwise.
TEST(ContactScene, TheAccountBoxShowsTheClientCodeOfTheSettingsPanel) {
    struct Case {
        const char* deviceId;
        const char* stored;
        std::string shown;  // after "user id :"
    };
    const std::string orderId = "3f1c2b9a-0000-4000-8000-000000000001";
    for (const Case& c : {Case{"", "", "OR" + orderId}, Case{"dev7", "", "SNdev7"},
                          Case{"dev7", "SNdev7", "SNdev7"}}) {
        SCOPED_TRACE(std::string(c.deviceId) + "|" + c.stored);
        Game game;
        game.device().uniqueId = c.deviceId;
        game.prefs().setString("orderId", orderId);
        game.prefs().setString("m_sarial", c.stored);
        game.loadScene("contact");
        game.frames(1);
        game.click("Canvas/accountButton");
        EXPECT_EQ(game.get<Text>("Canvas/account/client_id").text(),
                  displayOrder(std::string("شناسه کاربری :\n") + c.shown));
    }
}

TEST_F(ContactPage, TheCodeIsDrawnEvenlyFromTheFirstTwentySymbols) {
    std::vector<int> drawn(20, 0);
    for (int i = 0; i < 500; ++i) {
        page().Btns(3);
        const std::string code = shownCode();
        ASSERT_EQ(code.size(), 4u) << code;
        for (char symbol : code) {
            ASSERT_TRUE(symbol >= 'a' && symbol <= 't') << code;
            ++drawn[static_cast<std::size_t>(symbol - 'a')];
        }
    }
    for (int i = 0; i < 20; ++i) EXPECT_GT(drawn[i], 50) << char('a' + i);
}

}  // namespace
}  // namespace zorano::testing
