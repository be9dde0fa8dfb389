#pragma once
// The seams to the operating system, analytics and the advertising network. Headless, each is
// a recording implementation that only traces what the game asked for.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"

namespace zorano {

// An Android intent, as the game builds it.
struct Intent {
    std::string action;  // "android.intent.action.VIEW", "android.settings.WIFI_SETTINGS", ...
    std::string data;
    std::string type;
    std::string package;
    std::vector<std::pair<std::string, std::string>> extras;
    std::string chooserTitle;  // non-empty: wrap it in a chooser with this title
};

class SystemServices {
public:
    virtual ~SystemServices() = default;
    virtual void openUrl(const std::string& address) = 0;    // browser or the app of the scheme
    virtual void toast(const std::string& message) = 0;      // short toast, on the UI thread
    virtual bool startActivity(const Intent& intent) = 0;    // false: it could not be started
    virtual bool launchApp(const std::string& package) = 0;  // false: not installed
    virtual void setOrientation(Orientation orientation) = 0;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logEvent(const std::string& name, const std::string& parameter, int value) = 0;
};

// The events of one placement that the ad network delivers, each handler optional. A closed
// rewarded video carries the network's reward record (its type and amount).
struct AdReward {
    std::string type;
    int amount = 0;
};
struct AdListener {
    std::function<void(const std::string& error)> onError;
    std::function<void(const std::string& placement)> onInterstitialLoaded;
    std::function<void(const std::string& placement)> onRewardedLoaded;
    std::function<void(const AdReward& reward)> onRewardedClosed;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void configure(const std::string& appId) = 0;
    virtual void preparePlacement(const std::string& placement) = 0;
    virtual bool isLoaded(const std::string& placement) const = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void createBanner(const std::string& placement, int sizeCode, int positionCode) = 0;
    virtual void loadBanner() = 0;
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    // Registers the listener of a placement's events; a later one for the same placement
    // replaces it.
    virtual void setListener(const std::string& placement, AdListener listener) = 0;
};

}  // namespace zorano
