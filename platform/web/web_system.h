#pragma once
// The system services in the browser, on the desktop's (same toasts, same addresses): an
// address opens with window.open in a new tab, for the schemes a family expects (http, https,
// mailto, tel) and nothing else; a share goes to the browser's share sheet, or, where there is
// none, its message to the clipboard with the desktop's toast.
#include "platform/sdl/system.h"

namespace zorano::web {

class WebSystem : public sdl::DesktopSystem {
public:
    void openUrl(const std::string& address) override;
    bool startActivity(const Intent& intent) override;
};

}  // namespace zorano::web
