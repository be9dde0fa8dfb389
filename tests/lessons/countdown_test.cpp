// The countdown quiz, played on scenes/quiz.json with its clock length and help flag varied.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lessons/countdown.h"
#include "platform/rtl_text.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using lessons::CountdownScript;
using lessons::QuizManager;
using lessons::quizQuestion;
using lessons::secondsText;

using Json = nlohmann::json;

// The root object of a scene by name.
Json& rootObject(Json& scene, const std::string& name) {
    for (auto& object : scene["objects"])
        if (object["name"] == name) return object;
    throw std::runtime_error("no object " + name);
}

// Removes the object of that name from a list of objects and returns it.
Json takeOut(Json& objects, const std::string& name) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if ((*it)["name"] != name) continue;
        Json object = *it;
        objects.erase(it);
        return object;
    }
    throw std::runtime_error("no object " + name);
}

Json& countdownOf(Json& scene) {
    for (auto& c : rootObject(scene, "quiz")["components"])
        if (c["type"] == "CountdownScript") return c;
    throw std::runtime_error("no CountdownScript");
}

// scenes/quiz.json with its CountdownScript given `mainTimer` and `Forhelp`, and the scene
// reshaped by `edit` when one is given. The questions do not hold its clock while they are
// said: the clock is what is tried here (QuizTest plays the two together).
std::string quizWith(int mainTimer, bool forHelp, const std::function<void(Json&)>& edit = {}) {
    std::ifstream in(std::string(ZORANO_SOURCE_DIR) + "/scenes/quiz.json");
    auto scene = Json::parse(in);
    countdownOf(scene)["mainTimer"] = mainTimer;
    countdownOf(scene)["Forhelp"] = forHelp;
    std::function<void(Json&)> untie = [&](Json& object) {
        if (object.contains("components"))
            for (auto& c : object["components"])
                if (c.value("type", "") == "QuizManager") c.erase("countdown");
        if (object.contains("children"))
            for (auto& child : object["children"]) untie(child);
    };
    for (auto& object : scene["objects"]) untie(object);
    if (edit) edit(scene);
    return scene.dump();
}

class CountdownTest : public ::testing::Test {
protected:
    void start(int mainTimer, bool forHelp = false) { game.load(quizWith(mainTimer, forHelp)); }
    CountdownScript& quiz() { return game.get<CountdownScript>("quiz"); }
    std::string shownText() { return game.get<Text>("Canvas/seconds").text(); }
    // Runs until the clock reads "0"; returns the time of that frame.
    double runToTimeOut() {
        for (int i = 0; i < 60 * 60 && shownText() != persianDigits("0"); ++i) game.frames(1);
        return game.now();
    }
    Game game;
};

TEST(CountdownText, FixedPointWithTwoDecimalsInTheDeviceFormat) {
    struct Case {
        float seconds;
        char separator;
        const char* text;
    };
    for (Case c : {Case{7.25f, '.', "7.25"}, Case{7.25f, ',', "7,25"}, Case{29.983f, '.', "29.98"},
                   Case{10, ',', "10,00"}, Case{0.004f, '.', "0.00"}}) {
        EXPECT_EQ(secondsText(c.seconds, c.separator), c.text) << c.seconds;
    }
}

TEST_F(CountdownTest, CountsDownInTheDeviceNumberFormat) {
    for (char separator : {'.', ','}) {
        game.device().decimalSeparator = separator;
        start(30);
        game.frames(1);
        EXPECT_EQ(shownText(), persianDigits(std::string("29") + separator + "98"));
        EXPECT_EQ(game.get<Rig>("clock").animation(), "play");
    }
}

TEST_F(CountdownTest, TimesOutAtZeroAndShowsTheEndButtonAndResultLater) {
    start(30);
    game.advanceTo(29.9);
    EXPECT_NE(shownText(), persianDigits("0"));
    EXPECT_TRUE(game.shown("Music"));
    double out = runToTimeOut();
    EXPECT_NEAR(out, 30.0, 0.05);
    for (const char* shown : {"signs/red sign", "signs/red face", "signs/red exit"})
        EXPECT_TRUE(game.shown(shown)) << shown;
    for (const char* hidden : {"Q1", "Q2", "Music", "end button"})
        EXPECT_FALSE(game.shown(hidden)) << hidden;
    for (auto& line : game.traced("text Canvas/seconds"))
        EXPECT_EQ(line.find("\"-"), std::string::npos) << line;  // never a negative time

    game.advanceTo(out + 1.48);
    EXPECT_FALSE(game.shown("end button"));
    game.advanceTo(out + 1.52);
    EXPECT_TRUE(game.shown("end button"));
    EXPECT_TRUE(game.get<Animator>("end button").getBool("anim"));

    game.loadScene("poem");  // the end button goes with the quiz
    EXPECT_EQ(game.engine().find("end button"), nullptr);
}

