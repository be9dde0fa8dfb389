#pragma once
// The sentence puzzles: drag pieces animated by a state-machine animator instead of a rig. They
// place and count like every word piece; a placed "1", "2" or "3" plays the placement sound.
//
// A Dragjomle piece animates only while dragged and rests on the first frame of its animation
// when let go. A Dragjomle2 piece rewinds on release and switches its animator between a dragged
// and a let-go state by the booleans "anim" and "anim2".
#include "games/drag_piece.h"
#include "platform/animator.h"

namespace zorano::games {

class SentencePiece : public DragPiece {
public:
    Animator* anim = nullptr;  // the piece's animator

protected:
    template <class T>
    static void describeSentencePiece(Describe<T>& d) {
        describePiece(d);
        d.setting("anim", &SentencePiece::anim);
    }

    void prepareDrag() override;  // the animator runs at speed 1
    void showPlaced() override;   // the animator stays as the last release left it
};

class Dragjomle : public SentencePiece {
public:
    static void describe(Describe<Dragjomle>& d);

protected:
    void showDragged() override;
    void showReleased() override;
};

class Dragjomle2 : public SentencePiece {
public:
    static void describe(Describe<Dragjomle2>& d);

protected:
    void showDragged() override;
    void showReleased() override;
};

}  // namespace zorano::games
