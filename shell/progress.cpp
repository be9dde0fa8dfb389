#include "shell/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/preferences.h"
#include "shell/profiles.h"

namespace zorano::shell {

const std::vector<LetterInfo>& alphabet() {
    // As content/letters.tsv has them (a content test keeps the two the same).
    static const std::vector<LetterInfo> letters = {
        {"آ", "alef-madd", false, 1}, {"ا", "alef", false, 2},        {"ب", "be", true, 3},
        {"پ", "pe", true, 15},        {"ت", "te", true, 8},           {"ث", "se", true, 28},
        {"ج", "jim", true, 21},       {"چ", "che", true, 23},         {"ح", "he", true, 29},
        {"خ", "khe", true, 18},       {"د", "dal", false, 4},         {"ذ", "zal", false, 26},
        {"ر", "re", false, 9},        {"ز", "ze", false, 12},         {"ژ", "zhe", false, 24},
        {"س", "sin", true, 6},        {"ش", "shin", true, 13},        {"ص", "sad", true, 25},
        {"ض", "zad", true, 30},       {"ط", "ta", true, 31},          {"ظ", "za", true, 33},
        {"ع", "eyn", true, 27},       {"غ", "gheyn", true, 32},       {"ف", "fe", true, 17},
        {"ق", "ghaf", true, 19},      {"ک", "kaf", true, 14},         {"گ", "gaf", true, 16},
        {"ل", "lam", true, 20},       {"م", "mim", true, 5},          {"ن", "nun", true, 10},
        {"و", "vav", false, 7},       {"ه", "he-docheshm", true, 22}, {"ی", "ye", true, 11},
    };
    return letters;
}

const LetterInfo* letterNamed(std::string_view name) {
    for (const LetterInfo& l : alphabet())
        if (name == l.name) return &l;
    return nullptr;
}

const char* formName(LetterForm form) {
    switch (form) {
        case LetterForm::first:
            return "first";
        case LetterForm::middle:
            return "middle";
        case LetterForm::last:
            return "last";
        case LetterForm::alone:
            break;
    }
    return "alone";
}

namespace {
constexpr LetterForm kForms[kFormCount] = {LetterForm::alone, LetterForm::first, LetterForm::middle,
                                           LetterForm::last};

bool joinsNext(const std::string& name) {
    const LetterInfo* l = letterNamed(name);
    return l != nullptr && l->joinsNext;
}
}  // namespace

LetterForm formInWord(const std::vector<std::string>& letterNames, size_t index) {
    if (index >= letterNames.size()) return LetterForm::alone;
    const bool fromPrevious = index > 0 && joinsNext(letterNames[index - 1]);
    const bool toNext = index + 1 < letterNames.size() && joinsNext(letterNames[index]);
    if (fromPrevious && toNext) return LetterForm::middle;
    if (fromPrevious) return LetterForm::last;
    if (toNext) return LetterForm::first;
    return LetterForm::alone;
}

// Howard Hinnant's days-from-civil: days since 1970-01-01 of a proleptic Gregorian date.
int dayNumber(const LocalTime& t) {
    const int y = t.year - (t.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (t.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + t.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

float mastery(const LetterRecord& r, int today) {
    if (r.tries == 0) return 0;
    const int unseen = std::max(0, today - r.lastSeen);
    return r.recent * std::pow(kDailyKeep, static_cast<float>(unseen));
}

LetterRecord withResult(LetterRecord r, bool right, std::string_view takenFor, int day) {
    // The mastery a letter had when it was last seen fades first, so that a result after a
    // long pause starts from what is left.
    r.recent = mastery(r, day);
    r.recent += kRecentWeight * ((right ? 1.0f : 0.0f) - r.recent);
    ++r.tries;
    if (!right) {
        ++r.mistakes;
        if (!takenFor.empty()) ++r.takenFor[std::string(takenFor)];
    }
    r.lastSeen = std::max(r.lastSeen, day);
    return r;
}

Mastery masteryLevel(const LetterRecord& r, int today) {
    if (r.tries == 0) return Mastery::notYetMet;
    return mastery(r, today) >= kKnownFrom ? Mastery::known : Mastery::learning;
}

std::string encodeRecord(const LetterRecord& r) {
    std::string out = std::to_string(r.tries) + " " + std::to_string(r.mistakes) + " " +
                      std::to_string(r.lastSeen) + " " +
                      std::to_string(static_cast<int>(std::lround(r.recent * 10000)));
    for (const auto& [name, count] : r.takenFor) out += " " + name + "=" + std::to_string(count);
    return out;
}

LetterRecord decodeRecord(std::string_view text) {
    LetterRecord r;
    std::istringstream in{std::string(text)};
    int recent = 0;
    if (!(in >> r.tries >> r.mistakes >> r.lastSeen >> recent) || r.tries < 0 || r.mistakes < 0 ||
        r.mistakes > r.tries)
        return {};
    r.recent = std::clamp(static_cast<float>(recent) / 10000.0f, 0.0f, 1.0f);
    std::string pair;
    while (in >> pair) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || !letterNamed(pair.substr(0, eq))) continue;
        const int count = std::atoi(pair.c_str() + eq + 1);
        if (count > 0) r.takenFor[pair.substr(0, eq)] = count;
    }
    return r;
}

std::string letterKey(int child, std::string_view letter, LetterForm form) {
    return "child " + std::to_string(child) + " letter " + std::string(letter) + " " +
           formName(form);
}

namespace {
std::string playedKey(int child) {
    return "child " + std::to_string(child) + " played";
}
std::string bookKey(std::string_view letter, LetterForm form) {
    return std::string(letter) + " " + formName(form);
}
}  // namespace

LetterBook::LetterBook(Preferences& prefs, int child) : prefs_(prefs), child_(child) {
    for (const LetterInfo& l : alphabet())
        for (LetterForm f : kForms) {
            const std::string key = letterKey(child, l.name, f);
            if (!prefs_.hasKey(key)) continue;
            LetterRecord r = decodeRecord(prefs_.getString(key));
            if (r.tries > 0) records_[bookKey(l.name, f)] = std::move(r);
        }
}

void LetterBook::record(const LetterResult& result, double secondsSincePrevious) {
    if (!letterNamed(result.letter)) return;
    const std::string key = bookKey(result.letter, result.form);
    LetterRecord& r = records_[key];
    const std::string takenFor =
        letterNamed(result.takenFor) && result.takenFor != result.letter ? result.takenFor : "";
    r = withResult(r, result.right, takenFor, result.day);
    prefs_.setString(letterKey(child_, result.letter, result.form), encodeRecord(r));
    if (secondsSincePrevious > 0)
        addPlayed(result.day,
                  static_cast<int>(std::lround(std::min<double>(secondsSincePrevious, kPlayGap))));
}

LetterRecord LetterBook::form(std::string_view letter, LetterForm f) const {
    auto it = records_.find(bookKey(letter, f));
    return it == records_.end() ? LetterRecord{} : it->second;
}

LetterRecord LetterBook::letter(std::string_view name) const {
    LetterRecord all;
    bool first = true;
    for (LetterForm f : kForms) {
        const LetterRecord r = form(name, f);
        if (r.tries == 0) continue;
        all.tries += r.tries;
        all.mistakes += r.mistakes;
        all.lastSeen = std::max(all.lastSeen, r.lastSeen);
        for (const auto& [other, count] : r.takenFor) all.takenFor[other] += count;
        all.recent = first ? r.recent : std::min(all.recent, r.recent);
        first = false;
    }
    return all;
}

float LetterBook::mastery(std::string_view name, int today) const {
    float weakest = 0;
    bool met = false;
    for (LetterForm f : kForms) {
        const LetterRecord r = form(name, f);
        if (r.tries == 0) continue;
        const float m = shell::mastery(r, today);
        weakest = met ? std::min(weakest, m) : m;
        met = true;
    }
    return weakest;
}

Mastery LetterBook::level(std::string_view name, int today) const {
    bool met = false;
    for (LetterForm f : kForms) met = met || form(name, f).tries > 0;
    if (!met) return Mastery::notYetMet;
    return mastery(name, today) >= kKnownFrom ? Mastery::known : Mastery::learning;
}

std::vector<std::pair<std::string, int>> LetterBook::confusions(std::string_view name) const {
    const LetterRecord all = letter(name);
    std::vector<std::pair<std::string, int>> out(all.takenFor.begin(), all.takenFor.end());
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

std::map<int, int> LetterBook::played() const {
    std::map<int, int> out;
    std::istringstream in(prefs_.getString(playedKey(child_)));
    std::string pair;
    while (in >> pair) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos) continue;
        const int day = std::atoi(pair.substr(0, eq).c_str());
        const int seconds = std::atoi(pair.c_str() + eq + 1);
        if (seconds > 0) out[day] += seconds;
    }
    return out;
}

void LetterBook::addPlayed(int day, int seconds) {
    std::map<int, int> days = played();
    days[day] += seconds;
    std::string text;
    for (const auto& [d, s] : days)
        if (d > day - kPlayedDays)
            text += (text.empty() ? "" : " ") + std::to_string(d) + "=" + std::to_string(s);
    prefs_.setString(playedKey(child_), text);
}

double LetterBook::weight(std::string_view name, int today) const {
    const LetterRecord all = letter(name);
    if (all.tries == 0) return 2.0;  // taught but not yet met: a little more than a known one
    // Mostly the share of mistakes (as if every letter began with one right and one wrong
    // try, so that a few tries say little), and the recent results with their fading: one
    // lucky run does not make a hard letter look known, nor a few tries a new one look hard.
    const double mistakeShare = (all.mistakes + 1.0) / (all.tries + 2.0);
    const double weakness = 0.3 * (1.0 - mastery(name, today)) + 0.7 * mistakeShare;
    int confused = 0;
    for (const auto& [other, count] : all.takenFor) confused += count;
    return 0.1 + 40.0 * weakness * weakness * weakness + 0.5 * std::min(confused, 4) * weakness;
}

std::vector<size_t> chooseNext(const std::vector<std::vector<std::string>>& candidates,
                               const LetterBook& book, int today, int count, std::mt19937& rng) {
    std::vector<size_t> picks;
    if (candidates.empty() || count <= 0) return picks;
    std::vector<double> weights;
    std::vector<int> lastSeen;  // the most recent day any of its letters was seen
    struct Known {
        double weight;
        int lastSeen;
    };
    std::map<std::string, Known, std::less<>> letterOf;  // each letter worked out once
    for (const auto& letters : candidates) {
        double w = 0.5;
        int seen = std::numeric_limits<int>::min();
        for (const std::string& l : letters) {
            auto it = letterOf.find(l);
            if (it == letterOf.end()) {
                const LetterRecord r = book.letter(l);
                it = letterOf
                         .emplace(l,
                                  Known{book.weight(l, today),
                                        r.tries > 0 ? r.lastSeen : std::numeric_limits<int>::min()})
                         .first;
            }
            w = std::max(w, it->second.weight);
            seen = std::max(seen, it->second.lastSeen);
        }
        weights.push_back(w);
        lastSeen.push_back(seen);
    }
    std::vector<bool> offered(candidates.size(), false);
    for (int i = 0; i < count; ++i) {
        size_t pick = 0;
        if ((i + 1) % kRoundEvery == 0) {
            // Its turn: the candidate gone longest without, of those not offered in this batch.
            bool found = false;
            for (size_t c = 0; c < candidates.size(); ++c) {
                if (offered[c]) continue;
                if (!found || lastSeen[c] < lastSeen[pick]) pick = c;
                found = true;
            }
            if (!found) pick = std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng);
        } else {
            std::vector<double> w = weights;
            // The same candidate twice in a row only when there is no other.
            if (!picks.empty() && candidates.size() > 1) w[picks.back()] = 0;
            pick = std::discrete_distribution<size_t>(w.begin(), w.end())(rng);
        }
        offered[pick] = true;
        picks.push_back(pick);
    }
    return picks;
}

