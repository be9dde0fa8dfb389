#include "platform/audio.h"

#include <cmath>

#include "platform/engine.h"

namespace zorano {

void AudioSource::describe(Describe<AudioSource>& d) {
    d.setting("clip", &AudioSource::clip_);
    d.setting("length", &AudioSource::length_);
    d.setting("volume", &AudioSource::volume_);
    d.setting("loop", &AudioSource::loop_);
    d.setting("playOnAwake", &AudioSource::playOnAwake_);
    d.op("Play", &AudioSource::play);
    d.op("Stop", &AudioSource::stop);
    d.op("Pause", &AudioSource::pause);
}

void AudioSource::awake() {
    if (playOnAwake_ && isActiveAndEnabled()) play();
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    position_ = 0;
    ++plays_;
    startedAt_ = engine().time();
    engine().traceLine("play", &object(), clip_);
}

void AudioSource::stop() {
    if (!playing_ && !paused_) return;
    playing_ = paused_ = false;
    position_ = 0;
    engine().traceLine("stop", &object(), clip_);
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    engine().traceLine("pause", &object(), clip_);
}

void AudioSource::setVolume(float volume) {
    if (volume == volume_) return;
    volume_ = volume;
    engine().traceLine("volume", &object(), formatFloat(volume));
}

void AudioSource::update() {
    if (!playing_) return;
    constexpr double kEpsilon = 1e-9;
    position_ = engine().time() - startedAt_;
    if (length_ <= 0 || position_ + kEpsilon < length_) return;
    if (loop_) {
        position_ = std::fmod(position_, static_cast<double>(length_));
        return;
    }
    playing_ = false;
    position_ = 0;
    engine().traceLine("ended", &object(), clip_);
}

void AudioSource::onActiveChanged(bool active) {
    if (!active) {
        // A hidden source falls silent.
        if (playing_ || paused_) {
            playing_ = paused_ = false;
            position_ = 0;
            engine().traceLine("stop", &object(), clip_ + " (hidden)");
        }
    } else if (playOnAwake_ && enabled()) {
        play();
    }
}

}  // namespace zorano
