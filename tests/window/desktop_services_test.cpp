// The desktop's system services and content names, without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/content.h"
#include "platform/sdl/system.h"
#include "tests/support/harness.h"
#include "tests/window/x_session.h"

namespace zorano::testing {
namespace {

TEST(ContentNames, OnlyPlainNamesBecomeFileNames) {
    struct Case {
        std::string name;
        bool safe;
    };
    for (const Case& c :
         {Case{"apple", true}, Case{"letter be 2", true}, Case{"سیب", true}, Case{"", false},
          Case{"../prefs", false}, Case{"a/b", false}, Case{"a\\b", false}, Case{".hidden", false},
          Case{std::string("a\0b", 3), false}})
        EXPECT_EQ(sdl::safeContentName(c.name), c.safe) << c.name;

    TempFolder root;
    std::filesystem::create_directories(root.path() / "sprites");
    std::ofstream(root.path() / "sprites" / "apple.png") << "png";
    std::ofstream(root.path() / "secret.png") << "not content";
    sdl::ContentFolder content(root.path());
    EXPECT_EQ(content.sprite("apple"), root.path() / "sprites" / "apple.png");
    EXPECT_EQ(content.sprite("../secret"), std::nullopt);
    EXPECT_EQ(content.sprite("pear"), std::nullopt);
    EXPECT_EQ(content.videoPoster("intro.mp4"), std::nullopt);
}

// A second press of a button that needs the internet: its words stay up, once, for longer.
TEST(DesktopSystem, TheSameToastAgainShowsOnceAndStaysUpLonger) {
    sdl::DesktopSystem system;
    double now = 0;
    system.setClock([&] { return now; });
    system.toast("a");
    system.toast("b");
    now = 1;
    system.toast("a");
    EXPECT_EQ(system.showingToasts(), (std::vector<std::string>{"b", "a"}));
    now = 1 + sdl::DesktopSystem::kToastSeconds - 0.5;
    EXPECT_EQ(system.showingToasts(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(system.toasts.size(), 3u) << "each press is still recorded";
}

TEST(DesktopSystem, OpensOnlyWebMailAndPhoneAddressesAndHasNoOtherApps) {
    struct Case {
        std::string address;
        bool opens;
    };
    for (const Case& c : {Case{"https://example.org/page?a=1", true}, Case{"HTTP://x.org", true},
                          Case{"mailto:parents@example.org", true}, Case{"tel:+989121234567", true},
                          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                          Case{"market://details?id=x", false}, Case{"no scheme", false},
                          Case{"https://x.org/\nrm -rf", false}, Case{"", false}})
        EXPECT_EQ(sdl::openableAddress(c.address), c.opens) << c.address;

    sdl::DesktopSystem system;
    system.setOpener("");  // nothing is started by a test
    std::vector<std::string> traced;
    system.setTracer([&](std::string_view verb, std::string_view details) {
        traced.push_back(std::string(verb) + " " + std::string(details));
    });
    system.openUrl("file:///etc/passwd");
    EXPECT_FALSE(system.launchApp("com.example.other"));
    Intent wifi;
    wifi.action = "android.settings.WIFI_SETTINGS";
    EXPECT_FALSE(system.startActivity(wifi));
    EXPECT_EQ(traced, (std::vector<std::string>{"open file:///etc/passwd",
                                                "launch com.example.other (not installed)",
                                                "intent android.settings.WIFI_SETTINGS"}));
}

// Characters that make an address read otherwise than it goes ("http://a.invalid/\u202Egpj.exe"
// shows as ".../exe.jpg") or that the opener would take as more than one address. The web
// edition hands addresses to the browser through the same check.
TEST(DesktopSystem, AddressesWithInvisibleOrControlCharactersNeverReachTheOpener) {
    struct Case {
        const char* name;
        std::string inserted;
    };
    const std::vector<Case> refused = {
        {"left-to-right mark U+200E", "\u200E"},
        {"right-to-left mark U+200F", "\u200F"},
        {"left-to-right embedding U+202A", "\u202A"},
        {"right-to-left embedding U+202B", "\u202B"},
        {"pop directional formatting U+202C", "\u202C"},
        {"left-to-right override U+202D", "\u202D"},
        {"right-to-left override U+202E", "\u202E"},
        {"left-to-right isolate U+2066", "\u2066"},
        {"right-to-left isolate U+2067", "\u2067"},
        {"first strong isolate U+2068", "\u2068"},
        {"pop directional isolate U+2069", "\u2069"},
        {"Arabic letter mark U+061C", "\u061C"},
        {"zero width space U+200B", "\u200B"},
        {"word joiner U+2060", "\u2060"},
        {"byte order mark U+FEFF", "\uFEFF"},
        {"line separator U+2028", "\u2028"},
        {"a zero byte", std::string(1, '\0')},
        {"a tab", "\t"},
        {"a carriage return", "\r"},
        {"escape", "\x1b"},
        {"delete", "\x7f"},
        {"C1 control U+0085", "\u0085"},
        {"C1 control U+009B", "\u009B"},
        {"a lone continuation byte", "\x80"},
        {"a cut sequence", "\xE2\x80"},
        {"an overlong slash", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80"},
    };
    TempFolder folder;
    const std::filesystem::path opened = folder.path() / "opened.txt";
    const std::filesystem::path opener = folder.path() / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    sdl::DesktopSystem system;
    system.setOpener(opener.string());
    std::vector<std::string> warnings;
    devlog::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::warning) warnings.emplace_back(line);
    });
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const std::string address = "http://a.invalid/" + c.inserted + "gpj.exe";
        EXPECT_FALSE(sdl::openableAddress(address));
        warnings.clear();
        system.openUrl(address);
        EXPECT_EQ(warnings.size(), 1u) << "said why nothing was opened";
        Intent view;
        view.action = "android.intent.action.VIEW";
        view.data = "https://a.invalid/" + c.inserted;
        EXPECT_FALSE(system.startActivity(view));
    }
    devlog::setSink({});
    // A Persian word keeps its zero width non-joiner, and a plain address opens: once their
    // lines are in, no refused address came before them.
    const std::string persian = "https://a.invalid/\u0645\u06CC\u200C\u0631\u0648\u0645";
    EXPECT_TRUE(sdl::openableAddress(persian));
    system.openUrl(persian);
    system.openUrl("https://a.invalid/last");
    std::string lines;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines.find("/last\n") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the opener never ran: " << lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the file is the event
        std::ifstream in(opened);
        lines.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(lines.find("gpj.exe"), std::string::npos) << lines;
    EXPECT_NE(lines.find(persian), std::string::npos) << lines;
    // The openers that ran are reaped, so nothing of this test is left to the next one.
    EXPECT_TRUE(waitFor([&] { return system.reapOpeners() == 0; })) << "an opener never ended";
}

TEST(DesktopSystem, AnOpenerThatEndedLeavesNoProcessBehind) {
    sdl::DesktopSystem system;
    system.setOpener("true");  // ends at once, as xdg-open does once it handed the address on
    system.openUrl("https://example.org/one");
    system.openUrl("https://example.org/two");
    EXPECT_TRUE(waitFor([&] { return system.reapOpeners() == 0; })) << "an opener never ended";
    // No child of this process is left, not even a zombie.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(DesktopSystem, ToastsShowForAFewSecondsOfGameTime) {
    sdl::DesktopSystem system;
    double now = 10;
    system.setClock([&] { return now; });
    system.toast("one");
    now = 11;
    system.toast("two");
    EXPECT_EQ(system.showingToasts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_DOUBLE_EQ(system.nextToastEnd(), 10 + sdl::DesktopSystem::kToastSeconds);
    now = 10 + sdl::DesktopSystem::kToastSeconds;
    EXPECT_EQ(system.showingToasts(), (std::vector<std::string>{"two"}));
    now = 20;
    EXPECT_TRUE(system.showingToasts().empty());
}

}  // namespace
}  // namespace zorano::testing
