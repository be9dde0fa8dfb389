#include "lessons/countdown.h"

#include <algorithm>

#include "lessons/practice.h"
#include "platform/cxx_compat.h"  // <charconv> (on every standard library)
#include "platform/engine.h"
#include "platform/rtl_text.h"
#include "platform/scene_refs.h"
#include "shell/profiles.h"
#include "shell/progress.h"

namespace zorano::lessons {

using zorano::animate;
using zorano::hide;
using zorano::show;

namespace {
void write(Text* text, const std::string& value) {
    if (text) text->setText(value);
}
}  // namespace

std::string secondsText(float seconds, char decimalSeparator) {
    char digits[32];
    auto [end, ec] =
        std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 2);
    std::string text(digits, ec == std::errc() ? end : digits);
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

// ---- CountdownScript --------------------------------------------------------------------

void CountdownScript::describe(Describe<CountdownScript>& d) {
    d.setting("Forhelp", &CountdownScript::Forhelp);
    d.setting("uiText", &CountdownScript::uiText);
    d.setting("mainTimer", &CountdownScript::mainTimer);
    d.setting("lastgametimer", &CountdownScript::lastgametimer);
    d.setting("gametimer", &CountdownScript::gametimer);
    d.setting("Q1", &CountdownScript::Q1);
    d.setting("Q2", &CountdownScript::Q2);
    d.setting("ExBigRed", &CountdownScript::ExBigRed);
    d.setting("BtnAkhar", &CountdownScript::BtnAkhar);
    d.setting("w1qer", &CountdownScript::w1qer);
    d.setting("w1abi", &CountdownScript::w1abi);
    d.setting("exirabi", &CountdownScript::exirabi);
    d.setting("exirqermez", &CountdownScript::exirqermez);
    d.setting("btn2", &CountdownScript::btn2);
    d.setting("musicback", &CountdownScript::musicback);
    d.setting("skeletimer", &CountdownScript::skeletimer);
    d.setting("natije", &CountdownScript::natije);
    d.op("changeState", &CountdownScript::changeState);
    d.op("ResetBtn", &CountdownScript::ResetBtn);
    d.op("buttnAkhar", &CountdownScript::buttnAkhar);
}

void CountdownScript::start() {
    timer = static_cast<float>(mainTimer);
    canCount = !Forhelp;
}

void CountdownScript::update() {
    if (timer > 0 && canCount) {
        timer -= engine().deltaTime();
        // The frame that crosses zero shows zero, never a negative time; the next one times out.
        // In the device's number format, with the digits a child reads.
        write(uiText, persianDigits(
                          secondsText(std::max(timer, 0.0f), engine().device().decimalSeparator)));
        animate(skeletimer, "play");
    } else if (timer <= 0) {
        // The clock stays stopped until a retry, even when changeState comes in between.
        canCount = false;
        if (timedOut_) return;  // every other effect of the time-out holds: applied once
        write(uiText, persianDigits("0"));
        animate(skeletimer, "play");
        GameOver();
    }
}

void CountdownScript::changeState() {
    canCount = true;
}

void CountdownScript::GameOver() {
    timedOut_ = true;
    show(ExBigRed);
    hide(Q2);
    hide(Q1);
    hide(musicback);
    invoke("buttnAkhar", kResultDelay);
    show(exirqermez);
    show(w1qer);
    // The end button belongs to the quiz like everything else on it: leaving the quiz takes it
    // along, so that it never stands on the next screen.
}

void CountdownScript::buttnAkhar() {
    show(BtnAkhar);
    if (natije) natije->setBool("anim", true);
}

void CountdownScript::ResetBtn() {
    timer = kRetrySeconds;
    timedOut_ = false;
    animate(skeletimer, "idle");
    // The previous clock goes once, with whatever the scene put inside it (its text, its rig):
    // those references are null from then on and are skipped.
    if (lastgametimer) engine().destroy(*lastgametimer);
    lastgametimer = nullptr;
    if (auto* button = btn2 ? btn2->get<Button>() : nullptr) button->setEnabled(true);
    hide(Q1);
    for (GameObject* o : {Q2, gametimer, w1abi, exirabi}) show(o);
    animate(skeletimer, "play");
}

// ---- quizQuestion and QuizManager ------------------------------------------------------

std::string persianNumber(int n) {
    static const char* const kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
    std::string ascii = std::to_string(n), out;
    for (char c : ascii) out += c == '-' ? std::string("-") : kDigits[c - '0'];
    return out;
}

void quizQuestion::describe(Describe<quizQuestion>& d) {
    d.setting("prompt", &quizQuestion::prompt);
    d.setting("answers", &quizQuestion::answers);
    d.setting("right", &quizQuestion::right);
}

void QuizManager::describe(Describe<QuizManager>& d) {
    d.setting("countdown", &QuizManager::countdown);
    d.setting("rounds", &QuizManager::rounds);
    d.setting("go", &QuizManager::go);
    d.setting("playingView", &QuizManager::playingView);
    d.setting("sahih", &QuizManager::sahih);
    d.setting("ghalat", &QuizManager::ghalat);
    d.setting("results", &QuizManager::results);
    d.setting("scoreText", &QuizManager::scoreText);
    d.setting("scoreMarks", &QuizManager::scoreMarks);
    d.setting("nextDelay", &QuizManager::nextDelay);
    d.setting("wordGap", &QuizManager::wordGap);
    d.setting("words", &QuizManager::words);
    d.op("begin", &QuizManager::begin);
    d.op("answer", &QuizManager::answer);
    d.op("askAgain", &QuizManager::askAgain);
    d.op("sayWord", &QuizManager::sayWord);
    d.op("waitForGo", &QuizManager::waitForGo);
    d.op("runClock", &QuizManager::runClock);
    d.op("nextRound", &QuizManager::nextRound);
    d.op("showResults", &QuizManager::showResults);
}

quizQuestion* QuizManager::current() const {
    if (round < 0 || round >= static_cast<int>(rounds.size()) || !rounds[round]) return nullptr;
    return rounds[round]->get<quizQuestion>();
}

void QuizManager::showRound(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(rounds.size())) return;
    if (on) {
        show(rounds[index]);
    } else {
        hide(rounds[index]);
    }
}

