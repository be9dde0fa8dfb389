// Weak letters that come back in the quiz's letter questions, and a simulated child's next
// practice words and questions as the game chooses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "lessons/countdown.h"
#include "lessons/practice.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "tests/lessons/child_record.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using lessons::PracticeWord;
using lessons::QuizManager;
using lessons::quizQuestion;
using shell::LetterForm;

// "letter-be" -> "be".
std::string letterOn(const GameObject* tile) {
    return tile->get<Image>()->sprite().substr(std::string("letter-").size());
}

// The quiz of a child who confuses ق with غ: a letter question asks a word that starts with ق,
// its picture and its voice, with غ among the wrong tiles.
TEST(QuizWords, ALetterQuestionAsksAWordOfAWeakLetter) {
    Game game;
    for (int i = 0; i < 4; ++i) record(game, "ghaf", false, "gheyn");
    game.loadScene("quiz");
    game.advance(1);
    game.click("Q2/go");
    game.advance(0.1);
    int asking = 0;
    for (GameObject* r : game.get<QuizManager>("quiz questions").rounds) {
        const auto& q = *r->get<quizQuestion>();
        if (q.right->get<Image>()->sprite().rfind("letter-", 0) != 0) continue;
        if (letterOn(q.right) != "ghaf") continue;
        ++asking;
        const std::string clip = r->get<AudioSource>()->clip();
        ASSERT_TRUE(clip == "ghori-complete" || clip == "qayeq-complete") << clip;
        const std::string key = clip.substr(0, clip.find('-'));
        EXPECT_EQ(game.get<Image>(r->path() + "/asked").sprite(), key + "-picture");
        std::set<std::string> wrong;
        for (GameObject* tile : q.answers)
            if (tile != q.right) wrong.insert(letterOn(tile));
        EXPECT_EQ(wrong.size(), 2u);
        EXPECT_TRUE(wrong.count("gheyn")) << "the letter it was taken for";
    }
    EXPECT_EQ(asking, 1) << game.traceText();
    EXPECT_THAT(game.traced("quiz"), ::testing::Contains(::testing::HasSubstr("(ghaf)")));
}

TEST(QuizWords, AClearRecordAsksTheScenesOwnQuestions) {
    Game game;
    game.loadScene("quiz");
    game.advance(1);
    game.click("Q2/go");
    game.advance(0.1);
    const std::vector<std::string> clips = {"sib-complete", "toop-complete", "boz-complete"};
    const auto& rounds = game.get<QuizManager>("quiz questions").rounds;
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_EQ(rounds[i]->get<AudioSource>()->clip(), clips[i]);
    EXPECT_THAT(game.traced("quiz "), ::testing::IsEmpty());
}

// A child who has met the first 30 letters of the teaching order and finds three of them hard
// (answered right a third of the time, the others nearly always). Its next 20 practice words
// after lesson 8 and its next 20 letter questions, as the game chooses them while the child
// plays on, hold one of its weak letters at least 40 % of the time.
TEST(WeakLettersComeBack, ASimulatedChildsNextWordsAndQuestions) {
    const std::set<std::string> weak = {"zhe", "ghaf", "eyn"};
    std::vector<std::string> taught;
    for (const shell::LetterInfo& l : shell::alphabet())
        if (l.taught <= 30) taught.push_back(l.name);
    Game game;
    std::mt19937 rng(30);
    std::bernoulli_distribution strong(0.95), hard(1.0 / 3);
    auto answer = [&](const std::string& l) {
        const bool right = weak.count(l) ? hard(rng) : strong(rng);
        record(game, l, right, "ze");
    };
    for (int i = 0; i < 300; ++i) answer(taught[rng() % taught.size()]);

    // The practice words: the rounds after lesson 8, the child playing each word.
    int words = 0, wordsHolding = 0;
    while (words < 20) {
        game.loadScene("L8-8");
        game.frames(1);
        const auto taughtWords = lessons::readTaughtWords(game.get<PracticeWord>("practice").words);
        for (int guard = 0; game.engine().activeSceneName() != "L9" && guard < 5; ++guard) {
            const std::string next = game.get<PracticeWord>("practice").chosen;
            game.get<PracticeWord>("practice").skip();
            game.frames(2);
            if (next == "L9" || words == 20) continue;
            const auto w = std::find_if(taughtWords.begin(), taughtWords.end(),
                                        [&](const auto& t) { return t.name == next; });
            ASSERT_NE(w, taughtWords.end()) << next;
            ++words;
            wordsHolding += std::any_of(w->letters.begin(), w->letters.end(),
                                        [&](const std::string& l) { return weak.count(l) > 0; });
            for (const std::string& l : w->letters) answer(l);
        }
        ASSERT_EQ(game.engine().activeSceneName(), "L9") << game.traceText();
    }

    // The quiz's letter questions, quiz after quiz, the child answering each.
    int questions = 0, questionsHolding = 0;
    while (questions < 20) {
        game.loadScene("quiz");
        game.advance(1);
        game.click("Q2/go");
        game.advance(0.1);
        for (GameObject* r : game.get<QuizManager>("quiz questions").rounds) {
            const auto& q = *r->get<quizQuestion>();
            if (q.right->get<Image>()->sprite().rfind("letter-", 0) != 0 || questions == 20)
                continue;
            const std::string l = letterOn(q.right);
            ++questions;
            questionsHolding += weak.count(l) > 0;
            answer(l);
        }
    }
    const double wordShare = wordsHolding / 20.0, questionShare = questionsHolding / 20.0;
    std::printf("weak letters in the next 20: practice words %.0f %%, quiz questions %.0f %%\n",
                wordShare * 100, questionShare * 100);
    EXPECT_GE(wordShare, 0.4);
    EXPECT_GE(questionShare, 0.4);
}

}  // namespace
}  // namespace zorano::testing
