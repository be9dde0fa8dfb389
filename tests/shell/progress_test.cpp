// The letter record: results in, mastery and confusions out; mastery fading over days unseen;
// the joined forms of a letter in a word; and the weak letters coming back to a simulated
// child.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/memory_stores.h"
#include "platform/sqlite_preferences.h"
#include "shell/progress.h"
#include "tests/support/harness.h"

namespace zorano::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr int kDay = 20000;

TEST(LetterRecord, ResultsGiveMasteryAndLevel) {
    struct Case {
        const char* name;
        std::string results;  // r right, w wrong, oldest first
        Mastery level;
        float low, high;  // the mastery on the day of the last result
    };
    const Case cases[] = {
        {"never tried", "", Mastery::notYetMet, 0, 0},
        {"one right answer", "r", Mastery::learning, 0.29f, 0.31f},
        {"always right", "rrrrrrrr", Mastery::known, 0.94f, 0.95f},
        {"three right after many wrong", "wwwwwwrrr", Mastery::learning, 0.65f, 0.66f},
        {"four right after many wrong", "wwwwwwrrrr", Mastery::known, 0.75f, 0.77f},
        {"wrong lately after a good start", "rrrrrrrrww", Mastery::learning, 0.46f, 0.47f},
        {"an early slip, then right", "rwrrrrrrrr", Mastery::known, 0.95f, 0.96f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LetterRecord r;
        for (char result : c.results) r = withResult(r, result == 'r', "", kDay);
        EXPECT_EQ(masteryLevel(r, kDay), c.level);
        EXPECT_GE(mastery(r, kDay), c.low);
        EXPECT_LE(mastery(r, kDay), c.high);
        EXPECT_EQ(r.tries, static_cast<int>(c.results.size()));
        EXPECT_EQ(r.mistakes, std::count(c.results.begin(), c.results.end(), 'w'));
    }
}

TEST(LetterRecord, MasteryFadesSlowlyOverDaysUnseen) {
    LetterRecord r;
    for (int i = 0; i < 10; ++i) r = withResult(r, true, "", kDay);
    const float fresh = mastery(r, kDay);
    EXPECT_EQ(masteryLevel(r, kDay + 3), Mastery::known) << "a few days do not undo it";
    EXPECT_EQ(masteryLevel(r, kDay + 30), Mastery::learning) << "a month unseen does";
    EXPECT_NEAR(mastery(r, kDay + 10), fresh * std::pow(kDailyKeep, 10.0f), 1e-5);
    EXPECT_GT(mastery(r, kDay + 30), 0) << "never all gone";
    // A right answer after the pause builds on what was left, not on the old value.
    const LetterRecord back = withResult(r, true, "", kDay + 30);
    EXPECT_LT(mastery(back, kDay + 30), fresh);
    EXPECT_GT(mastery(back, kDay + 30), mastery(r, kDay + 30));
    EXPECT_EQ(mastery(r, kDay - 5), fresh) << "a clock set back does not raise it";
}

TEST(LetterRecord, ConfusionsAreCountedAcrossFormsMostOftenFirst) {
    MemoryPreferences prefs;
    LetterBook book(prefs, 2);
    const LetterResult results[] = {
        {"zhe", LetterForm::alone, false, "ze", kDay},
        {"zhe", LetterForm::last, false, "ze", kDay},
        {"zhe", LetterForm::alone, false, "re", kDay},
        {"zhe", LetterForm::alone, true, "", kDay},
        {"zhe", LetterForm::alone, false, "zhe", kDay},  // its own letter's place: no confusion
        {"zhe", LetterForm::alone, false, "??", kDay},   // no such letter
    };
    for (const LetterResult& r : results) book.record(r, 0);
    EXPECT_THAT(book.confusions("zhe"), ElementsAre(Pair("ze", 2), Pair("re", 1)));
    EXPECT_EQ(book.letter("zhe").tries, 6);
    EXPECT_EQ(book.letter("zhe").mistakes, 5);
    EXPECT_EQ(book.form("zhe", LetterForm::last).tries, 1);
    // The weakest form met is the letter's mastery.
    EXPECT_FLOAT_EQ(book.mastery("zhe", kDay),
                    std::min(mastery(book.form("zhe", LetterForm::alone), kDay),
                             mastery(book.form("zhe", LetterForm::last), kDay)));
    // A book read again from the store says the same.
    LetterBook again(prefs, 2);
    EXPECT_THAT(again.confusions("zhe"), ElementsAre(Pair("ze", 2), Pair("re", 1)));
    EXPECT_EQ(LetterBook(prefs, 3).letter("zhe").tries, 0) << "another child's book is its own";
}

TEST(LetterRecord, AStoredTextThatMakesNoSenseIsAnEmptyRecord) {
    const char* broken[] = {"", "3", "a b c d", "2 5 100 5000", "-1 0 1 1"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeRecord(text).tries, 0);
    }
    LetterRecord r;
    r = withResult(r, false, "pe", kDay);
    r = withResult(r, true, "", kDay + 1);
    const LetterRecord back = decodeRecord(encodeRecord(r));
    EXPECT_EQ(back.tries, 2);
    EXPECT_EQ(back.lastSeen, kDay + 1);
    EXPECT_NEAR(back.recent, r.recent, 1e-4);
    EXPECT_EQ(back.takenFor, r.takenFor);
}

