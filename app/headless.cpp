#include "app/headless.h"

#include "platform/curl_transport.h"
#include "platform/data_folder.h"
#include "platform/file_flag_store.h"
#include "platform/recording_services.h"
#include "platform/sqlite_preferences.h"

namespace zorano {

Platform makeHeadlessPlatform(const HeadlessOptions& options) {
    Platform p;
    p.clock = std::make_unique<VirtualClock>(options.frameSeconds);
    p.prefs = std::make_unique<SqlitePreferences>(preferencesFile(options.dataDir));
    p.flags = std::make_unique<FileFlagStore>(flagFile(options.dataDir));
    if (options.network) {
        CurlTransportOptions curl;
        curl.caBundlePath = options.caBundle;
        p.http = std::make_unique<CurlTransport>(curl);
    }
    p.system = std::make_unique<RecordingSystem>();
    p.analytics = std::make_unique<RecordingAnalytics>();
    p.ads = std::make_unique<RecordingAds>();
    return p;
}

}  // namespace zorano
