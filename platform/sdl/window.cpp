#include "platform/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/content.h"
#include "platform/sdl/drawing.h"
#include "platform/sdl/input.h"
#include "platform/sdl/system.h"
#include "platform/sdl/turn_screen.h"

namespace zorano::sdl {

namespace {
constexpr double kEpsilon = 1e-9;
constexpr double kIdleHeartbeat = 0.25;    // seconds a still picture sleeps at most
constexpr double kMovingFrame = 1.0 / 60;  // while the child drags or presses
constexpr double kMotionFrame = 1.0 / 30;  // while only the scene's own motions move

void setDefaultHint(const char* hint, const char* value) {
    if (!std::getenv(hint)) SDL_SetHint(hint, value);
}
}  // namespace

std::string frameStatsHeader() {
    return "time\tscene\tframe_ms\tupdate_ms\tsound_ms\tbuild_ms\tclear_ms\tbackground_ms\tsprites_"
           "ms\t"
           "texts_ms\tui_ms\tpresent_ms\tpixels\titems\twait_ms";
}

std::string frameStatsLine(const FrameStat& f) {
    std::string scene = f.scene;  // one field: no tab or line break inside
    std::replace_if(
        scene.begin(), scene.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
        ' ');
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  "%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%ld\t%d\t%.1f",
                  f.frame, f.update, f.sound, f.build, f.clear, f.background, f.sprites, f.texts,
                  f.ui, f.present, f.pixels, f.items, f.wait);
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", f.time);
    return std::string(time) + "\t" + scene + "\t" + numbers;
}

bool displayAvailable(std::string& why) {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    return true;
}

