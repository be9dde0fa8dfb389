/*
 * Answers a tap on a rig with an animation and a sound, then uses a delayed retouch to put the rig
 * into its resting state. The three components share the small helpers below, which look up a part
 * on an object and do nothing when it is absent. Each retouch checks its references again, because
 * it runs later than the tap that scheduled it.
 */
#include "games/tap_characters.h"

#include "platform/audio.h"
#include "platform/physics.h"

namespace zorano::games {

namespace {

void speak(Rig& character) {
    if (auto* voice = character.get<AudioSource>()) voice->play();
}

void setMusicVolume(GameObject& music, float volume) {
    if (auto* source = music.get<AudioSource>()) source->setVolume(volume);
}

void setTappable(Rig& character, bool on) {
    if (auto* box = character.get<BoxCollider2D>()) box->setEnabled(on);
}

}  // namespace

// ---- touchboyjomle ----------------------------------------------------------------------

void touchboyjomle::describe(Describe<touchboyjomle>& d) {
    d.setting("touch", &touchboyjomle::touch);
    d.setting("musicback", &touchboyjomle::musicback);
    d.setting("timerr", &touchboyjomle::timerr);
    // The same name is passed to invoke in onPointerUp, so the two strings have to change
    // together.
    d.op("retouch", &touchboyjomle::retouch);
}

void touchboyjomle::onPointerUp() {
    // The result is kept because the music is lowered between the animation and the voice. Without
    // a character the tap still lowers the music and schedules its return.
    const bool character = refs_.given(*this, touch, "touch");
    if (character) touch->setAnimation("play");
    if (refs_.given(*this, musicback, "musicback")) setMusicVolume(*musicback, 0.3f);
    if (character) speak(*touch);
    // Taps can overlap: with timerr 2, taps at 0 s and 1 s bring back idle and full music at 2 s,
    // and again at 3 s.
    invoke("retouch", timerr);
}

void touchboyjomle::retouch() {
    if (refs_.given(*this, touch, "touch")) touch->setAnimation("idle");
    // The music returns to a fixed 1.0, whatever its volume was before the tap.
    if (refs_.given(*this, musicback, "musicback")) setMusicVolume(*musicback, 1.0f);
}

// ---- touchmain --------------------------------------------------------------------------

void touchmain::describe(Describe<touchmain>& d) {
    d.setting("touch", &touchmain::touch);
    d.setting("timerr", &touchmain::timerr);
    d.op("retouch", &touchmain::retouch);
}

void touchmain::onPointerUp() {
    if (!refs_.given(*this, touch, "touch")) return;
    touch->setAnimation("play");
    speak(*touch);
    // Switched off until retouch, so timerr also sets how long the character ignores further taps.
    setTappable(*touch, false);
    invoke("retouch", timerr);
}

void touchmain::retouch() {
    if (!refs_.given(*this, touch, "touch")) return;
    touch->setAnimation("idle");
    setTappable(*touch, true);
}

// ---- winapple ---------------------------------------------------------------------------

void winapple::describe(Describe<winapple>& d) {
    d.setting("touch", &winapple::touch);
    d.setting("timerr", &winapple::timerr);
    d.op("retouch", &winapple::retouch);
}

void winapple::onPointerUp() {
    if (!refs_.given(*this, touch, "touch")) return;
    // The states run the other way round here: the tap calms the rig to "idle" and retouch brings
    // "win" back.
    touch->setAnimation("idle");
    speak(*touch);
    invoke("retouch", timerr);
}

void winapple::retouch() {
    if (refs_.given(*this, touch, "touch")) touch->setAnimation("win");
}

}  // namespace zorano::games
