#include "platform/sdl/system.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/log.h"

extern char** environ;

namespace zorano::sdl {

namespace {
// A code point that changes how an address reads without being seen, or a control.
bool invisibleOrControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200B || c == 0x200E ||
           c == 0x200F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

// Every code point of `text` passes, and the text is valid UTF-8 (no overlong forms, no
// surrogates).
bool cleanUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (invisibleOrControl(c)) return false;
        i += length;
    }
    return true;
}

}  // namespace

bool openableAddress(const std::string& address) {
    auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https" && scheme != "mailto" && scheme != "tel")
        return false;
    // One address (it goes to another program as one argument) that reads as it is.
    return cleanUtf8(address);
}

void DesktopSystem::openUrl(const std::string& address) {
    RecordingSystem::openUrl(address);
    if (!openableAddress(address)) {
        devlog::warning("system: not opening \"" + address +
                        "\": not a web, mail or phone address");
        return;
    }
    devlog::info("system: opening " + address +
                 (opener_.empty() ? " (no opener)" : " with " + opener_));
    if (opener_.empty()) return;
    std::string program = opener_;
    std::string arg = address;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        devlog::warning("system: cannot run " + opener_ + " to open " + address);
    else
        openers_.push_back(pid);
}

std::size_t DesktopSystem::reapOpeners() {
    std::erase_if(openers_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    return openers_.size();
}

void DesktopSystem::toast(const std::string& message) {
    RecordingSystem::toast(message);
    // The same words again while they show (a second press of a button that needs the
    // internet) keep them up longer instead of stacking a copy over the screen.
    std::erase_if(toasts_, [&](auto& t) { return t.first == message; });
    toasts_.emplace_back(message, now_() + kToastSeconds);
}

std::vector<std::string> DesktopSystem::showingToasts() {
    const double now = now_();
    std::erase_if(toasts_, [now](auto& t) { return t.second <= now; });
    std::vector<std::string> out;
    for (auto& [message, end] : toasts_) out.push_back(message);
    return out;
}

double DesktopSystem::nextToastEnd() const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& t : toasts_) next = std::min(next, t.second);
    return next;
}

bool DesktopSystem::startActivity(const Intent& intent) {
    RecordingSystem::startActivity(intent);
    const std::string& a = intent.action;
    if (a.ends_with(".SEND")) {
        std::string message;
        for (auto& [key, value] : intent.extras)
            if (key.ends_with(".TEXT") || key.ends_with(".SUBJECT"))
                message += (message.empty() ? "" : "\n") + value;
        if (SDL_SetClipboardText(message.c_str()) != 0) {
            devlog::warning(std::string("system: cannot copy to the clipboard: ") + SDL_GetError());
            return false;
        }
        devlog::info("system: share copied to the clipboard: " + message);
        toast("پیام کپی شد");  // the message is copied
        return true;
    }
    if (a.ends_with(".VIEW") && !intent.data.empty()) {
        if (!openableAddress(intent.data)) {
            devlog::info("system: no desktop app for " + intent.data);
            return false;
        }
        openUrl(intent.data);
        return true;
    }
    devlog::info("system: the desktop has nothing for " + a);
    return false;
}

bool DesktopSystem::launchApp(const std::string& package) {
    RecordingSystem::launchApp(package);
    devlog::info("system: " + package + " is not installed on the desktop");
    return false;
}

}  // namespace zorano::sdl
