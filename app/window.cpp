#include "app/window.h"

#include "platform/log.h"
#include "platform/recording_services.h"

namespace zorano {

Platform makeWindowPlatform(sdl::Window& window, const HeadlessOptions& stores, bool fixedFrames) {
    Platform p;
    if (fixedFrames)
        p.clock = std::make_unique<VirtualClock>(stores.frameSeconds);
    else
        p.clock = std::make_unique<RealClock>();
    openStoresAndNetwork(p, stores);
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