TEST_F(CountdownTest, AHelpQuizHoldsItsClockUntilChangeState) {
    start(30, true);
    game.advance(5);
    EXPECT_EQ(shownText(), "");
    EXPECT_FLOAT_EQ(quiz().timer, 30);
    EXPECT_EQ(game.get<Rig>("clock").animation(), "idle");
    game.click("Q2/go");
    game.frames(1);
    EXPECT_EQ(shownText(), persianDigits("29.98"));
}

TEST_F(CountdownTest, AClockWithoutTimeRunsOutOnTheFirstFrame) {
    for (bool forHelp : {false, true}) {
        start(0, forHelp);
        game.frames(1);
        EXPECT_EQ(shownText(), persianDigits("0")) << forHelp;
        EXPECT_TRUE(game.shown("signs/red sign")) << forHelp;
    }
}

TEST_F(CountdownTest, ARetryHoldsTenSecondsUntilChangeStateThenTimesOutAgain) {
    start(2);
    double out = runToTimeOut();
    game.advanceTo(out + 1.6);
    game.click("end button/retry");
    game.frames(1);
    EXPECT_EQ(game.engine().findPath("old clock"), nullptr);
    for (const char* shown : {"Q2", "new clock", "Q2/ask again", "signs/blue exit"})
        EXPECT_TRUE(game.shown(shown)) << shown;
    EXPECT_FALSE(game.shown("Q1"));
    EXPECT_TRUE(game.get<Button>("Q2/go").enabled());
    EXPECT_EQ(game.get<Rig>("clock").animation(), "play");

    game.advance(3);
    EXPECT_FLOAT_EQ(quiz().timer, 10);
    EXPECT_EQ(shownText(), persianDigits("0"));

    game.click("Q2/go");
    game.frames(1);
    EXPECT_EQ(shownText(), persianDigits("9.98"));
    double again = runToTimeOut();
    EXPECT_NEAR(again - out, 1.6 + 3 + 10, 0.1);
    EXPECT_TRUE(game.shown("signs/red sign"));
    game.advanceTo(again + 1.52);
    EXPECT_TRUE(game.shown("end button"));

    // A second retry finds the old clock gone and leaves it alone.
    quiz().ResetBtn();
    game.frames(2);
    EXPECT_FLOAT_EQ(quiz().timer, 10);
}

TEST_F(CountdownTest, GoPressedWhileTimedOutLeavesTheRetryWaiting) {
    start(2);
    double out = runToTimeOut();
    game.click("Q2/go");  // nothing to start: the time is up
    game.advanceTo(out + 1.6);
    EXPECT_FALSE(quiz().canCount);
    game.click("end button/retry");
    game.advance(3);
    EXPECT_FLOAT_EQ(quiz().timer, 10);
    game.click("Q2/go");
    game.frames(1);
    EXPECT_EQ(shownText(), persianDigits("9.98"));
}

// The previous attempt's clock may carry the ticking rig and the seconds text: the retry takes
// them with it, and the quiz plays on without them.
TEST_F(CountdownTest, ARetryThatTakesTheClockRigAndTextAlongPlaysOn) {
    game.load(quizWith(2, false, [](Json& scene) {
        Json clock = takeOut(scene["objects"], "clock");
        Json seconds = takeOut(rootObject(scene, "Canvas")["children"], "seconds");
        rootObject(scene, "old clock")["children"] = Json::array({clock, seconds});
        countdownOf(scene)["skeletimer"] = "old clock/clock";
        countdownOf(scene)["uiText"] = "old clock/seconds";
    }));
    game.advanceTo(3.6);
    EXPECT_TRUE(game.shown("end button"));
    game.click("end button/retry");
    game.frames(2);
    EXPECT_EQ(game.engine().findPath("old clock"), nullptr);
    EXPECT_EQ(quiz().skeletimer, nullptr);
    game.click("Q2/go");
    game.advance(10.1);
    EXPECT_TRUE(game.shown("signs/red sign"));
    game.advance(1.5);
    EXPECT_TRUE(game.shown("end button"));
}

