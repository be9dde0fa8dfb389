#include "online/share_and_rate.h"

#include "net/connectivity.h"
#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/links_and_texts.h"
#include "online/offline_notice.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"
#include "shell/parents_gate.h"

namespace zorano::online {

namespace {

constexpr const char* kSubject =
    "بازی Zorano رو نصب کن با هم بازی کنیم";  // install Zorano, let's play together
constexpr const char* kLinkFollows =
    " \n \n😍😍😍 \nاینم لینک بازیه \n \n";  // here is the game's link
constexpr const char* kChooserTitle =
    "ارسال لینک بازی برای دوستان";  // send the game link to friends

// The question a parent answers before the support buttons show: logical order, for the
// scene's right-to-left text, with Persian digits. The answer may be typed in either digits.
struct Question {
    const char* text;
    const char* answer;
};
constexpr Question kQuestions[] = {
    {"حاصل ضرب عدد ۲ در عدد ۵ را بنویسید.", "10"},  // 2 x 5
    {"حاصل ضرب عدد ۳ در عدد ۴ را بنویسید.", "12"},  // 3 x 4
    {"حاصل ضرب عدد ۲ در عدد ۳ را بنویسید.", "6"},   // 2 x 3
    {"حاصل ضرب عدد ۴ در عدد ۲ را بنویسید.", "8"},   // 4 x 2
    {"حاصل ضرب عدد ۷ در عدد ۲ را بنویسید.", "14"},  // 7 x 2
};

// Persian (and Arabic-Indic) digits as the Latin ones, the rest as typed.
std::string withLatinDigits(const std::string& typed) {
    std::string out;
    for (size_t i = 0; i < typed.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(typed[i]);
        const auto b1 = i + 1 < typed.size() ? static_cast<unsigned char>(typed[i + 1]) : 0;
        if (b0 == 0xDB && b1 >= 0xB0 && b1 <= 0xB9) {  // U+06F0 .. U+06F9
            out += static_cast<char>('0' + (b1 - 0xB0));
            ++i;
        } else if (b0 == 0xD9 && b1 >= 0xA0 && b1 <= 0xA9) {  // U+0660 .. U+0669
            out += static_cast<char>('0' + (b1 - 0xA0));
            ++i;
        } else {
            out += typed[i];
        }
    }
    return out;
}

const std::string& applicationId() {
    return serviceSettings().ApplicationId;
}

}  // namespace

std::string marketPage(int store) {
    const ServiceSettings& s = serviceSettings();
    const std::string& prefix = store == 2   ? s.BazaarPageUrl
                                : store == 3 ? s.MyketPageUrl
                                             : s.GooglePlayPageUrl;
    return prefix + s.ApplicationId;
}

// --- Share ---------------------------------------------------------------------------------

void ShareAndRate::describe(Describe<ShareAndRate>& d) {
    d.op("setBtn", &ShareAndRate::setBtn);
    d.op("OnAndroidTextSharingClick", &ShareAndRate::OnAndroidTextSharingClick);
    d.op("RateUs", &ShareAndRate::RateUs);
}

void ShareAndRate::start() {
    devlog::info("ShareAndRate: " + serviceSettings().GooglePlayPageUrl + applicationId());
    subject = kSubject;
    invoke("setBtn", kLinkDelay);
}

void ShareAndRate::setBtn() {
    body = marketPage(engine().prefs().getInt("store"));
}

void ShareAndRate::OnAndroidTextSharingClick() {
    shell::ParentsGate::ask(*this, "share", [this] { startSequence(share()); });
}

Task ShareAndRate::share() {
    co_await endOfFrame();
    Intent intent;
    intent.action = "android.intent.action.SEND";
    intent.type = "text/plain";
    intent.extras = {{"android.intent.extra.SUBJECT", subject},
                     {"android.intent.extra.TEXT", subject + " \n" + " " + kLinkFollows + body}};
    intent.chooserTitle = kChooserTitle;
    if (!engine().system().startActivity(intent)) {
        devlog::warning("ShareAndRate: the share sheet could not be opened");
    }
}

void ShareAndRate::RateUs() {
    shell::ParentsGate::ask(*this, "rate", [this] {
        sayWhenOffline(engine());
        engine().system().openUrl("market://details?id=" + applicationId());
    });
}

// --- Rate prompt ---------------------------------------------------------------------------

void myRate::describe(Describe<myRate>& d) {
    d.setting("rateAt", &myRate::rateAt);
    d.setting("myObject", &myRate::myObject);
    d.setting(
        "mystore", &myRate::mystore,
        {{"googleplay", Store::googleplay}, {"Bazar", Store::Bazar}, {"Mayket", Store::Mayket}});
    d.op("rateNow", &myRate::rateNow);
    d.op("rateLater", &myRate::rateLater);
}

// The launch is counted at once, so that leaving before the probe answers still counts it;
// the prompt waits for the probe.
void myRate::start() {
    Preferences& prefs = engine().prefs();
    const int rating = prefs.getInt("rating");
    if (rating != rateAt) {
        prefs.setInt("rating", rating + 1);
        devlog::info("myRate: rating " + std::to_string(rating + 1));
    }
    startSequence(probe(rating == rateAt));
}

Task myRate::probe(bool due) {
    WebRequest request = startConnectivityProbe(engine());
    co_await request;
    internet = probeFoundMarker(request);
    if (internet && due && myObject) {
        myObject->setActive(true);
    }
}

void myRate::rateNow() {
    shell::ParentsGate::ask(*this, "rate", [this] { rateAfterGate(); });
}

void myRate::rateAfterGate() {
    devlog::info("clicked");
    if (!internet) {
        engine().system().toast(kNeedsInternet);
        return;
    }
    switch (mystore) {
        case Store::Mayket:
            engine().system().openUrl("myket://comment?id=" + applicationId());
            break;
        case Store::Bazar: {
            Intent intent;
            intent.action = "android.intent.action.EDIT";
            intent.data = "bazaar://details?id=" + applicationId();
            intent.package = "com.farsitel.bazaar";
            if (!engine().system().startActivity(intent)) {
                devlog::warning("myRate: the market could not be opened");
            }
            break;
        }
        case Store::googleplay:
            engine().system().openUrl("market://details?id=" + applicationId());
            break;
        default:
            break;  // a market without a rating page
    }
    engine().prefs().setInt("rating", kRated);
    if (myObject) myObject->setActive(false);
}

void myRate::rateLater() {
    if (myObject) myObject->setActive(false);
    engine().prefs().setInt("rating", 0);
}

// --- Support box ---------------------------------------------------------------------------

void social::describe(Describe<social>& d) {
    d.setting("Ques", &social::Ques);
    d.setting("mynum", &social::mynum);
    d.setting("btnsend", &social::btnsend);
    d.op("openwhatsapp", &social::openwhatsapp);
    d.op("call", &social::call);
}

void social::start() {
    const Question& q = kQuestions[engine().randomRange(0, std::size(kQuestions))];
    if (Ques) Ques->setText(q.text);
    answer = q.answer;
    check = true;
}

void social::update() {
    if (!check || withLatinDigits(typedText(mynum)) != answer) return;
    if (btnsend) btnsend->setActive(true);
    check = false;
}

void social::openwhatsapp() {
    sayWhenOffline(engine());
    const std::string& number = serviceSettings().SupportWhatsAppNumber;
    if (number.empty()) {
        devlog::info("social: no support chat number in this build");
        return;
    }
    const std::string address = buildAddress(
        "whatsapp://send", "",
        {{"phone", number}, {"text", "SN" + engine().device().uniqueId + "--->ZORANO"}});
    shell::ParentsGate::ask(*this, "support chat",
                            [this, address] { engine().system().openUrl(address); });
}

void social::call() {
    sayWhenOffline(engine());
    const std::string& number = serviceSettings().SupportPhoneNumber;
    if (number.empty()) {
        devlog::info("social: no support phone number in this build");
        return;
    }
    shell::ParentsGate::ask(*this, "support call",
                            [this, number] { engine().system().openUrl("tel://" + number); });
}

// --- Fixed addresses -----------------------------------------------------------------------

void opensite::describe(Describe<opensite>& d) {
    d.setting("TargetSite", &opensite::TargetSite);
    d.op("OpenMySite", &opensite::OpenMySite);
}

void opensite::OpenMySite() {
    openAddress(*this, TargetSite, "the site button");
}

void openURLMain::describe(Describe<openURLMain>& d) {
    d.setting("myurl", &openURLMain::myurl);
    d.op("OpenURL", &openURLMain::OpenURL);
}

void openURLMain::OpenURL() {
    openAddress(*this, myurl, "the link button");
}

void Openbazar::describe(Describe<Openbazar>& d) {
    d.op("OpenURL", &Openbazar::OpenURL);
}

void Openbazar::OpenURL() {
    shell::ParentsGate::ask(*this, "market", [this] {
        engine().system().openUrl(serviceSettings().PromotedAppPageUrl);
    });
}

}  // namespace zorano::online
