/*
 * Sets the service settings by name and holds the one instance the process shares. A "Name=value"
 * argument is split, the name is looked up in a table, the value is checked against the form given
 * there, and only then is the field written. The same table supplies the list of names, so a new
 * setting needs a field in the struct and a row here.
 */
#include "net/service_settings.h"

#include <array>

#include "platform/log.h"

namespace zorano {

namespace {

// The slash forms matter because hosts and paths are joined as plain text: a missing or doubled
// "/" would end up in the address.
enum class Form { anyText, webAddress, hostWithSlash, hostWithoutSlash };

// The pointer to member lets one loop check and write whichever field was named, in whichever
// ServiceSettings object is passed.
struct Setting {
    std::string_view name;
    std::string ServiceSettings::*member;
    Form form;
};

// Every setting once: its name as the command line writes it, its field and its form.
constexpr std::array settings{
    Setting{"LegacyServiceHost", &ServiceSettings::LegacyServiceHost, Form::hostWithSlash},
    Setting{"LegacyServiceSecureHost", &ServiceSettings::LegacyServiceSecureHost,
            Form::hostWithSlash},
    Setting{"AccountApiHost", &ServiceSettings::AccountApiHost, Form::hostWithoutSlash},
    Setting{"ConnectivityProbeUrl", &ServiceSettings::ConnectivityProbeUrl, Form::webAddress},
    Setting{"ConnectivityProbeMarker", &ServiceSettings::ConnectivityProbeMarker, Form::anyText},
    Setting{"MakerWebsiteUrl", &ServiceSettings::MakerWebsiteUrl, Form::webAddress},
    Setting{"ApplicationId", &ServiceSettings::ApplicationId, Form::anyText},
    Setting{"GooglePlayPageUrl", &ServiceSettings::GooglePlayPageUrl, Form::webAddress},
    Setting{"BazaarPageUrl", &ServiceSettings::BazaarPageUrl, Form::webAddress},
    Setting{"MyketPageUrl", &ServiceSettings::MyketPageUrl, Form::webAddress},
    Setting{"PromotedAppPageUrl", &ServiceSettings::PromotedAppPageUrl, Form::webAddress},
    Setting{"WhatsAppChatUrl", &ServiceSettings::WhatsAppChatUrl, Form::webAddress},
    Setting{"SupportWhatsAppNumber", &ServiceSettings::SupportWhatsAppNumber, Form::anyText},
    Setting{"SupportPhoneNumber", &ServiceSettings::SupportPhoneNumber, Form::anyText},
};

bool isWebAddress(std::string_view value) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (value.size() > scheme.size() && value.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

// Returns null when the value fits, otherwise the words that follow the setting's name in the
// warning.
const char* formProblem(Form form, std::string_view value) {
    switch (form) {
        case Form::anyText:
            return nullptr;
        case Form::webAddress:
            return isWebAddress(value) ? nullptr : "must be an http:// or https:// address";
        case Form::hostWithSlash:
            // This test also rules out an empty value, for which back() would be undefined.
            if (!isWebAddress(value)) return "must be an http:// or https:// address";
            return value.back() == '/' ? nullptr : "must end in \"/\"";
        case Form::hostWithoutSlash:
            if (!isWebAddress(value)) return "must be an http:// or https:// address";
            return value.back() != '/' ? nullptr : "must not end in \"/\"";
    }
    return nullptr;
}

}  // namespace

bool applyServiceOption(ServiceSettings& target, std::string_view name, std::string_view value) {
    for (const Setting& setting : settings) {
        if (setting.name != name) continue;
        // Checked before the write, so a refused value leaves the old one in place. An empty value
        // fits only the anyText settings.
        if (const char* problem = formProblem(setting.form, value)) {
            devlog::warning("service setting " + std::string(name) + " " + problem +
                            ", kept: " + target.*setting.member);
            return false;
        }
        target.*setting.member = std::string(value);
        return true;
    }
    devlog::warning("unknown service setting: " + std::string(name));
    return false;
}

bool applyServiceOption(ServiceSettings& target, std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        devlog::warning("service setting without \"=\": " + std::string(assignment));
        return false;
    }
    return applyServiceOption(target, assignment.substr(0, equals), assignment.substr(equals + 1));
}

ServiceSettings& serviceSettings() {
    // Built on the first call, so the defaults are in place however early a caller asks.
    static ServiceSettings instance;
    return instance;
}

std::string legacySecureHost(const ServiceSettings& settings) {
    if (!settings.LegacyServiceSecureHost.empty()) return settings.LegacyServiceSecureHost;
    std::string host = settings.LegacyServiceHost;
    if (host.starts_with("http://")) host.replace(0, 4, "https");
    return host;
}

std::vector<std::string_view> serviceSettingNames() {
    std::vector<std::string_view> names;
    // The views point at the string literals in the table, so they stay valid after the vector is
    // gone.
    for (const Setting& setting : settings) names.push_back(setting.name);
    return names;
}

}  // namespace zorano