TEST_F(CountdownTest, ARetryWhileTheClockRunsGivesTenFreshSeconds) {
    start(30);
    game.advance(5);
    quiz().ResetBtn();
    game.frames(1);
    EXPECT_EQ(shownText(), persianDigits("9.98"));
    game.advance(1);
    EXPECT_LT(quiz().timer, 9.1);
}

TEST_F(CountdownTest, TheOpeningViewGivesWayAndTheFadeSettlesOnTheirTimes) {
    start(30);
    game.advanceTo(0.58);
    EXPECT_TRUE(game.shown("Q1"));
    EXPECT_FALSE(game.shown("Q2"));
    game.advanceTo(0.62);
    EXPECT_FALSE(game.shown("Q1"));
    EXPECT_TRUE(game.shown("Q2"));
    game.advanceTo(2.98);
    EXPECT_FALSE(game.get<Animator>("fade").getBool("idle"));
    game.advanceTo(3.02);
    EXPECT_TRUE(game.get<Animator>("fade").getBool("idle"));
}

// ---- the questions ----------------------------------------------------------------------

// The quiz as it ships: the clock waits for «شروع», five questions of three tiles each.
class QuizTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void open() {
        game.loadScene("quiz");
        game.advance(1);  // the playing view, with «شروع», comes 0.6 s after the opening
    }
    QuizManager& questions() { return game.get<QuizManager>("quiz questions"); }
    std::string round(int n) { return "Q2/questions/" + std::to_string(n); }
    std::string rightTile(int n) { return game.get<quizQuestion>(round(n)).right->path(); }
    std::string wrongTile(int n) {
        for (GameObject* tile : game.get<quizQuestion>(round(n)).answers)
            if (tile->path() != rightTile(n)) return tile->path();
        return "";
    }
    std::string score() { return game.get<Text>("results/score").text(); }
    AudioSource& prompt(int n) { return game.get<AudioSource>(round(n) + "/prompt"); }
    AudioSource& word(int n) { return game.get<AudioSource>(round(n)); }
    double untilTheWord(int n) { return prompt(n).clipLength() + questions().wordGap; }
    // Plays on until the clock has run out and the end button shows.
    void runToTheEndButton() {
        for (int i = 0; i < 200 * 60 && !game.shown("end button"); ++i) game.frames(1);
        ASSERT_TRUE(game.shown("end button"));
    }
    void answerRight(int n) {
        game.click(rightTile(n));
        game.advance(questions().nextDelay + 0.05);
    }
    Game game;
};

TEST_F(QuizTest, TheClockAndTheFirstQuestionWaitForGo) {
    game.advance(5);
    EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, 60);
    EXPECT_TRUE(game.shown("Q2/go"));
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(game.shown(round(n))) << n;

    game.click("Q2/go");
    game.frames(1);
    EXPECT_FALSE(game.shown("Q2/go"));
    EXPECT_TRUE(game.shown(round(1)));
    EXPECT_TRUE(prompt(1).isPlaying()) << "the question is said";
    EXPECT_FALSE(word(1).isPlaying());
    EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, 60)
        << "the clock stands while the question is said";
    EXPECT_EQ(game.get<quizQuestion>(round(1)).answers.size(), 3u);
    game.advance(untilTheWord(1) + 0.05);
    EXPECT_FALSE(prompt(1).isPlaying());
    EXPECT_TRUE(word(1).isPlaying()) << "then its word";

    // The question mark and the asked picture say both again, from the question, also while
    // they are being said: the word waits for the question again.
    for (const std::string& again : {std::string("Q2/ask again"), round(1) + "/asked"}) {
        SCOPED_TRACE(again);
        game.click(again);
        EXPECT_TRUE(prompt(1).isPlaying());
        EXPECT_FALSE(word(1).isPlaying());
        game.advance(untilTheWord(1) - 0.1);
        EXPECT_FALSE(word(1).isPlaying());
        game.advance(0.15);
        EXPECT_TRUE(word(1).isPlaying());
        EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, 60);
    }
    // Once the word has been said the child's time runs.
    game.advance(word(1).clipLength() + 0.1);
    EXPECT_LT(game.get<CountdownScript>("quiz").timer, 60);
}

