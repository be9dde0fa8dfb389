// The phone keypad on a small phone slide: the eleven-character field, the switch to the send
// button a second after a mobile number is complete (Persian and Arabic-Indic digits after an
// ASCII "09" included), deletions before and after the switch, the offline case, the key
// press with its restyle, click and flash, and the send button's wait indicator.
#include "net/keypad.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "net/phone_number.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kPhoneSlide = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 5}]},
  {"name": "login 1", "components": [{"type": "SlideManager", "mySliding": "slide2"}],
   "children": [
     {"name": "phone number", "tag": "phone", "components": [{"type": "Text", "fontSize": 30}]},
     {"name": "index", "components": [{"type": "Text"}]},
     {"name": "my keyboard", "active": false,
      "children": [
        {"name": "key", "position": [2, 0],
         "components": [{"type": "Image", "color": [0.2, 0.4, 0.6, 1]}, {"type": "BoxCollider2D", "size": [1, 1]},
                        {"type": "AudioSource", "clip": "click", "length": 0.2, "playOnAwake": false},
                        {"type": "clickkeyboard", "mytype": "typing", "alpha": "5x", "m_Font": "digits",
                         "m_color": [0, 0, 1], "image": "login 1/my keyboard/key"}]},
        {"name": "plain key", "position": [-2, 0],
         "components": [{"type": "BoxCollider2D", "size": [1, 1]},
                        {"type": "clickkeyboard", "mytype": "typing", "alpha": "۶", "testBaazar": true}]}
      ]},
     {"name": "nextBtn"},
     {"name": "nextBtn2"},
     {"name": "sabt shomare", "components": [{"type": "waitnig", "anim": "login 1/waiting", "phoneBtn": true}]},
     {"name": "waiting", "active": false},
     {"name": "bazaar button", "active": false}
   ]},
  {"name": "typing",
   "components": [{"type": "type", "myName": "login 1/phone number", "index": "login 1/index",
                   "mybtn": "login 1/bazaar button", "mybtn2": "login 1/sabt shomare", "slidemanager": "login 1"}]}
]})";

DeviceInfo online() {
    DeviceInfo device;
    device.reachability = Reachability::wifi;
    return device;
}

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.load(kPhoneSlide, "phone");
        game.frames(1);
        ASSERT_TRUE(game.shown("login 1/my keyboard"));
        ASSERT_FALSE(game.shown("login 1/sabt shomare"));
    }
    net::type& field() { return game.get<net::type>("typing"); }
    // Each character of `text` as one key press.
    void typeKeys(std::string_view text) {
        while (!text.empty()) {
            const std::string_view key = net::firstCharacter(text);
            field().alphabetFunction(std::string(key));
            text.remove_prefix(key.size());
        }
    }
    std::string display() { return game.get<Text>("login 1/phone number").text(); }
    bool sendShown() { return game.shown("login 1/sabt shomare"); }
    bool keypadShown() { return game.shown("login 1/my keyboard"); }

    Game game{online()};
};

TEST_F(KeypadTest, TheFieldKeepsElevenCharactersAndAnyKeyBeyondIsIgnored) {
    typeKeys("091212345678");
    EXPECT_EQ(display(), "09121234567");
    EXPECT_EQ(field().wordIndex, 10);
    EXPECT_EQ(game.get<Text>("login 1/index").text(), "10");
    EXPECT_EQ(field().alpha, "7");

    // Persian digits are one character each, not two bytes.
    Game persian{online()};
    persian.load(kPhoneSlide, "phone");
    auto& typing = persian.get<net::type>("typing");
    for (int i = 0; i < 12; ++i) typing.alphabetFunction("۵");
    EXPECT_EQ(typing.word, "۵۵۵۵۵۵۵۵۵۵۵");
    EXPECT_EQ(net::characterCount(typing.word), 11u);
}

