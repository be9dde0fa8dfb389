#pragma once
// The letter pieces of the word puzzles. A word of n letters has pieces "1" ... "n"; the place
// of each is a target of the same name with a trigger area. Picked up, a piece says its own
// sound to its end (let go or not, and once however often it is picked up while it speaks);
// dragged, it follows the pointer; let go, it is armed; armed over the place of its own name, it
// snaps there for good and counts for the scene's GameManager.
//
// DragPiece is that behaviour, written once. RigDragPiece adds the rig that plays "play",
// "idle" and the end animation of the word's placement table; the 55 word pieces (Dragsib,
// Dragmovz ...) differ only in that table. The apple and sentence pieces build on the same
// behaviour (apple_pieces.h, sentence_pieces.h).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "games/game_manager.h"
#include "platform/audio.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/rig.h"

namespace zorano::games {

class DragPiece : public Component {
public:
    Vec2 screenPoint{};  // declared by the pieces; not used
    Vec2 offset{};
    bool isRightPlace = false;    // armed: let go, and not dragged since
    GameManager* gm = nullptr;    // counts the placed pieces
    GameObject* winnn = nullptr;  // declared by the pieces; not used
    AudioSource* snd = nullptr;   // the placement sound

    void onPointerDown() override;               // the piece's own sound, unless it speaks
    void onDrag() override;                      // the drag step
    void onPointerUp() override;                 // the release step
    void onTrigger(Collider2D& other) override;  // the placement check

    bool held() const { return held_; }      // pressed and not yet let go
    bool placed() const { return placed_; }  // snapped onto its place for good

protected:
    template <class T>
    static void describePiece(Describe<T>& d) {
        d.setting("gm", &DragPiece::gm);
        d.setting("winnn", &DragPiece::winnn);
        d.setting("snd", &DragPiece::snd);
    }

    // How the piece looks along the way.
    virtual void prepareDrag() {}   // first in every drag step
    virtual void showDragged() {}   // last in every drag step, the piece under the pointer
    virtual void showReleased() {}  // last in the release step, the piece armed
    virtual void showPlaced() {}    // the piece snapped onto its place, fixed there and counted

private:
    bool recordPlacement(const std::string& placeName);  // into the child's letter record
    bool missCounted_ = false;  // this release was already counted as a wrong place
    bool held_ = false;
    bool placed_ = false;
};

// The end animation of each piece name: entry 0 for piece "1", entry 1 for "2" and so on; 1, 2
// or 3 play "end1", "end2" or "end3", and 0 marks a name the word does not have.
using EndAnimations = std::array<std::uint8_t, 9>;

// The end animation of a piece, or "" when the table does not take its name.
std::string endAnimation(const EndAnimations& table, std::string_view pieceName);

class RigDragPiece : public DragPiece {
public:
    Rig* skeleAnim = nullptr;  // the piece's own rig, read again by every drag step
    Rig* skeleUnit = nullptr;  // the rig whose renderer's sorting order a placement sets

    virtual const EndAnimations& placementTable() const = 0;

protected:
    template <class T>
    static void describeRigPiece(Describe<T>& d) {
        describePiece(d);
        d.setting("skeleUnit", &RigDragPiece::skeleUnit);
    }

    Rig* pieceRig();  // also before any drag step has read it

    void prepareDrag() override;
    void showDragged() override;   // "play", looping
    void showReleased() override;  // "idle", once
    void showPlaced() override;    // the end animation

    // The placed piece's end: its table's animation once, the placement sound, and the word's
    // sorting order, -2 under piece "1" and -1 under the others. Nothing for a name the table
    // does not take.
    void playEndAnimation();
};

// Registers the 55 word pieces under their names, each with its placement table.
void addWordPieces(ComponentRegistry& r);

}  // namespace zorano::games
