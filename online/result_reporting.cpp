#include "online/result_reporting.h"

#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/offline_notice.h"
#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "shell/client_id.h"
#include "shell/parents_gate.h"

namespace zorano::online {

void addResultToServer::describe(Describe<addResultToServer>& d) {
    d.setting("Nationality", &addResultToServer::Nationality);
    d.op("OnSendNumberButtonPressed", &addResultToServer::OnSendNumberButtonPressed);
    d.op("SendPhoneNumber", &addResultToServer::SendPhoneNumber);
}

void addResultToServer::start() {
    fillFields();
    sendReport(clientID);
}

void addResultToServer::OnSendNumberButtonPressed() {
    sayWhenOffline(engine());
    fillFields();
    sendReport(clientID);
}

void addResultToServer::SendPhoneNumber(std::string otherClientID) {
    fillFields();
    sendReport(otherClientID);
}

// Once per life of the reporter: later changes of the keys wait for the next reporter. A button
// pressed before the reporter's object was first shown fills them then.
void addResultToServer::fillFields() {
    if (filled_) return;
    filled_ = true;
    Preferences& prefs = engine().prefs();
    switch (prefs.getInt("Nationality")) {
        case 1:
            Nationality = "Iran";
            break;
        case 2:
            Nationality = "Other";
            break;
        default:
            break;  // the scene's value stays
    }
    phoneNum = shell::consent::personal(engine(), prefs.getString("myphone"));
    devlog::info("addResultToServer: phone " + phoneNum);
    clientID = clientIdentifier(engine().device().uniqueId, prefs);
    FinalResult = std::to_string(prefs.getInt("coins"));
    Adscount = std::to_string(prefs.getInt("adscount"));
    url = serviceSettings().LegacyServiceHost + "service/addresult.php";
}

void addResultToServer::sendReport(const std::string& id) {
    std::string address = buildAddress(url, "",
                                       {{"clientid", id},
                                        {"result", FinalResult},
                                        {"phone", phoneNum},
                                        {"nation", Nationality},
                                        {"Adscount", Adscount}});
    startSequence(report(std::move(address)));  // the request writes its address to the log
}

// One report; a second one sent meanwhile runs beside it. The request goes with the sequence.
Task addResultToServer::report(std::string address) {
    WebRequest request = startBuffered(engine(), std::move(address));
    co_await request;
    if (!noNetworkError(request.exchange())) {
        devlog::info("addResultToServer: not sent: " + request.exchange().error);
    } else {
        devlog::info("addResultToServer: the service answered: " +
                     drawlimits::serviceText(request.body()));
    }
}

}  // namespace zorano::online
