#pragma once
// Headless stand-ins for the operating system, analytics and the ad network: they record what
// the game asked for and trace it, so runs and tests can see every request.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace zorano {

using ServiceTracer = std::function<void(std::string_view verb, std::string_view details)>;

class RecordingSystem : public SystemServices {
public:
    void openUrl(const std::string& address) override;
    void toast(const std::string& message) override;
    bool startActivity(const Intent& intent) override;
    bool launchApp(const std::string& package) override;
    void setOrientation(Orientation orientation) override;

    void setTracer(ServiceTracer t) { tracer_ = std::move(t); }
    std::vector<std::string> opened, toasts, launched;
    std::vector<Intent> activities;
    std::set<std::string> installedApps;  // launchApp succeeds for these
    bool activitiesFail = false;          // startActivity reports failure
    Orientation orientation = Orientation::autoRotation;

private:
    ServiceTracer tracer_;
};

class RecordingAnalytics : public Analytics {
public:
    struct Logged {
        std::string name, parameter;
        int value;
    };
    void logEvent(const std::string& name, const std::string& parameter, int value) override;
    void setTracer(ServiceTracer t) { tracer_ = std::move(t); }
    std::vector<Logged> events;

private:
    ServiceTracer tracer_;
};

// Analytics of a build that sends nothing anywhere (the desktop, the browser): recorded, and
// written to the developer log and so the trace.
class LoggedAnalytics : public RecordingAnalytics {
public:
    void logEvent(const std::string& name, const std::string& parameter, int value) override;
};

class RecordingAds : public AdNetwork {
public:
    void configure(const std::string& appId) override;
    void preparePlacement(const std::string& placement) override;
    bool isLoaded(const std::string& placement) const override;
    void show(const std::string& placement) override;
    void createBanner(const std::string& placement, int sizeCode, int positionCode) override;
    void loadBanner() override;
    void showBanner() override;
    void hideBanner() override;
    void setListener(const std::string& placement, AdListener listener) override;

    void setTracer(ServiceTracer t) { tracer_ = std::move(t); }
    std::map<std::string, AdListener> listeners;  // by placement
    std::set<std::string> loaded;                 // placements that report loaded
    std::vector<std::string> calls;               // "configure app", "show inter", ...

private:
    void note(const std::string& what);
    ServiceTracer tracer_;
};

}  // namespace zorano
