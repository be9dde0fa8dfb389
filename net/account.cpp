#include "net/account.h"

#include "net/keypad.h"
#include "net/phone_registration.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/rtl_text.h"
#include "platform/ui.h"

namespace zorano::net {

// "checking ... / please wait / if this takes long / check your internet / and press the
// register button again"
const char* const kRegistrationWaitingText =
    "در حال بررسی ...\nلطفا صبر نمایید\nدر صورت طولانی شدن این روند\nاینترنت خود را چک نمایید\nو "
    "مجددا دکمه ثبت را بزنید";
// "check your internet and press the button again"
const char* const kRegistrationTimeoutText = "اینترنت خود را چک کنید و مجددا روی دکمه بزنید";
// "with thanks for choosing Zorano for your child's learning / press the button below to
// continue"
const char* const kRegistrationThanksText =
    "با تشکر از انتخاب Zorano برای آموزش فرزندتون\nبرای ادامه روی دکمه زیر بزنید";

namespace {

constexpr const char* kSuccess = "200";

// What an application record stores, member by member, under which key.
struct StoredMember {
    const char* member;
    const char* key;
};
constexpr StoredMember kApplicationMembers[] = {
    {"link_insta", "linkinsta"},
    {"link_whatsapp", "linkWhatsapp"},
    {"link_telegram", "linktelegram"},
    {"show_gift", "show_gift"},
    {"show_button_in_gift", "show_button_in_gift"},
    {"gift_text", "gift_text"},
    {"gift_link", "gift_link"},
    {"show_video", "show_video"},
    {"video_link", "video_link"},
};

// "1" to "5" is an update level; anything else leaves the stored one.
void storeUpdateLevel(Preferences& prefs, const std::string& status) {
    if (status.size() == 1 && status[0] >= '1' && status[0] <= '5') {
        prefs.setInt("forceupdate", status[0] - '0');
    } else if (!status.empty()) {
        devlog::info("account init: app_status \"" + status + "\" is no update level, kept " +
                     std::to_string(prefs.getInt("forceupdate")));
    }
}

void applyApplication(Preferences& prefs, const nlohmann::json& app) {
    for (const StoredMember& m : kApplicationMembers) {
        // A member the record lacks keeps its initial value, no text, like a missing field.
        std::string value;
        readMember(app, m.member, value);
        prefs.setString(m.key, value);
    }
    std::string status;
    readMember(app, "app_status", status);
    storeUpdateLevel(prefs, status);
}

Text* textNamed(Engine& engine, std::string_view name) {
    GameObject* o = engine.find(name);
    return o ? o->get<Text>() : nullptr;
}

}  // namespace

std::string accountInitAddress(Engine& engine, int applicationId) {
    Preferences& prefs = engine.prefs();
    return buildAddress(serviceSettings().AccountApiHost, "/service/account/init",
                        {{"client_id", prefs.getString("m_sarial")},
                         {"application_id", std::to_string(applicationId)},
                         {"device", engine.device().deviceName},
                         {"currect_app_version", engine.device().appVersion},
                         {"market_id", prefs.getString("M_store")}});
}

AccountInitOutcome applyAccountInit(Preferences& prefs, std::string_view body, int applicationId) {
    AccountInitOutcome outcome;
    const std::optional<nlohmann::json> parsed = parseJsonObject(body);
    if (!parsed) return outcome;
    outcome.mapped = true;
    const std::string ownId = std::to_string(applicationId);
    forEachRecord(*parsed, "interData", [&](const nlohmann::json& record) {
        ++outcome.records;
        std::string status;
        readMember(record, "status", status);
        if (status != kSuccess) prefs.setInt("send", 0);
        forEachRecord(*parsed, "applicationsData", [&](const nlohmann::json& app) {
            std::string id;
            readMember(app, "id", id);
            if (id != ownId) return;
            applyApplication(prefs, app);
            ++outcome.applicationsApplied;
        });
    });
    return outcome;
}

std::string setPhoneAddress(Preferences& prefs, const std::string& mobile) {
    return buildAddress(serviceSettings().AccountApiHost, "/service/account/set-phone",
                        {{"client_id", prefs.getString("m_sarial")},
                         {"mobile", mobile},
                         {"acquaintanceship_id", "1"}});
}

int applySetPhone(Engine& engine, std::string_view body, Color thanksColor) {
    const std::optional<nlohmann::json> parsed = parseJsonObject(body);
    if (!parsed) return 0;
    int records = 0;
    forEachRecord(*parsed, "interData", [&](const nlohmann::json& record) {
        ++records;
        engine.prefs().setInt("init phone", 1);
        if (net::type* keypad = net::type::instance(engine); keypad && keypad->mybtn2) {
            keypad->mybtn2->setActive(false);
        }
        if (waitnig* indicator = waitnig::instance(engine)) indicator->endWait();
        std::string status;
        readMember(record, "status", status);
        if (status == kSuccess) {
            if (Text* response = textNamed(engine, "response")) {
                response->setColor(thanksColor);
                response->setText(displayOrder(kRegistrationThanksText));
            }
            GameObject* slide = engine.find("login 1");
            if (auto* slides = slide ? slide->get<PhoneSlide>() : nullptr)
                slides->phoneRegistered();
        } else {
            devlog::info("set-phone: record status \"" + status + "\", registered all the same");
        }
        engine.analytics().logEvent("confirm_phone_number", "phone_Num", 1);
    });
    return records;
}

}  // namespace zorano::net
