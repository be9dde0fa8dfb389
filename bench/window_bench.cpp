// The window on SDL's off-screen video driver with the software renderer at 1280x720, on the
// real clock as a child plays it:
//
// - Screen/NAME: every shipped scene for a few seconds (ZORANO_BENCH_SCREEN_SECONDS, 4 by
//   default): from half a second in (the scene's load aside, and the first frame of any scene
//   it moves on to), the frame-time percentiles of the frames that drew a picture, the worst
//   such frame, and the CPU the process used, in per cent of one core. A few screens are played in
//   a second way too: the home menu with coins to count, and a lesson with a letter dragged round
//   without pause.
// - Session: one window visits every scene twice, plays the first lesson through and answers the
//   quiz's five questions; its
//   resident memory at the end and at its peak (the kernel's high-water mark, so every moment
//   counts).
//
// ZORANO_BENCH_FRAME_STATS=DIR writes every screen's frames into DIR, one file a screen.
// Run it alone on a quiet machine: the figures are the process's own, but a busy machine
// stretches its frames.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/components.h"
#include "app/headless.h"
#include "app/run_script.h"
#include "app/window.h"
#include "games/tracing.h"
#include "platform/log.h"
#include "platform/sdl/window.h"

namespace zorano {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZORANO_BENCH_SOURCE_DIR;
const fs::path kContent = fs::path(ZORANO_BENCH_BUILD_DIR) / "content";

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// A line of /proc/self/status in megabytes (VmRSS, VmHWM).
double statusMegabytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}

double screenSeconds() {
    const char* s = std::getenv("ZORANO_BENCH_SCREEN_SECONDS");
    return s ? std::max(1.0, std::atof(s)) : 4.0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(std::ceil(p / 100 * v.size())) - (p > 0 ? 1 : 0);
    return v[std::min(at, v.size() - 1)];
}

