/*
 * Works out which scene follows a word scene and points the way on there. On start the stored
 * round is read first: if this scene is at its front, the round moves one place forward; otherwise
 * that round is dropped and a new one may be drawn from the taught words and the child's letter
 * record. What remains is stored before the way on is set, so that the next practice scene finds
 * its own name at the front.
 */
#include "lessons/practice.h"

#include <algorithm>
#include <sstream>

#include "platform/engine.h"
#include "platform/preferences.h"
#include "shell/level_openers.h"
#include "shell/profiles.h"
#include "shell/progress.h"
#include "shell/timed_loaders.h"

namespace zorano::lessons {

std::vector<TaughtWord> readTaughtWords(const std::vector<std::string>& lines) {
    std::vector<TaughtWord> words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        TaughtWord w;
        // A blank line is skipped here and a name without letters below, so positions in the
        // result can differ from positions in lines.
        if (!(in >> w.name)) continue;
        for (std::string l; in >> l;) w.letters.push_back(l);
        if (!w.letters.empty()) words.push_back(std::move(w));
    }
    return words;
}

std::vector<size_t> choosePractice(const std::vector<TaughtWord>& words,
                                   const shell::LetterBook& book, int today, int count,
                                   std::mt19937& rng) {
    std::vector<std::vector<std::string>> candidates;
    bool weak = false;
    for (const TaughtWord& w : words) {
        // One entry for each word, in the same order, so the positions chooseNext returns also
        // index words.
        candidates.push_back(w.letters);
        for (const std::string& l : w.letters) weak = weak || book.letter(l).mistakes > 0;
    }
    if (!weak || count <= 0) return {};
    // Each word once in a round: the picks in their order, the first of each word.
    std::vector<size_t> round;
    // Picks can repeat a word, so six times as many are asked for: picks 2, 2, 0, 2, 1 with a
    // count of 3 give 2, 0, 1. Many repeats can still leave a shorter round.
    for (size_t p : shell::chooseNext(candidates, book, today, count * 6, rng))
        if (round.size() < static_cast<size_t>(count) &&
            std::find(round.begin(), round.end(), p) == round.end())
            round.push_back(p);
    return round;
}

namespace {
// The practice round under way, kept in the store (so that «ادامه» after a restart goes on
// with it): the child's, the lesson it came before, then the scenes still to come.
constexpr const char* kRoundKey = "practiceRound";

// Stored as one text parted by spaces: "2 L3-1 L1-2 L2-4" is child 2, with scenes L1-2 and L2-4 to
// come and L3-1 after them. A scene name with a space in it would be read back as two.
struct Round {
    int child = 0;
    std::string thenTo;
    std::vector<std::string> scenes;
};

Round readRound(Preferences& prefs) {
    Round r;
    std::istringstream in(prefs.getString(kRoundKey));
    if (!(in >> r.child >> r.thenTo)) return {};
    for (std::string s; in >> s;) r.scenes.push_back(s);
    return r;
}

void writeRound(Preferences& prefs, const Round& r) {
    if (r.scenes.empty()) {
        if (prefs.hasKey(kRoundKey)) prefs.deleteKey(kRoundKey);
        return;
    }
    std::string text = std::to_string(r.child) + " " + r.thenTo;
    for (const std::string& s : r.scenes) text += " " + s;
    prefs.setString(kRoundKey, text);
}

std::string joined(const std::vector<std::string>& scenes) {
    std::string text;
    for (const std::string& s : scenes) text += (text.empty() ? "" : " ") + s;
    return text;
}
}  // namespace

void PracticeWord::describe(Describe<PracticeWord>& d) {
    d.setting("next", &PracticeWord::next);
    d.setting("wayOn", &PracticeWord::wayOn);
    d.setting("words", &PracticeWord::words);
    d.setting("count", &PracticeWord::count);
    d.op("skip", &PracticeWord::skip);
}

void PracticeWord::start() {
    chosen = next;
    Preferences& prefs = engine().prefs();
    const std::string& scene = engine().activeSceneName();
    const int child = shell::Profiles(prefs).current();
    Round r = readRound(prefs);
    if (r.child == child && !r.scenes.empty() && r.scenes.front() == scene) {
        r.scenes.erase(r.scenes.begin());
        // With L1-2 and L2-4 to come before L3-1, scene L1-2 leads to L2-4, and L2-4 empties the
        // list and leads to L3-1.
        chosen = r.scenes.empty() ? r.thenTo : r.scenes.front();
        engine().traceLine("practice", &object(),
                           r.scenes.empty() ? "round done, on to " + chosen : "next " + chosen);
    } else {
        r = {};  // none, or the child left it: the lessons' order again
        std::vector<TaughtWord> taught = readTaughtWords(words);
        // The word just done is left out, so a new round cannot send the child straight back to
        // it.
        std::erase_if(taught, [&](const TaughtWord& w) { return w.name == scene; });
        const shell::LetterBook book(prefs, child);
        const int today = shell::dayNumber(engine().device().localTime);
        int tries = 0;  // each round its own draw, the same for the same record
        for (const TaughtWord& w : taught)
            for (const std::string& l : w.letters) tries += book.letter(l).tries;
        std::seed_seq seed{today, child, tries, static_cast<int>(taught.size())};
        std::mt19937 rng(seed);
        for (size_t pick : choosePractice(taught, book, today, count, rng))
            r.scenes.push_back(taught[pick].name);
        if (!r.scenes.empty()) {
            r.child = child;
            r.thenTo = next;
            chosen = r.scenes.front();
            engine().traceLine("practice", &object(),
                               "round " + joined(r.scenes) + ", then " + next);
        }
    }
    // An ordinary word with no round stored compares empty with empty and leaves the store alone.
    // A round that has ended or been left differs, and writeRound then deletes its key.
    if (readRound(prefs).scenes != r.scenes) writeRound(prefs, r);
    if (!wayOn) return;
    if (auto* opener = wayOn->get<shell::OpenLevel>()) opener->levelName = chosen;
    if (auto* loader = wayOn->get<shell::splash>()) loader->nextscene = chosen;
}

void PracticeWord::skip() {
    engine().loadScene(chosen);
}

}  // namespace zorano::lessons
