#pragma once
// After a passed quiz: the timer's rig rests, and `timer` seconds later the quiz-passed display
// gives way to the next-level button.
#include "platform/component.h"
#include "platform/rig.h"

namespace zorano::games {

class WinTheTest : public Component {
public:
    static void describe(Describe<WinTheTest>& d);

    GameObject* nextlevel = nullptr;
    int timer = 0;  // seconds
    GameObject* PassedQuizz = nullptr;
    Rig* skeletimer = nullptr;

    void start() override;
    void gotonext();
};

}  // namespace zorano::games
