#pragma once
// Result reporting: when a screen that shows the coins asks for it, the child's standing goes
// to the legacy service. addResultToServer sits on an object that the screen shows (the coin
// counter's "addresult", the user-data restore's "sending"); it fills its fields once, when it
// starts, and sends one report. Buttons send the same report again.
//
// The report is a GET of LegacyServiceHost + "service/addresult.php" with clientid, result,
// phone, nation and Adscount; its answer is plain text that is only logged. Nothing is retried
// and nothing is shown to the child.
#include <string>

#include "platform/component.h"

namespace zorano::online {

class addResultToServer : public Component {
public:
    static void describe(Describe<addResultToServer>& d);

    void start() override;             // fills the fields and sends the report
    void OnSendNumberButtonPressed();  // the report again, with the fields as filled at start
    void SendPhoneNumber(std::string otherClientID);  // the same with another client identifier

    // Filled at start, all text.
    std::string clientID;     // "SN" + device id, or "OR" + "orderId"
    std::string FinalResult;  // "coins"
    std::string phoneNum;     // "myphone"
    std::string Nationality;  // set in the scene; "Iran" or "Other" when "Nationality" is 1 or 2
    std::string Adscount;     // "adscount"
    std::string url;          // where the report goes

private:
    void fillFields();
    void sendReport(const std::string& id);
    Task report(std::string address);

    bool filled_ = false;
};

}  // namespace zorano::online
