// The web edition's entry: the game in the page's canvas. The page (web/index.html) mounts
// /data on the browser's persistent storage, puts the scenes into /scenes and the content
// into /content, and passes a few options from its address:
//   --first NAME  --service NAME=VALUE  --reachability KIND  --seed N  --quiet
//   --letter LETTER  (the letter the tracing board writes next: the letter or its name)
//   --renderer webgl|software  (WebGL where the browser has it, else the desktop's drawing on
//   the CPU)
// A scene that does not load starts the game at its first scene, and an option that is not
// understood is left out, each with a warning on the console: the page always plays.
// The run trace goes to the browser's console, one line per observable effect.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/components.h"
#include "app/game_setup.h"
#include "net/service_settings.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/recording_services.h"
#include "platform/web/fetch_transport.h"
#include "platform/web/web_stores.h"
#include "platform/web/web_window.h"

using namespace zorano;

namespace {
std::unique_ptr<web::WebWindow> window;
std::unique_ptr<Engine> game;
}  // namespace

extern "C" {
// The page calls these: when it is hidden (saves what is pending); while the turn picture
// shows (the game stands still: no frames, no sound, no clock); and for the figures of the
// frames: zorano_frame_stat(0 frames, 1 pictures, 2 last ms, 3 total ms, 4 pictures' ms,
// 5 longest picture's ms, 6 drawing with WebGL: 1, in software: 0, 7 the 99th percentile of
// the pictures' ms; the longest picture's parts: 8 engine, 9 sound, 10 building its draw list,
// 11 drawing it, 12 presenting it, 13 which picture it was, from 1, 14 saving what it changed)
// since the start or zorano_reset_frame_stats().
EMSCRIPTEN_KEEPALIVE void zorano_save_now() {
    if (!game) return;
    game->prefs().save();
    game->flags().flush();
}
EMSCRIPTEN_KEEPALIVE void zorano_set_paused(int paused) {
    if (window) window->setPaused(paused != 0);
}
EMSCRIPTEN_KEEPALIVE double zorano_frame_stat(int which) {
    if (!window) return 0;
    const web::FrameStats& s = window->stats();
    switch (which) {
        case 0:
            return static_cast<double>(s.frames);
        case 1:
            return static_cast<double>(s.pictures);
        case 2:
            return s.lastMs;
        case 3:
            return s.totalMs;
        case 4:
            return s.pictureMs;
        case 5:
            return s.maxPictureMs;
        case 7:
            return s.picturePercentile(99);
        case 8:
            return s.longestEngineMs;
        case 9:
            return s.longestSoundMs;
        case 10:
            return s.longestBuildMs;
        case 11:
            return s.longestRenderMs;
        case 12:
            return s.longestPresentMs;
        case 13:
            return static_cast<double>(s.longestPicture);
        case 14:
            return s.longestSaveMs;
        default:
            return window->drawsWithWebGl() ? 1 : 0;
    }
}
EMSCRIPTEN_KEEPALIVE void zorano_reset_frame_stats() {
    if (window) window->resetStats();
}
}

int main(int argc, char** argv) {
    EngineOptions options;
    options.scenesDir = "/scenes";
    options.dataFolder = "/data";
    options.device.deviceName = "browser";
    options.device.reachability = Reachability::wifi;
    useContentClipLengths(options, "/content");
    std::string first = "start", tracingLetter;
    bool quiet = false, webGl = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--first" && more) {
            first = argv[++i];
        } else if (a == "--service" && more) {
            const std::string refused = serviceOptionProblem(argv[++i]);
            if (!refused.empty())
                std::fprintf(stderr, "zorano: service=%s %s: left out\n", argv[i], refused.c_str());
        } else if (a == "--letter" && more) {
            tracingLetter = argv[++i];
        } else if (a == "--reachability" && more) {
            if (!parseReachability(argv[++i], options.device.reachability))
                std::fprintf(stderr, "zorano: reachability=%s is not none, carrier or wifi\n",
                             argv[i]);
        } else if (a == "--seed" && more) {
            if (auto seed = parseSeed(argv[++i]))
                options.randomSeed = *seed;
            else
                std::fprintf(stderr, "zorano: seed=%s refused: not a whole number\n", argv[i]);
        } else if (a == "--renderer" && more) {
            webGl = std::string(argv[++i]) != "software";
        } else if (a == "--quiet") {
            quiet = true;
        } else {
            std::fprintf(stderr, "zorano: unknown option %s\n", a.c_str());
        }
    }

    std::string error;
    window = web::WebWindow::open("/content", webGl, error);
    if (!window) {
        std::fprintf(stderr, "zorano: %s\n", error.c_str());
        return 1;
    }
    Platform p;
    p.clock = window->takeClock();
    auto prefs = std::make_unique<web::WebPreferences>(preferencesFile(options.dataFolder));
    web::WebPreferences* savedState = prefs.get();
    p.prefs = std::move(prefs);
    p.flags = std::make_unique<web::WebFlagStore>(flagFile(options.dataFolder));
    p.http = std::make_unique<web::FetchTransport>();
    p.system = window->takeSystemServices();
    p.analytics = std::make_unique<LoggedAnalytics>();
    p.ads = std::make_unique<RecordingAds>();  // nothing loaded: no fill
    game = std::make_unique<Engine>(gameRegistry(), std::move(p), options);
    connectTrace(*game, quiet);
    if (!tracingLetter.empty()) game->prefs().setString("tracingLetter", tracingLetter);
    if (!loadFirstScene(*game, first)) return 1;
    window->start(*game, [savedState] { savedState->saveChanges(); });
    return 0;
}