struct TempFolder {
    fs::path path = fs::temp_directory_path() /
                    ("zorano-window-bench-" + std::to_string(::getpid()) + "-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A window, its game, and the run: opened for one benchmark and closed after it.
struct Game {
    TempFolder data;
    std::unique_ptr<sdl::Window> window;
    std::unique_ptr<Engine> engine;
    std::string error;

    explicit Game(bool fixedFrames = false) {
        devlog::setSink([](LogLevel, std::string_view) {});  // the game's log is not the bench's
        // An X server when there is one (make bench starts a private Xvfb), whose event wait
        // sleeps as the desktop's does; else SDL's off-screen driver, which polls for events
        // every millisecond while it waits and so costs more CPU on still screens.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        sdl::WindowOptions w;
        w.content = kContent;
        window = sdl::Window::open(w, error);
        if (!window) return;
        HeadlessOptions stores;
        stores.dataDir = data.path;
        stores.network = false;
        EngineOptions o;
        o.scenesDir = kSource / "scenes";
        o.dataFolder = data.path;
        o.device.screenWidth = window->screenWidth();
        o.device.screenHeight = window->screenHeight();
        engine = std::make_unique<Engine>(gameRegistry(),
                                          makeWindowPlatform(*window, stores, fixedFrames), o);
        engine->trace().setKeepLines(false);
    }
};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kSource / "scenes"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// How a screen is played beside being left alone.
enum class Play { still, coins, dragging, tracing, sentence };

// موز (L3-5, three letters to find) solved by the hand of a run script (its letters dragged
// on): the sentence stage then stands still, its cards waiting, from about 18 s on (the letters'
// names, the parrot and the word's voice are said first).
RunScript wordSolved() {
    return parseRunScript(
        "wait 1\ndrag 5 -3 2.5 1 0.4\nwait 0.5\ndrag -5 -3 0 1 0.4\nwait 0.5\n"
        "drag 0 -3 -2.5 1 0.4\n",
        "word solved");
}
constexpr double kSentenceStill = 19;  // game time the sentence stage is still from

// A letter of موز (L3-5: piece 1, at window pixel 1000, 576) picked up with the mouse
// and carried round in circles, never let go: real window events, as a child's hand makes them.
// The hand moves 60 times a second, as a touchscreen reports it.
void dragRound(Engine& engine, bool& down) {
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    const double t = engine.frameTime();
    if (t < 0.5 || now - last < std::chrono::microseconds(16667)) return;
    last = now;
    SDL_Event e{};
    if (!down) {
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = 1000, e.button.y = 576;
        down = true;
    } else {
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<int>(900 + 100 * std::cos(t * 3));
        e.motion.y = static_cast<int>(450 + 90 * std::sin(t * 3));
    }
    SDL_PushEvent(&e);
}

// The letter ج written on the tracing board again and again along its strokes, the finger
// moving 60 times a second as a touchscreen reports it, 25 font units a move: the ink grows at
// every frame. The board stands as the tracing scene places it in a 1280x720 window (its box
// 520 pixels square around window pixel 640, 380).
void traceRound(Engine& engine, std::size_t& step) {
    struct Move {
        Uint32 type;
        int x, y;
    };
    static const std::vector<Move> moves = [] {
        const auto& jim = games::strokeTable().at({"ج", "isolated"});
        const Vec2 c = games::strokesCentre(jim);
        std::vector<Move> out;
        for (const games::Stroke& s : jim.strokes) {
            const auto way = games::referencePath(s, 25);
            for (std::size_t i = 0; i < way.size(); ++i) {
                const int x = static_cast<int>(640 + (way[i].x - c.x) / games::kBoardSide * 520);
                const int y = static_cast<int>(380 - (way[i].y - c.y) / games::kBoardSide * 520);
                out.push_back(
                    {i == 0 ? Uint32{SDL_MOUSEBUTTONDOWN} : Uint32{SDL_MOUSEMOTION}, x, y});
            }
            out.push_back({SDL_MOUSEBUTTONUP, out.back().x, out.back().y});
        }
        return out;
    }();
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (engine.frameTime() < 0.5 || now - last < std::chrono::microseconds(16667)) return;
    last = now;
    const Move& m = moves[step++ % moves.size()];
    SDL_Event e{};
    e.type = m.type;
    if (m.type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = m.x, e.motion.y = m.y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = m.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = m.x, e.button.y = m.y;
    }
    SDL_PushEvent(&e);
}

void screen(benchmark::State& state, const std::string& scene, Play play) {
    for (auto _ : state) {
        Game game;
        if (!game.window) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        if (play == Play::coins) game.engine->prefs().setInt("coins", 250);
        if (play == Play::tracing) game.engine->prefs().setString("tracingLetter", "jim");
        if (!game.engine->loadNow(scene)) {
            state.SkipWithError(game.engine->lastLoadError().c_str());
            return;
        }
        // ZORANO_BENCH_FRAME_STATS=DIR: each screen's frames, as zorano --frame-stats writes them.
        std::ofstream dump;
        if (const char* dir = std::getenv("ZORANO_BENCH_FRAME_STATS")) {
            std::string file = scene + (play == Play::coins      ? "-coins"
                                        : play == Play::dragging ? "-dragging"
                                        : play == Play::tracing  ? "-writing"
                                        : play == Play::sentence ? "-sentence"
                                                                 : "");
            dump.open(fs::path(dir) / (file + ".tsv"));
            dump << sdl::frameStatsHeader() << '\n';
        }
        std::vector<double> frames;
        long drawnFrames = 0, frameCount = 0;
        std::string shown;
        int sinceLoad = 0;
        sdl::LoopOptions loop;
        // The CPU counts from half a second in: the scene's load and first pictures aside (the
        // sentence stage: from when it stands still).
        const double kSettled = play == Play::sentence ? kSentenceStill : 0.5;
        loop.timeLimit = kSettled - 0.5 + screenSeconds();
        double cpu = 0;
        std::chrono::steady_clock::time_point wall;
        loop.frameStats = [&](const sdl::FrameStat& f) {
            if (dump.is_open()) dump << sdl::frameStatsLine(f) << '\n';
            sinceLoad = f.scene == shown ? sinceLoad + 1 : 0;
            shown = f.scene;
            if (f.time < kSettled) return;
            if (frameCount++ == 0) cpu = cpuSeconds(), wall = std::chrono::steady_clock::now();
            if (f.pixels == 0) return;
            ++drawnFrames;
            if (sinceLoad >= 2) frames.push_back(f.frame);
        };
        bool down = false;
        if (play == Play::dragging) loop.script = [&] { dragRound(*game.engine, down); };
        std::size_t step = 0;
        if (play == Play::tracing) loop.script = [&] { traceRound(*game.engine, step); };
        const RunScript solve = wordSolved();
        ScriptPlayer hand(solve);
        if (play == Play::sentence) loop.script = [&] { hand.pump(*game.engine); };
        game.window->run(*game.engine, loop);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        state.counters["cpu_pct"] = 100 * (cpuSeconds() - cpu) / seconds;
        state.counters["p50_ms"] = percentile(frames, 50);
        state.counters["p99_ms"] = percentile(frames, 99);
        state.counters["max_ms"] =
            frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
        state.counters["drawn_per_s"] = drawnFrames / seconds;
        state.counters["frames_per_s"] = frameCount / seconds;
    }
}

void session(benchmark::State& state) {
    for (auto _ : state) {
        Game game(true);  // fixed frames, as fast as the machine draws: memory does not care
        if (!game.window) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        const std::vector<std::string> scenes = shippedScenes();
        game.engine->loadNow("start");
        // Every scene twice, 1.5 s each, then the first lesson played through.
        std::ifstream in(kSource / "scenes" / "L1.solve.run");
        std::stringstream text;
        text << in.rdbuf();
        RunScript solve = parseRunScript(text.str(), "L1.solve.run");
        const double visit = 1.5;
        const double lessonAt = 2 * scenes.size() * visit;
        for (ScriptAction& a : solve.actions) a.at += lessonAt;
        ScriptPlayer player(solve);
        // Then the quiz answered through its five questions, as its run script does.
        std::ifstream quizIn(kSource / "scenes" / "quiz.run");
        std::stringstream quizText;
        quizText << quizIn.rdbuf();
        RunScript quiz = parseRunScript(quizText.str(), "quiz.run");
        const double quizAt = lessonAt + solve.end + 6;
        for (ScriptAction& a : quiz.actions) a.at += quizAt;
        ScriptPlayer quizPlayer(quiz);
        bool quizLoaded = false;
        std::size_t next = 0;
        double peakSampled = 0;
        sdl::LoopOptions loop;
        loop.fixedFrames = true;
        loop.paced = false;
        loop.timeLimit = quizAt + quiz.end + 2;
        loop.script = [&] {
            Engine& e = *game.engine;
            while (next < 2 * scenes.size() && e.frameTime() >= next * visit)
                e.loadScene(scenes[next++ % scenes.size()]);
            if (next == 2 * scenes.size() && e.frameTime() >= lessonAt) {
                e.loadScene("L1");
                ++next;
            }
            if (next > 2 * scenes.size() && e.frameTime() < quizAt) player.pump(e);
            if (!quizLoaded && e.frameTime() >= quizAt) {
                e.loadScene("quiz");
                quizLoaded = true;
            }
            if (quizLoaded) quizPlayer.pump(e);
        };
        long frames = 0;
        std::string peakScene;
        loop.frameStats = [&](const sdl::FrameStat& f) {
            const double rss = statusMegabytes("VmRSS");
            if (rss > peakSampled) peakSampled = rss, peakScene = f.scene;
            ++frames;
        };
        game.window->run(*game.engine, loop);
        state.counters["screens"] = static_cast<double>(2 * scenes.size() + 1);
        state.counters["final_rss_mb"] = statusMegabytes("VmRSS");
        state.counters["peak_rss_mb"] = statusMegabytes("VmHWM");
        state.counters["peak_sampled_mb"] = peakSampled;
        state.SetLabel("highest after a frame of " + peakScene);
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const std::string& scene : shippedScenes())
        benchmark::RegisterBenchmark(("Screen/" + scene).c_str(), screen, scene, Play::still)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Screen/intro2 with coins", screen, "intro2", Play::coins)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Screen/L3-5 dragging", screen, "L3-5", Play::dragging)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Screen/tracing writing", screen, "tracing", Play::tracing)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Screen/L3-5 sentence stage", screen, "L3-5", Play::sentence)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Session", session)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
}  // namespace zorano
