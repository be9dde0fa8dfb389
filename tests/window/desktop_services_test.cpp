// The desktop's system services and content names, without a window.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <fstream>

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
