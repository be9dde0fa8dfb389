#include "lessons/countdown.h"

#include <algorithm>

#include "platform/cxx_compat.h"  // <charconv> (on every standard library)
#include "platform/engine.h"
#include "platform/scene_refs.h"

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
        write(uiText, secondsText(std::max(timer, 0.0f), engine().device().decimalSeparator));
        animate(skeletimer, "play");
    } else if (timer <= 0) {
        // The clock stays stopped until a retry, even when changeState comes in between.
        canCount = false;
        if (timedOut_) return;  // every other effect of the time-out holds: applied once
        write(uiText, "0");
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
    if (BtnAkhar) engine().keepAcrossLoads(*BtnAkhar);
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
