// The parents' gate on the real engine, with its shipped piece of screen: the number it asks
// in words, its keypad, its wait after three wrong answers, its close button and the back key,
// and how often a child's random taps get through it.
#include "shell/parents_gate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using shell::ParentsGate;
using shell::persianNumberWords;

TEST(PersianNumberWords, ReadAsAParentReadsThem) {
    struct Case {
        int n;
        std::string words;
    };
    const std::vector<Case> cases = {
        {1, "یک"},
        {10, "ده"},
        {15, "پانزده"},
        {20, "بیست"},
        {72, "هفتاد و دو"},
        {100, "صد"},
        {105, "صد و پنج"},
        {219, "دویست و نوزده"},
        {372, "سیصد و هفتاد و دو"},
        {580, "پانصد و هشتاد"},
        {999, "نهصد و نود و نه"},
        {0, ""},
        {1000, ""},
        {-5, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(persianNumberWords(c.n), c.words) << c.n;
    // Every number the gate can ask reads one way only.
    std::set<std::string> seen;
    for (int n = 100; n <= 999; ++n) EXPECT_TRUE(seen.insert(persianNumberWords(n)).second) << n;
}

// A screen with one link behind the gate and a back key that would leave it.
constexpr const char* kLinkScene = R"({"objects": [
  {"name": "link", "components": [{"type": "Image", "size": [200, 100]},
     {"type": "Button", "onClick": [{"target": "link", "call": "OpenURL"}]},
     {"type": "openURLMain", "myurl": "https://maker.example/"}]},
  {"name": "back", "components": [{"type": "bk", "sceneName": "main"}]}]})";

constexpr const char* kKeys = "parents gate/window/board/keys";

class GateTest : public ::testing::Test {
public:
    void SetUp() override {
        game.load(kLinkScene);
        game.frames(1);
    }
    void askForLink() { game.click("link"); }
    std::size_t opened() { return game.system().opened.size(); }
    std::string wrongAnswer() {
        const int right = std::stoi(game.gateAnswer());
        return std::to_string(right == 999 ? 998 : right + 1);
    }
    ParentsGate& gate() { return game.get<ParentsGate>("parents gate"); }
    std::string question() { return game.get<Text>("parents gate/window/board/question").text(); }
    Game game;
};

