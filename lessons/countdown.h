#pragma once
// The countdown quiz: the child answers against the clock. CountdownScript counts the seconds
// down on screen, times out with its red signs and the end button, and retries with ten
// seconds; timerbazi swaps the opening view for the playing view; timer settles a fade.
//
//   Paused (help quiz) --changeState--> Counting --time up--> Timed out --ResetBtn--> Waiting
//   Waiting (ten seconds on the clock) --changeState--> Counting
// A retry while counting puts ten fresh seconds on the clock and keeps counting.
#include <random>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/rig.h"
#include "platform/scene_refs.h"
#include "platform/ui.h"

namespace zorano::shell {
class LetterBook;
}

namespace zorano::lessons {

class CountdownScript : public Component {
public:
    static constexpr float kRetrySeconds = 10;
    static constexpr double kResultDelay = 1.5;

    static void describe(Describe<CountdownScript>& d);

    bool Forhelp = false;                 // help quiz: paused until changeState
    Text* uiText = nullptr;               // the remaining seconds
    int mainTimer = 0;                    // seconds of the first attempt
    GameObject* lastgametimer = nullptr;  // the previous attempt's clock, gone on retry
    GameObject* gametimer = nullptr;
    GameObject* Q1 = nullptr;  // opening view
    GameObject* Q2 = nullptr;  // playing view
    GameObject* ExBigRed = nullptr;
    GameObject* BtnAkhar = nullptr;  // the end button, shown 1.5 s after the time-out
    GameObject* w1qer = nullptr;
    GameObject* w1abi = nullptr;
    GameObject* exirabi = nullptr;
    GameObject* exirqermez = nullptr;
    GameObject* btn2 = nullptr;  // its button comes back on retry
    GameObject* musicback = nullptr;
    Rig* skeletimer = nullptr;   // the ticking clock
    Animator* natije = nullptr;  // result animation ("anim")

    float timer = 0;  // remaining seconds
    bool canCount = false;

    void start() override;
    void update() override;

    void changeState();  // the clock runs (ends the help pause, starts after a retry)
    void ResetBtn();     // retry with ten seconds
    void GameOver();     // time is up
    void buttnAkhar();   // the end button and the result

private:
    bool timedOut_ = false;
};

// Switches from the quiz's opening view to its playing view 0.6 s after the scene starts.
class timerbazi : public Component {
public:
    static void describe(Describe<timerbazi>& d);

    GameObject* Q1 = nullptr;
    GameObject* Q2 = nullptr;

    void start() override;

private:
    Task openPlayingView();
    MissingRefs refs_;
};

// Settles an animator into its idle state 3 s after the scene starts.
class timer : public Component {
public:
    static void describe(Describe<timer>& d);

    Animator* fadeanim = nullptr;  // "idle"

    void start() override;

private:
    Task settle();
    MissingRefs refs_;
};

// One question of the quiz, on the object that holds it: `prompt` says what is asked (which
// letter does this word start with), then the object's own audio source says the word;
// `answers` are its tiles (each an image with a button that hands itself to the quiz's
// `answer`), `right` is the one that answers it.
class quizQuestion : public Component {
public:
    static void describe(Describe<quizQuestion>& d);

    AudioSource* prompt = nullptr;  // none: the word alone asks it
    std::vector<GameObject*> answers;
    GameObject* right = nullptr;
};

// The quiz's questions, asked one at a time from «شروع» on. A right answer is sounded and
// counted (when it is the question's first try) and the next question follows `nextDelay`
// seconds later, when the praise has been said; a
// wrong one is sounded and fades out of play, and the child tries again. After the last
// question the clock stops and the result shows the score; at a time-out the end button shows
// it. The questions stand in the quiz's playing view, so that a time-out takes them off too.
//
//   Waiting --begin--> Asking k --right answer, 1.5 s--> Asking k+1 ... --last one--> Done
class QuizManager : public Component {
public:
    static constexpr float kOutOfPlayAlpha = 0.3f;

    static void describe(Describe<QuizManager>& d);

    CountdownScript* countdown = nullptr;  // its clock stops when the last question is answered
    std::vector<GameObject*> rounds;       // objects with a quizQuestion, in order
    GameObject* go = nullptr;              // the start button, hidden while the child answers
    GameObject* playingView = nullptr;     // hidden when the quiz is done
    AudioSource* sahih = nullptr;          // a right answer
    AudioSource* ghalat = nullptr;         // a wrong one
    GameObject* results = nullptr;         // the result view
    Text* scoreText = nullptr;             // "۳ از ۵", composed in logical order
    std::vector<GameObject*> scoreMarks;   // one picture a question, lit for each right answer
    float nextDelay = 1.5f;                // seconds from a right answer to the next question
    float wordGap = 0.3f;                  // seconds from the end of the prompt to the word
    // Words a "which letter does this word start with" question may ask instead of its own, by
    // their key and their first letter: "sib sin" ("sib-picture", "sib-complete"). With the
    // child's record the letter questions ask its weak and confused letters.
    std::vector<std::string> words;

    int score = 0;   // questions answered right at the first try
    int round = -1;  // the question asked, -1 before the first

    void begin();                   // «شروع»: the first question, or the current one again
    void answer(GameObject* tile);  // a tile was tapped
    void askAgain();                // the question's prompt and then its word, once more
    void sayWord();                 // the word, when the prompt has been said
    void waitForGo();               // after a retry: the question off until «شروع» asks it
    void runClock();                // the clock runs again once the question has been said
    void nextRound();               // the next question, or the result after the last
    void showResults();             // the result view with the score

private:
    quizQuestion* current() const;
    void showRound(int index, bool on);
    void silence(quizQuestion* q);  // the question's voices stop, its word no longer pending
    void recordAnswer(const quizQuestion& q, const GameObject& tile);
    void wordsForTheChild();         // letter questions about the child's weak letters
    void orderForTheChild();         // the child's weak letters first
    void holdClock(double seconds);  // the clock stands while a question is being said
    bool missed_ = false;            // the current question had a wrong try
    bool answered_ = false;          // its right answer is in
    MissingRefs refs_;
};

// The letters the letter questions ask, one each: the `slots` letters chosen by the child's
// record among `letters` (each once), or none when the child has met none of them.
std::vector<std::string> quizLetters(const std::vector<std::string>& letters, size_t slots,
                                     const shell::LetterBook& book, int today, std::mt19937& rng);

// A count in Persian digits: 3 -> "۳".
std::string persianNumber(int n);

// Seconds in fixed point with two decimals, in the device's number format: 7.25 or 7,25.
std::string secondsText(float seconds, char decimalSeparator);

}  // namespace zorano::lessons
