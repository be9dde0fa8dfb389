#pragma once
// Sound: what the game's audio sources say is heard. Each frame the sources are compared with
// what plays: a play() starts the clip from its start (looping when the source loops), a pause
// pauses it, a stop or a hidden or freed source halts it; a voice waiting for its turn is not
// heard yet; every channel's volume is the source's heard volume (music ducks under a voice)
// times the app's master volume. A clip the content lacks stays silent.
#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>

#include "platform/sdl/content.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // as SDL_mixer.h names it

namespace zorano {
class AudioSource;
class Engine;
}  // namespace zorano

namespace zorano::sdl {

class Sound {
public:
    explicit Sound(const ContentFolder& content);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    bool open() const { return open_; }
    void sync(Engine& engine);
    // The game time at which the next playing clip with a length ends (its source then says so),
    // infinity when none will.
    double nextEnd() const { return nextEnd_; }
    // Holds every clip where it is (the web page paused), and lets the ones the game had not
    // paused itself play on when released.
    void hold(bool held);

private:
    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t plays = 0;
        bool paused = false;
        std::uint64_t seen = 0;
    };
    Mix_Chunk* chunk(const std::string& clip);
    // A clip of a source that does not sound yet is decoded on another thread (in the browser,
    // one a frame as soon as it is seen), so that its first play costs no frame (a praise's
    // clip, a letter's voice set before it is said): up to kAheadSeconds of sound not played
    // yet (about a megabyte decoded).
    void decodeAhead(const AudioSource& source);
    static constexpr double kAheadSeconds = 6;
    bool owns(const Playing& p) const;
    void halt(Playing& p);
    void start(Playing& p, const AudioSource& source);
    void pause(Playing& p, bool paused);
    void setVolume(const Playing& p, int volume);
    static constexpr int kMusicChannel = -2;  // Playing::channel of the clip playing as the stream
    void releaseUnplayed();                   // frees the clips nothing plays (the scene changed)

    const ContentFolder& content_;
    bool open_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: no such clip
    struct Ahead {
        std::future<Mix_Chunk*> chunk;
        double seconds = 0;
    };
    std::unordered_map<std::string, Ahead> ahead_;  // decoded ahead, not played yet
    double aheadSeconds_ = 0;                       // their length together
    std::uint64_t decodedThisPass_ = 0;             // in the browser: the pass that decoded one
    std::unordered_map<std::uint64_t, Playing> playing_;  // by audio source
    std::uint64_t pass_ = 0;
    double nextEnd_ = 0;
    std::string scene_;
    Mix_Music* music_ = nullptr;  // the one clip that plays as a stream
    const Playing* musicOwner_ = nullptr;
};

}  // namespace zorano::sdl
