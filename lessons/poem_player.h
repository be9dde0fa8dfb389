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
//
// The recitation is `poem`, or, when the scene gives `lines`, the poem said line by line: line
// k starts lineTimes[k] seconds after play (when the pictures of that line come); one more
// time after the last line's is the end of the recitation (its last picture gone), otherwise
// it ends when the last line has been said.
class player : public Component {
public:
    static void describe(Describe<player>& d);

    AudioSource* poem = nullptr;      // the recitation
    std::vector<AudioSource*> lines;  // or the poem's lines, one voice each
    std::vector<float> lineTimes;     // seconds from play to each line, and to the end
    AudioSource* bksound = nullptr;   // the background music
    GameObject* playy = nullptr;      // play button
    GameObject* pouse = nullptr;      // pause button
    Animator* textanim = nullptr;     // "anim"; state "text-poem-animation"
    std::vector<Text*> textcolor;     // the poem's lines

    void start() override;
    void update() override;

    void play();
    void pousee();
    void nextLine();  // the next line of the poem, and the one after it scheduled

    bool reciting() const;

private:
    void stopVoices();                // every voice of the poem stops, no line pending
    int nextLine_ = 0;                // the line nextLine says
    void showButtons(bool reciting);  // pause while reciting, play otherwise
    MissingRefs refs_;
};

}  // namespace zorano::lessons