TEST(LetterRecord, TheFormsOfALetterInAWord) {
    struct Case {
        std::vector<std::string> word;
        std::vector<LetterForm> forms;
    };
    using F = LetterForm;
    const Case cases[] = {
        {{"sin", "ye", "be"}, {F::first, F::middle, F::last}},                          // سیب
        {{"alef-madd", "che", "alef", "re"}, {F::alone, F::first, F::last, F::alone}},  // آچار
        {{"mim", "vav", "ze"}, {F::first, F::last, F::alone}},                          // موز
        {{"be"}, {F::alone}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.word.size(); ++i) {
            SCOPED_TRACE(c.word[0] + " letter " + std::to_string(i));
            EXPECT_EQ(formInWord(c.word, i), c.forms[i]);
        }
    }
}

TEST(LetterRecord, DaysAreCalendarDays) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumber({2026, 3, 1}) - dayNumber({2026, 2, 28}), 1);
    EXPECT_EQ(dayNumber({2028, 3, 1}) - dayNumber({2028, 2, 28}), 2);  // a leap year
    EXPECT_EQ(dayNumber({2027, 1, 1}) - dayNumber({2026, 12, 31}), 1);
}

TEST(LetterRecord, TimePlayedIsKeptForTheLastTwoWeeks) {
    MemoryPreferences prefs;
    LetterBook book(prefs, 1);
    book.record({"be", LetterForm::alone, true, "", kDay}, 20);
    book.record({"be", LetterForm::alone, true, "", kDay}, 600);  // a long pause: a minute
    book.record({"be", LetterForm::alone, true, "", kDay + 1}, 0);
    EXPECT_EQ(book.played(), (std::map<int, int>{{kDay, 20 + kPlayGap}}));
    book.addPlayed(kDay + kPlayedDays, 30);
    EXPECT_EQ(book.played(), (std::map<int, int>{{kDay + kPlayedDays, 30}}));
}

// A child who has met the first 30 letters of the teaching order and finds three of them hard:
// it answers those right a third of the time, the others nearly always. After 300 questions
// asked evenly (as the game asked them before), the next 20 questions and the next 20 words
// hold its weak letters at least 40 % of the time, and no taught letter is left out for long.
TEST(WeakLetters, ASimulatedChildSeesItsWeakLettersComeBack) {
    std::vector<std::string> taught;
    for (const LetterInfo& l : alphabet())
        if (l.taught <= 30) taught.push_back(l.name);
    const std::set<std::string> weak = {"zhe", "se", "ghaf"};
    MemoryPreferences prefs;
    LetterBook book(prefs, 1);
    std::mt19937 rng(30);
    std::bernoulli_distribution strong(0.95), hard(1.0 / 3);
    for (int i = 0; i < 300; ++i) {
        const std::string& l = taught[rng() % taught.size()];
        const bool right = weak.count(l) ? hard(rng) : strong(rng);
        book.record({l, LetterForm::alone, right, right ? "" : "ze", kDay + i / 30}, 0);
    }
    const int today = kDay + 10;

    auto shareHolding = [&](const std::vector<std::vector<std::string>>& candidates,
                            const std::vector<size_t>& picks) {
        int holding = 0;
        for (size_t p : picks)
            holding += std::any_of(candidates[p].begin(), candidates[p].end(),
                                   [&](const std::string& l) { return weak.count(l) > 0; });
        return static_cast<double>(holding) / static_cast<double>(picks.size());
    };
    // Questions: one letter each, as the quiz's "which letter does this word start with".
    std::vector<std::vector<std::string>> questions;
    for (const std::string& l : taught) questions.push_back({l});
    const auto picks = chooseNext(questions, book, today, 20, rng);
    const double questionShare = shareHolding(questions, picks);
    EXPECT_GE(questionShare, 0.4);
    std::uniform_int_distribution<size_t> even(0, questions.size() - 1);
    std::vector<size_t> evenPicks;
    for (int i = 0; i < 20000; ++i) evenPicks.push_back(even(rng));
    EXPECT_NEAR(shareHolding(questions, evenPicks), 0.1, 0.01) << "asked evenly, as before";

    // Words: the letter each word is there to teach, beside one more of its letters.
    std::vector<std::vector<std::string>> words;
    for (size_t i = 0; i < taught.size(); ++i)
        words.push_back({taught[i], taught[(i * 7 + 3) % taught.size()]});
    const double wordShare = shareHolding(words, chooseNext(words, book, today, 20, rng));
    EXPECT_GE(wordShare, 0.4);
    std::printf("weak letters in the next 20: questions %.0f %%, words %.0f %%\n",
                questionShare * 100, wordShare * 100);

    // Every taught letter comes round: in 120 questions, each is asked.
    std::set<size_t> asked;
    for (size_t p : chooseNext(questions, book, today, kRoundEvery * 30, rng)) asked.insert(p);
    EXPECT_EQ(asked.size(), questions.size());
}

}  // namespace
}  // namespace zorano::shell
