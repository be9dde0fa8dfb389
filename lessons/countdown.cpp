#include "lessons/countdown.h"

#include <algorithm>
#include <charconv>

#include "platform/engine.h"

namespace zorano::lessons {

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
        uiText->setText(secondsText(std::max(timer, 0.0f), engine().device().decimalSeparator));
        skeletimer->setAnimation("play");
    } else if (timer <= 0 && !timedOut_) {
        // Every effect of the time-out holds until a retry, so it is applied once.
        canCount = false;
        uiText->setText("0");
        skeletimer->setAnimation("play");
        GameOver();
    }
}

void CountdownScript::changeState() {
    canCount = true;
}

void CountdownScript::GameOver() {
    timedOut_ = true;
    ExBigRed->setActive(true);
    Q2->setActive(false);
    Q1->setActive(false);
    musicback->setActive(false);
    invoke("buttnAkhar", kResultDelay);
    exirqermez->setActive(true);
    w1qer->setActive(true);
    engine().keepAcrossLoads(*BtnAkhar);
}

void CountdownScript::buttnAkhar() {
    BtnAkhar->setActive(true);
    natije->setBool("anim", true);
}

void CountdownScript::ResetBtn() {
    timer = kRetrySeconds;
    timedOut_ = false;
    skeletimer->setAnimation("idle");
    // The previous clock goes once; a later retry finds nothing left to remove.
    if (lastgametimer) engine().destroy(*lastgametimer);
    lastgametimer = nullptr;
    if (auto* button = btn2->get<Button>()) button->setEnabled(true);
    Q1->setActive(false);
    for (GameObject* shown : {Q2, gametimer, w1abi, exirabi}) shown->setActive(true);
    skeletimer->setAnimation("play");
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
    Q1->setActive(false);
    Q2->setActive(true);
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
    fadeanim->setBool("idle", true);
}

}  // namespace zorano::lessons