// A tap on a tile while the question is being said stops it and its word: the answer is
// sounded over nothing. A time-out while it is said takes the word off with the question.
TEST_F(QuizTest, AnAnswerOrTheTimeOutStopsTheQuestionBeforeItsWord) {
    struct Case {
        const char* name;
        bool right;         // the tile tapped: the right one or a wrong one
        const char* sound;  // what is heard then; none: the time runs out instead
    };
    for (const Case& c : {Case{"right", true, "sounds/right"}, Case{"wrong", false, "sounds/wrong"},
                          Case{"time-out", false, nullptr}}) {
        SCOPED_TRACE(c.name);
        open();
        game.click("Q2/go");
        game.advance(1);
        if (c.sound) {
            game.click(c.right ? rightTile(1) : wrongTile(1));
        } else {
            game.get<CountdownScript>("quiz").timer = 0;
        }
        game.frames(1);
        EXPECT_FALSE(prompt(1).isPlaying());
        if (c.sound) {
            EXPECT_TRUE(game.get<AudioSource>(c.sound).isPlaying());
        }
        game.advance(untilTheWord(1));
        EXPECT_FALSE(word(1).isPlaying());
        EXPECT_EQ(word(1).playCount(), 0u) << "the word is never said";
    }
}

TEST_F(QuizTest, AWrongTileIsSoundedAndFadesOutAndTheRightOneMovesOn) {
    game.click("Q2/go");
    const std::string wrong = wrongTile(1);
    game.click(wrong);
    EXPECT_TRUE(game.get<AudioSource>("sounds/wrong").isPlaying());
    EXPECT_FALSE(game.get<Button>(wrong).interactable());
    EXPECT_LT(game.get<Image>(wrong).color().a, 1);
    game.click(wrong);  // out of play: no second wrong answer
    EXPECT_EQ(game.traced("play sounds/wrong").size(), 1u);
    EXPECT_TRUE(game.shown(round(1)));

    game.click(rightTile(1));
    EXPECT_TRUE(game.get<AudioSource>("sounds/right").isPlaying());
    game.click(rightTile(1));  // a second tap on it counts nothing more
    game.advance(questions().nextDelay - 0.05);
    EXPECT_TRUE(game.shown(round(1))) << "the praise is said before the next question";
    game.advance(0.1);
    EXPECT_FALSE(game.shown(round(1)));
    EXPECT_TRUE(game.shown(round(2)));
    EXPECT_TRUE(prompt(2).isPlaying()) << "the next question is said";
    EXPECT_EQ(questions().score, 0) << "right only at the second try";
}

TEST_F(QuizTest, AfterTheLastQuestionTheClockStopsAndTheScoreShows) {
    struct Case {
        int wrongFirst;  // the question answered wrong first, 0 for none
        const char* score;
        int lit;
    };
    for (Case c : {Case{0, "۵ از ۵", 5}, Case{3, "۴ از ۵", 4}}) {
        SCOPED_TRACE(c.score);
        open();
        game.click("Q2/go");
        for (int n = 1; n <= 5; ++n) {
            if (n == c.wrongFirst) game.click(wrongTile(n));
            answerRight(n);
        }
        EXPECT_TRUE(game.shown("results"));
        EXPECT_FALSE(game.shown("Q2"));
        EXPECT_EQ(score(), c.score);
        for (int i = 1; i <= 5; ++i) {
            float alpha = game.get<Image>("results/mark" + std::to_string(i)).color().a;
            EXPECT_EQ(alpha == 1, i <= c.lit) << i;
        }
        const float left = game.get<CountdownScript>("quiz").timer;
        game.advance(70);
        EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, left) << "the clock stopped";
        EXPECT_FALSE(game.shown("signs/red sign"));
    }
}

