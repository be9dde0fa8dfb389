/*
 * Keeps two separate kinds of sound setting and applies them to the scene. The music choice lives
 * in the preferences, under one key for the menu and one for the game, and starts or stops an
 * audio source; the master mute lives in the engine's flags and sets the overall volume. Both are
 * read again when their component comes up, and a press changes the sound first and then stores
 * the choice.
 */
#include "lessons/sound.h"

#include "platform/engine.h"
#include "platform/scene_refs.h"

namespace zorano::lessons {

namespace {

// 0 plays, exactly 1 is silent; any other stored value leaves the music as the scene set it.
constexpr int kMusicOn = 0;
constexpr int kMusicOff = 1;

constexpr const char* kMuteFlag = "Mute";

}  // namespace

void soundManager::describe(Describe<soundManager>& d) {
    d.setting("ismain", &soundManager::ismain);
    d.setting("bksound", &soundManager::bksound);
    d.setting("playy", &soundManager::playy);
    d.setting("pouse", &soundManager::pouse);
    d.op("play", &soundManager::play);
    d.op("pousee", &soundManager::pousee);
}

bool gameMusicAllowed(Engine& engine) {
    return engine.prefs().getInt("bksoundgame") != kMusicOff;
}

void soundManager::onActiveChanged(bool active) {
    // The menu variant is left out, so showing it again does not touch the menu music.
    if (active && !ismain) start();
}

void soundManager::start() {
    if (ismain) {
        int menu = engine().prefs().getInt("bksound");
        if (menu == kMusicOn) zorano::play(bksound);
        if (menu == kMusicOff) zorano::stop(bksound);
        return;
    }
    int game = engine().prefs().getInt("bksoundgame");
    if (game == kMusicOn) {
        showPlaying(true);
        zorano::play(gameMusic());
    }
    if (game == kMusicOff) {
        zorano::stop(gameMusic());
        showPlaying(false);
    }
}

void soundManager::play() {
    zorano::play(gameMusic());
    showPlaying(true);
    engine().prefs().setInt("bksoundgame", kMusicOn);
    engine().prefs().save();  // saved when it changes, like the master mute
}

void soundManager::pousee() {
    zorano::stop(gameMusic());
    showPlaying(false);
    engine().prefs().setInt("bksoundgame", kMusicOff);
    engine().prefs().save();  // saved when it changes, like the master mute
}

AudioSource* soundManager::gameMusic() const {
    // Gives null when no object has that name.
    GameObject* music = engine().find("Music");
    return music ? music->get<AudioSource>() : nullptr;
}

void soundManager::showPlaying(bool playing) {
    if (playing) {
        zorano::hide(playy);
        zorano::show(pouse);
    } else {
        zorano::show(playy);
        zorano::hide(pouse);
    }
}

void AudioController::describe(Describe<AudioController>& d) {
    d.setting("on", &AudioController::on);
    d.setting("off", &AudioController::off);
}

void AudioController::awake() {
    sp = get<SpriteRenderer>();
    apply(engine().flags().get(kMuteFlag, false));
}

void AudioController::onPointerDown() {
    object().transform().setLocalScale({0.9f, 0.9f, 1});
}

void AudioController::onPointerUp() {
    object().transform().setLocalScale({1, 1, 1});
    // The stored flag decides, not the face shown. With no flag stored yet, sound counts as on, so
    // the first release mutes.
    bool muted = !engine().flags().get(kMuteFlag, false);
    apply(muted);
    engine().flags().set(kMuteFlag, muted);
    engine().flags().flush();  // the choice survives the app being killed right after the press
}

void AudioController::apply(bool muted) {
    // Only the volume changes; no source is stopped here, so the saved music choice and the mute
    // stay independent.
    engine().setMasterVolume(muted ? 0 : 1);
    if (sp) sp->setSprite(muted ? off : on);
}

}  // namespace zorano::lessons
