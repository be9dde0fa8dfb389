/*
 * Runs a poem exercise in two independent timelines. poemIntro keeps two pictures untouchable
 * while a character plays and the pictures animate, then hands them to the child. PoemManager
 * compares its answer count with the target on each fixed update and, once they match, plays a win
 * sequence of delayed steps that ends with the music back and the last figure hidden. The delayed
 * steps are invoked by the names that describe registers, so the two must stay in step.
 */
#include "lessons/poem_exercise.h"

#include "lessons/sound.h"
#include "platform/engine.h"
#include "platform/physics.h"

namespace zorano::lessons {

// ---- poemIntro --------------------------------------------------------------------------

void poemIntro::describe(Describe<poemIntro>& d) {
    d.setting("skeleUnit", &poemIntro::skeleUnit);
    d.setting("pictures", &poemIntro::pictures);
    d.setting("pic1", &poemIntro::pic1);
    d.setting("pic2", &poemIntro::pic2);
    d.setting("picture", &poemIntro::picture);
    d.setting("lashgar", &poemIntro::lashgar);
    d.op("anim", &poemIntro::anim);
    d.op("kalameanim", &poemIntro::kalameanim);
    d.op("anim3", &poemIntro::anim3);
}

// The colliders go off before anything is scheduled, so taps can't reach the pictures until anim3
// turns them on at 5 s.
void poemIntro::start() {
    setPicturesTouchable(false);
    invoke("anim", 1.5);
    invoke("kalameanim", 2.0);
    invoke("anim3", 5.0);
}

void poemIntro::anim() {
    if (!refs_.given(*this, skeleUnit, "skeleUnit")) return;
    skeleUnit->setAnimation("play");
    if (auto* voice = skeleUnit->get<AudioSource>()) voice->play();
}

void poemIntro::kalameanim() {
    if (refs_.given(*this, pictures, "pictures")) pictures->setBool("anim", true);
}

void poemIntro::anim3() {
    setPicturesTouchable(true);
    if (refs_.given(*this, picture, "picture")) {
        if (auto* frozen = picture->get<Animator>()) frozen->setEnabled(false);
    }
    if (refs_.given(*this, lashgar, "lashgar")) lashgar->setActive(false);
}

// Each picture is checked separately, so a missing one doesn't stop the other from being switched.
void poemIntro::setPicturesTouchable(bool on) {
    if (refs_.given(*this, pic1, "pic1")) {
        if (auto* box = pic1->get<BoxCollider2D>()) box->setEnabled(on);
    }
    if (refs_.given(*this, pic2, "pic2")) {
        if (auto* box = pic2->get<BoxCollider2D>()) box->setEnabled(on);
    }
}

// ---- PoemManager ------------------------------------------------------------------------

void PoemManager::describe(Describe<PoemManager>& d) {
    // PuzzleCount is fixed at two answers; it is no scene setting.
    d.setting("WinAnim", &PoemManager::WinAnim);
    d.setting("sagfarar", &PoemManager::sagfarar);
    d.setting("sagearrow", &PoemManager::sagearrow);
    d.setting("sageakhar", &PoemManager::sageakhar);
    d.setting("button", &PoemManager::button);
    d.setting("poem", &PoemManager::poem);
    d.setting("textpoem", &PoemManager::textpoem);
    d.setting("textanim", &PoemManager::textanim);
    d.setting("bksound", &PoemManager::bksound);
    d.op("poemplay", &PoemManager::poemplay);
    d.op("nextLevel", &PoemManager::nextLevel);
    d.op("showbutton", &PoemManager::showbutton);
    d.op("bksoundplay", &PoemManager::bksoundplay);
    d.op("sagbereidle", &PoemManager::sagbereidle);
}

// Here win means the win is still to come: true arms fixedUpdate, which clears it when the
// sequence starts.
void PoemManager::start() {
    win = true;
}

void PoemManager::fixedUpdate() {
    if (!win || CurPuzzleCount != PuzzleCount) return;
    win = false;  // the win runs once
    sagfarar->setAnimation("play");
    WinAnim->setActive(true);
    // These delays all count from the win, not from each other: the poem at 1.5 s, its text
    // animation off at 4 s, the button at 5 s, the music at 7 s.
    invoke("poemplay", 1.5);
    invoke("nextLevel", 4.0);
    invoke("showbutton", 5.0);
    invoke("bksoundplay", 7.0);
}

void PoemManager::poemplay() {
    bksound->stop();
    poem->setActive(true);
    textpoem->setActive(true);
    textanim->setBool("anim", true);
}

void PoemManager::nextLevel() {
    textanim->setBool("anim", false);
    sagearrow->setAnimation("play");
    // Counted from this step, so sageakhar disappears 4 + 9 = 13 s after the win.
    invoke("sagbereidle", 9.0);
}

void PoemManager::showbutton() {
    button->setActive(true);
}

// poemplay stops the music unconditionally, but it returns only if gameMusicAllowed agrees, about
// 5.5 s later.
void PoemManager::bksoundplay() {
    if (gameMusicAllowed(engine())) bksound->play();
}

void PoemManager::sagbereidle() {
    sageakhar->setActive(false);
}

}  // namespace zorano::lessons
