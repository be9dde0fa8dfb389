/*
 * Keeps each request in public lists and passes it to a tracer as a verb with details, without
 * carrying it out. The system, analytics and ad recorders each hold their own tracer, and each
 * works without one. Results come from public fields that the caller sets beforehand, such as
 * installedApps, activitiesFail and loaded.
 */
#include "platform/recording_services.h"

#include "platform/log.h"

namespace zorano {

void RecordingSystem::openUrl(const std::string& address) {
    opened.push_back(address);
    if (tracer_) tracer_("open", address);
}

void RecordingSystem::toast(const std::string& message) {
    toasts.push_back(message);
    if (tracer_) tracer_("toast", message);
}

// The intent is recorded even when activitiesFail is set; only the return value and the trace
// suffix show the failure. Empty fields are left out of the trace.
bool RecordingSystem::startActivity(const Intent& intent) {
    activities.push_back(intent);
    std::string details = intent.action;
    if (!intent.data.empty()) details += " data=" + intent.data;
    if (!intent.type.empty()) details += " type=" + intent.type;
    if (!intent.package.empty()) details += " package=" + intent.package;
    for (auto& [k, v] : intent.extras) details += " " + k + "=" + v;
    if (!intent.chooserTitle.empty()) details += " chooser=" + intent.chooserTitle;
    if (activitiesFail) details += " (failed)";
    if (tracer_) tracer_("intent", details);
    return !activitiesFail;
}

// launched holds successes only, while the trace also shows attempts on apps that are not
// installed.
bool RecordingSystem::launchApp(const std::string& package) {
    bool ok = installedApps.count(package) > 0;
    if (ok) launched.push_back(package);
    if (tracer_) tracer_("launch", package + (ok ? "" : " (not installed)"));
    return ok;
}

void RecordingSystem::setOrientation(Orientation o) {
    orientation = o;
    // Indexed by the enum's value, so the order here must follow the declaration of Orientation.
    const char* names[] = {"portrait", "landscape-left", "landscape-right", "auto"};
    if (tracer_) tracer_("orientation", names[static_cast<int>(o)]);
}

void LoggedAnalytics::logEvent(const std::string& name, const std::string& parameter, int value) {
    // The qualified call records and traces the event first; an unqualified one would call this
    // override again without end.
    RecordingAnalytics::logEvent(name, parameter, value);
    devlog::info("analytics: " + name + " " + parameter + "=" + std::to_string(value));
}

void RecordingAnalytics::logEvent(const std::string& name, const std::string& parameter,
                                  int value) {
    events.push_back({name, parameter, value});
    if (tracer_) tracer_("analytics", name + " " + parameter + "=" + std::to_string(value));
}

// Common path of the ad requests, so calls and the trace keep the same order and wording.
void RecordingAds::note(const std::string& what) {
    calls.push_back(what);
    if (tracer_) tracer_("ad", what);
}

void RecordingAds::configure(const std::string& appId) {
    note("configure " + appId);
}
void RecordingAds::preparePlacement(const std::string& p) {
    note("prepare " + p);
}
// A pure query: it leaves no entry in calls.
bool RecordingAds::isLoaded(const std::string& p) const {
    return loaded.count(p) > 0;
}
void RecordingAds::show(const std::string& p) {
    note("show " + p);
}
void RecordingAds::createBanner(const std::string& p, int size, int pos) {
    note("banner create " + p + " size=" + std::to_string(size) +
         " position=" + std::to_string(pos));
}
void RecordingAds::loadBanner() {
    note("banner load");
}
void RecordingAds::showBanner() {
    note("banner show");
}
void RecordingAds::hideBanner() {
    note("banner hide");
}

void RecordingAds::setListener(const std::string& p, AdListener listener) {
    note("listen " + p);
    // A later listener for the same placement replaces the earlier one.
    listeners[p] = std::move(listener);
}

}  // namespace zorano