TEST_F(GateTest, AnswersAndWaysOut) {
    struct Case {
        const char* what;
        std::function<void(GateTest&)> act;
        std::size_t opened;  // addresses handed to the system
        bool open;           // the gate still stands
    };
    const std::vector<Case> cases = {
        {"the right number", [](GateTest& t) { t.game.passParentsGate(); }, 1, false},
        {"a digit taken back",
         [](GateTest& t) {
             const std::string right = t.game.gateAnswer();
             t.game.typeOnGate(right.substr(0, 1));
             t.game.click(std::string(kKeys) + "/delete");
             t.game.typeOnGate(right);
         },
         1, false},
        {"a wrong number", [](GateTest& t) { t.game.typeOnGate(t.wrongAnswer()); }, 0, true},
        {"two digits only",
         [](GateTest& t) { t.game.typeOnGate(t.game.gateAnswer().substr(0, 2)); }, 0, true},
        {"its close button", [](GateTest& t) { t.game.click("parents gate/window/board/close"); },
         0, false},
        {"the back key",
         [](GateTest& t) {
             t.game.back();
             t.game.frames(1);
         },
         0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.system().opened.clear();
        askForLink();
        ASSERT_TRUE(game.gateOpen());
        EXPECT_THAT(game.system().opened, ::testing::IsEmpty()) << "nothing before the answer";
        c.act(*this);
        EXPECT_EQ(opened(), c.opened);
        EXPECT_EQ(game.gateOpen(), c.open);
        if (c.opened) {
            EXPECT_EQ(game.system().opened.back(), "https://maker.example/");
        }
        if (c.open) {
            EXPECT_EQ(game.get<Text>("parents gate/window/board/note").text().empty(),
                      std::string(c.what) != "a wrong number");
            game.click("parents gate/window/board/close");
        }
        // Left or passed, the gate lets nothing more through: the keys do nothing now.
        game.typeOnGate("123");
        EXPECT_EQ(opened(), c.opened);
    }
    EXPECT_THAT(game.traced(" load - main"), ::testing::IsEmpty()) << "the gate took the back key";
}

TEST_F(GateTest, APassLetsThroughTheOneActionThatAskedAndEachAskIsANewNumber) {
    askForLink();
    const std::string first = question();
    game.passParentsGate();
    EXPECT_EQ(opened(), 1u);
    askForLink();
    EXPECT_TRUE(game.gateOpen()) << "a pass is for one action, not for a while";
    const std::string second = question();
    game.passParentsGate();
    EXPECT_EQ(opened(), 2u);
    EXPECT_NE(first, second);  // of this seed's numbers: two in a row are not the same
}

TEST_F(GateTest, ThreeWrongAnswersCloseItForThirtySecondsOfGameTime) {
    askForLink();
    for (int wrong = 1; wrong <= 3; ++wrong) {
        ASSERT_TRUE(game.gateOpen()) << wrong;
        const std::string before = question();
        game.typeOnGate(wrongAnswer());
        if (wrong < 3) {
            EXPECT_NE(question(), before) << "a new number after a wrong one";
        }
    }
    EXPECT_FALSE(game.gateOpen());
    EXPECT_FALSE(game.traced("gate \"parents gate\" locked").empty());

    game.advance(1);
    askForLink();
    ASSERT_TRUE(game.gateOpen());
    EXPECT_TRUE(gate().locked());
    EXPECT_FALSE(game.shown(kKeys)) << "while it waits there is nothing to type on";
    EXPECT_EQ(question(), "کمی صبر کنید و دوباره امتحان کنید.");
    game.advance(27);
    EXPECT_FALSE(game.shown(kKeys));
    game.advance(2.1);  // 30 s after the third wrong answer, the gate asks again by itself
    ASSERT_TRUE(game.shown(kKeys));
    game.passParentsGate();
    EXPECT_EQ(opened(), 1u);
}

TEST_F(GateTest, ItsActionIsDroppedWhenItsScreenIsLeft) {
    askForLink();
    game.load(R"({"objects": [{"name": "other"}]})");
    game.frames(1);
    if (game.gateOpen()) game.passParentsGate();
    EXPECT_EQ(opened(), 0u);
}

// A child's random taps on the gate's keys, its delete and its close button, from a fresh
// question each try, until the gate closes: fewer than 1 in 100 tries open the link.
TEST_F(GateTest, RandomTapsPassItFewerThanOnceInAHundredTries) {
    std::mt19937 random(2027);
    std::vector<std::string> buttons = {std::string(kKeys) + "/delete",
                                        "parents gate/window/board/close"};
    for (int d = 0; d <= 9; ++d)
        buttons.push_back(std::string(kKeys) + "/key " + std::to_string(d));
    std::uniform_int_distribution<std::size_t> pick(0, buttons.size() - 1);
    game.clock().setFrameSeconds(Engine::kMaxFrameDelta);  // the waits pass in a few frames
    constexpr int kTries = 10000;
    for (int t = 0; t < kTries; ++t) {
        askForLink();
        if (gate().locked()) {
            game.click("parents gate/window/board/close");
            game.advance(ParentsGate::kWaitSeconds);
            askForLink();
        }
        for (int tap = 0; tap < 60 && game.gateOpen(); ++tap) game.click(buttons[pick(random)]);
        if (game.gateOpen()) game.click("parents gate/window/board/close");
    }
    RecordProperty("passes", static_cast<int>(opened()));
    std::cout << "random taps passed the gate " << opened() << " times in " << kTries << "\n";
    EXPECT_LT(opened(), static_cast<std::size_t>(kTries / 100));
}

}  // namespace
}  // namespace zorano::testing