void QuizManager::begin() {
    hide(go);
    if (round < 0) {
        for (int i = 0; i < static_cast<int>(rounds.size()); ++i) showRound(i, false);
        wordsForTheChild();
        orderForTheChild();
        nextRound();
        return;
    }
    showRound(round, true);
    askAgain();  // after a retry: the question the child was on
}

void QuizManager::waitForGo() {
    quizQuestion* q = current();
    if (!q) return;
    silence(q);
    showRound(round, false);  // «شروع» stands alone, over no answer
}

void QuizManager::holdClock(double seconds) {
    cancelInvoke("runClock");
    if (!countdown) return;
    countdown->canCount = false;
    invoke("runClock", seconds);
}

void QuizManager::runClock() {
    cancelInvoke("runClock");
    if (countdown && countdown->timer > 0) countdown->changeState();
}

void QuizManager::askAgain() {
    quizQuestion* q = current();
    if (!q) return;
    silence(q);  // asked again while it was being asked: from the top
    // The child's time is for answering: the clock stands until the question has been said.
    const AudioSource* word = q->get<AudioSource>();
    const double saying =
        (q->prompt ? q->prompt->clipLength() + wordGap : 0) + (word ? word->clipLength() : 0);
    holdClock(saying);
    if (!q->prompt) {
        sayWord();
        return;
    }
    play(q->prompt);
    invoke("sayWord", q->prompt->clipLength() + wordGap);
}

void QuizManager::sayWord() {
    // A time-out in between took the question off the screen: the word waits for the retry.
    quizQuestion* q = current();
    if (q && q->object().activeInHierarchy()) play(q->get<AudioSource>());
}

void QuizManager::silence(quizQuestion* q) {
    cancelInvoke("sayWord");
    stop(q->prompt);
    stop(q->get<AudioSource>());
}

void QuizManager::answer(GameObject* tile) {
    quizQuestion* q = current();
    if (!q || !tile || answered_) return;
    silence(q);  // the answer is sounded over nothing
    runClock();  // and the question is no longer being said
    auto* button = tile->get<Button>();
    recordAnswer(*q, *tile);
    if (tile != q->right) {
        missed_ = true;
        stop(sahih);
        play(ghalat);
        // Out of play: faded, and it takes no more taps. The child tries another.
        if (button) button->setInteractable(false);
        if (auto* image = tile->get<Image>()) {
            Color c = image->color();
            c.a = kOutOfPlayAlpha;
            image->setColor(c);
        }
        return;
    }
    answered_ = true;
    stop(ghalat);
    play(sahih);
    if (!missed_) ++score;
    for (GameObject* other : q->answers) {
        if (auto* b = other ? other->get<Button>() : nullptr) b->setInteractable(false);
    }
    if (auto* cheer = tile->get<Animator>()) cheer->play("right");
    invoke("nextRound", nextDelay);
}

