#include "games/apple_pieces.h"

#include "games/pointer_follow.h"
#include "platform/scene_refs.h"

namespace zorano::games {

namespace {
// Not a strict cycle: "7" plays "end2" and "8" plays "end3".
constexpr EndAnimations kApplePieces = {3, 2, 1, 3, 2, 1, 2, 3, 1};
constexpr EndAnimations kTutorialPiece = {3};
}  // namespace

template <class T>
void Dragapple::describeApplePiece(Describe<T>& d) {
    describeRigPiece(d);
    d.setting("loseee", &Dragapple::loseee);
    d.setting("sagetaajob", &Dragapple::sagetaajob);
    d.op("lose", &Dragapple::lose);
    d.op("lose2", &Dragapple::lose2);
    d.op("sageidle", &Dragapple::sageidle);
    d.op("animidle", &Dragapple::animidle);
    d.op("animidle2", &Dragapple::animidle2);
}

void Dragapple::describe(Describe<Dragapple>& d) {
    describeApplePiece(d);
}

void DragappleHelp::describe(Describe<DragappleHelp>& d) {
    describeApplePiece(d);
    d.setting("hand", &DragappleHelp::hand);
    d.setting("saye", &DragappleHelp::saye);
    d.setting("winhelp", &DragappleHelp::winhelp);
    d.setting("bgsnd", &DragappleHelp::bgsnd);
    d.op("help", &DragappleHelp::help);
}

const EndAnimations& Dragapple::placementTable() const {
    return kApplePieces;
}
const EndAnimations& DragappleHelp::placementTable() const {
    return kTutorialPiece;
}

// Whatever the drag or the snap did, the pivot is pulled back to the edge of the screen.
void Dragapple::update() {
    keepOnScreen(object());
}

// Every drop first looks wrong to the dog; a right drop calls that off at its placement.
void Dragapple::showReleased() {
    animate(pieceRig(), false, "drop");
    invoke("lose", 0.1);
    invoke("animidle", 1);
    invoke("sageidle", 1);
}

void Dragapple::showPlaced() {
    if (Rig* rig = pieceRig()) rig->setLoop(false);
    invoke("lose2", 0.1);
    invoke("animidle2", 0.9);
    playEndAnimation();
}

void Dragapple::lose() {
    play(soundOf(loseee));
    animate(sagetaajob, "taajob");
}

void Dragapple::lose2() {
    stop(soundOf(loseee));
    animate(sagetaajob, "play");
}

void Dragapple::sageidle() {
    animate(sagetaajob, "idle");
}

void Dragapple::animidle() {
    animate(pieceRig(), "idle");
}

// A disabled rig keeps its pose on screen and shows no later animation.
void Dragapple::animidle2() {
    if (Rig* rig = pieceRig()) rig->setEnabled(false);
}

void DragappleHelp::showDragged() {
    Dragapple::showDragged();
    hide(hand);
}

// Every placed tutorial piece wins the tutorial, whether or not its name is in the table.
void DragappleHelp::showPlaced() {
    Dragapple::showPlaced();
    invoke("help", 0.9);
}

void DragappleHelp::help() {
    hide(saye);
    show(winhelp);
    hide(bgsnd);
}

void PlaceHint::describe(Describe<PlaceHint>& d) {
    d.setting("piece", &PlaceHint::piece);
    d.setting("faint", &PlaceHint::faint);
    d.setting("bright", &PlaceHint::bright);
}

// Changed only when it changes: the picture's colour is traced.
void PlaceHint::update() {
    SpriteRenderer* mark = get<SpriteRenderer>();
    if (!mark) return;
    const float alpha = !piece ? faint : piece->placed() ? 0 : piece->held() ? bright : faint;
    if (alpha == shown_) return;
    shown_ = alpha;
    Color c = mark->color();
    c.a = alpha;
    mark->setColor(c);
}

}  // namespace zorano::games
