#pragma once
// The picture exercise that leads to a poem. Its entrance (poemIntro) lets a narrator speak
// and brings the pictures in before they can be touched; its manager (PoemManager) counts the
// right answers and, when they are all in, plays the win and reveals and recites the poem.
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/piece_counter.h"
#include "platform/rig.h"
#include "platform/scene_refs.h"

namespace zorano::lessons {

// Seconds from the start: 1.5 the narrator speaks, 2 the pictures come in, 5 they come alive.
class poemIntro : public Component {
public:
    static void describe(Describe<poemIntro>& d);

    Rig* skeleUnit = nullptr;      // the narrator, with its voice on its object
    Animator* pictures = nullptr;  // brings the pictures in ("anim")
    GameObject* pic1 = nullptr;    // the two touchable pictures (box colliders)
    GameObject* pic2 = nullptr;
    GameObject* picture = nullptr;  // its animator freezes when the pictures come alive
    GameObject* lashgar = nullptr;  // hidden when the pictures come alive

    void start() override;

    void anim();
    void kalameanim();
    void anim3();

private:
    void setPicturesTouchable(bool on);
    MissingRefs refs_;
};

// Seconds after the last right answer:
//   0    the dog jumps for joy, the celebration shows
//   1.5  the music stops, the poem and its text show and the text animates
//   4    the text stands still, the arrow dog plays
//   5    the way on shows
//   7    the music plays again
//   13   the last dog leaves
class PoemManager : public PieceCounter {
public:
    static void describe(Describe<PoemManager>& d);

    PoemManager() { PuzzleCount = 2; }  // two right answers; each picture piece adds one

    bool win = false;  // armed at start, cleared when the win begins

    GameObject* WinAnim = nullptr;
    Rig* sagfarar = nullptr;
    Rig* sagearrow = nullptr;
    GameObject* sageakhar = nullptr;
    GameObject* button = nullptr;  // the way on
    GameObject* poem = nullptr;
    GameObject* textpoem = nullptr;
    Animator* textanim = nullptr;  // "anim" while the text follows the voice
    AudioSource* bksound = nullptr;

    void start() override;
    void fixedUpdate() override;

    void poemplay();
    void nextLevel();
    void showbutton();
    void bksoundplay();
    void sagbereidle();
};

}  // namespace zorano::lessons
