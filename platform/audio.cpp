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
        if (line.empty() || line.front() == '#' ||
            (number == 1 && (line == "clip\tseconds" || line == "clip\tseconds\tkind")))
            continue;
        const std::size_t tab = line.find('\t');
        float seconds = 0;
        ClipKind kind = ClipKind::unknown;
        bool good = tab != std::string_view::npos && tab > 0;
        if (good) {
            std::string_view value = line.substr(tab + 1);
            if (const std::size_t second = value.find('\t'); second != std::string_view::npos) {
                const std::string_view word = value.substr(second + 1);
                kind = word == "voice"    ? ClipKind::voice
                       : word == "music"  ? ClipKind::music
                       : word == "effect" ? ClipKind::effect
                                          : ClipKind::unknown;
                good = kind != ClipKind::unknown;
                value = value.substr(0, second);
            }
            auto [at, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            good = good && ec == std::errc() && at == value.data() + value.size() && seconds > 0 &&
                   std::isfinite(seconds);
        }
        if (!good) {
            devlog::warning(
                "audio: " + label + " line " + std::to_string(number) +
                " is not \"clip<TAB>seconds[<TAB>kind]\"; left out: " + std::string(line));
            continue;
        }
        out.set(std::string(line.substr(0, tab)), seconds, kind);
    }
    return out;
}

std::optional<float> ClipLengths::find(const std::string& clip) const {
    auto it = seconds_.find(clip);
    if (it == seconds_.end()) return std::nullopt;
    return it->second;
}

ClipKind ClipLengths::kind(const std::string& clip) const {
    auto it = kinds_.find(clip);
    return it == kinds_.end() ? ClipKind::unknown : it->second;
}

namespace {

AudioSource* sourceOf(const Engine& engine, std::uint64_t id) {
    return id ? dynamic_cast<AudioSource*>(engine.live(id)) : nullptr;
}

// The voice heard now, if any.
AudioSource* speaker(Engine& engine) {
    AudioSource* s = sourceOf(engine, engine.speech().speaking);
    return s && s->isSounding() ? s : nullptr;
}

}  // namespace

void AudioSource::describe(Describe<AudioSource>& d) {
    d.setting("clip", &AudioSource::clip_);
    d.setting("length", &AudioSource::length_);
    d.setting("volume", &AudioSource::volume_);
    d.setting("loop", &AudioSource::loop_);
    d.setting("playOnAwake", &AudioSource::playOnAwake_);
    d.setting("cutsIn", &AudioSource::cutsIn_);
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

bool AudioSource::isVoice() const {
    const ClipLengths* table = engine().clipLengths();
    return table && table->kind(clip_) == ClipKind::voice;
}

bool AudioSource::isMusic() const {
    if (loop_) return true;
    const ClipLengths* table = engine().clipLengths();
    return table && table->kind(clip_) == ClipKind::music;
}

float AudioSource::heardVolume() const {
    if (!isMusic() || !speaker(engine())) return volume_;
    return volume_ * kDuckUnderVoice;
}

void AudioSource::play() {
    useMeasuredLength();  // another component may play this source before it is awake
    if (!isVoice()) {
        begin();
        return;
    }
    Engine::Speech& speech = engine().speech();
    if (waiting_ || (playing_ && speech.speaking == id())) return;  // said already, or in line
    if (AudioSource* other = speaker(engine()); other && other != this) {
        if (!cutsIn_) {
            playing_ = paused_ = false;
            waiting_ = true;
            speech.waiting.push_back(id());
            engine().traceLine("wait", &object(), clip_);
            return;
        }
        speech.speaking = id();  // so that the voice stopped hands over to none
        other->stop();
    }
    speech.speaking = id();
    begin();
}

void AudioSource::begin() {
    playing_ = true;
    paused_ = waiting_ = false;
    position_ = 0;
    ++plays_;
    startedAt_ = engine().time();
    engine().traceLine("play", &object(), clip_);
}

void AudioSource::leaveSpeech() {
    Engine::Speech& speech = engine().speech();
    if (waiting_) {
        waiting_ = false;
        std::erase(speech.waiting, id());
        return;
    }
    if (speech.speaking != id()) return;
    speech.speaking = 0;
    handOver(engine());
}

void AudioSource::handOver(Engine& engine) {
    Engine::Speech& speech = engine.speech();
    while (!speech.waiting.empty()) {
        AudioSource* next = sourceOf(engine, speech.waiting.front());
        speech.waiting.pop_front();
        if (!next || !next->waiting_) continue;
        speech.speaking = next->id();
        next->begin();
        return;
    }
}

void AudioSource::stop() {
    if (!playing_ && !paused_ && !waiting_) return;
    const bool waited = waiting_;
    playing_ = paused_ = false;
    position_ = 0;
    engine().traceLine("stop", &object(), waited ? clip_ + " (waiting)" : clip_);
    leaveSpeech();
}

void AudioSource::pause() {
    if (waiting_) {
        stop();
        return;
    }
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    engine().traceLine("pause", &object(), clip_);
    leaveSpeech();  // a paused voice has left the channel: it starts again from its start
}

void AudioSource::setVolume(float volume) {
    if (volume == volume_) return;
    volume_ = volume;
    engine().traceLine("volume", &object(), formatFloat(volume));
}

void AudioSource::update() {
    if (waiting_) {
        // The voice before it was freed with its scene, ending without a word: the next in line.
        if (!speaker(engine())) handOver(engine());
        return;
    }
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
    leaveSpeech();
}

void AudioSource::onActiveChanged(bool active) {
    if (!active) {
        // A hidden source falls silent.
        if (playing_ || paused_ || waiting_) {
            const bool waited = waiting_;
            playing_ = paused_ = false;
            position_ = 0;
            engine().traceLine("stop", &object(),
                               clip_ + (waited ? " (waiting, hidden)" : " (hidden)"));
            leaveSpeech();
        }
    } else if (playOnAwake_ && enabled()) {
        play();
    }
}

// Freed with its scene: out of the channel without a word; a voice in line kept across the
// load (or in the next scene) takes its turn at its next update.
void AudioSource::onDestroy() {
    Engine::Speech& speech = engine().speech();
    if (speech.speaking == id()) speech.speaking = 0;
    if (waiting_) std::erase(speech.waiting, id());
    waiting_ = false;
}

}  // namespace zorano
