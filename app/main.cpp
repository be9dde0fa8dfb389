// zorano: runs the game. Headless, it plays the scenes with a run script on a virtual clock and
// prints the run trace, one line per observable effect.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/components.h"
#include "app/headless.h"
#include "app/run_script.h"
#include "net/service_settings.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/recording_services.h"

using namespace zorano;

namespace {
const char* kHelp = R"(usage: zorano [options]

Runs Zorano headless: loads the first scene, applies the run script on a virtual clock and
prints the run trace (one line per observable effect) on standard output.

  --scenes DIR           folder of scene files (default: scenes)
  --first NAME           the scene to load first (default: start)
  --data DIR             folder for the saved state (default: ~/.local/share/zorano)
  --script FILE          run script of timed actions (see docs/run-script.md)
  --time-limit SECONDS   stop after this much game time (default: 30)
  --fps N                frames per second of the virtual clock (default: 60)
  --seed N               seed of the game's random draws (default: 1)
  --device-id TEXT       the device's unique identifier (default: none)
  --device-name TEXT     the device's name (default: headless)
  --app-version TEXT     the app's version text (default: 1.0)
  --reachability KIND    none, carrier or wifi (default: none)
  --screen WxH           screen size in pixels (default: 1920x1080)
  --local-time TIME      local date and time, YYYY-MM-DDTHH:MM or HH:MM (default: 12:00)
  --ads-loaded ID        an ad placement that reports loaded (repeatable)
  --no-network           run without the HTTP client
  --realtime             pace the frames to the wall clock (for runs against a local server)
  --service NAME=VALUE   set a service setting, for example
                         LegacyServiceHost=http://127.0.0.1:8080/ (repeatable)
  --ca-bundle FILE       PEM certificates to trust instead of the system's (local servers)
  --quiet                print nothing but errors
  --help                 this text
)";

bool parseTime(const std::string& s, LocalTime& t) {
    int y, mo, d, h, mi;
    if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi) == 5) {
        t = {y, mo, d, h, mi, 0};
    } else if (std::sscanf(s.c_str(), "%d:%d", &h, &mi) == 2) {
        t.hour = h;
        t.minute = mi;
    } else {
        return false;
    }
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60;
}

// Applies one --service NAME=VALUE; the reason when it is refused, else "".
std::string serviceOptionProblem(const std::string& assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos) return "takes NAME=VALUE";
    const std::string name = assignment.substr(0, equals);
    std::string known;
    bool exists = false;
    for (std::string_view n : serviceSettingNames()) {
        exists = exists || n == name;
        known += (known.empty() ? "" : ", ") + std::string(n);
    }
    if (!exists) return "no service setting is called " + name + " (the settings: " + known + ")";
    if (!applyServiceOption(serviceSettings(), assignment))
        return "refused: the value does not have the form of " + name +
               " (the warning above says why)";
    return "";
}

int fail(const std::string& message) {
    std::fprintf(stderr, "zorano: %s\n(zorano --help lists the options)\n", message.c_str());
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    EngineOptions engine;
    HeadlessOptions headless;
    headless.dataDir = defaultDataFolder();
    std::string first = "start", scriptFile;
    double limit = 30, fps = 60;
    bool quiet = false;
    std::vector<std::string> adsLoaded;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--help" || a == "-h") {
                std::fputs(kHelp, stdout);
                return 0;
            } else if (a == "--scenes")
                engine.scenesDir = value();
            else if (a == "--first")
                first = value();
            else if (a == "--data")
                headless.dataDir = value();
            else if (a == "--script")
                scriptFile = value();
            else if (a == "--time-limit")
                limit = std::stod(value());
            else if (a == "--fps")
                fps = std::stod(value());
            else if (a == "--seed")
                engine.randomSeed = static_cast<std::uint32_t>(std::stoul(value()));
            else if (a == "--device-id")
                engine.device.uniqueId = value();
            else if (a == "--device-name")
                engine.device.deviceName = value();
            else if (a == "--app-version")
                engine.device.appVersion = value();
            else if (a == "--reachability") {
                if (!parseReachability(value(), engine.device.reachability))
                    return fail("--reachability takes none, carrier or wifi");
            } else if (a == "--screen") {
                std::string v = value();
                if (std::sscanf(v.c_str(), "%dx%d", &engine.device.screenWidth,
                                &engine.device.screenHeight) != 2 ||
                    engine.device.screenWidth <= 0 || engine.device.screenHeight <= 0)
                    return fail("--screen takes WIDTHxHEIGHT, for example 1920x1080");
            } else if (a == "--local-time") {
                if (!parseTime(value(), engine.device.localTime))
                    return fail("--local-time takes YYYY-MM-DDTHH:MM or HH:MM");
            } else if (a == "--ads-loaded")
                adsLoaded.push_back(value());
            else if (a == "--no-network")
                headless.network = false;
            else if (a == "--realtime")
                headless.realtime = true;
            else if (a == "--service") {
                std::string v = value();
                std::string refused = serviceOptionProblem(v);
                if (!refused.empty()) return fail("--service " + v + ": " + refused);
            } else if (a == "--ca-bundle") {
                headless.caBundle = value();
                if (!std::ifstream(headless.caBundle))
                    return fail("cannot read the CA bundle " + headless.caBundle);
            } else if (a == "--quiet")
                quiet = true;
            else
                return fail("unknown option " + a);
        } catch (const std::exception& e) {
            return fail(a + ": " + e.what());
        }
    }
    if (fps <= 0 || fps > 1000) return fail("--fps takes a number from 1 to 1000");
    if (limit < 0) return fail("--time-limit takes seconds, 0 or more");
    headless.frameSeconds = 1.0 / fps;
    engine.dataFolder = headless.dataDir;

    RunScript script;
    if (!scriptFile.empty()) {
        std::ifstream in(scriptFile);
        if (!in) return fail("cannot read the run script " + scriptFile);
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            script = parseRunScript(ss.str(), scriptFile);
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }

    Platform platform = makeHeadlessPlatform(headless);
    if (auto* ads = dynamic_cast<RecordingAds*>(platform.ads.get()))
        for (auto& id : adsLoaded) ads->loaded.insert(id);
    Engine game(gameRegistry(), std::move(platform), engine);
    if (!quiet) game.trace().setListener([](const std::string& line) { std::puts(line.c_str()); });
    game.trace().setKeepLines(false);
    devlog::setSink([&game](LogLevel level, std::string_view line) {
        game.trace().add(game.time(), "log", logLevelName(level), line);
    });

    if (!game.loadNow(first)) {
        std::fprintf(stderr, "zorano: %s\n", game.lastLoadError().c_str());
        devlog::setSink({});
        return 1;
    }
    runScript(game, script, limit);
    game.prefs().save();
    devlog::setSink({});
    return 0;
}
