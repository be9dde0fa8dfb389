/*
 * Checks a settings record whose members can be overwritten by name, first as built by default and
 * then after options are applied. The tests walk the list from serviceSettingNames(), write
 * through applyServiceOption and read back through valueOf, which names each member itself instead
 * of using the library's own lookup. A name written to the wrong member therefore shows up as a
 * mismatch. Each test works on local records, so the tests may run in any order.
 */
#include "net/service_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace zorano {
namespace {

std::string hostOf(const std::string& address) {
    const std::size_t start = address.find("://");
    if (start == std::string::npos) return {};
    const std::size_t end = address.find_first_of(":/?", start + 3);
    return address.substr(start + 3, end == std::string::npos ? end : end - start - 3);
}

// Reads a setting back by the name the command line uses, straight from its member.
const std::string& valueOf(const ServiceSettings& s, std::string_view name) {
    if (name == "LegacyServiceHost") return s.LegacyServiceHost;
    if (name == "LegacyServiceSecureHost") return s.LegacyServiceSecureHost;
    if (name == "AccountApiHost") return s.AccountApiHost;
    if (name == "ConnectivityProbeUrl") return s.ConnectivityProbeUrl;
    if (name == "ConnectivityProbeMarker") return s.ConnectivityProbeMarker;
    if (name == "MakerWebsiteUrl") return s.MakerWebsiteUrl;
    if (name == "ApplicationId") return s.ApplicationId;
    if (name == "GooglePlayPageUrl") return s.GooglePlayPageUrl;
    if (name == "BazaarPageUrl") return s.BazaarPageUrl;
    if (name == "MyketPageUrl") return s.MyketPageUrl;
    if (name == "PromotedAppPageUrl") return s.PromotedAppPageUrl;
    if (name == "WhatsAppChatUrl") return s.WhatsAppChatUrl;
    if (name == "SupportWhatsAppNumber") return s.SupportWhatsAppNumber;
    if (name == "SupportPhoneNumber") return s.SupportPhoneNumber;
    ADD_FAILURE() << "a setting the test does not know: " << name;
    // Static because the function returns a reference, which would dangle if it named an ordinary
    // local string.
    static const std::string none;
    return none;
}

// A build that nobody configured must never reach a real host.
TEST(ServiceSettings, DefaultsPointAtNoRealHost) {
    const ServiceSettings defaults;
    for (std::string_view name : serviceSettingNames()) {
        const std::string value = valueOf(defaults, name);
        if (value.find("://") == std::string::npos) continue;  // a marker or a number
        const std::string host = hostOf(value);
        EXPECT_TRUE(host.ends_with(".invalid")) << name << " = " << value;
    }
    EXPECT_EQ(defaults.SupportPhoneNumber, "");
    EXPECT_EQ(defaults.SupportWhatsAppNumber, "");
    EXPECT_TRUE(defaults.LegacyServiceHost.ends_with("/"));
    EXPECT_FALSE(defaults.AccountApiHost.ends_with("/"));
}

TEST(ServiceSettings, EverySettingCanBeSetByName) {
    ServiceSettings settings;
    for (std::string_view name : serviceSettingNames()) {
        // AccountApiHost must not end in "/" while LegacyServiceHost must, so one value cannot
        // serve both.
        const std::string value =
            name == "AccountApiHost" ? "http://127.0.0.1:9" : "http://127.0.0.1:9/";
        EXPECT_TRUE(applyServiceOption(settings, name, value)) << name;
        EXPECT_EQ(valueOf(settings, name), value) << name;
    }
    // Goes with the fourteen branches of valueOf: a new setting needs a branch there and a new
    // count here. Without the count, a name dropped from the list would go untested unnoticed.
    EXPECT_EQ(serviceSettingNames().size(), 14u);
}

TEST(ServiceSettings, BadOptionsChangeNothing) {
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"LegacyServiceHost", "http://127.0.0.1:8080"},   // the final "/" is missing
        {"AccountApiHost", "https://127.0.0.1:8443/"},    // a final "/" would double
        {"ConnectivityProbeUrl", "127.0.0.1/probe"},      // no scheme
        {"legacyservicehost", "http://127.0.0.1:8080/"},  // names are case-sensitive
        {"NoSuchSetting", "x"},
    };
    for (const Case& c : cases) {
        ServiceSettings settings;
        EXPECT_FALSE(applyServiceOption(settings, c.name, c.value)) << c.name << "=" << c.value;
        for (std::string_view name : serviceSettingNames()) {
            // The temporary default record lives until the comparison ends, so the reference into
            // it holds.
            EXPECT_EQ(valueOf(settings, name), valueOf(ServiceSettings{}, name)) << name;
        }
    }
}

TEST(ServiceSettings, CommandLineFormSplitsAtTheFirstEquals) {
    ServiceSettings settings;
    EXPECT_TRUE(applyServiceOption(settings, "LegacyServiceHost=http://127.0.0.1:8080/"));
    EXPECT_EQ(settings.LegacyServiceHost, "http://127.0.0.1:8080/");
    // The value itself ends in "=", so a split at the last one would give a wrong name and an
    // empty value.
    EXPECT_TRUE(applyServiceOption(settings, "GooglePlayPageUrl=http://127.0.0.1:1/d?id="));
    EXPECT_EQ(settings.GooglePlayPageUrl, "http://127.0.0.1:1/d?id=");
    EXPECT_TRUE(applyServiceOption(settings, "SupportPhoneNumber="));
    EXPECT_EQ(settings.SupportPhoneNumber, "");
    EXPECT_FALSE(applyServiceOption(settings, "LegacyServiceHost"));
}

}  // namespace
}  // namespace zorano
