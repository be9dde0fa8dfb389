// What a child or a parent who cannot read the small print finds on the screens beside the
// lessons: pictures beside the home menu's words, a question slide that asks and labels its
// answers, a phone slide that shows the typed number in the keypad's digits and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "platform/ui.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

// The label column of content/art.tsv, by sprite name.
std::map<std::string, std::string> artLabels() {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/content/art.tsv");
    std::map<std::string, std::string> labels;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream cells(line);
        std::string name, kind, label;
        std::getline(cells, name, '\t');
        std::getline(cells, kind, '\t');
        std::getline(cells, label, '\t');
        labels[name] = label;
    }
    return labels;
}

// A label that draws a picture and a word beside it: "emoji:1F34E+بازی سیب".
bool pictureAndWord(const std::string& label) {
    const size_t plus = label.find('+');
    return label.starts_with("emoji:") && plus != std::string::npos &&
           label.compare(plus + 1, 6, "emoji:") != 0 && plus + 1 < label.size();
}

std::string spriteOf(Game& game, const std::string& path) {
    return game.get<Image>(path).sprite();
}

TEST(HomeMenuButtons, EachShowsAPictureBesideItsWord) {
    const auto labels = artLabels();
    Game game;
    game.loadScene("intro2");
    std::vector<std::string> buttons = {"Canvas/L1", "Canvas/letters"};
    for (const GameObject* child : game.object("Canvas/panels/home").children())
        if (child->get<Button>()) buttons.push_back("Canvas/panels/home/" + child->name());
    EXPECT_EQ(buttons.size(), 11u) << "the lessons, the letters and the nine games";
    for (const std::string& path : buttons) {
        SCOPED_TRACE(path);
        const std::string sprite = spriteOf(game, path);
        ASSERT_TRUE(labels.count(sprite)) << sprite;
        EXPECT_TRUE(pictureAndWord(labels.at(sprite))) << sprite << ": " << labels.at(sprite);
    }
}

TEST(OnboardingSlides, TheQuestionSlideAsksAndLabelsEveryAnswer) {
    const auto labels = artLabels();
    Game game;
    game.loadScene("slider");
    game.object("Canvas/slide 1").setActive(false);
    game.object("Canvas/slide 4").setActive(true);
    game.advance(0.2);

    ASSERT_TRUE(game.shown("Canvas/slide 4/question"));
    const std::string question = labels.at(spriteOf(game, "Canvas/slide 4/question"));
    EXPECT_TRUE(question.ends_with("؟")) << question;
    for (int a = 1; a <= 8; ++a) {
        const std::string path = "Canvas/slide 4/answers/a" + std::to_string(a);
        SCOPED_TRACE(path);
        ASSERT_TRUE(game.shown(path));
        EXPECT_TRUE(pictureAndWord(labels.at(spriteOf(game, path)))) << spriteOf(game, path);
    }
    game.click("Canvas/slide 4/answers/a7");
    EXPECT_EQ(game.prefs().getInt("kpi"), 7);
    EXPECT_TRUE(game.shown("Canvas/slide 4/nextBtn"));
}

// The typed number stays ASCII for the pattern and the services; its font draws the digits as
// the Persian digits of the keys. The count of typed digits is the developer's, not shown.
TEST(PhoneKeypads, ShowTheNumberInTheKeypadsDigitsAndNoCountBesideIt) {
    struct Case {
        const char* scene;
        const char* step;  // the object that holds the display
        std::function<void(Game&)> open;
    };
    const Case cases[] = {
        {"slider", "Canvas/login 1",
         [](Game& g) {
             g.object("Canvas/slide 1").setActive(false);
             g.object("Canvas/login 1").setActive(true);
         }},
        {"intro2", "Canvas/profile panel/phone step",
         [](Game& g) {
             g.click("Canvas/profile");  // a parent: the gate, then the notice
             g.passParentsGate();
             g.agreeToNotice();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Game game;
        game.loadScene(c.scene);
        game.advance(1.5);  // the home menu's curtain has faded open and takes no more taps
        c.open(game);
        game.advance(0.5);
        const std::string step = c.step;
        auto& keys = game.object(step + "/my keyboard");
        keys.setActive(true);
        for (const char* key : {"key 0", "key 9", "key 1"}) {
            const Vec3 at = game.object(step + "/my keyboard/" + key).transform().position();
            game.tap({at.x, at.y});
            game.advance(0.3);
        }
        const Text& number = game.get<Text>(step + "/phone number");
        EXPECT_EQ(number.text(), "091");
        EXPECT_EQ(number.font(), "phone-digits");
        EXPECT_FALSE(game.shown(step + "/index")) << "a stray count beside the number";
    }
}

}  // namespace
}  // namespace zorano::testing
