#pragma once
// The child's profile on the menu: a panel with three pages, its children in this order.
//   0  the phone step: its confirm button calls confirmPhoneNumber, which asks the object named
//      "manager" to register the number
//   1  the profile form: its children 2, 3 and 4 are the input fields for name, age and city;
//      the page has its own prompt (an audio source)
//   2  the profile card: its children 7 and 8 (UI texts) show the client identifier and the
//      phone number, 9, 10 and 11 (right-to-left texts) the name, age and city
// The panel object itself carries the panel's prompt.
//
// The form stores nothing while one of its fields is empty: its child named "missing" shows
// instead, until the form is saved filled in.
//
// The profile is complete exactly when a city is stored ("city" is not empty). The form only
// stores; the profile reaches the server the next time a leaderboard starts with it complete.
//
// The first UserBoxManager created becomes the shared instance, which the leaderboard button
// reaches when there is no profile yet; a later one does not replace a live one.
#include "online/other_apps.h"
#include "platform/component.h"

namespace zorano {
class Preferences;
}

namespace zorano::online {

bool profileComplete(Preferences& prefs);  // "city" is not empty

class UserBoxManager : public OtherAppsButtons {
public:
    static void describe(Describe<UserBoxManager>& d);

    void awake() override;

    void userBtn();               // behind the parents' gate and the notice
    void openPanel();             // opens the panel on the page that fits the stored state
    void nextBtnLogin(int step);  // 1: on from the phone step; 2: save the form
    void confirmPhoneNumber();    // the phone registration of the object named "manager"

    GameObject* UserBox = nullptr;  // the panel

private:
    GameObject* page(int index) const;
    void showPage(int index, bool shown) const;
    void stopPrompt(GameObject* holder) const;
    void showFormMessage(bool shown) const;  // the form's "missing" child
    void fillCard() const;
};

}  // namespace zorano::online
