#pragma once
// The phone number forms around the registration: the send button of the phone slide, the
// second (older) phone form that reports a number to the legacy service, and the check that
// enables a form's send button for a valid mobile number.
#include <string>

#include "platform/component.h"

namespace zorano {
class InputField;
class Text;
}  // namespace zorano

namespace zorano::net {

// The phone slide's send button: starts a registration on the run's one controller "manager",
// found at the press. The slides' own controller gives way to the one kept from the first
// scene, so the button cannot hold a reference to it from the scene.
class sendPhoneNumber : public Component {
public:
    static void describe(Describe<sendPhoneNumber>& d);
    void send();
};

// The second phone form. When it starts on a device with any network it sends the placeholder
// "0000000000" once per install (while "send" is not 1); its button sends the typed number.
// Each send is a GET of LegacyServiceHost + "service/addPhone.php" with clientid ("SN" and the
// device identifier), mobile, device and where; the answer or the error is only logged.
class ServerRequestsHelper : public Component {
public:
    static constexpr const char* kPlaceholderNumber = "0000000000";

    static void describe(Describe<ServerRequestsHelper>& d);
    void start() override;
    void OnSendNumberButtonPressed();

    Text* m_phoneNumberInputfield = nullptr;
    std::string serverdevise;
    std::string whereFrom;

private:
    void sendNumber(const std::string& mobile);
    std::string typedNumber() const;
    Task report(std::string address);
};

// Every frame: a text of more than 10 characters that is a mobile number shows `m_MyButton`
// when the device has a network, else the note `m_MyTextAlarm`; 10 characters or fewer hide
// the button; any other text leaves both as they are.
class CheckMobileNumber : public Component {
public:
    static constexpr std::size_t kShortestNumber = 11;  // characters

    static void describe(Describe<CheckMobileNumber>& d);
    void update() override;

    InputField* m_MyInputField = nullptr;
    GameObject* m_MyButton = nullptr;
    GameObject* m_MyTextAlarm = nullptr;
};

}  // namespace zorano::net
