// zorano: runs the game. In a window on the desktop a child plays it with the mouse or a
// touchscreen; headless, it plays the scenes with a run script on a virtual clock. Both print
// the run trace, one line per observable effect.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "app/asset_paths.h"
#include "app/components.h"
#include "app/game_setup.h"
#include "app/headless.h"
#include "app/run_script.h"
#include "app/window.h"
#include "net/service_settings.h"
#include "platform/audio.h"
#include "platform/data_folder.h"
#include "platform/log.h"
#include "platform/recording_services.h"
#include "platform/sdl/tap_map.h"

using namespace zorano;

namespace {
const char* kHelp = R"(usage: zorano [options]

Runs Zorano in a window when the desktop has a display, else headless (saying so in one
line); a run script without --window runs headless. Loads the first scene and prints the run
trace (one line per observable effect) on standard output. Headless, the run script plays on
a virtual clock. In the window the child plays with the mouse or a touchscreen on the real
clock; with a run script or screenshots the window's frames follow the virtual clock instead,
so that a run is repeatable.

  --window               open the window (fail when there is no display)
  --headless             run headless even with a display
  --fullscreen           the window fills the screen
  --size WxH             the window's size in pixels (default: 1280x720)
  --screenshot T FILE    write a PNG of the window at game time T (repeatable)
  --frame-stats FILE     write each window frame's cost and what it drew to FILE (one
                         tab-separated line a frame, milliseconds, after a header)
  --content DIR          folder of pictures, sounds, fonts and video posters (default:
                         the program's own, found beside it: build/content or the install)
  --tap-map FILE         keep FILE telling where each thing that takes a tap stands in
                         the window (a line each: kind, object, x y w h in pixels)
  --fixed-frames         the window's frames follow the virtual clock even without a script
  --if-headless          the options after it count only when running headless (make play
                         uses it to give a headless run its script)
  --scenes DIR           folder of scene files (default: the program's own, found
                         beside it: the build folder's source tree or the install)
  --first NAME           the scene to load first (default: start); one that does not
                         load is logged and the game starts at start
  --letter LETTER        the letter the tracing board writes next (the letter or its name
                         in content/letters.tsv, e.g. be), as a lesson asks for it
  --data DIR             folder for the saved state (default: ~/.local/share/zorano)
  --script FILE          run script of timed actions (see docs/run-script.md)
  --time-limit SECONDS   stop after this much game time (default: 30 headless; in the
                         window, until it is closed)
  --fps N                frames per second of the virtual clock (default: 60)
  --seed N               seed of the game's random draws (default: 1)
  --device-id TEXT       the device's unique identifier (default: none)
  --device-name TEXT     the device's name (default: headless)
  --app-version TEXT     the app's version text (default: 1.0)
  --reachability KIND    none, carrier or wifi (default: none)
  --screen WxH           screen size in pixels (default: 1920x1080)
  --local-time TIME      local date and time, YYYY-MM-DDTHH:MM or HH:MM (default: the
                         system clock in the window, 2026-01-01T12:00 headless or with a
                         script or screenshots)
  --ads-loaded ID        an ad placement that reports loaded (repeatable)
  --no-network           run without the HTTP client
  --realtime             pace the frames to the wall clock (for runs against a local server,
                         or to watch a run script in the window)
  --service NAME=VALUE   set a service setting, for example
                         LegacyServiceHost=http://127.0.0.1:8080/ (repeatable)
  --ca-bundle FILE       PEM certificates to trust instead of the system's (local servers)
  --quiet                print nothing but errors
  --help                 this text
)";

LocalTime systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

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

int fail(const std::string& message) {
    std::fprintf(stderr, "zorano: %s\n(zorano --help lists the options)\n", message.c_str());
    return 2;
}
enum class Mode { automatic, window, headless };

// argv as words; the words after --if-headless come first when headless (so that the options
// given before it win), and are dropped otherwise.
std::vector<std::string> effectiveArguments(int argc, char** argv, bool headless) {
    std::vector<std::string> own, ifHeadless;
    bool tail = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--if-headless") {
            tail = true;
            continue;
        }
        (tail ? ifHeadless : own).push_back(a);
    }
    if (!headless) return own;
    ifHeadless.insert(ifHeadless.end(), own.begin(), own.end());
    return ifHeadless;
}

// --window and --headless choose; otherwise a run script runs headless as it always has, and
// a run without one opens the window.
Mode chosenMode(int argc, char** argv) {
    Mode mode = Mode::automatic;
    bool script = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--if-headless") break;
        if (a == "--window") mode = Mode::window;
        if (a == "--headless") mode = Mode::headless;
        if (a == "--script") script = true;
    }
    if (mode == Mode::automatic && script) mode = Mode::headless;
    return mode;
}

}  // namespace

