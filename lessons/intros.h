#pragma once
// The fixed introductions that open scenes: the opening animation that leads to the letter menu
// (`int1`), the entrances of lesson scenes whose touch targets wake up when the entrance is over
// (`intro`, `intro2`), and a character that answers a tap (`skipint`). Every timeline counts from
// the moment its component starts; steps still pending when the scene goes die with it.
#include <vector>

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/rig.h"

namespace zorano::lessons {

// The opening animation: the animals come in one after another, then the closing transition and
// the letter menu "main".
class int1 : public Component {
public:
    static void describe(Describe<int1>& d);
    void start() override;

    void anim();
    void anim2();
    void anim3();
    void anim4();
    void anim5();
    void anim6();
    void anim7();

    Rig* goril = nullptr;
    Rig* meymun = nullptr;
    Rig* fill = nullptr;
    Rig* boygirl = nullptr;
    Rig* zarafe = nullptr;
    Animator* transitionAnim = nullptr;  // the closing transition, trigger "end"
    GameObject* obj = nullptr;           // shown with the closing transition
};

// What both lesson entrances share: the main character, the voice, the parrot that flies off, and
// the nine touch targets that come alive at the end.
class Entrance : public Component {
public:
    void seda();
    void tooti();
    void anim();
    void anim2();
    void anim3();
    void anim4();
    void retouch();

    Rig* skeleUnit = nullptr;          // the main character, with its sound
    GameObject* obj = nullptr;         // a decoration whose animator is frozen at the end
    GameObject* obj2 = nullptr;        // hidden at the end
    Animator* fadeanim = nullptr;      // boolean "anim"
    Rig* tootii = nullptr;             // the parrot, with its sound
    GameObject* toot = nullptr;        // the parrot's object, hidden after its flight
    GameObject* sedaaa = nullptr;      // the spoken voice
    GameObject* sagetaajob = nullptr;  // the surprised dog, shown at the very end

protected:
    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.setting("skeleUnit", &Entrance::skeleUnit);
        d.setting("obj", &Entrance::obj);
        d.setting("obj2", &Entrance::obj2);
        d.setting("fadeanim", &Entrance::fadeanim);
        d.setting("tootii", &Entrance::tootii);
        d.setting("toot", &Entrance::toot);
        d.setting("sedaaa", &Entrance::sedaaa);
        d.setting("sagetaajob", &Entrance::sagetaajob);
        d.op("seda", &Entrance::seda);
        d.op("tooti", &Entrance::tooti);
        d.op("anim", &Entrance::anim);
        d.op("anim2", &Entrance::anim2);
        d.op("anim3", &Entrance::anim3);
        d.op("anim4", &Entrance::anim4);
        d.op("retouch", &Entrance::retouch);
    }
    virtual std::vector<GameObject*> targets() const = 0;  // the objects of g1 .. g9
    void setTargetsTouchable(bool on);
};

// A lesson entrance: the targets stay inert for the first 6 s.
class intro : public Entrance {
public:
    static void describe(Describe<intro>& d);
    void start() override;
    void kalameanim();

    Animator* kalameee = nullptr;  // the word animation, disabled in the scene
    GameObject *g1 = nullptr, *g2 = nullptr, *g3 = nullptr, *g4 = nullptr, *g5 = nullptr,
               *g6 = nullptr, *g7 = nullptr, *g8 = nullptr, *g9 = nullptr;

protected:
    std::vector<GameObject*> targets() const override;
};

// The second entrance, whose targets are rigs. It schedules only the four G steps; the scene's
// animation events call the others.
class intro2 : public Entrance {
public:
    static void describe(Describe<intro2>& d);
    void start() override;
    void G1();
    void G2();
    void G3();
    void G4();

    Rig *g1 = nullptr, *g2 = nullptr, *g3 = nullptr, *g4 = nullptr, *g5 = nullptr, *g6 = nullptr,
        *g7 = nullptr, *g8 = nullptr, *g9 = nullptr;

protected:
    std::vector<GameObject*> targets() const override;

private:
    void firstTargetPlays();
};

// A character that plays its second animation and its sound when a tap on it is released.
class skipint : public Component {
public:
    static void describe(Describe<skipint>& d);
    void onPointerUp() override;

    Rig* bargbaste = nullptr;
    AudioSource* brgg = nullptr;

private:
    bool releasedOverMe() const;
};

}  // namespace zorano::lessons
