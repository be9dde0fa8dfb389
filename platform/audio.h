#pragma once
// An audio source: a clip with a length, so that playback ends by itself. Hiding the object
// stops it (a hidden music object is silent); showing it again replays it when it plays on awake.
// The master volume of the whole app sits on top of every source.
//
// A scene's `length` is its author's estimate. When the engine knows the content's measured
// clip lengths (ClipLengths, read from the content folder's clips.tsv), a source whose clip is
// measured plays for the measured length instead, so a voice is never cut before its end and a
// step that waits for the source's end waits for the real one.
//
// One voice at a time. The clip table also says what each clip is: a voice (speech), music or
// an effect. Voices go through the app's one speech channel: a voice asked for while another
// speaks waits for it and speaks when it ends (first asked, first said), or, when its scene
// sets `cutsIn`, stops it and speaks at once. Asked for again while it speaks or waits, a voice
// stays as it is: no second copy, no restart from its start. Effects play over a voice; music
// (a music clip, or any looping source) is heard kDuckUnderVoice quieter while a voice speaks.
// Waiting counts as playing for the scene (isPlaying(), so a step that waits for the voice's
// end waits for its turn too) but not for the loudspeaker (isSounding()). The trace says "wait"
// when a voice waits, and "play" when it is heard from its start.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/component.h"

namespace zorano {

// The measured length in seconds of each clip of the content, by clip name. The content build
// writes them into clips.tsv beside the sounds: a header line "clip<TAB>seconds", then one line
// per clip; with a third column "kind", each clip's kind too ("voice", "music" or "effect").
// A line that is not a name, a positive number and (given the column) a kind is left out,
// logged with its file and line number; a missing file gives no lengths at all (the scenes' own
// lengths count, and no clip is a voice).
enum class ClipKind { unknown, voice, music, effect };

class ClipLengths {
public:
    static ClipLengths read(const std::filesystem::path& file);
    static ClipLengths parse(std::string_view text, const std::string& label);

    std::optional<float> find(const std::string& clip) const;
    std::size_t size() const { return seconds_.size(); }
    ClipKind kind(const std::string& clip) const;
    void set(const std::string& clip, float seconds, ClipKind kind = ClipKind::unknown) {
        seconds_[clip] = seconds;
        kinds_[clip] = kind;
    }

private:
    std::unordered_map<std::string, float> seconds_;
    std::unordered_map<std::string, ClipKind> kinds_;
};

// Music is heard this much quieter while a voice speaks: -12 dB.
inline constexpr float kDuckUnderVoice = 0.25f;

class AudioSource : public Component {
public:
    static void describe(Describe<AudioSource>& d);

    const std::string& clip() const { return clip_; }
    // Another clip for the next play (a voice chosen at run time); it plays for its measured
    // length when the content has one, else for `seconds` (0: until it ends or is stopped).
    void setClip(const std::string& clip, float seconds = 0);
    // The measured length of the clip when the content has one, else the scene's; 0: no length
    // known, plays until stopped.
    float clipLength() const { return length_; }
    bool isPlaying() const { return playing_ || waiting_; }  // heard, or waiting to speak
    bool isSounding() const { return playing_; }             // heard now
    bool isWaiting() const { return waiting_; }
    bool isVoice() const;
    bool isMusic() const;
    // What the loudspeaker gives it: its volume, less while a voice speaks over music.
    float heardVolume() const;
    bool isPaused() const { return paused_; }
    double position() const { return position_; }
    float volume() const { return volume_; }
    void setVolume(float volume);  // traced
    bool loop() const { return loop_; }
    std::uint64_t playCount() const {
        return plays_;
    }  // rises at every play(), so a backend
       // hears a restart

    void play();   // from the start (traced)
    void stop();   // traced when it was playing or paused
    void pause();  // keeps the position (traced)

    void awake() override;
    void update() override;
    void onActiveChanged(bool active) override;
    void onDestroy() override;

private:
    void useMeasuredLength();
    void begin();        // heard from its start
    void leaveSpeech();  // no longer speaking or waiting: the next voice in line speaks
    static void handOver(Engine& engine);  // the channel is free: the first voice in line speaks
    bool cutsIn_ = false;
    bool waiting_ = false;
    std::string clip_;
    float length_ = 0;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    double startedAt_ = 0;  // game time of the last play
    std::uint64_t plays_ = 0;
};

}  // namespace zorano
