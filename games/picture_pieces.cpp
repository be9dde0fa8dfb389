#include "games/picture_pieces.h"

#include "games/pointer_follow.h"
#include "platform/physics.h"

namespace zorano::games {

// ---- what both pictures share -----------------------------------------------------------

void PicturePiece::update() {
    keepOnScreen(object());
}

void PicturePiece::lose1() {
    if (refs_.given(*this, lose, "lose")) lose->play();
}

void PicturePiece::lose2() {
    if (refs_.given(*this, lose, "lose")) lose->stop();
}

void PicturePiece::dragStep() {
    followPointer(object());
    isRightPlace = false;
}

// The picture's word is said to its end, let go or not.
void PicturePiece::letGo() {
    isRightPlace = true;
}

bool PicturePiece::takeRightDrop(Collider2D& other) {
    if (other.object().name() != object().name() || !isRightPlace) return false;
    if (refs_.given(*this, sahih, "sahih")) sahih->play();
    if (refs_.given(*this, kamrang, "kamrang")) kamrang->setActive(false);
    if (refs_.given(*this, gm, "gm")) gm->CurPuzzleCount += 1;
    if (auto* box = get<BoxCollider2D>()) box->setEnabled(false);
    invoke("lose2", 0.1);
    return true;
}

// ---- touchPic ---------------------------------------------------------------------------

void touchPic::describe(Describe<touchPic>& d) {
    describeCommon(d);
    d.setting("anim", &touchPic::anim);
    d.op("animidle", &touchPic::animidle);
}

void touchPic::onPointerDown() {
    if (auto* own = get<AudioSource>(); own && !own->isPlaying()) own->play();
}

void touchPic::onDrag() {
    dragStep();
    if (!refs_.given(*this, anim, "anim")) return;
    anim->setLoop(true);
    anim->setAnimation("play");
}

void touchPic::onPointerUp() {
    letGo();
    if (refs_.given(*this, anim, "anim")) {
        anim->setLoop(false);
        anim->setAnimation("drop");
    }
    invoke("animidle", 1.0);
    invoke("lose1", 0.1);
}

void touchPic::onTrigger(Collider2D& other) {
    // Stays exactly where it was dropped: the picture is not moved onto its place.
    if (!takeRightDrop(other) || !refs_.given(*this, anim, "anim")) return;
    anim->setAnimation("end");
    anim->setSortingOrder(-2);
}

void touchPic::animidle() {
    if (refs_.given(*this, anim, "anim")) anim->setAnimation("idle");
}

// ---- touchSprit -------------------------------------------------------------------------

void touchSprit::describe(Describe<touchSprit>& d) {
    describeCommon(d);
    d.setting("OnDragAnimation", &touchSprit::OnDragAnimation);
    d.setting("OnStopAnimation", &touchSprit::OnStopAnimation);
}

void touchSprit::start() {
    Vec3 p = object().transform().localPosition();
    myPsition = {p.x, p.y};
}

void touchSprit::onDrag() {
    dragStep();
    OnDragAnimation.fire();
}

void touchSprit::onPointerUp() {
    letGo();
    OnStopAnimation.fire();
}

void touchSprit::onTrigger(Collider2D& other) {
    if (!takeRightDrop(other)) return;
    object().transform().setLocalPosition({myPsition.x, myPsition.y, 0});
    OnStopAnimation.fire();
}

}  // namespace zorano::games
