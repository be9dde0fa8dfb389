#pragma once
// Buttons that leave the app: share the app's market page through the share sheet, the rate
// prompt shown after a set number of launches, the support box that asks a multiplication
// before it offers the support chat and call, and buttons that open fixed addresses.
//
// The app's market page is the page prefix of the build's market ("store": 1 Google Play,
// 2 Cafe Bazaar, 3 Myket, anything else Google Play) followed by ApplicationId.
#include <string>

#include "platform/component.h"

namespace zorano {
class Text;
}

namespace zorano::online {

// The page prefix chosen by "store", followed by the application identifier.
std::string marketPage(int store);

class ShareAndRate : public Component {
public:
    static constexpr double kLinkDelay = 4.0;  // the market page joins the message this late

    static void describe(Describe<ShareAndRate>& d);
    void start() override;
    void setBtn();                     // body := the app's market page
    void OnAndroidTextSharingClick();  // the share sheet, at the end of the frame
    void RateUs();                     // the market's own page for the app

    std::string subject;
    std::string body;  // internal: empty for the first seconds

private:
    Task share();
};

class myRate : public Component {
public:
    enum class Store { googleplay = 0, Bazar = 1, Mayket = 2 };
    static constexpr int kRated = 1000;  // "rating" after the child chose to rate

    static void describe(Describe<myRate>& d);
    void start() override;  // counts the launch; shows the prompt at `rateAt` when online
    void rateNow();         // behind the parents' gate
    void rateLater();

    int rateAt = 0;
    GameObject* myObject = nullptr;  // the prompt
    Store mystore = Store::googleplay;
    bool internet = false;  // internal: the probe found the probe page

private:
    void rateAfterGate();
    Task probe(bool due);  // due: the count stood at rateAt as this start began
};

class social : public Component {
public:
    static void describe(Describe<social>& d);
    void start() override;   // draws the question
    void update() override;  // the typed answer, compared as text
    void openwhatsapp();
    void call();

    Text* Ques = nullptr;
    GameObject* mynum = nullptr;  // what the child typed
    GameObject* btnsend = nullptr;
    std::string answer;  // internal
    bool check = false;  // internal: true while the answer is awaited
};

class opensite : public Component {
public:
    static void describe(Describe<opensite>& d);
    void OpenMySite();
    std::string TargetSite;
};

class openURLMain : public Component {
public:
    static void describe(Describe<openURLMain>& d);
    void OpenURL();
    std::string myurl;
};

class Openbazar : public Component {
public:
    static void describe(Describe<Openbazar>& d);
    void OpenURL();  // PromotedAppPageUrl
};

}  // namespace zorano::online