namespace {
// "letter-be" -> "be"; "" for a tile that shows no letter (a picture question's).
std::string tileLetter(const GameObject* tile) {
    const auto* image = tile ? tile->get<Image>() : nullptr;
    constexpr std::string_view prefix = "letter-";
    if (!image || image->sprite().rfind(prefix, 0) != 0) return "";
    return image->sprite().substr(prefix.size());
}
}  // namespace

// A letter question's answer goes into the child's letter record: a wrong tile as the letter
// taken for that one, the right one when it is the question's first try.
void QuizManager::recordAnswer(const quizQuestion& q, const GameObject& tile) {
    const std::string letter = tileLetter(q.right);
    if (letter.empty()) return;
    const bool right = &tile == q.right;
    if (right && missed_) return;
    shell::recordForCurrentChild(
        engine().prefs(),
        {letter, shell::LetterForm::alone, right, right ? "" : tileLetter(&tile),
         shell::dayNumber(engine().device().localTime)},
        engine().time());
}

std::vector<std::string> quizLetters(const std::vector<std::string>& letters, size_t slots,
                                     const shell::LetterBook& book, int today, std::mt19937& rng) {
    std::vector<std::vector<std::string>> candidates;
    bool met = false;
    for (const std::string& l : letters) {
        candidates.push_back({l});
        met = met || book.letter(l).tries > 0;
    }
    if (!met || slots == 0) return {};
    std::vector<std::string> chosen;
    // Each letter once in a quiz: the picks in their order, the first of each letter.
    const auto picks = shell::chooseNext(candidates, book, today, static_cast<int>(slots) * 6, rng);
    for (size_t p : picks)
        if (chosen.size() < slots &&
            std::find(chosen.begin(), chosen.end(), letters[p]) == chosen.end())
            chosen.push_back(letters[p]);
    for (const std::string& l : letters)
        if (chosen.size() < slots && std::find(chosen.begin(), chosen.end(), l) == chosen.end())
            chosen.push_back(l);
    return chosen;
}

namespace {
GameObject* childNamed(const GameObject& parent, std::string_view name) {
    for (GameObject* c : parent.children())
        if (c && c->name() == name) return c;
    return nullptr;
}

void showLetter(GameObject* tile, const std::string& letter) {
    if (auto* image = tile ? tile->get<Image>() : nullptr) image->setSprite("letter-" + letter);
}
}  // namespace

// The letter questions ask the letters the child's record chooses among the first letters of
// `words` it has met and the questions' own: a question whose letter is chosen keeps its word,
// the others ask a word that starts with a chosen letter, with the letters it was taken for
// among the wrong tiles. A child who has met none of them gets the scene's questions.
void QuizManager::wordsForTheChild() {
    std::vector<quizQuestion*> slots;
    std::vector<std::string> own, letters;
    auto add = [&](const std::string& l) {
        if (std::find(letters.begin(), letters.end(), l) == letters.end()) letters.push_back(l);
    };
    for (GameObject* r : rounds) {
        auto* q = r ? r->get<quizQuestion>() : nullptr;
        const std::string letter = q ? tileLetter(q->right) : "";
        if (letter.empty()) continue;
        slots.push_back(q);
        own.push_back(letter);
        add(letter);
    }
    const int child = shell::Profiles(engine().prefs()).current();
    const shell::LetterBook book(engine().prefs(), child);
    const int today = shell::dayNumber(engine().device().localTime);
    const std::vector<TaughtWord> asked = readTaughtWords(words);
    int tries = 0;  // a new quiz after every answer: the record's size seeds it
    for (const TaughtWord& w : asked) {
        const shell::LetterRecord r = book.letter(w.letters.front());
        if (r.tries > 0) add(w.letters.front());
    }
    for (const std::string& l : letters) tries += book.letter(l).tries;
    std::seed_seq seed{today, child, tries};
    std::mt19937 rng(seed);
    std::vector<std::string> chosen = quizLetters(letters, slots.size(), book, today, rng);
    if (chosen.empty()) return;
    std::vector<bool> kept(slots.size(), false);
    for (size_t i = 0; i < slots.size(); ++i) {
        auto it = std::find(chosen.begin(), chosen.end(), own[i]);
        if (it == chosen.end()) continue;
        kept[i] = true;
        chosen.erase(it);
    }
    size_t next = 0;
    for (size_t i = 0; i < slots.size() && next < chosen.size(); ++i) {
        if (kept[i]) continue;
        const std::string& letter = chosen[next++];
        std::vector<const TaughtWord*> starting;
        for (const TaughtWord& w : asked)
            if (w.letters.front() == letter) starting.push_back(&w);
        if (starting.empty()) continue;  // a question's own letter, asked elsewhere: kept
        const TaughtWord& word = *starting[rng() % starting.size()];
        quizQuestion& q = *slots[i];
        // Its voice for its measured length; without one, as long as the word it replaces.
        if (auto* voice = q.get<AudioSource>())
            voice->setClip(word.name + "-complete", voice->clipLength());
        if (auto* picture = childNamed(q.object(), "asked"); picture && picture->get<Image>())
            picture->get<Image>()->setSprite(word.name + "-picture");
        // The wrong tiles: the letters it was taken for, then the question's own letters.
        std::vector<std::string> wrong;
        auto offer = [&](const std::string& l) {
            if (!l.empty() && l != letter &&
                std::find(wrong.begin(), wrong.end(), l) == wrong.end())
                wrong.push_back(l);
        };
        for (const auto& [other, count] : book.confusions(letter)) offer(other);
        for (GameObject* tile : q.answers)
            if (tile != q.right) offer(tileLetter(tile));
        offer(own[i]);
        size_t w = 0;
        for (GameObject* tile : q.answers) {
            if (tile == q.right) {
                showLetter(tile, letter);
            } else if (w < wrong.size()) {
                showLetter(tile, wrong[w++]);
            }
        }
        engine().traceLine("quiz", &q.object(), "asks " + word.name + " (" + letter + ")");
    }
}

