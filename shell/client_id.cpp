#include "shell/client_id.h"

#include <array>
#include <cstdint>
#include <random>

namespace zorano {

namespace {
constexpr const char* kSerialKey = "m_sarial";
constexpr const char* kOrderIdKey = "orderId";

std::mt19937_64& guidEngine() {
    // Seeded once from the system's entropy with a full 256 bits, not a single 32-bit draw.
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(),
                           device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return engine;
}
}  // namespace

std::string newGuid() {
    std::array<std::uint8_t, 16> bytes{};
    auto& engine = guidEngine();
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = engine();
        for (std::size_t j = 0; j < 8; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::string clientIdentifier(std::string_view deviceId, const Preferences& prefs) {
    if (!deviceId.empty()) return "SN" + std::string(deviceId);
    return "OR" + prefs.getString(kOrderIdKey);
}

std::string shownClientIdentifier(std::string_view deviceId, const Preferences& prefs) {
    std::string stored = prefs.getString(kSerialKey);
    return stored.empty() ? clientIdentifier(deviceId, prefs) : stored;
}

void createClientIdentifierOnFirstRun(std::string_view deviceId, Preferences& prefs) {
    if (!deviceId.empty()) {
        prefs.setString(kSerialKey, "SN" + std::string(deviceId));
        return;
    }
    if (prefs.getString(kOrderIdKey).empty()) prefs.setString(kOrderIdKey, newGuid());
    prefs.save();
}

}  // namespace zorano