int main(int argc, char** argv) {
    Mode mode = chosenMode(argc, argv);
    std::string noWindow;
    if (mode == Mode::automatic && !sdl::displayAvailable(noWindow)) {
        std::fprintf(stderr, "zorano: %s: running headless\n", noWindow.c_str());
        mode = Mode::headless;
    }

    EngineOptions engine;
    HeadlessOptions headless;
    headless.dataDir = defaultDataFolder();
    std::string first = "start", scriptFile, tracingLetter;
    double limit = -1, fps = 60;
    bool quiet = false, fixedFrames = false, scenesGiven = false, contentGiven = false;
    bool localTimeGiven = false;
    std::vector<std::string> adsLoaded;
    sdl::WindowOptions window;
    std::vector<sdl::Screenshot> screenshots;
    std::string frameStats;
    std::string tapMapFile;

    std::vector<std::string> args = effectiveArguments(argc, argv, mode == Mode::headless);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
            return args[++i];
        };
        try {
            if (a == "--help" || a == "-h") {
                std::fputs(kHelp, stdout);
                return 0;
            } else if (a == "--window" || a == "--headless")
                continue;
            else if (a == "--fullscreen")
                window.fullscreen = true;
            else if (a == "--size") {
                std::string v = value();
                if (std::sscanf(v.c_str(), "%dx%d", &window.width, &window.height) != 2 ||
                    window.width < 160 || window.height < 90 || window.width > 16384 ||
                    window.height > 16384)
                    return fail("--size takes WIDTHxHEIGHT from 160x90, for example 1280x720");
            } else if (a == "--screenshot") {
                std::string at = value();
                std::string file = value();
                sdl::Screenshot shot{std::stod(at), file};
                if (shot.at < 0) return fail("--screenshot takes a game time of 0 or more");
                screenshots.push_back(shot);
            } else if (a == "--frame-stats") {
                frameStats = value();
            } else if (a == "--content") {
                window.content = value();
                contentGiven = true;
            } else if (a == "--tap-map")
                tapMapFile = value();
            else if (a == "--fixed-frames")
                fixedFrames = true;
            else if (a == "--scenes") {
                engine.scenesDir = value();
                scenesGiven = true;
            } else if (a == "--first")
                first = value();
            else if (a == "--letter")
                tracingLetter = value();
            else if (a == "--data")
                headless.dataDir = value();
            else if (a == "--script")
                scriptFile = value();
            else if (a == "--time-limit") {
                limit = std::stod(value());
                if (limit < 0) return fail("--time-limit takes seconds, 0 or more");
            } else if (a == "--fps")
                fps = std::stod(value());
            else if (a == "--seed") {
                const std::optional<std::uint32_t> seed = parseSeed(value());
                if (!seed) return fail("--seed takes a whole number from 0 to 4294967295");
                engine.randomSeed = *seed;
            } else if (a == "--device-id")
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
                localTimeGiven = true;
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
    if (!scenesGiven || !contentGiven) {
        AssetFolders found = findAssetFolders(argv[0]);
        if (!scenesGiven && !found.scenes.empty()) engine.scenesDir = found.scenes;
        if (!contentGiven) window.content = found.content.empty() ? "content" : found.content;
    }
    // The content's measured clip lengths, headless too, so that a run plays each voice to its
    // end in both.
    useContentClipLengths(engine, window.content);
    if (fps <= 0 || fps > 1000) return fail("--fps takes a number from 1 to 1000");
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

    std::unique_ptr<sdl::Window> win;
    if (mode != Mode::headless) {
        std::string error;
        win = sdl::Window::open(window, error);
        if (!win) {
            if (mode == Mode::window) return fail(error);
            std::fprintf(stderr, "zorano: %s: running headless\n", error.c_str());
            mode = Mode::headless;
        }
    }
    // In the window a run script or a screenshot wants repeatable frames: the virtual clock.
    fixedFrames = fixedFrames || !scriptFile.empty() || !screenshots.empty();
    if (win) {
        engine.device.screenWidth = win->screenWidth();
        engine.device.screenHeight = win->screenHeight();
        // A child plays on the real clock: the greeting follows the hour, and each day played
        // counts as its own day in the child's progress. Repeatable runs keep a fixed time.
        if (!fixedFrames && !localTimeGiven) engine.device.localTime = systemLocalTime();
    } else if (!screenshots.empty()) {
        std::fprintf(stderr, "zorano: screenshots need the window; none is written headless\n");
    }
    std::ofstream statsFile;
    if (!frameStats.empty()) {
        if (!win) {
            std::fprintf(stderr,
                         "zorano: frame stats need the window; none are written headless\n");
        } else {
            statsFile.open(frameStats);
            if (!statsFile) return fail("cannot write the frame stats file " + frameStats);
            statsFile << sdl::frameStatsHeader() << '\n';
        }
    }

    Platform platform =
        win ? makeWindowPlatform(*win, headless, fixedFrames) : makeHeadlessPlatform(headless);
    if (auto* ads = dynamic_cast<RecordingAds*>(platform.ads.get()))
        for (auto& id : adsLoaded) ads->loaded.insert(id);
    Engine game(gameRegistry(), std::move(platform), engine);
    connectTrace(game, quiet);
    if (!tracingLetter.empty()) game.prefs().setString("tracingLetter", tracingLetter);
    if (!loadFirstScene(game, first)) {
        devlog::setSink({});
        return 1;
    }
    if (win) {
        sdl::LoopOptions loop;
        if (limit >= 0) loop.timeLimit = limit;
        loop.fixedFrames = fixedFrames;
        loop.paced = headless.realtime;
        loop.frameSeconds = headless.frameSeconds;
        loop.screenshots = screenshots;
        if (statsFile.is_open())
            loop.frameStats = [&statsFile](const sdl::FrameStat& f) {
                statsFile << sdl::frameStatsLine(f) << '\n';
            };
        std::optional<sdl::TapMapWriter> tapMap;
        if (!tapMapFile.empty()) {
            tapMap.emplace(tapMapFile);
            loop.drawn = [&](const sdl::GameArea& area, const std::vector<sdl::UiTarget>& targets) {
                tapMap->update(game, area, targets);
            };
        }
        runWindow(*win, game, script, loop);
    } else {
        runScript(game, script, limit >= 0 ? limit : 30);
    }
    game.prefs().save();
    devlog::setSink({});
    return 0;
}
