#include "online/other_apps.h"

#include "net/requests.h"
#include "net/service_settings.h"
#include "net/web_request.h"
#include "online/links_and_texts.h"
#include "online/offline_notice.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "shell/parents_gate.h"
#include "shell/slides.h"

namespace zorano::online {

namespace {

const std::string* entry(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

}  // namespace

void OtherAppsButtons::launch(int app) {
    const auto* apps = get<shell::SlideManager>();
    const std::string* package = apps ? entry(apps->mypackagename, app) : nullptr;
    if (!package) {
        devlog::warning("launch: no other app number " + std::to_string(app));
        return;
    }
    const int store = engine().prefs().getInt("store");
    const std::vector<std::string>& pages = store == 3   ? apps->MylinkMyket
                                            : store == 2 ? apps->myLinkBazar
                                                         : apps->mylinkGoogle;
    const std::string* page = entry(pages, app);
    myStoreLink = page ? *page : std::string();
    LaunchApp(*package, myStoreLink);
}

void OtherAppsButtons::LaunchApp(const std::string& package, const std::string& storeLink) {
    shell::ParentsGate::ask(*this, "other app " + package, [this, package, storeLink] {
        if (!package.empty() && engine().system().launchApp(package)) return;
        sayWhenOffline(engine());  // an installed app opens offline; its market page does not
        if (storeLink.empty()) return devlog::info("nothing to open for " + package);
        engine().system().openUrl(storeLink);
    });
}

void OtherAppsButtons::moreAppBtn() {
    sayWhenOffline(engine());
    engine().analytics().logEvent("more_app", "more_App_btn", 1);
}

void OtherAppsButtons::openWhatsApp() {
    sayWhenOffline(engine());
    const std::string stored = engine().prefs().getString("PhoneNumberWhatsapp");
    const std::optional<std::int64_t> phone = phoneDigits(stored);
    if (!phone) {
        devlog::info("openWhatsApp: no chat number stored: " + stored);
        // Online, the number comes with the remote settings (on the gifts screen).
        if (engine().device().online()) engine().system().toast(kNoChatYet);
        return;
    }
    const std::string address = buildAddress(serviceSettings().WhatsAppChatUrl, "",
                                             {{"phone", std::to_string(*phone)}, {"text", mytext}});
    shell::ParentsGate::ask(*this, "whatsapp",
                            [this, address] { engine().system().openUrl(address); });
}

}  // namespace zorano::online