struct Window::Impl {
    explicit Impl(const WindowOptions& o) : content(o.content) {}
    ~Impl() {
        turn.reset();
        drawing.reset();
        sound.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    SDL_Point outputSize() const {
        SDL_Point size{0, 0};
        SDL_GetRendererOutputSize(renderer, &size.x, &size.y);
        return size;
    }
    void updateArea(Engine* engine) {
        const SDL_Point size = outputSize();
        area = letterbox(size.x, size.y);
        areaFor = size;
        if (engine) {
            engine->device().screenWidth = area.w;
            engine->device().screenHeight = area.h;
            if (size.x != tracedSize.x || size.y != tracedSize.y)
                engine->traceLine("window", nullptr,
                                  "size " + std::to_string(size.x) + "x" + std::to_string(size.y));
            tracedSize = size;
        }
    }
    // Whether the window's size is no longer the one the game's area was made for: SDL may
    // have taken in a resize whose event still waits behind a held press.
    bool resizedSinceArea() const {
        const SDL_Point size = outputSize();
        return size.x != areaFor.x || size.y != areaFor.y;
    }
    // Draws `list` (only `regions` of it when given) and shows it. Regions are handed to the
    // display only inside the window as it is now; a window of another size than the picture
    // was made for is drawn whole.
    void present(const DrawList& list, std::optional<std::vector<SDL_Rect>> regions) {
        if (regions && resizedSinceArea()) regions.reset();
        if (regions) {
            const SDL_Point size = outputSize();
            regions = clipToWindow(*regions, size.x, size.y);
        }
        if (!regions) {
            drawing->render(list);
            SDL_RenderPresent(renderer);
        } else if (!regions->empty()) {
            drawing->renderRegions(list, *regions);
            SDL_RenderFlush(renderer);
            SDL_UpdateWindowSurfaceRects(window, regions->data(),
                                         static_cast<int>(regions->size()));
        }
        ++drawn;
    }
    void screenshot(const std::filesystem::path& file);
    // Upright, the window shows the turn picture and the game stands still: no frame runs, its
    // sounds are held where they are, taps and keys on the picture are not the game's. True
    // while the window is upright.
    bool standUpright(Engine& engine) {
        const SDL_Point size = outputSize();
        if (!isUpright(size.x, size.y)) {
            if (upright) {
                upright = false;
                if (sound) sound->hold(false);
                engine.restartClock();  // the time it stood upright is not the game's
                wholeAgain = true;
                engine.traceLine("window", nullptr, "playing again");
            }
            return false;
        }
        bool redraw = !upright || resizedSinceArea();
        if (resizedSinceArea()) updateArea(&engine);  // says the new size
        for (SDL_Event e; SDL_PollEvent(&e);) {
            if (e.type == SDL_QUIT) engine.quit();
            if (e.type != SDL_WINDOWEVENT) continue;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) engine.quit();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.setFocus(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.setFocus(false);
            redraw = true;  // shown again, resized: the picture again
        }
        if (redraw && !engine.quitRequested()) {
            turn->draw(size.x, size.y);
            ++drawn;
        }
        if (!upright) {
            upright = true;
            if (sound) sound->hold(true);
            engine.traceLine("window", nullptr, "upright: asks to turn the screen");
        }
        return true;
    }

    ContentFolder content;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Drawing> drawing;
    std::unique_ptr<TurnScreen> turn;
    bool upright = false;     // the turn picture shows
    bool wholeAgain = false;  // the picture is drawn whole at the next frame
    std::unique_ptr<Sound> sound;
    InputPump input;
    std::unique_ptr<DesktopSystem> ownSystem;
    DesktopSystem* system = nullptr;
    GameArea area;
    SDL_Point areaFor{0, 0};     // the window size `area` was made for
    SDL_Point tracedSize{0, 0};  // the window size last traced
    std::vector<UiTarget> targets;
    std::uint64_t drawn = 0;
};

// What the window shows, as drawn (the changed regions over the pictures before them).
void Window::Impl::screenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    bool ok = s && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, s->pixels,
                                        s->pitch) == 0;
    if (ok && !file.parent_path().empty()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    ok = ok && IMG_SavePNG(s, file.c_str()) == 0;
    if (ok)
        devlog::info("window: screenshot " + file.string());
    else
        devlog::warning("window: cannot write the screenshot " + file.string() + ": " +
                        SDL_GetError());
    if (s) SDL_FreeSurface(s);
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string& error) {
    // Without a desktop SDL would take a display-less video driver; only when asked to.
    if (std::string why; !std::getenv("SDL_VIDEODRIVER") && !displayAvailable(why)) {
        error = "cannot open a window: " + why;
        return nullptr;
    }
#ifdef __GLIBC__
    // Pixel buffers (a decoded picture before it is shrunk, a text's surface) come from their
    // own mappings and go back to the system when freed, instead of raising the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The threads that read pictures ahead share the one heap instead of each growing its own.
    mallopt(M_ARENA_MAX, 1);
#endif
    // The software renderer and no framebuffer acceleration: light and quick to start.
    setDefaultHint(SDL_HINT_RENDER_DRIVER, "software");
    setDefaultHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    setDefaultHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A tap that brings the window forward counts as a tap: a child does not tap twice.
    setDefaultHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    // SDL learns what the processor can do on first asking, and not safely from two threads at
    // once: asked here, before any picture is decoded on another thread. (A sound output opened
    // while a picture thread was asking found no SSE2, so no sample converter, and the game was
    // silent for the whole run: now and then, beside a busy machine.)
    (void)SDL_HasSSE2();
    auto impl = std::make_unique<Impl>(o);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, width = o.width, height = o.height;
    if (o.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Asked of a window manager; without one nobody would resize the window, yet SDL would
        // draw it at the screen's size. Made as large as the screen, it fills it either way.
        if (SDL_Rect screen; SDL_GetDisplayBounds(0, &screen) == 0) {
            x = screen.x, y = screen.y, width = screen.w, height = screen.h;
            flags |= SDL_WINDOW_BORDERLESS;
        }
    }
    impl->window = SDL_CreateWindow(o.title.c_str(), x, y, width, height, flags);
    if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(impl->window, 160, 90);
    SDL_StopTextInput();  // typing starts when an input field is pressed
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    impl->drawing = std::make_unique<Drawing>(impl->renderer, impl->content);
    impl->turn = std::make_unique<TurnScreen>(impl->renderer, impl->content);
    impl->ownSystem = std::make_unique<DesktopSystem>();
    impl->system = impl->ownSystem.get();
    impl->updateArea(nullptr);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

int Window::screenWidth() const {
    return impl_->area.w;
}
int Window::screenHeight() const {
    return impl_->area.h;
}
std::uint64_t Window::picturesDrawn() const {
    return impl_->drawn;
}

std::unique_ptr<SystemServices> Window::takeSystemServices() {
    return std::move(impl_->ownSystem);
}

void Window::run(Engine& engine, const LoopOptions& o) {
    Impl& w = *impl_;
    using Clock = std::chrono::steady_clock;
    w.system->setClock([&engine] { return engine.frameTime(); });
    w.updateArea(&engine);
    engine.setPictureSize(
        [&w](const std::string& sprite) { return w.drawing->spriteSize(sprite); });
    engine.setInputPump([&] {
        if (o.script) o.script();
        w.input.pump(engine, w.area, w.targets);
    });

    std::vector<Screenshot> shots = o.screenshots;
    std::sort(shots.begin(), shots.end(),
              [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
    std::size_t nextShot = 0;
    DrawList shown, next;
    bool firstPicture = true;
    auto frameStart = Clock::now();
    const auto frameLength =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.frameSeconds));

    auto since = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    while (!engine.quitRequested() && engine.frameTime() + kEpsilon < o.timeLimit) {
        if (w.standUpright(engine)) {
            if (!engine.quitRequested())
                SDL_WaitEventTimeout(nullptr, static_cast<int>(kIdleHeartbeat * 1000));
            continue;
        }
        FrameStat stat;
        const auto began = Clock::now();
        engine.frame();
        stat.update = since(began);
        // Or resized with its event still held: drawn whole at its new size all the same.
        const bool windowChanged =
            w.input.windowChanged() || w.resizedSinceArea() || std::exchange(w.wholeAgain, false);
        if (windowChanged) w.updateArea(&engine);
        w.system->reapOpeners();
        const auto syncing = Clock::now();
        if (w.sound) w.sound->sync(engine);
        stat.sound = since(syncing);
        const auto building = Clock::now();
        Overlay overlay{w.input.pressedButton(), w.input.focusedField(), w.system->showingToasts()};
        w.drawing->build(engine, w.area, overlay, next, w.targets);
        // Only what changed is drawn again, unless the window itself changed.
        std::optional<std::vector<SDL_Rect>> regions;
        if (!firstPicture && !windowChanged) regions = changedRegions(shown, next);
        const bool changed = !regions || !regions->empty();
        stat.build = since(building);
        if (o.drawn) o.drawn(w.area, w.targets);
        if (changed) {
            std::swap(shown, next);
            w.present(shown, regions);
            const FrameParts& parts = w.drawing->lastParts();
            stat.clear = parts.clear, stat.background = parts.background;
            stat.sprites = parts.sprites, stat.texts = parts.texts, stat.ui = parts.ui;
            stat.pixels = parts.pixels, stat.items = parts.items;
            stat.present = since(building) - stat.build - stat.clear - stat.background -
                           stat.sprites - stat.texts - stat.ui;
            if (firstPicture)  // sound after the first picture: opening the output takes time
                w.sound = std::make_unique<Sound>(w.content);
            firstPicture = false;
        }
        while (nextShot < shots.size() && shots[nextShot].at <= engine.frameTime() + kEpsilon)
            w.screenshot(shots[nextShot++].file);
        stat.frame = since(began);
        stat.time = engine.frameTime();
        auto report = [&](double wait) {
            if (!o.frameStats) return;
            stat.scene = engine.activeSceneName();
            stat.wait = wait * 1000;
            o.frameStats(stat);
        };
        if (engine.quitRequested()) {
            report(0);
            break;
        }

        // Until when to sleep.
        if (o.fixedFrames) {
            report(o.paced ? o.frameSeconds : 0);
            if (!o.paced) continue;
            frameStart += frameLength;
            auto now = Clock::now();
            if (frameStart > now)
                std::this_thread::sleep_until(frameStart);
            else
                frameStart = now;  // running late: do not try to catch up
            continue;
        }
        const bool touching = w.input.pointerHeld() || w.input.pressedButton();
        double wait = touching ? kMovingFrame : kMotionFrame;
        if (!changed && !touching && !w.input.holdingEvents()) {
            double due =
                std::min({engine.nextTimedStep(), w.sound ? w.sound->nextEnd() : engine.frameTime(),
                          w.system->nextToastEnd(),
                          engine.frameTime() + kIdleHeartbeat * engine.timeScale()});
            double scale = engine.timeScale() > 0 ? engine.timeScale() : 1;
            wait = std::clamp((due - engine.frameTime()) / scale, 0.0, kIdleHeartbeat);
        }
        wait = std::min(wait, std::max(0.0, o.timeLimit - engine.frameTime()));
        report(wait);
        if (touching) {
            // A dragging hand moves the pointer more often than 60 times a second (a mouse
            // reports 125 times or more): its moves wait for the next frame's turn.
            std::this_thread::sleep_until(
                began + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(std::min(wait, kMovingFrame))));
            continue;
        }
        const int ms = static_cast<int>(std::ceil(wait * 1000));
        if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    }
    engine.setInputPump({});
    engine.setPictureSize({});
}

}  // namespace zorano::sdl
