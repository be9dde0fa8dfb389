#pragma once
// The Android back key, tested as pressed in the current frame. One handler sits in each scene
// and decides what the key does there: go to a parent scene, close the app, or close it only
// after a second press while the exit hint shows. The handler that acts on a press takes it
// (Input::takeBackKey): a press does one thing, whoever comes after it in the frame.
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano::shell {

// Loads `ParentLeveleName`, or closes the app when it is "Quit".
class BackAndroid : public Component {
public:
    static void describe(Describe<BackAndroid>& d);
    void update() override;

    std::string ParentLeveleName;
};

// Loads `sceneName`.
class bk : public Component {
public:
    static void describe(Describe<bk>& d);
    void update() override;

    std::string sceneName;
};

// Loads the menu "main2".
class bk2 : public Component {
public:
    static void describe(Describe<bk2>& /*d*/) {}
    void update() override;
};

// The home menu: the first press shows the exit hint for 3 s; a press while it shows closes
// the app. While one of `popups` is shown, a press closes it instead (the topmost first), as
// its close button would: the back key leaves a pop-up before it leaves the menu.
class backformain : public Component {
public:
    static void describe(Describe<backformain>& d);
    void update() override;

    GameObject* quitobject = nullptr;  // the exit hint
    GameObject* msge = nullptr;        // carried by the scenes, unused
    std::vector<GameObject*> popups;   // the menu's pop-ups and panels
    bool iQuit = false;

private:
    GameObject* openPopup() const;
    Task hintTimer();
};

// The first press shows the exit hint; a second press within 3 s closes the app, else the hint
// goes away. Quit() closes the app from a button.
class ClickAgainForExit : public Component {
public:
    static void describe(Describe<ClickAgainForExit>& d);
    void update() override;
    void Quit();

    GameObject* quitobject = nullptr;  // the exit hint

private:
    Task doublePressTimer();
    bool timing_ = false;
    double elapsed_ = 0;  // seconds since the timer began
};

// Draws the exit hint "tap twice to exit" when the back key is pressed, and keeps it on screen
// for a few seconds so that the child can read it.
class ShowTextForAFewSeconds : public Component {
public:
    static constexpr double kHintSeconds = 5;

    static void describe(Describe<ShowTextForAFewSeconds>& /*d*/) {}
    void update() override;

    bool showText = false;

private:
    double shownUntil_ = -1;
};

// Quit() closes the app.
class ApplicationManager : public Component {
public:
    static void describe(Describe<ApplicationManager>& d);
    void Quit();
};

}  // namespace zorano::shell
