#include "games/decorations.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_refs.h"

namespace zorano::games {

void ori::describe(Describe<ori>& /*d*/) {}

void ori::start() {
    engine().system().setOrientation(Orientation::landscapeLeft);
}

void barg::describe(Describe<barg>& d) {
    d.setting("bargg", &barg::bargg);
}

void barg::start() {
    startAnimation();
}

void barg::startAnimation() {
    devlog::info("animmm");
    animate(bargg, "play1");
    play(soundOf(bargg));
}

void barg22::describe(Describe<barg22>& d) {
    d.setting("bargg", &barg22::bargg);
    d.op("barggg", &barg22::barggg);
}

void barg22::start() {
    invoke("barggg", 0);
}

void barg22::barggg() {
    startAnimation();
}

void brggg::describe(Describe<brggg>& d) {
    d.setting("brg", &brggg::brg);
    d.setting("bargg", &brggg::bargg);
}

}  // namespace zorano::games
