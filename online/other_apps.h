#pragma once
// The menu's buttons towards the maker's other apps and its chat: launch an installed app or
// open its market page, note the more-apps press, open a WhatsApp chat with the number from
// the remote settings record.
//
// These operations belong to the menu component UserBoxManager, which also owns the child's
// profile panel. OtherAppsButtons holds them so that UserBoxManager takes them over by
// deriving from it and calling describeOtherApps(d) in its describe().
//
// The apps are those of the SlideManager on the same object: `mypackagename`[app] and its page
// on the build's market ("store" 3 Myket, 2 Cafe Bazaar, anything else Google Play).
#include <string>

#include "platform/component.h"

namespace zorano::online {

// Online, when no chat number has come yet (logical order: toasts are shaped for display).
inline constexpr const char* kNoChatYet = "گفتگو هنوز آماده نیست";

class OtherAppsButtons : public Component {
public:
    template <class T>
    static void describeOtherApps(Describe<T>& d) {
        d.setting("mytext", &OtherAppsButtons::mytext);
        d.op("launch", &OtherAppsButtons::launch);
        d.op("moreAppBtn", &OtherAppsButtons::moreAppBtn);
        d.op("openWhatsApp", &OtherAppsButtons::openWhatsApp);
    }

    void launch(int app);
    // Opens the installed app, else its market page `storeLink` (when there is one).
    void LaunchApp(const std::string& package, const std::string& storeLink);
    void moreAppBtn();
    void openWhatsApp();

    std::string myStoreLink;  // internal: the market page of the last launch
    std::string mytext;       // the message put into the chat
};

}  // namespace zorano::online
