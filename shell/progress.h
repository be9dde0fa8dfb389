#pragma once
// How each letter goes for each child: a record per child, letter and form (alone, first,
// middle, last: the joined forms of a letter that joins). What feeds it: a piece put on its
// place or dropped on another letter's, a quiz answer, a traced letter. What comes out: the
// mastery of each letter, the letters it was taken for, and the letters and words to offer
// next, favouring what the child finds hard while every taught letter still comes round.
//
// Knows nothing of the screens: the games call recordResult(), the chooser and the parents'
// screen read it. Kept in the preference store under "child <id> letter <name> <form>" (one
// short text per letter and form, so a year of play takes no more room than a week) and
// "child <id> played" (seconds played on each of the last days).
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace zorano {
class Preferences;
}

namespace zorano::shell {

// The letters of the alphabet as the game names them (content/letters.tsv).
struct LetterInfo {
    const char* letter;  // the Persian letter
    const char* name;    // "be": the clip and sprite "letter-be"
    bool joinsNext;      // false for the letters that never join the letter after them
    int taught;          // its place in the teaching order, 1 first
};
const std::vector<LetterInfo>& alphabet();             // in alphabet order
const LetterInfo* letterNamed(std::string_view name);  // by "be"; null when unknown

enum class LetterForm { alone, first, middle, last };
inline constexpr int kFormCount = 4;
const char* formName(LetterForm form);  // "alone", "first", "middle", "last"

// The form of the letter at `index` of a word, from the word's letter names.
LetterForm formInWord(const std::vector<std::string>& letterNames, size_t index);

// Days since 1970-01-01 of a local date: the record's calendar.
int dayNumber(const LocalTime& t);

// One answer about one letter.
struct LetterResult {
    std::string letter;  // its name, "be"
    LetterForm form = LetterForm::alone;
    bool right = false;
    std::string takenFor;  // a wrong answer: the name of the letter it was taken for, or ""
    int day = 0;           // dayNumber() of when it happened
};

struct LetterRecord {
    int tries = 0;
    int mistakes = 0;
    int lastSeen = 0;  // day of the last result
    float recent = 0;  // recent results, the later counting more: 0 all wrong, 1 all right
    std::map<std::string, int> takenFor;  // letter name -> times it was taken for that one
};

// Mastery after `days` more days: one letter's recent results, fading slowly while it is not
// seen. 0 before any try.
inline constexpr float kRecentWeight = 0.3f;  // the share of the newest result in `recent`
inline constexpr float kDailyKeep = 0.97f;    // a day unseen keeps this much of the mastery
inline constexpr float kKnownFrom = 0.75f;    // mastery from which a letter counts as known
float mastery(const LetterRecord& r, int today);
LetterRecord withResult(LetterRecord r, bool right, std::string_view takenFor, int day);

enum class Mastery { notYetMet, learning, known };
Mastery masteryLevel(const LetterRecord& r, int today);

// The record's text in the store, and back (an unreadable text is an empty record).
std::string encodeRecord(const LetterRecord& r);
LetterRecord decodeRecord(std::string_view text);

std::string letterKey(int child, std::string_view letter, LetterForm form);

// A child's record of every letter and form, read from the store.
class LetterBook {
public:
    LetterBook(Preferences& prefs, int child);

    int child() const { return child_; }
    // Adds a result, writes its record, and counts the time since the child's previous result
    // of the day (at most kPlayGap seconds) as played. Saved with the store's next save.
    void record(const LetterResult& result, double secondsSincePrevious);

    LetterRecord form(std::string_view letter, LetterForm f) const;
    LetterRecord letter(std::string_view letter) const;       // its forms together
    float mastery(std::string_view letter, int today) const;  // the weakest form met
    Mastery level(std::string_view letter, int today) const;
    // The letters it was taken for, most often first, with the count.
    std::vector<std::pair<std::string, int>> confusions(std::string_view letter) const;

    // Seconds played on each day, keyed by day number; the last kPlayedDays days are kept.
    std::map<int, int> played() const;
    void addPlayed(int day, int seconds);

    // How much a letter should come back now: 1 for a known letter, more for a weak one, more
    // still for one it confuses.
    double weight(std::string_view letter, int today) const;

private:
    Preferences& prefs_;
    int child_;
    std::map<std::string, LetterRecord, std::less<>> records_;  // "be middle" -> its record
};

inline constexpr int kPlayedDays = 14;
inline constexpr int kPlayGap = 60;  // a longer pause between results is not counted as play

// The next `count` picks among `candidates` (each a set of letter names: a question's one
// letter, a word's letters): weak letters and confused ones come more often, and every
// `kRoundEvery`-th pick goes to the candidate the child has gone longest without, so each
// candidate comes round. The same candidate comes twice in a row only when it is the only one.
inline constexpr int kRoundEvery = 5;
std::vector<size_t> chooseNext(const std::vector<std::vector<std::string>>& candidates,
                               const LetterBook& book, int today, int count, std::mt19937& rng);

// For the games: a result of the child playing now (shell/profiles.h), at `gameTime` seconds
// of this run; saved at once, so a kill loses at most the result being written.
void recordForCurrentChild(Preferences& prefs, const LetterResult& result, double gameTime);

// For the tracing game: one traced letter of the child playing now, right or with a mistake
// (a stroke off the letter).
void recordTracing(Preferences& prefs, std::string_view letter, LetterForm form, bool right,
                   const LocalTime& now, double gameTime);

// Forgets every letter record and played time of a child.
void forgetLetterRecord(Preferences& prefs, int child);

}  // namespace zorano::shell
