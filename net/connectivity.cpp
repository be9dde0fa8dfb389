#include "net/connectivity.h"

#include <string_view>

#include "net/service_settings.h"

namespace zorano {

namespace {

constexpr std::size_t kMarkerWindow = 80;  // characters at the start of the probe page

// The first `count` UTF-8 characters of `text` (a character is a lead byte and what follows).
std::string_view firstCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        if (characters == count) return text.substr(0, i);
        ++characters;
    }
    return text;
}

}  // namespace

WebRequest startConnectivityProbe(Engine& engine) {
    return startPlainFetch(engine, serviceSettings().ConnectivityProbeUrl);
}

bool probeConnected(const WebRequest& probe) {
    return probe.done() && !probe.failed();
}

bool probeFoundMarker(const WebRequest& probe) {
    if (!probe.done() || probe.networkError()) return false;
    if (probe.status() < 200 || probe.status() > 298) return false;
    const std::string_view start = firstCharacters(probe.body(), kMarkerWindow);
    return start.find(serviceSettings().ConnectivityProbeMarker) != std::string_view::npos;
}

}  // namespace zorano
