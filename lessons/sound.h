#pragma once
// The sound switches outside the home menu's panels: the saved music choice applied as a scene
// starts, the play and stop buttons of the game music, and the master mute button.
#include <string>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/render.h"

namespace zorano {
class Engine;
}

namespace zorano::lessons {

// Menu variant (`ismain`): applies "bksound" to the menu music. Game variant: applies
// "bksoundgame" to the scene object "Music" and switches it with the play and stop buttons.
// A game scene's "Music" shown again (the quiz's retry) starts again only when the switch is on.
class soundManager : public Component {
public:
    static void describe(Describe<soundManager>& d);
    void start() override;
    void onActiveChanged(bool active) override;
    void play();
    void pousee();

    bool ismain = false;
    AudioSource* bksound = nullptr;  // the menu variant's music
    GameObject* playy = nullptr;     // shown while the music is off
    GameObject* pouse = nullptr;     // shown while the music is on

private:
    AudioSource* gameMusic() const;  // looked up by name each time
    void showPlaying(bool playing);
};

// Whether the game scenes' music may play: "bksoundgame" is not exactly 1 (off). Every game
// screen that starts its music again (after a poem, a recitation) asks this first.
bool gameMusicAllowed(Engine& engine);

// The master mute. It re-applies the flag "Mute" when it is created, shrinks while pressed and
// toggles when released, flushing the flag file at once.
class AudioController : public Component {
public:
    static void describe(Describe<AudioController>& d);
    void awake() override;
    void onPointerDown() override;
    void onPointerUp() override;

    std::string on;   // the face while sound is on
    std::string off;  // the face while muted

private:
    void apply(bool muted);
    SpriteRenderer* sp = nullptr;
};

}  // namespace zorano::lessons
