#pragma once
// What the phone forms and the registration answer reach above them, as interfaces that the
// app's controller and the slide show implement (so that the web code depends on no screen).
#include "platform/component.h"

namespace zorano::net {

// Takes a typed phone number and registers it: the app's controller, kept across scenes.
// Found as the engine's shared instance of this type.
class PhoneRegistrar {
public:
    virtual ~PhoneRegistrar() = default;
    virtual void OnSendNumberButtonPressed() = 0;
};

// A slide show with a phone slide and its keypad (found on the object "login 1", or set in
// the scene as the keypad's `slidemanager`): once the number is registered, its second next
// button shows in place of the first; the keypad's switch closes the slide's keypad.
class PhoneSlide : public Component {
public:
    virtual void phoneRegistered() = 0;
    virtual void hideKeyboard() = 0;
};

}  // namespace zorano::net
