#pragma once
// The apple game: a drag puzzle of up to nine pieces with a watching dog. Every let-go piece
// makes the dog react: a drop anywhere plays the wrong-drop sound and a surprised dog, which a
// right drop cancels at once with the dog's "play"; a placed piece plays its end animation and
// freezes in its final pose 0.9 s later. Every piece stays inside the visible screen.
//
// DragappleHelp is the piece of the one-piece tutorial: its pointing hand goes at the first
// drag, and once the piece is placed the tutorial shows its win.
//
// PlaceHint shows where a piece goes: the picture on its place (a soft ring) is drawn faint,
// bright while its piece is held, and not at all once the piece sits on it.
#include "games/drag_piece.h"
#include "platform/render.h"

namespace zorano::games {

class Dragapple : public RigDragPiece {
public:
    static void describe(Describe<Dragapple>& d);

    GameObject* loseee = nullptr;  // the wrong-drop sound
    Rig* sagetaajob = nullptr;     // the dog: "taajob", "play", "idle"
    bool poem = false;             // declared; not used

    const EndAnimations& placementTable() const override;
    void update() override;  // keeps the pivot on screen

    // Timed steps.
    void lose();       // wrong-drop sound, surprised dog
    void lose2();      // silence, the dog plays
    void sageidle();   // the dog rests
    void animidle();   // the piece rests
    void animidle2();  // the piece's rig freezes in its pose

protected:
    template <class T>
    static void describeApplePiece(Describe<T>& d);

    void showReleased() override;
    void showPlaced() override;
};

class DragappleHelp : public Dragapple {
public:
    static void describe(Describe<DragappleHelp>& d);

    GameObject* hand = nullptr;     // the tutorial's pointing hand
    GameObject* saye = nullptr;     // hidden when the tutorial is won
    GameObject* winhelp = nullptr;  // the tutorial's win display
    GameObject* bgsnd = nullptr;    // the tutorial's background sound

    const EndAnimations& placementTable() const override;

    void help();  // the tutorial is won

protected:
    void showDragged() override;
    void showPlaced() override;
};

class PlaceHint : public Component {
public:
    static void describe(Describe<PlaceHint>& d);

    DragPiece* piece = nullptr;  // the piece that goes here
    float faint = 0.4f;          // the picture's alpha while the piece is elsewhere
    float bright = 1;            // ... and while it is held

    void update() override;

private:
    float shown_ = -1;  // the alpha set last
};

}  // namespace zorano::games
