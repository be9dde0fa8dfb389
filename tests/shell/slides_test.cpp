// The onboarding slides on the real slides scene: the next buttons each slide hides, the phone
// slide's keypad, the question of how the family heard of the app, the gift and video buttons
// (also through the controller kept from the first scene), and the name form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/main_app_controller.h"
#include "shell/slides.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SlidesTest : public ::testing::Test {
protected:
    void SetUp() override { game.loadScene("slider"); }

    // Moves on from the shown slide with its next button, as the child would.
    void next(const std::string& slide, const char* button = "nextBtn") {
        game.click("Canvas/" + slide + "/" + button);
        game.frames(1);
    }

    Game game;
};

TEST_F(SlidesTest, EverySlideButTheGiftsAndVideosStartsWithItsNextButtonHidden) {
    EXPECT_FALSE(game.shown("Canvas/slide 1/nextBtn"));
    game.click("Canvas/slide 1/picture");  // tapping the picture brings the button back
    next("slide 1");

    EXPECT_TRUE(game.shown("Canvas/login 1"));
    EXPECT_TRUE(game.shown("Canvas/login 1/my keyboard"));
    EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn"));
    EXPECT_FALSE(game.shown("Canvas/login 1/nextBtn2"));
    EXPECT_FALSE(game.shown("Canvas/login 1/sabt shomare"));
    auto& phone = game.get<shell::SlideManager>("Canvas/login 1");
    EXPECT_EQ(phone.keyboard, &game.object("Canvas/login 1/my keyboard"));
    EXPECT_EQ(phone.nextbtn2, &game.object("Canvas/login 1/nextBtn2"));

    game.object("Canvas/login 1/nextBtn2").setActive(true);  // as a registration shows it
    next("login 1", "nextBtn2");
    EXPECT_TRUE(game.shown("Canvas/slide 3/nextBtn"));

    next("slide 3");
    EXPECT_TRUE(game.shown("Canvas/slide 4"));
    EXPECT_FALSE(game.shown("Canvas/slide 4/nextBtn"));
}

TEST_F(SlidesTest, TheBackKeyStepsBackOneSlideAndLeavesFromTheFirst) {
    game.prefs().setString("show_gift", "1");
    game.click("Canvas/slide 1/picture");
    next("slide 1");
    next("login 1", "later");
    EXPECT_TRUE(game.shown("Canvas/btnGift"));
    next("slide 3");
    ASSERT_TRUE(game.shown("Canvas/slide 4"));
    game.trace().clear();

    game.back();  // to the gifts slide, its buttons prepared again
    game.frames(1);
    EXPECT_TRUE(game.shown("Canvas/slide 3"));
    EXPECT_FALSE(game.shown("Canvas/slide 4"));
    EXPECT_TRUE(game.shown("Canvas/btnGift"));
    game.back();  // to the phone slide; the gift button goes with its slide
    game.frames(1);
    EXPECT_TRUE(game.shown("Canvas/login 1"));
    EXPECT_FALSE(game.shown("Canvas/slide 3"));
    EXPECT_FALSE(game.shown("Canvas/btnGift"));
    game.back();
    game.frames(1);
    EXPECT_TRUE(game.shown("Canvas/slide 1"));
    EXPECT_FALSE(game.shown("Canvas/login 1"));
    EXPECT_THAT(game.traced(" load - "), IsEmpty());  // the slides never started again

    game.back();  // from the first slide: home
    game.frames(2);
    EXPECT_THAT(game.traced(" load - "), ElementsAre(::testing::HasSubstr("load - intro2")));
}

TEST_F(SlidesTest, TheLastAnswerChosenIsKeptAndShown) {
    game.engine().findPath("Canvas/slide 4")->setActive(true);
    game.frames(1);
    game.click("Canvas/slide 4/answers/a7");
    game.click("Canvas/slide 4/answers/a8");
    EXPECT_EQ(game.prefs().getInt("kpi"), 8);
    EXPECT_EQ(game.get<Text>("Canvas/slide 4/answer").text(),
              displayOrder("تبلیغات وبسایت‌ها"));
    EXPECT_TRUE(game.shown("Canvas/slide 4/nextBtn"));  // an answer lets the family go on

    auto& question = game.get<shell::SlideManager>("Canvas/slide 4");
    game.trace().clear();
    for (int outside : {-1, 8}) question.answer(outside);
    EXPECT_EQ(game.prefs().getInt("kpi"), 8);
    EXPECT_THAT(game.traced("text"), IsEmpty());
}

TEST_F(SlidesTest, TheGiftsSlideShowsOnlyTheButtonsTheServerEnabled) {
    // Only the text "1" shows a button; one that is shown already is hidden otherwise.
    struct Case {
        const char *gift, *video, *inner;
    };
    for (Case c : {Case{"1", "0", ""}, Case{"", "1", "1"}, Case{"true", "", "0"}}) {
        for (bool shownBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.gift) + "/" + c.video + "/" + c.inner +
                         (shownBefore ? " shown before" : ""));
            game.prefs().setString("show_gift", c.gift);
            game.prefs().setString("show_video", c.video);
            game.prefs().setString("show_button_in_gift", c.inner);
            game.loadScene("slider");
            game.object("Canvas/slide 1").setActive(false);
            for (const char* button :
                 {"Canvas/btnGift", "Canvas/video_Btn", "Canvas/btnGift/gift box/Button_gift"})
                game.object(button).setActive(shownBefore);
            game.object("Canvas/slide 3").setActive(true);
            game.frames(1);
            EXPECT_EQ(game.shown("Canvas/btnGift"), std::string(c.gift) == "1");
            EXPECT_EQ(game.shown("Canvas/video_Btn"), std::string(c.video) == "1");

            game.get<shell::SlideManager>("Canvas/slide 3").manager->createGiftBox();
            EXPECT_TRUE(game.object("Canvas/btnGift/gift box").activeSelf());
            EXPECT_EQ(game.object("Canvas/btnGift/gift box/Button_gift").activeSelf(),
                      std::string(c.inner) == "1");
        }
    }
}

