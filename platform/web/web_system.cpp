#include "platform/web/web_system.h"

#include <emscripten.h>

#include "platform/log.h"

// clang-format off
EM_JS(void, zorano_open_address, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});
// 1: the share sheet, 2: the clipboard, 0: neither is there.
EM_JS(int, zorano_share, (const char* text), {
    const message = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({text: message}).catch(() => {});
        return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(message).catch(() => {});
        return 2;
    }
    return 0;
});
// clang-format on

namespace zorano::web {

void WebSystem::openUrl(const std::string& address) {
    RecordingSystem::openUrl(address);
    if (!sdl::openableAddress(address)) {
        devlog::warning("system: not opening \"" + address +
                        "\": not a web, mail or phone address");
        return;
    }
    devlog::info("system: opening " + address + " in the browser");
    zorano_open_address(address.c_str());
}

bool WebSystem::startActivity(const Intent& intent) {
    if (!intent.action.ends_with(".SEND")) return DesktopSystem::startActivity(intent);
    RecordingSystem::startActivity(intent);
    std::string message;
    for (auto& [key, value] : intent.extras)
        if (key.ends_with(".TEXT") || key.ends_with(".SUBJECT"))
            message += (message.empty() ? "" : "\n") + value;
    switch (zorano_share(message.c_str())) {
        case 1:
            devlog::info("system: share sheet with: " + message);
            return true;
        case 2:
            devlog::info("system: share copied to the clipboard: " + message);
            toast("پیام کپی شد");  // the message is copied
            return true;
        default:
            devlog::warning("system: the browser has neither a share sheet nor a clipboard");
            return false;
    }
}

}  // namespace zorano::web
