#pragma once
// The system services on the desktop. Every request is traced as headless runs trace it; then:
// an address is logged and handed to the desktop's opener (xdg-open), for the schemes a family
// expects (http, https, mailto, tel) and nothing else; launching another app reports it not
// installed; a share copies its message to the clipboard and toasts that it did; a view intent
// opens its address; other intents cannot be started; toasts show for a few seconds.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/recording_services.h"

namespace zorano::sdl {

class DesktopSystem : public RecordingSystem {
public:
    static constexpr double kToastSeconds = 2.5;

    void openUrl(const std::string& address) override;
    void toast(const std::string& message) override;
    bool startActivity(const Intent& intent) override;
    bool launchApp(const std::string& package) override;

    // Game time, for how long toasts stay.
    void setClock(std::function<double()> now) { now_ = std::move(now); }
    std::vector<std::string> showingToasts();  // drops the toasts whose time is over
    double nextToastEnd() const;               // infinity when none shows
    // The command that opens addresses (tests point it at a stand-in; "" opens nothing).
    void setOpener(std::string opener) { opener_ = std::move(opener); }
    // Collects the openers that have ended, so that none stays behind as a zombie process (the
    // window asks every frame); how many still run.
    std::size_t reapOpeners();

private:
    std::vector<int> openers_;  // process ids of the openers started
    std::function<double()> now_ = [] { return 0.0; };
    std::vector<std::pair<std::string, double>> toasts_;  // message, end
    std::string opener_ = "xdg-open";
};

// Whether an address may go to the desktop's opener (and, in the web edition, to the browser):
// a web, mail or phone address in valid UTF-8 with nothing in it that changes how it reads
// without being seen. Control bytes (C0, DEL, C1), direction marks and embeddings (U+200E/F,
// U+061C, U+202A to U+202E, U+2066 to U+2069), invisible spaces and joiners that are no part
// of a word (U+200B, U+2060 to U+2064, U+FEFF) and line separators (U+2028/9) are refused:
// "http://a.invalid/\u202Egpj.exe" shows as "exe.jpg". ZWNJ and ZWJ stay: Persian words use them.
bool openableAddress(const std::string& address);

}  // namespace zorano::sdl
