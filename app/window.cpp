#include "app/window.h"

#include "platform/curl_transport.h"
#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/log.h"
#include "platform/recording_services.h"
#include "platform/sqlite_preferences.h"

namespace zorano {

namespace {
// Analytics on the desktop: the developer log and the trace, nothing sent anywhere.
class LoggedAnalytics : public RecordingAnalytics {
public:
    void logEvent(const std::string& name, const std::string& parameter, int value) override {
        RecordingAnalytics::logEvent(name, parameter, value);
        devlog::info("analytics: " + name + " " + parameter + "=" + std::to_string(value));
    }
};
}  // namespace

Platform makeWindowPlatform(sdl::Window& window, const HeadlessOptions& stores, bool fixedFrames) {
    Platform p;
    if (fixedFrames)
        p.clock = std::make_unique<VirtualClock>(stores.frameSeconds);
    else
        p.clock = std::make_unique<RealClock>();
    p.prefs = std::make_unique<SqlitePreferences>(preferencesFile(stores.dataDir));
    p.flags = std::make_unique<FileFlagStore>(flagFile(stores.dataDir));
    if (stores.network) {
        CurlTransportOptions curl;
        curl.caBundlePath = stores.caBundle;
        p.http = std::make_unique<CurlTransport>(curl);
    }
    p.system = window.takeSystemServices();
    p.analytics = std::make_unique<LoggedAnalytics>();
    p.ads = std::make_unique<RecordingAds>();  // nothing loaded: no fill
    return p;
}

void runWindow(sdl::Window& window, Engine& engine, const RunScript& script,
               sdl::LoopOptions options) {
    ScriptPlayer player(script);
    if (!script.actions.empty()) options.script = [&] { player.pump(engine); };
    window.run(engine, options);
}

}  // namespace zorano
