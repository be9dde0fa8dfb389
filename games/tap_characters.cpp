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
    d.op("retouch", &touchboyjomle::retouch);
}

void touchboyjomle::onPointerUp() {
    touch->setAnimation("play");
    setMusicVolume(*musicback, 0.3f);
    speak(*touch);
    invoke("retouch", timerr);
}

void touchboyjomle::retouch() {
    touch->setAnimation("idle");
    setMusicVolume(*musicback, 1.0f);
}

// ---- touchmain --------------------------------------------------------------------------

void touchmain::describe(Describe<touchmain>& d) {
    d.setting("touch", &touchmain::touch);
    d.setting("timerr", &touchmain::timerr);
    d.op("retouch", &touchmain::retouch);
}

void touchmain::onPointerUp() {
    touch->setAnimation("play");
    speak(*touch);
    setTappable(*touch, false);
    invoke("retouch", timerr);
}

void touchmain::retouch() {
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
    touch->setAnimation("idle");
    speak(*touch);
    invoke("retouch", timerr);
}

void winapple::retouch() {
    touch->setAnimation("win");
}

}  // namespace zorano::games
