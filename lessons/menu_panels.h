#pragma once
// The home menu's panel switcher: one panel shown at a time, fold-out boxes of which at most one
// is open, the two music switches, the client code, the registered phone number and a web link.
// It keeps no state of its own: the shown objects are the state, and the two music keys carry the
// switches from one run of the app to the next.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/ui.h"

namespace zorano::lessons {

class changerIntro : public Component {
public:
    static void describe(Describe<changerIntro>& d);
    void start() override;

    void change(int witch);
    void showbox(int witchbox);
    void openurl();
    void changeGameSound(int witchsound);
    void showNum();

    std::vector<GameObject*> parts;    // the panels
    std::vector<GameObject*> boxes;    // the fold-out boxes
    std::vector<GameObject*> sound;    // switch faces: game music, menu music
    AudioSource* btnsound = nullptr;   // click of the panel buttons
    AudioSource* backsound = nullptr;  // the menu's music
    std::string url;
    std::vector<Text*> alltext;            // the client code, the phone number
    std::vector<std::string> eventsName;   // analytics event per panel
    std::vector<std::string> eventsName2;  // its parameter

private:
    void restoreSwitches();
    GameObject* face(int index) const;  // a switch face, or null
    Text* line(int index) const;        // a text line, or null
};

}  // namespace zorano::lessons