TEST_F(SlidesTest, TheGiftBoxOpensWithItsInnerButtonAndTheLinksOpenWhenSent) {
    game.prefs().setString("show_gift", "1");
    game.prefs().setString("show_button_in_gift", "1");
    game.prefs().setString("gift_link", "https://zorano.example/gift");
    game.object("Canvas/slide 3").setActive(true);
    game.frames(1);
    game.click("Canvas/btnGift");
    EXPECT_TRUE(game.shown("Canvas/btnGift/gift box"));
    EXPECT_TRUE(game.shown("Canvas/btnGift/gift box/Button_gift"));
    game.click("Canvas/btnGift/gift box/Button_gift");
    game.passParentsGate();
    game.get<shell::SlideManager>("Canvas/slide 3").manager->openLinkVideo();  // none sent yet
    EXPECT_THAT(game.system().opened, ElementsAre("https://zorano.example/gift"));
}

TEST(SlidesAfterTheFirstSceneTest, TheControllerKeptFromTheFirstSceneServesTheSlides) {
    Game run;
    run.prefs().setString("show_gift", "1");
    run.loadScene("start");
    run.advance(6);  // through the route to the home menu
    run.engine().loadScene("slider");
    run.frames(2);
    ASSERT_EQ(run.engine().activeSceneName(), "slider");
    run.object("Canvas/slide 3").setActive(true);
    run.frames(1);
    auto& gifts = run.get<shell::SlideManager>("Canvas/slide 3");
    ASSERT_NE(gifts.manager, nullptr);
    EXPECT_EQ(&gifts.manager->object(), run.engine().find("manager"));
    EXPECT_TRUE(run.shown("Canvas/btnGift"));  // the slides' own button, not the first scene's
    run.advance(6);
    EXPECT_EQ(run.engine().activeSceneName(), "slider");  // the route ran once, long ago
}

TEST(SlidesAfterTheFirstSceneTest, ASlideShownAsItsSceneOpensTakesTheKeptControllerNotTheCopy) {
    // The copy of the controller on this scene's "manager" gives way in the frame the scene
    // opens, the very frame in which the gifts slide starts.
    constexpr const char* kGiftsFirst = R"({"objects": [
      {"name": "manager", "components": [{"type": "MainAppController",
        "btnGift": "Canvas/btnGift", "video_Btn": "Canvas/video_Btn"}]},
      {"name": "Canvas", "children": [
        {"name": "gifts", "components": [{"type": "SlideManager", "mySliding": "slide3"}],
         "children": [{"name": "nextBtn"}]},
        {"name": "btnGift", "active": false, "children": [{"name": "gift box", "active": false}]},
        {"name": "video_Btn", "active": false}]}
    ]})";
    Game run;
    run.prefs().setString("show_gift", "1");
    run.prefs().setString("show_video", "1");
    run.loadScene("start");
    run.advance(6);
    run.load(kGiftsFirst, "gifts");
    auto& gifts = run.get<shell::SlideManager>("Canvas/gifts");
    EXPECT_EQ(gifts.manager, run.engine().sharedInstance<shell::MainAppController>());
    EXPECT_TRUE(run.shown("Canvas/btnGift"));
    EXPECT_TRUE(run.shown("Canvas/video_Btn"));
    run.frames(2);  // the copy is gone: what the slide holds is still the controller of the run
    ASSERT_NE(gifts.manager, nullptr);
    EXPECT_EQ(&gifts.manager->object(), run.engine().find("manager"));
}

class NameFormTest : public ::testing::Test {
protected:
    static constexpr const char* kForm = "Canvas/slide 1/name form";
    std::string shownName() { return game.get<Text>(std::string(kForm) + "/nameOfuser").text(); }
    Game game;
};

TEST_F(NameFormTest, ASavedNameIsShownOnEveryLaterVisitEvenWhenEmpty) {
    for (const char* typed : {"Sara", ""}) {
        SCOPED_TRACE(typed);
        game.restart("slider");
        game.type(std::string(kForm) + "/username", typed);
        game.trace().clear();
        game.click(std::string(kForm) + "/save");
        EXPECT_EQ(shownName(), typed);
        EXPECT_EQ(game.prefs().getInt("frun"), 2);
        EXPECT_THAT(game.traced("pref-save"), ::testing::SizeIs(1));
        game.restart("slider");
        EXPECT_EQ(shownName(), typed);
    }
}

TEST_F(NameFormTest, BeforeAnyNameIsSavedTheFormSaysNoName) {
    game.prefs().setString("savedName", "left over");
    game.prefs().setInt("frun", 1);  // anything but 2 means no name
    game.loadScene("slider");
    EXPECT_EQ(shownName(), "بی‌نام");
}

}  // namespace
}  // namespace zorano::testing