namespace {
void recordUnsaved(Preferences& prefs, const LetterResult& result, double gameTime) {
    static std::map<int, double> previous;  // game time of each child's last result this run
    const int child = Profiles(prefs).current();
    auto it = previous.find(child);
    const double since = it == previous.end() ? 0 : gameTime - it->second;
    previous[child] = gameTime;
    LetterBook(prefs, child).record(result, since);
}
}  // namespace

void recordForCurrentChild(Preferences& prefs, const LetterResult& result, double gameTime) {
    recordUnsaved(prefs, result, gameTime);
    prefs.save();
}

void recordTracing(Preferences& prefs, std::string_view letter, LetterForm form, bool right,
                   const LocalTime& now, double gameTime) {
    recordUnsaved(prefs, {std::string(letter), form, right, "", dayNumber(now)}, gameTime);
    prefs.saveSoon();  // written while the board goes on: a letter's end keeps its frame
}

void forgetLetterRecord(Preferences& prefs, int child) {
    for (const LetterInfo& l : alphabet())
        for (LetterForm f : kForms) {
            const std::string key = letterKey(child, l.name, f);
            if (prefs.hasKey(key)) prefs.deleteKey(key);
        }
    if (prefs.hasKey(playedKey(child))) prefs.deleteKey(playedKey(child));
}

}  // namespace zorano::shell
