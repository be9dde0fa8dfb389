#pragma once
// An audio source: a clip with a length, so that playback ends by itself. Hiding the object
// stops it (a hidden music object is silent); showing it again replays it when it plays on awake.
// The master volume of the whole app sits on top of every source.
#include <cstdint>
#include <string>

#include "platform/component.h"

namespace zorano {

class AudioSource : public Component {
public:
    static void describe(Describe<AudioSource>& d);

    const std::string& clip() const { return clip_; }
    float clipLength() const { return length_; }  // 0: no length known, plays until stopped
    bool isPlaying() const { return playing_; }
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

private:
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
