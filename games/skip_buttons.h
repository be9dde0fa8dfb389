#pragma once
// The skip buttons of a drag-puzzle scene. `fastchange` jumps to the second word and retires the
// scene's game manager; `sagrangkar` sets the two dogs moving and hides the second skip button.
#include "platform/animator.h"
#include "platform/component.h"
#include "platform/rig.h"

namespace zorano::games {

class fastchange : public Component {
public:
    static void describe(Describe<fastchange>& d);
    void faaast();

    Animator* changescene = nullptr;    // the scene-part transitions
    Animator* skeleharf = nullptr;      // the letter
    GameObject* kalame2 = nullptr;      // the second word
    GameObject* GameManager = nullptr;  // the object that carries the scene's game manager
    GameObject* obj2 = nullptr;
    Rig* skeleUnit = nullptr;  // the word
    Rig* tooti = nullptr;      // the parrot; the skip leaves it alone
};

class sagrangkar : public Component {
public:
    static void describe(Describe<sagrangkar>& d);
    void rangkari();
    void sagkababi();

    Rig* sagrangkarr = nullptr;
    Rig* sagkabab = nullptr;      // the dog that walks off and stays
    GameObject* fast2 = nullptr;  // the second skip button
};

}  // namespace zorano::games
