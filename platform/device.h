#pragma once
// Facts about the device. Settable for tests and headless runs.
#include <string>

namespace zorano {

enum class Reachability { none, carrier, wifi };  // no network, mobile data, local network
enum class Orientation { portrait, landscapeLeft, landscapeRight, autoRotation };

struct LocalTime {
    int year = 2026, month = 1, day = 1;
    int hour = 12, minute = 0, second = 0;
};

struct DeviceInfo {
    std::string uniqueId;  // may be empty: the device reports none
    std::string deviceName = "headless";
    std::string appVersion = "1.0";
    Reachability reachability = Reachability::none;
    int screenWidth = 1920;
    int screenHeight = 1080;
    LocalTime localTime;
    Orientation orientation = Orientation::landscapeLeft;
    char decimalSeparator = '.';  // of the device's number format

    bool online() const { return reachability != Reachability::none; }
};

const char* reachabilityName(Reachability r);  // "none", "carrier", "wifi"
bool parseReachability(const std::string& text, Reachability& out);

}  // namespace zorano