// The letter questions the child finds hard come first; the picture questions keep their
// places. A child with no record of these letters gets them in the scene's order.
void QuizManager::orderForTheChild() {
    std::vector<size_t> slots;
    std::vector<std::pair<double, GameObject*>> asked;
    const shell::LetterBook book(engine().prefs(), shell::Profiles(engine().prefs()).current());
    const int today = shell::dayNumber(engine().device().localTime);
    bool met = false;
    for (size_t i = 0; i < rounds.size(); ++i) {
        auto* q = rounds[i] ? rounds[i]->get<quizQuestion>() : nullptr;
        const std::string letter = q ? tileLetter(q->right) : "";
        if (letter.empty()) continue;
        met = met || book.letter(letter).tries > 0;
        slots.push_back(i);
        asked.emplace_back(book.weight(letter, today), rounds[i]);
    }
    if (!met) return;
    std::stable_sort(asked.begin(), asked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < slots.size(); ++k) rounds[slots[k]] = asked[k].second;
}

void QuizManager::nextRound() {
    showRound(round, false);
    ++round;
    missed_ = answered_ = false;
    if (round < static_cast<int>(rounds.size())) {
        showRound(round, true);
        askAgain();
        return;
    }
    // The last question is answered: the clock stops where it stands and the score shows.
    if (countdown) countdown->setEnabled(false);
    hide(playingView);
    showResults();
}

void QuizManager::showResults() {
    if (!refs_.given(*this, results, "results")) return;
    const int questions = static_cast<int>(rounds.size());
    if (scoreText) scoreText->setText(persianNumber(score) + " از " + persianNumber(questions));
    for (int i = 0; i < static_cast<int>(scoreMarks.size()); ++i) {
        GameObject* mark = scoreMarks[i];
        if (!mark) continue;
        mark->setActive(i < questions);
        if (auto* image = mark->get<Image>()) {
            Color c = image->color();
            c.a = i < score ? 1.0f : kOutOfPlayAlpha;
            image->setColor(c);
        }
    }
    results->setActive(true);
    if (auto* appear = results->get<Animator>()) appear->play("show");
}

// ---- timerbazi --------------------------------------------------------------------------

void timerbazi::describe(Describe<timerbazi>& d) {
    d.setting("Q1", &timerbazi::Q1);
    d.setting("Q2", &timerbazi::Q2);
}

void timerbazi::start() {
    startSequence(openPlayingView());
}

Task timerbazi::openPlayingView() {
    co_await seconds(0.6);
    if (refs_.given(*this, Q1, "Q1")) Q1->setActive(false);
    if (refs_.given(*this, Q2, "Q2")) Q2->setActive(true);
}

// ---- timer ------------------------------------------------------------------------------

void timer::describe(Describe<timer>& d) {
    d.setting("fadeanim", &timer::fadeanim);
}

void timer::start() {
    startSequence(settle());
}

Task timer::settle() {
    co_await seconds(3.0);
    if (refs_.given(*this, fadeanim, "fadeanim")) fadeanim->setBool("idle", true);
}

}  // namespace zorano::lessons
