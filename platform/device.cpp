#include "platform/device.h"

namespace zorano {

const char* reachabilityName(Reachability r) {
    switch (r) {
        case Reachability::none:
            return "none";
        case Reachability::carrier:
            return "carrier";
        case Reachability::wifi:
            return "wifi";
    }
    return "none";
}

bool parseReachability(const std::string& text, Reachability& out) {
    if (text == "none")
        out = Reachability::none;
    else if (text == "carrier")
        out = Reachability::carrier;
    else if (text == "wifi")
        out = Reachability::wifi;
    else
        return false;
    return true;
}

}  // namespace zorano