TEST(KeypadSwitchTest, AMobileNumberClosesTheKeypadAndShowsTheSendButtonOneSecondLater) {
    struct Case {
        const char* typed;
        bool switches;
    };
    const Case cases[] = {
        {"09121234567", true},
        {"9121234567", true},  // ten digits without the zero match as well
        {"09۱۲۳۴۵۶۷۸۹", true},
        {"09١٢٣٤٥٦٧٨٩", true},
        {"۰۹۱۲۳۴۵۶۷۸۹", false},  // all Persian: the prefix must be ASCII
        {"08121234567", false},
        {"0912123456", false},
        {"+989121234567", false},  // thirteen characters: the field keeps "+9891212345"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Game game{online()};
        game.load(kPhoneSlide, "phone");
        game.frames(1);
        auto& typing = game.get<net::type>("typing");
        std::string_view text = c.typed;
        while (!text.empty()) {
            const std::string_view key = net::firstCharacter(text);
            typing.alphabetFunction(std::string(key));
            text.remove_prefix(key.size());
        }
        const double typed = game.now();
        game.advanceTo(typed + 0.98);
        EXPECT_FALSE(game.shown("login 1/sabt shomare"));
        EXPECT_TRUE(game.shown("login 1/my keyboard"));
        game.advanceTo(typed + 1.05);
        EXPECT_EQ(game.shown("login 1/sabt shomare"), c.switches);
        EXPECT_EQ(game.shown("login 1/my keyboard"), !c.switches);
        EXPECT_EQ(typing.mustcheck, !c.switches);
        EXPECT_FALSE(game.shown("login 1/bazaar button"));
    }
}

// The number matches on every frame of the pending second; those matches schedule nothing
// more, so one deletion right after the switch keeps the send button hidden for good.
TEST_F(KeypadTest, ADeletionAfterTheSwitchHidesTheSendButtonAndResumesChecking) {
    typeKeys("09121234567");
    game.advance(1.05);
    ASSERT_TRUE(sendShown());
    field().del();
    EXPECT_FALSE(sendShown());
    EXPECT_TRUE(field().mustcheck);
    EXPECT_EQ(display(), "0912123456");
    game.advance(2);
    EXPECT_FALSE(sendShown());
    EXPECT_FALSE(keypadShown()) << "only the slide shows the keypad again";
    EXPECT_THAT(game.traced("show \"login 1/sabt shomare\""), SizeIs(1));

    // Typing the digit again checks again and switches once more.
    typeKeys("8");
    game.advance(1.05);
    EXPECT_TRUE(sendShown());
    EXPECT_EQ(display(), "09121234568");
}

TEST_F(KeypadTest, ADeletionDuringThePendingSecondDoesNotStopTheSwitch) {
    typeKeys("09121234567");
    game.advance(0.5);
    field().del();
    game.advance(0.55);
    EXPECT_TRUE(sendShown());
    EXPECT_FALSE(keypadShown());
    EXPECT_FALSE(field().mustcheck);
    EXPECT_EQ(display(), "0912123456");
}

TEST_F(KeypadTest, DeletingShortensTheDisplayDownToNothing) {
    game.trace().clear();
    field().del();  // nothing typed: nothing happens
    EXPECT_THAT(game.trace().lines(), IsEmpty());

    typeKeys("09");
    field().del();
    EXPECT_EQ(display(), "0");
    field().del();
    EXPECT_EQ(display(), "");
    EXPECT_EQ(field().wordIndex, -1);
    EXPECT_EQ(game.get<Text>("login 1/index").text(), "-1");
    field().del();
    EXPECT_EQ(field().wordIndex, -1);
}

TEST_F(KeypadTest, OfflineAValidNumberHidesBothButtonsUntilTheNetworkReturns) {
    game.device().reachability = Reachability::none;
    game.object("login 1/bazaar button").setActive(true);
    typeKeys("09121234567");
    game.advance(3);
    EXPECT_FALSE(sendShown());
    EXPECT_FALSE(game.shown("login 1/bazaar button"));
    EXPECT_TRUE(keypadShown());
    EXPECT_TRUE(field().mustcheck);

    game.device().reachability = Reachability::carrier;
    game.advance(0.95);
    EXPECT_FALSE(sendShown());
    game.advance(0.1);
    EXPECT_TRUE(sendShown());
    EXPECT_FALSE(keypadShown());
}

