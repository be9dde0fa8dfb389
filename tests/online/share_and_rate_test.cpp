// Share, the rate prompt over several starts of the app, the support box and the fixed pages;
// the rate prompt's probe crosses a real socket to the loopback server.
#include "online/share_and_rate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/online/online_fixture.h"

namespace zorano::testing {
namespace {

using online::myRate;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kSubject = "بازی Zorano رو نصب کن با هم بازی کنیم";
const std::string kLinkFollows = " \n \n😍😍😍 \nاینم لینک بازیه \n \n";
const std::string kChooserTitle = "ارسال لینک بازی برای دوستان";

class ShareRateSupport : public OnlineScreen {
protected:
    void SetUp() override {
        OnlineScreen::SetUp();
        server.answer("/probe", {.body = "<html><head><title>probe</title></head></html>"});
    }
    // One start of the app on the shipped share scene, its probe answered.
    void start() {
        game.restart("share");
        ASSERT_TRUE(settle());
    }
    bool promptShown() { return game.shown("Canvas/ratePrompt"); }
    myRate& rate() { return game.get<myRate>("rate"); }
};

// --- Share ---------------------------------------------------------------------------------

TEST_F(ShareRateSupport, TheShareSheetCarriesTheBuildsMarketPageAfterFourSeconds) {
    struct Case {
        int store;
        std::string page;
    };
    const std::vector<Case> cases = {
        {1, "https://play.example/store/apps/details?id=com.maker.zorano"},
        {2, "https://bazaar.example/app/com.maker.zorano"},
        {3, "https://myket.example/app/com.maker.zorano"},
        {4, "https://play.example/store/apps/details?id=com.maker.zorano"},
        {0, "https://play.example/store/apps/details?id=com.maker.zorano"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        game.prefs().setInt("store", c.store);
        game.loadScene("share");
        game.system().activities.clear();
        std::vector<std::string> texts;
        for (const double at : {3.9, 4.1}) {
            game.advanceTo(game.now() + at - (texts.empty() ? 0 : 3.9));
            game.click("Canvas/shareButton");
            game.passParentsGate();
            EXPECT_THAT(game.system().activities, ::testing::SizeIs(texts.size()))
                << "the sheet opens at the end of the frame";
            game.frames(1);
            ASSERT_EQ(game.system().activities.size(), texts.size() + 1);
            const Intent& sheet = game.system().activities.back();
            EXPECT_EQ(sheet.action, "android.intent.action.SEND");
            EXPECT_EQ(sheet.type, "text/plain");
            EXPECT_EQ(sheet.chooserTitle, kChooserTitle);
            ASSERT_EQ(sheet.extras.size(), 2u);
            EXPECT_EQ(sheet.extras[0].first, "android.intent.extra.SUBJECT");
            EXPECT_EQ(sheet.extras[0].second, kSubject);
            EXPECT_EQ(sheet.extras[1].first, "android.intent.extra.TEXT");
            texts.push_back(sheet.extras[1].second);
        }
        EXPECT_EQ(texts[0], kSubject + " \n" + " " + kLinkFollows) << "no link yet";
        EXPECT_EQ(texts[1], kSubject + " \n" + " " + kLinkFollows + c.page);
    }
    game.click("Canvas/rateButton");
    game.passParentsGate();
    EXPECT_THAT(game.system().opened, ElementsAre("market://details?id=com.maker.zorano"));
}

// --- Rate prompt ---------------------------------------------------------------------------

TEST_F(ShareRateSupport, ThePromptShowsFromTheSixthStartUntilAnswered) {
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        start();
        EXPECT_EQ(game.prefs().getInt("rating"), run);
        EXPECT_FALSE(promptShown());
    }
    for (int run = 6; run <= 7; ++run) {
        SCOPED_TRACE(run);
        start();
        EXPECT_TRUE(promptShown());
        EXPECT_EQ(game.prefs().getInt("rating"), 5);
    }
    game.click("Canvas/ratePrompt/now");
    game.passParentsGate();
    EXPECT_EQ(game.prefs().getInt("rating"), myRate::kRated);
    EXPECT_FALSE(promptShown());
    for (int run = 8; run <= 10; ++run) {
        start();
        EXPECT_FALSE(promptShown());
    }
}

TEST_F(ShareRateSupport, LaterRestartsTheCountAndOfflineThePromptWaits) {
    game.prefs().setInt("rating", 5);
    start();
    ASSERT_TRUE(promptShown());
    game.click("Canvas/ratePrompt/later");
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(game.prefs().getInt("rating"), 0);
    for (int run = 1; run <= 5; ++run) start();
    EXPECT_FALSE(promptShown());

    // The probe finds no probe page (a captive portal) or no server: the count holds at rateAt.
    RefusingPort refusing;
    for (const std::string& probe : {server.httpUrl("/portal"), refusing.url("/")}) {
        SCOPED_TRACE(probe);
        server.answer("/portal", {.body = "please log in"});
        serviceSettings().ConnectivityProbeUrl = probe;
        start();
        EXPECT_FALSE(promptShown());
        EXPECT_EQ(game.prefs().getInt("rating"), 5);
        rate().rateNow();
        game.passParentsGate();
        EXPECT_EQ(game.prefs().getInt("rating"), 5) << "offline, rating does nothing";
        EXPECT_THAT(game.system().opened, IsEmpty());
        EXPECT_THAT(game.system().activities, IsEmpty());
    }
}

TEST_F(ShareRateSupport, RatingGoesToTheMarketTheSceneNames) {
    struct Case {
        myRate::Store store;
        std::string opened;
        bool bazaarIntent;
    };
    const std::vector<Case> cases = {
        {myRate::Store::googleplay, "market://details?id=com.maker.zorano", false},
        {myRate::Store::Mayket, "myket://comment?id=com.maker.zorano", false},
        {myRate::Store::Bazar, "", true},
        {static_cast<myRate::Store>(3), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.store));
        game.prefs().setInt("rating", 5);
        start();
        ASSERT_TRUE(promptShown());
        rate().mystore = c.store;
        rate().rateNow();
        game.passParentsGate();
        if (c.opened.empty()) {
            EXPECT_THAT(game.system().opened, IsEmpty());
        } else {
            EXPECT_THAT(game.system().opened, ElementsAre(c.opened));
        }
        ASSERT_EQ(game.system().activities.size(), c.bazaarIntent ? 1u : 0u);
        if (c.bazaarIntent) {
            const Intent& edit = game.system().activities[0];
            EXPECT_EQ(edit.action, "android.intent.action.EDIT");
            EXPECT_EQ(edit.data, "bazaar://details?id=com.maker.zorano");
            EXPECT_EQ(edit.package, "com.farsitel.bazaar");
        }
        EXPECT_EQ(game.prefs().getInt("rating"), myRate::kRated);
        EXPECT_FALSE(promptShown());
    }
}

// --- Support box ---------------------------------------------------------------------------

struct Question {
    std::string text, answer;
};
const std::vector<Question> kQuestions = {
    {"حاصل ضرب عدد ۲ در عدد ۵ را بنویسید.", "10"}, {"حاصل ضرب عدد ۳ در عدد ۴ را بنویسید.", "12"},
    {"حاصل ضرب عدد ۲ در عدد ۳ را بنویسید.", "6"},  {"حاصل ضرب عدد ۴ در عدد ۲ را بنویسید.", "8"},
    {"حاصل ضرب عدد ۷ در عدد ۲ را بنویسید.", "14"},
};

TEST_F(ShareRateSupport, EachQuestionOpensTheSupportButtonsOnlyForItsExactAnswer) {
    std::vector<bool> seen(kQuestions.size(), false);
    for (int visit = 0; visit < 100 && std::count(seen.begin(), seen.end(), false) > 0; ++visit) {
        game.loadScene("share");
        game.frames(1);
        const std::string asked = game.get<Text>("Canvas/support/question").text();
        std::size_t drawn = 0;
        while (drawn < kQuestions.size() && kQuestions[drawn].text != asked) ++drawn;
        ASSERT_LT(drawn, kQuestions.size()) << asked;
        seen[drawn] = true;
        const std::string& right = kQuestions[drawn].answer;
        SCOPED_TRACE(right);
        for (const std::string& wrong : {"0" + right, right + " ", std::string("")}) {
            game.type("Canvas/support/answer", wrong);
            game.frames(1);
            EXPECT_FALSE(game.shown("Canvas/support/send")) << "\"" << wrong << "\"";
        }
        game.type("Canvas/support/answer", right);
        game.frames(1);
        EXPECT_TRUE(game.shown("Canvas/support/send"));
        game.type("Canvas/support/answer", "");
        game.frames(1);
        EXPECT_TRUE(game.shown("Canvas/support/send")) << "once answered it stays";
    }
    EXPECT_THAT(seen, ::testing::Each(true));
}

// The question shows Persian digits, so a parent may well answer in them.
TEST_F(ShareRateSupport, AnAnswerInPersianDigitsCountsAsTheSame) {
    const std::string persian[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    game.loadScene("share");
    game.frames(1);
    const std::string asked = game.get<Text>("Canvas/support/question").text();
    std::string answer;
    for (const auto& q : kQuestions)
        if (q.text == asked)
            for (char digit : q.answer) answer += persian[digit - '0'];
    ASSERT_FALSE(answer.empty()) << asked;
    game.type("Canvas/support/answer", "۱" + answer);
    game.frames(1);
    EXPECT_FALSE(game.shown("Canvas/support/send"));
    game.type("Canvas/support/answer", answer);
    game.frames(1);
    EXPECT_TRUE(game.shown("Canvas/support/send")) << answer;
}

TEST_F(ShareRateSupport, TheSupportAndPageButtonsOpenTheirAddresses) {
    serviceSettings().SupportWhatsAppNumber = "98912";
    serviceSettings().SupportPhoneNumber = "021123";
    game.device().uniqueId = "dev 1";
    game.loadScene("share");
    game.object("Canvas/support/send").setActive(true);
    for (const char* button : {"Canvas/support/send/whatsapp", "Canvas/support/send/call",
                               "Canvas/siteButton", "Canvas/linkButton", "Canvas/bazaarButton"}) {
        game.click(button);
        game.passParentsGate();
    }
    EXPECT_THAT(
        game.system().opened,
        ElementsAre("whatsapp://send?phone=98912&text=SNdev%201---%3EZORANO", "tel://021123",
                    "https://www.zorano.invalid/", "https://www.zorano.invalid/help",
                    "https://bazaar.example/app?id=promoted&ref=share"));

    // A build without support numbers opens nothing for them.
    serviceSettings().SupportWhatsAppNumber = "";
    serviceSettings().SupportPhoneNumber = "";
    game.system().opened.clear();
    game.click("Canvas/support/send/whatsapp");
    game.click("Canvas/support/send/call");
    EXPECT_THAT(game.system().opened, IsEmpty());
}

}  // namespace
}  // namespace zorano::testing
