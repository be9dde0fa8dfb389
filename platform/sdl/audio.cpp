#include "platform/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace zorano::sdl {

Sound::Sound(const ContentFolder& content) : content_(content) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        devlog::warning(std::string("sound: no audio device, the game is silent: ") +
                        SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        devlog::warning(std::string("sound: cannot open the audio output, the game is silent: ") +
                        Mix_GetError());
        return;
    }
    Mix_AllocateChannels(32);
    open_ = true;
}

Sound::~Sound() {
    if (open_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        Mix_HaltChannel(-1);
        for (auto& [name, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        for (auto& [name, ahead] : ahead_)
            if (Mix_Chunk* c = ahead.chunk.get()) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* Sound::chunk(const std::string& clip) {
    auto [it, fresh] = chunks_.try_emplace(clip, nullptr);
    if (auto ahead = ahead_.find(clip); fresh && ahead != ahead_.end()) {
        it->second = ahead->second.chunk.get();  // waits when it is not done yet
        aheadSeconds_ -= ahead->second.seconds;
        ahead_.erase(ahead);
        fresh = false;
    }
    if (fresh) {
        if (auto file = content_.sound(clip)) {
            it->second = Mix_LoadWAV(file->c_str());
            if (!it->second)
                devlog::warning("sound: cannot read " + file->string() + ": " + Mix_GetError());
        }
    }
    return it->second;
}

void Sound::decodeAhead(const AudioSource& source) {
    const std::string& clip = source.clip();
    if (clip.empty() || source.loop() || chunks_.count(clip) || ahead_.count(clip)) return;
    const double length = source.clipLength();
    if (!(length > 0) || aheadSeconds_ + length > kAheadSeconds) return;
#ifdef __EMSCRIPTEN__
    // The browser's build has no threads (a future there would never be ready): one clip a
    // frame is decoded here, as soon as its source is seen, rather than when it is first heard.
    if (decodedThisPass_ == pass_) return;
    decodedThisPass_ = pass_;
    aheadSeconds_ += length;
    chunk(clip);
#else
    auto file = content_.sound(clip);
    if (!file) return;
    aheadSeconds_ += length;
    ahead_.emplace(clip,
                   Ahead{std::async(std::launch::async,
                                    [path = file->string()] { return Mix_LoadWAV(path.c_str()); }),
                         length});
#endif
}

bool Sound::owns(const Playing& p) const {
    if (p.channel == kMusicChannel)
        return music_ && musicOwner_ == &p && (Mix_PlayingMusic() || Mix_PausedMusic());
    return p.channel >= 0 && Mix_GetChunk(p.channel) == p.chunk &&
           (Mix_Playing(p.channel) || Mix_Paused(p.channel));
}

void Sound::halt(Playing& p) {
    if (owns(p)) {
        if (p.channel == kMusicChannel) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);  // its file and decoder go, nothing else was decoded
            music_ = nullptr;
            musicOwner_ = nullptr;
        } else {
            Mix_HaltChannel(p.channel);
        }
    }
    p.channel = -1;
    p.paused = false;
}

// A looping clip (the scene's music) plays as the stream when none plays: decoded as it is
// heard, not into memory whole. Any other clip, and a second loop, plays from memory.
void Sound::start(Playing& p, const AudioSource& a) {
    if (a.loop() && !music_) {
        if (auto file = content_.sound(a.clip())) {
            music_ = Mix_LoadMUS(file->c_str());
            if (music_ && Mix_PlayMusic(music_, -1) == 0) {
                musicOwner_ = &p;
                p.chunk = nullptr;
                p.channel = kMusicChannel;
                return;
            }
            devlog::warning("sound: cannot play " + file->string() +
                            " as a stream, playing it from memory: " + Mix_GetError());
            if (music_) Mix_FreeMusic(music_);
            music_ = nullptr;
        }
    }
    if (Mix_Chunk* c = chunk(a.clip())) {
        p.chunk = c;
        p.channel = Mix_PlayChannel(-1, c, a.loop() ? -1 : 0);
    }
}

void Sound::pause(Playing& p, bool paused) {
    if (p.channel == kMusicChannel)
        paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    else
        paused ? Mix_Pause(p.channel) : Mix_Resume(p.channel);
    p.paused = paused;
}

void Sound::hold(bool held) {
    for (auto& [source, p] : playing_) {
        if (p.paused || p.channel == -1) continue;
        if (p.channel == kMusicChannel)
            held ? Mix_PauseMusic() : Mix_ResumeMusic();
        else
            held ? Mix_Pause(p.channel) : Mix_Resume(p.channel);
    }
}

void Sound::setVolume(const Playing& p, int volume) {
    if (p.channel == kMusicChannel)
        Mix_VolumeMusic(volume);
    else
        Mix_Volume(p.channel, volume);
}

void Sound::sync(Engine& engine) {
    ++pass_;
    nextEnd_ = std::numeric_limits<double>::infinity();
    const float master = std::clamp(engine.masterVolume(), 0.0f, 1.0f);
    for (GameObject* o : engine.objects()) {
        for (AudioSource* a : o->getAll<AudioSource>()) {
            Playing& p = playing_[a->id()];
            p.seen = pass_;
            if (a->isSounding() && !a->loop() && a->clipLength() > 0)
                nextEnd_ = std::min(nextEnd_, engine.frameTime() + a->clipLength() - a->position());
            if (!open_) continue;
            if (!a->isSounding()) decodeAhead(*a);
            if (a->isSounding()) {
                if (a->playCount() != p.plays) {  // play() was called: from the start
                    halt(p);
                    p.plays = a->playCount();
                    start(p, *a);
                } else if (p.paused && owns(p)) {
                    pause(p, false);
                }
                if (owns(p))
                    setVolume(
                        p, static_cast<int>(std::lround(std::clamp(a->heardVolume(), 0.0f, 1.0f) *
                                                        master * MIX_MAX_VOLUME)));
            } else if (a->isPaused()) {
                if (owns(p) && !p.paused) pause(p, true);
            } else {
                p.plays = a->playCount();
                halt(p);
            }
        }
    }
    for (auto it = playing_.begin(); it != playing_.end();) {  // freed sources fall silent
        if (it->second.seen != pass_) {
            halt(it->second);
            it = playing_.erase(it);
        } else {
            ++it;
        }
    }
    if (engine.activeSceneName() != scene_) {
        if (!scene_.empty()) releaseUnplayed();
        scene_ = engine.activeSceneName();
    }
}

void Sound::releaseUnplayed() {
    // Clips of the scene left behind go; what plays on (music kept across scenes) stays.
    for (auto& [clip, ahead] : ahead_)
        if (Mix_Chunk* c = ahead.chunk.get()) Mix_FreeChunk(c);
    ahead_.clear();
    aheadSeconds_ = 0;
    std::set<Mix_Chunk*> playing;
    for (auto& [source, p] : playing_)
        if (owns(p)) playing.insert(p.chunk);
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (!it->second || playing.count(it->second)) {
            ++it;
            continue;
        }
        for (auto& [source, p] : playing_)
            if (p.chunk == it->second) p.chunk = nullptr, p.channel = -1;
        Mix_FreeChunk(it->second);
        it = chunks_.erase(it);
    }
}

}  // namespace zorano::sdl
