#include "games/win_the_test.h"

#include "platform/scene_refs.h"

namespace zorano::games {

void WinTheTest::describe(Describe<WinTheTest>& d) {
    d.setting("nextlevel", &WinTheTest::nextlevel);
    d.setting("timer", &WinTheTest::timer);
    d.setting("PassedQuizz", &WinTheTest::PassedQuizz);
    d.setting("skeletimer", &WinTheTest::skeletimer);
    d.op("gotonext", &WinTheTest::gotonext);
}

// Starts when its object is first shown, that is when the quiz has been passed.
void WinTheTest::start() {
    animate(skeletimer, "idle");
    invoke("gotonext", timer);
}

void WinTheTest::gotonext() {
    show(nextlevel);
    hide(PassedQuizz);
}

}  // namespace zorano::games
