#pragma once
// Poem scenes. mypoemplayer shows the poem's twenty illustrations one after another on the
// scene's timetable; player is the play and pause buttons of the recitation, with the text
// animation that follows the voice and a line colour drawn anew on each visit.
#include <string>
#include <utility>
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/scene_refs.h"
#include "platform/ui.h"

namespace zorano::lessons {

// Step k (poem1 ... poem21) runs at poemTime[k-1] seconds after the start: it hides the
// illustration before and shows illustration k in its animator state poemAnim[k-1]; the last
// step hides the twentieth and sends `home` to "home poem2".
//
// With `waitForPlay` the timetable does not run from the scene's start but from each
// `startPictures` (bound to the recitation's play button, so that the pictures follow the
// voice); `stopPictures` (the pause button, which stops the voice) takes them off again.
class mypoemplayer : public Component {
public:
    static constexpr int kIllustrations = 20;
    static constexpr int kSteps = kIllustrations + 1;

    static void describe(Describe<mypoemplayer>& d);

    std::vector<GameObject*> poemLetter;  // the illustrations, each with an animator
    std::vector<float> poemTime;          // absolute start times of the steps
    std::vector<std::string> poemAnim;    // the state each illustration plays
    Animator* home = nullptr;
    bool waitForPlay = false;  // the timetable runs from startPictures, not from the start

    void start() override;

    void startPictures();  // the timetable from now, from its first picture
    void stopPictures();   // no picture, nothing pending

    template <int K>
    void poem() {
        step(K);
    }

private:
    template <int... K>
    static void describeSteps(Describe<mypoemplayer>& d, std::integer_sequence<int, K...>);
    void step(int k);
    void showIllustration(int index, bool on);
    void scheduleSteps();
};

// Idle: play shown, text still. Reciting: pause shown, text animating, background music paused.
// The pause button resumes the music; a poem that ends by itself leaves it paused.
class player : public Component {
public:
    static void describe(Describe<player>& d);

    AudioSource* poem = nullptr;     // the recitation
    AudioSource* bksound = nullptr;  // the background music
    GameObject* playy = nullptr;     // play button
    GameObject* pouse = nullptr;     // pause button
    Animator* textanim = nullptr;    // "anim"; state "text-poem-animation"
    std::vector<Text*> textcolor;    // the poem's lines

    void start() override;
    void update() override;

    void play();
    void pousee();

private:
    void showButtons(bool reciting);  // pause while reciting, play otherwise
    MissingRefs refs_;
};

}  // namespace zorano::lessons
