#include "platform/audio.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/log.h"

namespace zorano {

ClipLengths ClipLengths::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        devlog::info("audio: no clip lengths in " + file.string() +
                     "; the scenes' lengths are used");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

ClipLengths ClipLengths::parse(std::string_view text, const std::string& label) {
    ClipLengths out;
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || (number == 1 && line == "clip\tseconds"))
            continue;
        const std::size_t tab = line.find('\t');
        float seconds = 0;
        bool good = tab != std::string_view::npos && tab > 0;
        if (good) {
            const std::string_view value = line.substr(tab + 1);
            auto [at, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            good = ec == std::errc() && at == value.data() + value.size() && seconds > 0 &&
                   std::isfinite(seconds);
        }
        if (!good) {
            devlog::warning("audio: " + label + " line " + std::to_string(number) +
                            " is not \"clip<TAB>seconds\"; left out: " + std::string(line));
            continue;
        }
        out.seconds_[std::string(line.substr(0, tab))] = seconds;
    }
    return out;
}

std::optional<float> ClipLengths::find(const std::string& clip) const {
    auto it = seconds_.find(clip);
    if (it == seconds_.end()) return std::nullopt;
    return it->second;
}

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

void AudioSource::useMeasuredLength() {
    if (const ClipLengths* measured = engine().clipLengths())
        if (auto seconds = measured->find(clip_)) length_ = *seconds;
}

void AudioSource::setClip(const std::string& clip, float seconds) {
    clip_ = clip;
    length_ = seconds;
    useMeasuredLength();
}

void AudioSource::awake() {
    useMeasuredLength();
    if (playOnAwake_ && isActiveAndEnabled()) play();
}

void AudioSource::play() {
    useMeasuredLength();  // another component may play this source before it is awake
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
