/*
 * Assembles the Platform an engine needs to run without a window. makeHeadlessPlatform chooses the
 * clock from the options, has openStoresAndNetwork add the stores and the transport, and then
 * fills the remaining services with recorders.
 */
#include "app/headless.h"

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include "platform/web/fetch_transport.h"
#else
#include "platform/curl_transport.h"
#endif
#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/recording_services.h"
#include "platform/sqlite_preferences.h"

namespace zorano {

namespace {
// Fixed frames, like the virtual clock, each one waiting for its moment on the wall clock.
class PacedClock : public Clock {
public:
    explicit PacedClock(double frameSeconds) : frame_(frameSeconds) {}
    // Returns the fixed frame length however long the wait was, so game time advances the same as
    // without pacing. The first call only notes the starting moment and does not sleep.
    double frameDelta() override {
        using namespace std::chrono;
        auto now = steady_clock::now();
        if (started_) {
            // Counts from the previous deadline, not from now, so a frame's own work does not add
            // up as drift: with 0.1 s frames that each work 0.03 s, the deadlines still fall at
            // 0.1, 0.2 and 0.3.
            next_ += duration_cast<steady_clock::duration>(duration<double>(frame_));
            if (next_ > now)
                std::this_thread::sleep_until(next_);
            else
                next_ = now;  // running late: do not try to catch up
        } else {
            started_ = true;
            next_ = now;
        }
        return frame_;
    }

private:
    double frame_;
    bool started_ = false;
    std::chrono::steady_clock::time_point next_{};
};
}  // namespace

void openStoresAndNetwork(Platform& p, const HeadlessOptions& options) {
    p.prefs = std::make_unique<SqlitePreferences>(preferencesFile(options.dataDir));
    p.flags = std::make_unique<FileFlagStore>(flagFile(options.dataDir));
    if (options.network) {
#ifdef __EMSCRIPTEN__
        p.http = std::make_unique<web::FetchTransport>();  // the browser's fetch
#else
        CurlTransportOptions curl;
        curl.caBundlePath = options.caBundle;
        p.http = std::make_unique<CurlTransport>(curl);
#endif
    }
}

Platform makeHeadlessPlatform(const HeadlessOptions& options) {
    Platform p;
    if (options.realtime)
        p.clock = std::make_unique<PacedClock>(options.frameSeconds);
    else
        p.clock = std::make_unique<VirtualClock>(options.frameSeconds);
    openStoresAndNetwork(p, options);
    p.system = std::make_unique<RecordingSystem>();
    p.analytics = std::make_unique<RecordingAnalytics>();
    p.ads = std::make_unique<RecordingAds>();
    return p;
}

}  // namespace zorano
