#pragma once
// The phone keypad of the onboarding slides: each key (`clickkeyboard`) hands its character to
// the typing field (`type`), which keeps up to eleven characters, deletes the last one and
// checks the number every frame; once it is a mobile number the keypad closes and the send
// button shows, a second later. The send button's wait indicator (`waitnig`) replaces it with
// a waiting animation for 4 s while the registration is under way.
//
// The typing field and the wait indicator are single instances per run: the first live one is
// the one the account registration reaches (to hide the send button and end the wait when a
// number has been registered).
#include <array>
#include <string>

#include "net/phone_registration.h"
#include "platform/component.h"

namespace zorano {
class Image;
class Text;
}  // namespace zorano

namespace zorano::net {

class type : public Component {
public:
    static constexpr int kMaxIndex = 10;  // the index of the eleventh character

    static void describe(Describe<type>& d);
    static type* instance(Engine& engine);  // the live shared typing field, or null

    void awake() override;
    void update() override;

    void alphabetFunction(std::string key);  // appends the first character of `key`
    void del();                              // deletes the last character
    void SubmitPasswordButton();             // checks the number; a match leads to change()
    void change();                           // the keypad closes, the send button shows

    // Scene settings.
    bool testbazaar = false;  // a valid number shows `mybtn` instead of the send button
    Text* myName = nullptr;   // the display of the typed number ("phone number")
    Text* index = nullptr;    // shows wordIndex
    GameObject* mybtn = nullptr;
    GameObject* mybtn2 = nullptr;        // the send button
    PhoneSlide* slidemanager = nullptr;  // its keypad closes with the switch

    // State.
    std::string word;                        // the typed characters
    int wordIndex = -1;                      // index of the last typed character; -1: nothing typed
    std::string alpha;                       // the last typed character
    std::array<std::string, 30> nameChar{};  // the typed characters by position (UTF-8 each)
    bool mustcheck = true;                   // while true the number is checked every frame

private:
    void showWord();
};

class clickkeyboard : public Component {
public:
    static void describe(Describe<clickkeyboard>& d);
    void onPointerDown() override;

    net::type* mytype = nullptr;  // the typing field (the name alone is the inherited type())
    std::string alpha;            // the key's character (its first character is used)
    std::string m_Font;
    Color m_color = Color::black();
    bool testBaazar = false;  // leaves the phone text's style alone
    Image* image = nullptr;   // flashed on press

private:
    Task flash(Color saved);
};

class waitnig : public Component {
public:
    static constexpr double kWaitSeconds = 4;

    static void describe(Describe<waitnig>& d);
    static waitnig* instance(Engine& engine);

    void awake() override;
    void wait();      // the button hides behind the animation for 4 s
    void comeback();  // the button returns, unless its phone number has been registered
    void endWait();   // a registration succeeded: no return, no animation

    GameObject* anim = nullptr;
    bool phoneBtn = false;  // the button sends the phone number
};

}  // namespace zorano::net