TEST_F(KeypadTest, TheBazaarVariantShowsItsOwnButtonAndKeepsTheKeypad) {
    field().testbazaar = true;
    typeKeys("09121234567");
    game.frames(1);
    EXPECT_TRUE(game.shown("login 1/bazaar button"));
    game.advance(2);
    EXPECT_FALSE(sendShown());
    EXPECT_TRUE(keypadShown());
}

TEST_F(KeypadTest, AKeyTypesItsFirstCharacterRestylesThePhoneTextClicksAndFlashes) {
    const double pressed = game.now();
    game.tap({2, 0});
    EXPECT_EQ(display(), "5");
    const Text& phone = game.get<Text>("login 1/phone number");
    EXPECT_EQ(phone.fontSize(), 60);
    EXPECT_EQ(phone.font(), "digits");
    EXPECT_EQ(phone.color(), Color::blue());
    EXPECT_TRUE(game.get<AudioSource>("login 1/my keyboard/key").isPlaying());
    const Image& image = game.get<Image>("login 1/my keyboard/key");
    EXPECT_EQ(image.color(), (Color{0.2f, 0.4f, 0.6f, 0.5f}));
    game.advanceTo(pressed + 0.25);
    EXPECT_EQ(image.color(), (Color{0.2f, 0.4f, 0.6f, 1}));

    // A key of the variant leaves the phone text's style alone; its character still counts.
    game.get<Text>("login 1/phone number").setColor(Color::green());
    game.tap({-2, 0});
    EXPECT_EQ(display(), "5۶");
    EXPECT_EQ(phone.color(), Color::black()) << "the display shows the word in black";
    EXPECT_EQ(phone.font(), "digits");

    // Past the eleventh character a key still clicks and flashes.
    typeKeys("123456789");
    game.tap({2, 0});
    EXPECT_EQ(net::characterCount(display()), 11u);
    EXPECT_EQ(image.color().a, 0.5f);
    EXPECT_THAT(game.traced("play \"login 1/my keyboard/key\""), SizeIs(2));
}

TEST_F(KeypadTest, TheWaitIndicatorHidesTheButtonForFourSeconds) {
    auto& indicator = game.get<net::waitnig>("login 1/sabt shomare");
    game.object("login 1/sabt shomare").setActive(true);
    const double pressed = game.now();
    indicator.wait();
    EXPECT_FALSE(sendShown());
    EXPECT_TRUE(game.shown("login 1/waiting"));
    game.advanceTo(pressed + 3.98);
    EXPECT_FALSE(sendShown());
    game.advanceTo(pressed + 4.02);
    EXPECT_TRUE(sendShown());
    EXPECT_FALSE(game.shown("login 1/waiting"));

    // Once the number is registered the phone button does not come back.
    indicator.wait();
    game.prefs().setInt("init phone", 1);
    game.advance(4.1);
    EXPECT_FALSE(sendShown());
    EXPECT_TRUE(game.shown("login 1/waiting")) << "only a success report hides the animation";

    // A button that sends no phone number comes back all the same.
    indicator.phoneBtn = false;
    indicator.wait();
    game.advance(4.1);
    EXPECT_TRUE(sendShown());

    // Ended early: neither the return nor the animation.
    indicator.phoneBtn = true;
    game.prefs().setInt("init phone", 0);
    indicator.wait();
    indicator.endWait();
    game.advance(4.1);
    EXPECT_FALSE(sendShown());
    EXPECT_FALSE(game.shown("login 1/waiting"));
}

TEST(KeypadInstanceTest, TheFirstLiveTypingFieldIsTheSharedOne) {
    Game game{online()};
    game.load(kPhoneSlide, "phone");
    net::type* first = &game.get<net::type>("typing");
    EXPECT_EQ(net::type::instance(game.engine()), first);
    EXPECT_EQ(net::waitnig::instance(game.engine()),
              &game.get<net::waitnig>("login 1/sabt shomare"));
    game.load(kPhoneSlide, "phone");  // the old scene and its field are gone
    EXPECT_EQ(net::type::instance(game.engine()), &game.get<net::type>("typing"));
}

}  // namespace
}  // namespace zorano::testing
