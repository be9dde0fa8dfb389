#pragma once
// The countdown quiz: the child answers against the clock. CountdownScript counts the seconds
// down on screen, times out with its red signs and the end button, and retries with ten
// seconds; timerbazi swaps the opening view for the playing view; timer settles a fade.
//
//   Paused (help quiz) --changeState--> Counting --time up--> Timed out --ResetBtn--> Waiting
//   Waiting (ten seconds on the clock) --changeState--> Counting
// A retry while counting puts ten fresh seconds on the clock and keeps counting.
#include <string>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/rig.h"
#include "platform/scene_refs.h"
#include "platform/ui.h"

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

// Seconds in fixed point with two decimals, in the device's number format: 7.25 or 7,25.
std::string secondsText(float seconds, char decimalSeparator);

}  // namespace zorano::lessons