TEST_F(QuizTest, AtTheTimeOutTheEndButtonShowsTheScoreAndTheRetryGoesOnWhereItWas) {
    game.click("Q2/go");
    answerRight(1);
    runToTheEndButton();
    EXPECT_FALSE(game.shown(round(2))) << "the questions go with the playing view";
    game.click(rightTile(2));
    EXPECT_EQ(questions().score, 1);

    game.click("end button");
    EXPECT_TRUE(game.shown("results"));
    EXPECT_FALSE(game.shown("end button"));
    EXPECT_EQ(score(), "۱ از ۵");

    // Played again from the start: the scene anew, the clock waiting for «شروع».
    game.click("results/again");
    game.advance(1);
    EXPECT_EQ(questions().round, -1);
    EXPECT_FALSE(game.shown("results"));
    EXPECT_TRUE(game.shown("Q2/go"));
}

TEST_F(QuizTest, TheRetryGivesTenSecondsFromGoOnTheSameQuestion) {
    game.click("Q2/go");
    answerRight(1);
    runToTheEndButton();
    game.click("end button/retry");
    game.frames(1);
    EXPECT_FALSE(game.shown(round(2))) << "«شروع» stands over no answer";
    EXPECT_TRUE(game.shown("Q2/go"));
    EXPECT_FALSE(game.shown("signs/red sign"));
    game.advance(2);
    EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, 10);
    game.click("Q2/go");
    EXPECT_TRUE(game.shown(round(2)));
    EXPECT_TRUE(prompt(2).isPlaying()) << "the question again";
    game.advance(untilTheWord(2) + word(2).clipLength() - 0.1);
    EXPECT_FLOAT_EQ(game.get<CountdownScript>("quiz").timer, 10)
        << "the ten seconds are for answering, not for listening";
    answerRight(2);
    EXPECT_TRUE(game.shown(round(3)));
    EXPECT_EQ(questions().score, 2);
}

TEST_F(QuizTest, EveryWayHomeGoesToTheHomeMenu) {
    for (const char* button :
         {"Canvas/home", "signs/blue exit", "signs/red exit", "results/home"}) {
        SCOPED_TRACE(button);
        open();
        game.click("Q2/go");
        if (std::string(button) == "signs/red exit") runToTheEndButton();
        if (std::string(button) == "results/home") {
            runToTheEndButton();
            game.click("end button");
        }
        game.click(button);
        game.frames(2);
        EXPECT_EQ(game.engine().activeSceneName(), "intro2");
    }
}

// The letter questions go into the child's record (a wrong tile as the letter taken for it),
// and the next quiz asks the letter the child found hard first; the picture questions stay
// where they are.
TEST_F(QuizTest, AnswersGoIntoTheRecordAndAHardLetterIsAskedFirstNextTime) {
    game.click("Q2/go");
    for (int n = 1; n <= 4; ++n) answerRight(n);
    game.click(wrongTile(5));  // achar: alef-madd taken for re
    answerRight(5);
    const shell::LetterBook book(game.prefs(), shell::Profiles(game.prefs()).current());
    struct Case {
        const char* letter;  // the right answer of a letter question
        int tries, mistakes;
    };
    for (const Case& c : {Case{"sin", 1, 0}, Case{"be", 1, 0}, Case{"alef-madd", 1, 1}}) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(book.letter(c.letter).tries, c.tries)
            << "the right tile after a wrong one is no result";
        EXPECT_EQ(book.letter(c.letter).mistakes, c.mistakes);
    }
    EXPECT_EQ(book.confusions("alef-madd"), (std::vector<std::pair<std::string, int>>{{"re", 1}}));

    open();
    game.click("Q2/go");
    game.advance(0.1);
    EXPECT_TRUE(game.shown(round(5))) << "the hard letter first";
    EXPECT_FALSE(game.shown(round(1)));
    const auto& asked = questions().rounds;
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[1]->path(), round(2)) << "a picture question keeps its place";
    EXPECT_EQ(asked[3]->path(), round(4));
    EXPECT_EQ(asked[2]->path(), round(1)) << "the others in the scene's order";
}

TEST(QuizNumbers, CountsAreWrittenInPersianDigits) {
    EXPECT_EQ(lessons::persianNumber(0), "۰");
    EXPECT_EQ(lessons::persianNumber(5), "۵");
    EXPECT_EQ(lessons::persianNumber(120), "۱۲۰");
}

}  // namespace
}  // namespace zorano::testing
