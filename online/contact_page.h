#pragma once
// The contact page: Instagram, Telegram and WhatsApp links that the account service sent, a
// support box that opens its chat button only after a four-symbol check code has been typed
// back, and an account box with the phone number, the client identifier and the version that
// offers the change-number button after the same check. contactUs_Manager sits on the menu's
// fold-out button, whose image and animator ("bool1" first opening, "bool3" later ones,
// "bool2" closing) it drives. The analytics seam collects from the first event on, so there is
// no collection switch to turn on as the page starts.
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano {
class Text;
}

namespace zorano::online {

class contactUs_Manager : public Component {
public:
    static constexpr int kAccountBox = 5;
    static constexpr std::size_t kCodeSymbols = 20;  // codes are drawn from the first 20

    static void describe(Describe<contactUs_Manager>& d);
    void changeStatus();  // opens or closes the menu
    void Btns(int id);    // 1 Instagram, 2 Telegram, 3 support box, 4 WhatsApp, 5 account box
    void checkAnswer();
    void booOff();    // the animator's three booleans back to false
    void closeBox();  // the open box closes: its close button, and the menu folding in

    std::string changebtn1, changebtn2;  // the button's picture when open, when closed
    GameObject* guid = nullptr;
    GameObject* saye = nullptr;
    GameObject* boxCaptcha = nullptr;
    GameObject* boxuser = nullptr;
    GameObject* boxmatn = nullptr;
    GameObject* btncheck = nullptr;
    GameObject* btnWhats = nullptr;
    GameObject* btnUser = nullptr;
    std::vector<Text*> uitext;  // the four symbols of the code
    std::vector<std::string> alphabet;
    GameObject* UserAnswer = nullptr;  // what the user typed
    Text* titr = nullptr;
    Text* userName = nullptr;
    int id = 0;  // the box kind drawn again after a wrong answer

    // Internal state.
    int change = 0;  // 1 while the menu is open
    int anim = 0;    // 1 once the menu has been opened
    std::string answer;
    int usedID = 0;

private:
    void createBox(int kind);
    void openStored(const char* key, const char* parameter);
    bool codeDrawn_ = false;
};

}  // namespace zorano::online
