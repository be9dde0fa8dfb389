#pragma once
// Picture pieces of the poem exercises. The child drags a picture onto the answer place that
// bears the same name; a right drop rings the right-answer sound, hides the picture's pale
// overlay and counts one answer for the scene's PoemManager, which recites the poem when enough
// answers are in. A drop anywhere else leaves the picture where it fell.
//
// touchPic animates its own rig and stays where it was dropped; touchSprit drives animation
// events set up in the scene and jumps back to where it started after a right drop.
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/piece_counter.h"
#include "platform/rig.h"
#include "platform/scene_refs.h"

namespace zorano::games {

// What both pictures share: the answer counter, the sounds, the overlay, following the pointer,
// staying on screen and the right drop itself.
class PicturePiece : public Component {
public:
    PieceCounter* gm = nullptr;     // the scene's PoemManager, owner of CurPuzzleCount
    AudioSource* lose = nullptr;    // wrong-answer sound
    bool isRightPlace = false;      // armed: let go and not dragged since
    GameObject* kamrang = nullptr;  // the pale overlay, hidden on a right drop
    AudioSource* sahih = nullptr;   // right-answer sound

    void update() override;  // the pivot never leaves the screen

    void lose1();  // the wrong-answer sound starts
    void lose2();  // and stops

protected:
    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.setting("gm", &PicturePiece::gm);
        d.setting("lose", &PicturePiece::lose);
        d.setting("kamrang", &PicturePiece::kamrang);
        d.setting("sahih", &PicturePiece::sahih);
        d.op("lose1", &PicturePiece::lose1);
        d.op("lose2", &PicturePiece::lose2);
    }

    void dragStep();  // the pivot under the pointer, on the picture plane; disarms
    void letGo();     // the picture's own sound stops; arms
    // A right drop on `other`: counted once, then the picture takes no more touches.
    bool takeRightDrop(Collider2D& other);

    MissingRefs refs_;
};

class touchPic : public PicturePiece {
public:
    static void describe(Describe<touchPic>& d);

    Rig* anim = nullptr;  // "play" while dragged, "drop", "end" on the right place, "idle"

    void onPointerDown() override;
    void onDrag() override;
    void onPointerUp() override;
    void onTrigger(Collider2D& other) override;

    void animidle();
};

class touchSprit : public PicturePiece {
public:
    static void describe(Describe<touchSprit>& d);

    Vec2 myPsition;         // where the picture started (local)
    Event OnDragAnimation;  // every drag step
    Event OnStopAnimation;  // every release and after a right drop

    void start() override;
    void onDrag() override;
    void onPointerUp() override;
    void onTrigger(Collider2D& other) override;
};

}  // namespace zorano::games
