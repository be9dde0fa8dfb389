// The practice words after a lesson's last word, chosen by the child's letter record; without a
// mistake the lessons go on in their order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "lessons/practice.h"
#include "shell/level_openers.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "shell/timed_loaders.h"
#include "tests/lessons/child_record.h"
#include "tests/support/harness.h"

namespace zorano::testing {
namespace {

using lessons::PracticeWord;
using shell::LetterForm;

TEST(PracticeWords, WithoutAMistakeTheWayOnFollowsTheLessonsOrder) {
    struct Case {
        const char* scene;
        const char* next;
        bool mistake;  // a mistake on a letter of a lesson not yet taught
    };
    for (const Case& c : {Case{"L1", "L1-2", false}, Case{"L1-4", "L2", false},
                          Case{"L9-7", "main", false}, Case{"L1-4", "L2", true}}) {
        SCOPED_TRACE(c.scene);
        Game game;
        record(game, "be", true);
        if (c.mistake) record(game, "za", false, "ze");  // taught in lesson 9 only
        game.loadScene(c.scene);
        game.frames(1);
        EXPECT_EQ(game.get<PracticeWord>("practice").chosen, c.next);
        EXPECT_EQ(game.get<shell::OpenLevel>("next").levelName, c.next);
        EXPECT_EQ(game.get<shell::splash>("next").nextscene, c.next);
        EXPECT_THAT(game.traced(" practice practice "), ::testing::IsEmpty());
        EXPECT_FALSE(game.prefs().hasKey("practiceRound"));
    }
}

// A child who took ژ for ز: lesson 8's last word leads to three words already taught, and the
// last of them to lesson 9; the skip button goes the same way.
TEST(PracticeWords, ALessonsEndOffersARoundOfTaughtWordsThenTheNextLesson) {
    Game game;
    for (int i = 0; i < 3; ++i) record(game, "zhe", false, "ze");
    game.loadScene("L8-8");
    game.frames(1);
    const auto& practice = game.get<PracticeWord>("practice");
    const auto taught = lessons::readTaughtWords(practice.words);
    ASSERT_EQ(game.traced(" practice practice ").size(), 1u) << game.traceText();
    std::vector<std::string> round;
    while (game.engine().activeSceneName() != "L9" && round.size() < 4) {
        const std::string chosen = game.get<PracticeWord>("practice").chosen;
        EXPECT_EQ(game.get<shell::splash>("next").nextscene, chosen);
        EXPECT_EQ(game.get<shell::OpenLevel>("next").levelName, chosen);
        game.get<PracticeWord>("practice").skip();
        game.frames(2);
        ASSERT_EQ(game.engine().activeSceneName(), chosen);
        if (chosen != "L9") round.push_back(chosen);
    }
    ASSERT_EQ(round.size(), 3u) << game.traceText();
    EXPECT_EQ(std::set<std::string>(round.begin(), round.end()).size(), 3u) << "each word once";
    for (const std::string& scene : round) {
        EXPECT_NE(scene, "L8-8") << "not the word just played";
        EXPECT_TRUE(std::any_of(taught.begin(), taught.end(),
                                [&](const auto& w) { return w.name == scene; }))
            << scene << " is a taught word";
    }
    EXPECT_THAT(game.traced(" practice practice "),
                ::testing::Contains(::testing::HasSubstr("round done")));
    EXPECT_FALSE(game.prefs().hasKey("practiceRound"));
    EXPECT_EQ(game.get<PracticeWord>("practice").chosen, "L9-2") << "lesson 9 in its order";
}

TEST(PracticeWords, AChildWhoLeavesTheRoundGoesOnInTheLessonsOrder) {
    Game game;
    record(game, "zhe", false, "ze");
    game.loadScene("L8-8");
    game.frames(1);
    ASSERT_TRUE(game.prefs().hasKey("practiceRound"));
    game.loadScene("L2");  // from the letter menu
    game.frames(2);
    EXPECT_EQ(game.get<PracticeWord>("practice").chosen, "L2-2");
    EXPECT_FALSE(game.prefs().hasKey("practiceRound"));
}

}  // namespace
}  // namespace zorano::testing
