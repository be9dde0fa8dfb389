#pragma once
// The addresses the game talks to or hands to the system: the maker's two services, the
// connectivity probe, the market pages and the support contacts. The defaults built in here
// point at no real host (the reserved ".invalid" domain, empty phone numbers); a release
// build and every local or test run set the real values by name:
//   --service LegacyServiceHost=http://127.0.0.1:8080/
#include <string>
#include <string_view>
#include <vector>

namespace zorano {

struct ServiceSettings {
    // The legacy PHP service: plain http, ending in "/"; request paths start "service/".
    std::string LegacyServiceHost = "http://legacy.zorano.invalid/";
    // The same service over https, for the one request that carries the device identifier;
    // empty: LegacyServiceHost with its scheme made https (set it when the port differs).
    std::string LegacyServiceSecureHost;
    // The account and score API: https, no final "/"; request paths start "/".
    std::string AccountApiHost = "https://api.zorano.invalid";
    // A page fetched only to learn whether the device is online.
    std::string ConnectivityProbeUrl = "https://probe.zorano.invalid/";
    // Text the probe page carries within its first 80 characters.
    std::string ConnectivityProbeMarker = "<html";
    // The maker's web site, opened by the update box.
    std::string MakerWebsiteUrl = "https://www.zorano.invalid/";
    // This app's application identifier on the markets, appended to the page prefixes.
    std::string ApplicationId = "zorano.app.invalid";
    // Market page prefixes; the application id is appended.
    std::string GooglePlayPageUrl = "https://play.zorano.invalid/store/apps/details?id=";
    std::string BazaarPageUrl = "https://bazaar.zorano.invalid/app/";
    std::string MyketPageUrl = "https://myket.zorano.invalid/app/";
    // One fixed app page on Cafe Bazaar, opened as it is.
    std::string PromotedAppPageUrl =
        "https://bazaar.zorano.invalid/app?id=zorano.promoted&ref=share";
    // WhatsApp click-to-chat: scheme, host and "/send"; "phone" and "text" are appended.
    std::string WhatsAppChatUrl = "https://chat.zorano.invalid/send";
    // Support contacts, digits as dialled; empty until a build sets them.
    std::string SupportWhatsAppNumber;
    std::string SupportPhoneNumber;
};

// Sets the setting called `name` (the member's name, case-sensitive). Returns false, logs and
// changes nothing when the name is unknown or the value does not have the setting's form
// (LegacyServiceHost: http or https ending in "/"; AccountApiHost: http or https without a
// final "/"; the other addresses: http or https).
bool applyServiceOption(ServiceSettings& settings, std::string_view name, std::string_view value);

// The same from one "Name=value" argument, as the command line passes it.
bool applyServiceOption(ServiceSettings& settings, std::string_view assignment);

std::vector<std::string_view> serviceSettingNames();  // every name, in declaration order

// The settings the whole game reads: one instance for the process, set from the command line
// before the first scene loads. Components read it when they build a request.
ServiceSettings& serviceSettings();

// LegacyServiceSecureHost, or LegacyServiceHost with "https://" in place of "http://".
std::string legacySecureHost(const ServiceSettings& settings = serviceSettings());

// Keeps a copy of serviceSettings() and puts it back when it goes out of scope, so that a test
// or a tool can point the game at a local server for a while.
class ScopedServiceSettings {
public:
    ScopedServiceSettings() : saved_(serviceSettings()) {}
    ~ScopedServiceSettings() { serviceSettings() = saved_; }
    ScopedServiceSettings(const ScopedServiceSettings&) = delete;
    ScopedServiceSettings& operator=(const ScopedServiceSettings&) = delete;

private:
    ServiceSettings saved_;
};

}  // namespace zorano
