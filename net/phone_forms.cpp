#include "net/phone_forms.h"

#include "net/phone_number.h"
#include "net/phone_registration.h"
#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::net {

namespace {
void setShown(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}
}  // namespace

// --- sendPhoneNumber ---------------------------------------------------------------------

void sendPhoneNumber::describe(Describe<sendPhoneNumber>& d) {
    d.op("send", &sendPhoneNumber::send);
}

void sendPhoneNumber::send() {
    auto* controller = engine().sharedInstance<PhoneRegistrar>();
    if (!controller) {
        devlog::warning("phone number: no controller \"manager\" to register with");
        return;
    }
    controller->OnSendNumberButtonPressed();
}

// --- ServerRequestsHelper ----------------------------------------------------------------

void ServerRequestsHelper::describe(Describe<ServerRequestsHelper>& d) {
    d.setting("m_phoneNumberInputfield", &ServerRequestsHelper::m_phoneNumberInputfield);
    d.setting("serverdevise", &ServerRequestsHelper::serverdevise);
    d.setting("whereFrom", &ServerRequestsHelper::whereFrom);
    d.op("OnSendNumberButtonPressed", &ServerRequestsHelper::OnSendNumberButtonPressed);
}

void ServerRequestsHelper::start() {
    if (!engine().device().online()) return;
    Preferences& prefs = engine().prefs();
    if (prefs.getInt("send") != 1) {
        prefs.setInt("send", 1);  // before the send, so that it counts as one made while 1
        sendNumber(kPlaceholderNumber);
    }
}

void ServerRequestsHelper::OnSendNumberButtonPressed() {
    shell::ParentsGate::askWithConsent(*this, "phone", [this] { sendNumber(typedNumber()); });
}

std::string ServerRequestsHelper::typedNumber() const {
    return m_phoneNumberInputfield ? m_phoneNumberInputfield->text() : std::string();
}

void ServerRequestsHelper::sendNumber(const std::string& mobile) {
    const std::string address =
        buildAddress(serviceSettings().LegacyServiceHost, "service/addPhone.php",
                     {{"clientid", "SN" + engine().device().uniqueId},
                      {"mobile", mobile},
                      {"device", serverdevise},
                      {"where", whereFrom}});
    startSequence(report(address));
    Preferences& prefs = engine().prefs();
    prefs.setString("myphone", typedNumber());
    if (prefs.getInt("send") == 1) prefs.setInt("phoneee", 1);
}

Task ServerRequestsHelper::report(std::string address) {
    WebRequest request = startBuffered(engine(), std::move(address));
    co_await request;
    if (noNetworkError(request.exchange()))
        devlog::info("addPhone: the service answered: " + request.body());
    else
        devlog::info("addPhone: not sent: " + request.exchange().error);
}

// --- CheckMobileNumber -------------------------------------------------------------------

void CheckMobileNumber::describe(Describe<CheckMobileNumber>& d) {
    d.setting("m_MyInputField", &CheckMobileNumber::m_MyInputField);
    d.setting("m_MyButton", &CheckMobileNumber::m_MyButton);
    d.setting("m_MyTextAlarm", &CheckMobileNumber::m_MyTextAlarm);
}

void CheckMobileNumber::update() {
    if (!m_MyInputField) return;
    const std::string& text = m_MyInputField->text();
    if (characterCount(text) < kShortestNumber) {
        setShown(m_MyButton, false);
        return;
    }
    if (!matchesMobileNumber(text)) return;
    const bool online = engine().device().online();
    setShown(m_MyButton, online);
    setShown(m_MyTextAlarm, !online);
}

}  // namespace zorano::net
