/*
 * Runs timed entrance scenes: a start method schedules named steps with invoke, and the steps
 * start animations and sounds or show and hide objects. Entrance holds the steps for a lesson's
 * opening and asks its subclass for the targets whose colliders it switches. intro schedules those
 * shared steps next to its own, while intro2 schedules just its own four. skipint is separate and
 * reacts to a tap instead of the clock.
 */
#include "lessons/intros.h"

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene_refs.h"

namespace zorano::lessons {

// ---- the opening animation ---------------------------------------------------------------

void int1::describe(Describe<int1>& d) {
    d.setting("goril", &int1::goril);
    d.setting("meymun", &int1::meymun);
    d.setting("fill", &int1::fill);
    d.setting("boygirl", &int1::boygirl);
    d.setting("zarafe", &int1::zarafe);
    d.setting("transitionAnim", &int1::transitionAnim);
    d.setting("obj", &int1::obj);
    d.op("anim", &int1::anim);
    d.op("anim2", &int1::anim2);
    d.op("anim3", &int1::anim3);
    d.op("anim4", &int1::anim4);
    d.op("anim5", &int1::anim5);
    d.op("anim6", &int1::anim6);
    d.op("anim7", &int1::anim7);
}

// Every delay counts from this call, not from the previous step, so moving one step leaves the
// others in place. The closing transition at 19.0 has 0.7 s to play before the scene load at 19.7.
void int1::start() {
    invoke("anim", 2.8);    // the gorilla
    invoke("anim2", 4.2);   // the monkey
    invoke("anim3", 5.1);   // the elephant
    invoke("anim4", 6.5);   // the boy and the girl
    invoke("anim5", 10.5);  // the giraffe
    invoke("anim6", 19.0);  // the closing transition
    invoke("anim7", 19.7);  // the letter menu
}

void int1::anim() {
    zorano::animate(goril, "play2");
}
void int1::anim2() {
    zorano::animate(meymun, "play");
}
void int1::anim3() {
    zorano::animate(fill, "play");
}
void int1::anim4() {
    zorano::animate(boygirl, "play");
}
void int1::anim5() {
    zorano::animate(zarafe, "play");
}

// A missing transitionAnim skips just the trigger; obj is still shown and anim7 still loads the
// next scene.
void int1::anim6() {
    if (transitionAnim) transitionAnim->setTrigger("end");
    zorano::show(obj);
}

void int1::anim7() {
    engine().loadScene("main");
}

// ---- the lesson entrances ----------------------------------------------------------------

void Entrance::seda() {
    zorano::play(zorano::soundOf(sedaaa));
}

// The rig that flies is tootii, but retouch hides toot, a separate setting. Started at 3.0 s by
// intro, the parrot is hidden at 5.3 s, before the targets can be touched at 6.0 s.
void Entrance::tooti() {
    zorano::animate(tootii, "farar");
    invoke("retouch", 2.3);
    zorano::play(zorano::soundOf(tootii));
}

void Entrance::anim() {
    zorano::animate(skeleUnit, "play");
    zorano::play(zorano::soundOf(skeleUnit));
}

void Entrance::anim2() {
    if (fadeanim) fadeanim->setBool("anim", true);
}

// Ends the lock that intro::start puts on the targets. Disabling the animator on obj stops it from
// driving that object any further; an obj without an animator is left alone.
void Entrance::anim3() {
    setTargetsTouchable(true);
    if (obj)
        if (auto* frozen = obj->get<Animator>()) frozen->setEnabled(false);
    zorano::hide(obj2);
}

void Entrance::anim4() {
    zorano::show(sagetaajob);
}

void Entrance::retouch() {
    zorano::hide(toot);
}

// Switches every box collider on each target, since one object may carry several. Colliders of
// other shapes keep their state, and null targets are skipped.
void Entrance::setTargetsTouchable(bool on) {
    for (GameObject* target : targets())
        if (target)
            for (auto* box : target->getAll<BoxCollider2D>()) box->setEnabled(on);
}

void intro::describe(Describe<intro>& d) {
    describeCommon(d);
    d.setting("kalameee", &intro::kalameee);
    d.setting("g1", &intro::g1);
    d.setting("g2", &intro::g2);
    d.setting("g3", &intro::g3);
    d.setting("g4", &intro::g4);
    d.setting("g5", &intro::g5);
    d.setting("g6", &intro::g6);
    d.setting("g7", &intro::g7);
    d.setting("g8", &intro::g8);
    d.setting("g9", &intro::g9);
    d.op("kalameanim", &intro::kalameanim);
}

void intro::start() {
    // Locked before the steps are scheduled, so the targets stay untouchable until anim3 runs;
    // dropping that step would leave them locked.
    setTargetsTouchable(false);
    invoke("kalameanim", 1.5);  // the word starts to animate
    invoke("seda", 1.5);        // the voice
    invoke("tooti", 3.0);       // the parrot flies off; hidden 2.3 s later
    invoke("anim", 3.0);        // the main character
    invoke("anim2", 3.5);       // the fade
    invoke("anim3", 6.0);       // the targets come alive
    invoke("anim4", 6.5);       // the surprised dog
}

// This has a visible effect only when the scene leaves kalameee disabled at first.
void intro::kalameanim() {
    if (kalameee) kalameee->setEnabled(true);
}

// Unfilled settings stay in the list as null, which setTargetsTouchable allows for.
std::vector<GameObject*> intro::targets() const {
    return {g1, g2, g3, g4, g5, g6, g7, g8, g9};
}

void intro2::describe(Describe<intro2>& d) {
    describeCommon(d);
    d.setting("g1", &intro2::g1);
    d.setting("g2", &intro2::g2);
    d.setting("g3", &intro2::g3);
    d.setting("g4", &intro2::g4);
    d.setting("g5", &intro2::g5);
    d.setting("g6", &intro2::g6);
    d.setting("g7", &intro2::g7);
    d.setting("g8", &intro2::g8);
    d.setting("g9", &intro2::g9);
    d.op("G1", &intro2::G1);
    d.op("G2", &intro2::G2);
    d.op("G3", &intro2::G3);
    d.op("G4", &intro2::G4);
}

// The targets keep their colliders on from the start.
void intro2::start() {
    invoke("G1", 1.5);
    invoke("G2", 1.5);
    invoke("G3", 2.5);
    invoke("G4", 3.5);
}

// All four steps start the first target, as this entrance always has: once it plays "play", the
// later ones change nothing.
void intro2::G1() {
    firstTargetPlays();
}
void intro2::G2() {
    firstTargetPlays();
}
void intro2::G3() {
    firstTargetPlays();
}
void intro2::G4() {
    firstTargetPlays();
}
// Kept in one place so that the four named steps stay identical.
void intro2::firstTargetPlays() {
    zorano::animate(g1, "play");
}

// The targets are rigs here, so each is turned into the object that carries it. A missing rig
// becomes null instead of being dereferenced, and the list keeps nine entries in the order g1 to
// g9.
std::vector<GameObject*> intro2::targets() const {
    std::vector<GameObject*> objects;
    for (Rig* rig : {g1, g2, g3, g4, g5, g6, g7, g8, g9})
        objects.push_back(rig ? &rig->object() : nullptr);
    return objects;
}

// ---- the tappable character --------------------------------------------------------------

void skipint::describe(Describe<skipint>& d) {
    d.setting("bargbaste", &skipint::bargbaste);
    d.setting("brgg", &skipint::brgg);
}

void skipint::onPointerUp() {
    if (!releasedOverMe()) return;  // the finger slid off: no answer
    zorano::animate(bargbaste, "play2");
    zorano::play(brgg);
}

// Converts the pointer's screen position to world coordinates and tests it against the colliders
// on this object. One hit is enough, so several colliders together form the tappable area; with
// none, no tap is answered.
bool skipint::releasedOverMe() const {
    Vec2 screen = engine().input().pointerScreen();
    Vec3 world = engine().camera().screenToWorld({screen.x, screen.y, 0});
    // A disabled collider is passed over, so switching it off also takes its area out of the tap
    // test.
    for (auto* area : object().getAll<Collider2D>())
        if (area->isActiveAndEnabled() && area->contains({world.x, world.y})) return true;
    return false;
}

}  // namespace zorano::lessons
