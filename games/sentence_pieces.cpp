/*
 * Ties a word piece's animator to its drag: the show methods switch it on dragging and on release.
 */
#include "games/sentence_pieces.h"

#include "platform/scene_refs.h"

namespace zorano::games {

void SentencePiece::prepareDrag() {
    if (anim) anim->setSpeed(1);
}

void SentencePiece::showPlaced() {
    const std::string& name = object().name();
    if (name == "1" || name == "2" || name == "3") play(snd);
}

void Dragjomle::describe(Describe<Dragjomle>& d) {
    describeSentencePiece(d);
}

// An animator that starts disabled stays still until the first drag.
void Dragjomle::showDragged() {
    if (anim) anim->setEnabled(true);
}

void Dragjomle::showReleased() {
    if (!anim) return;
    anim->rewind();
    // Speed 0 holds the rewound animator still; prepareDrag has to set it back to 1 before the
    // next drag can move it.
    anim->setSpeed(0);
}

void Dragjomle2::describe(Describe<Dragjomle2>& d) {
    describeSentencePiece(d);
}

void Dragjomle2::showDragged() {
    if (!anim) return;
    // Clearing the old flag first means these two calls never leave both set.
    anim->setBool("anim2", false);
    anim->setBool("anim", true);
}

void Dragjomle2::showReleased() {
    if (!anim) return;
    anim->rewind();
    anim->setBool("anim", false);
    anim->setBool("anim2", true);
}

}  // namespace zorano::games
