#include "games/picture_pieces.h"

#include "lessons/poem_exercise.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace zorano::games {

namespace {

// The pointer's world point on the picture plane, z = 0.
Vec3 pointerOnPicturePlane(Engine& engine) {
    Vec2 screen = engine.input().pointerScreen();
    Vec3 world = engine.camera().screenToWorld({screen.x, screen.y, 0});
    return {world.x, world.y, 0};
}

// Keeps an object's pivot inside the main camera's view, at the depth it has.
void keepOnScreen(Engine& engine, Transform& t) {
    Camera& camera = engine.camera();
    Vec3 v = camera.worldToViewport(t.position());
    Vec3 inside{clamp01(v.x), clamp01(v.y), v.z};
    if (inside == v) return;
    t.setPosition(camera.viewportToWorld(inside));
}

}  // namespace

// ---- what both pictures share -----------------------------------------------------------

void PicturePiece::update() {
    keepOnScreen(engine(), object().transform());
}

void PicturePiece::lose1() {
    lose->play();
}

void PicturePiece::lose2() {
    lose->stop();
}

void PicturePiece::followPointer() {
    object().transform().setPosition(pointerOnPicturePlane(engine()));
    isRightPlace = false;
}

void PicturePiece::letGo() {
    if (auto* own = get<AudioSource>()) own->stop();
    isRightPlace = true;
}

bool PicturePiece::takeRightDrop(Collider2D& other) {
    if (other.object().name() != object().name() || !isRightPlace) return false;
    sahih->play();
    kamrang->setActive(false);
    gm->CurPuzzleCount += 1;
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
    if (auto* own = get<AudioSource>()) own->play();
}

void touchPic::onDrag() {
    followPointer();
    anim->setLoop(true);
    anim->setAnimation("play");
}

void touchPic::onPointerUp() {
    letGo();
    anim->setLoop(false);
    anim->setAnimation("drop");
    invoke("animidle", 1.0);
    invoke("lose1", 0.1);
}

void touchPic::onTrigger(Collider2D& other) {
    // Stays exactly where it was dropped: the picture is not moved onto its place.
    if (!takeRightDrop(other)) return;
    anim->setAnimation("end");
    anim->setSortingOrder(-2);
}

void touchPic::animidle() {
    anim->setAnimation("idle");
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
    followPointer();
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
