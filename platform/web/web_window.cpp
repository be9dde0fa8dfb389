#include "platform/web/web_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/content.h"
#include "platform/sdl/drawing.h"
#include "platform/sdl/input.h"
#include "platform/web/web_system.h"

// clang-format off
EM_JS(void, zorano_first_picture, (), {
    if (typeof Module.onFirstPicture === "function") Module.onFirstPicture();
});
EM_JS(void, zorano_quit, (), {
    if (typeof Module.onQuit === "function") Module.onQuit();
});
// clang-format on

namespace zorano::web {

namespace {
constexpr double kIdleHeartbeat = 0.25;
constexpr double kMotionFrame = 1.0 / 30;

// Window coordinates (CSS pixels) into the canvas's pixels; a finger becomes the pointer.
class PointerInPixels {
public:
    void rewrite(SDL_Window* window, SDL_Renderer* renderer) {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        const float sx = ww > 0 ? static_cast<float>(pw) / ww : 1;
        const float sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
        std::vector<SDL_Event> events(64);
        std::vector<SDL_Event> out;
        for (;;) {
            const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()),
                                         SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (n <= 0) break;
            for (int i = 0; i < n; ++i)
                if (auto e = rewrite(events[i], ww, wh, sx, sy)) out.push_back(*e);
        }
        if (!out.empty())
            SDL_PeepEvents(out.data(), static_cast<int>(out.size()), SDL_ADDEVENT, 0, 0);
    }

private:
    std::optional<SDL_Event> rewrite(SDL_Event e, int ww, int wh, float sx, float sy) {
        auto pixel = [](float v, float s) { return static_cast<Sint32>(std::lround(v * s)); };
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;  // the finger's
                e.button.x = pixel(e.button.x, sx);
                e.button.y = pixel(e.button.y, sy);
                return e;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
                e.motion.x = pixel(e.motion.x, sx);
                e.motion.y = pixel(e.motion.y, sy);
                return e;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.type == SDL_FINGERDOWN && !finger_) finger_ = e.tfinger.fingerId;
                if (!finger_ || *finger_ != e.tfinger.fingerId) return std::nullopt;
                const Sint32 x = pixel(e.tfinger.x * ww, sx), y = pixel(e.tfinger.y * wh, sy);
                SDL_Event m{};
                if (e.type == SDL_FINGERMOTION) {
                    m.type = SDL_MOUSEMOTION;
                    m.motion.windowID = e.tfinger.windowID;
                    m.motion.x = x;
                    m.motion.y = y;
                    m.motion.state = SDL_BUTTON_LMASK;
                } else {
                    m.type = e.type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                    m.button.windowID = e.tfinger.windowID;
                    m.button.button = SDL_BUTTON_LEFT;
                    m.button.state = e.type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
                    m.button.clicks = 1;
                    m.button.x = x;
                    m.button.y = y;
                    if (e.type == SDL_FINGERUP) finger_.reset();
                }
                m.common.timestamp = e.common.timestamp;
                return m;
            }
            default:
                return e;
        }
    }
    std::optional<SDL_FingerID> finger_;
};
}  // namespace

struct WebWindow::Impl {
    explicit Impl(const std::string& root) : content(root) {}
    ~Impl() {
        drawing.reset();
        sound.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
    void updateArea() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        area = sdl::letterbox(w, h);
        if (engine) {
            engine->device().screenWidth = area.w;
            engine->device().screenHeight = area.h;
        }
    }

    sdl::ContentFolder content;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<sdl::Drawing> drawing;
    std::unique_ptr<sdl::Sound> sound;
    sdl::InputPump input;
    PointerInPixels pointer;
    std::unique_ptr<WebSystem> ownSystem;
    WebSystem* system = nullptr;
    sdl::GameArea area;
    std::vector<sdl::UiTarget> targets;
    sdl::DrawList shown, next;
    bool firstPicture = true;
    double wakeAt = 0;  // wall clock (ms) of the next frame that must run
    Engine* engine = nullptr;
    std::function<void()> afterFrame;
    FrameStats stats;
};

WebWindow::WebWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebWindow::~WebWindow() = default;

std::unique_ptr<WebWindow> WebWindow::open(const std::string& content, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the canvas: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(content);
    // A size other than the page's: SDL then takes the canvas's size from the page and
    // follows it when the page changes size.
    impl->window = SDL_CreateWindow("Zorano", 0, 0, 1279, 719,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, 0);
    if (!impl->renderer) {
        error = std::string("cannot open the canvas: ") + SDL_GetError();
        return nullptr;
    }
    SDL_StopTextInput();
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    impl->drawing = std::make_unique<sdl::Drawing>(impl->renderer, impl->content);
    impl->ownSystem = std::make_unique<WebSystem>();
    impl->system = impl->ownSystem.get();
    impl->updateArea();
    return std::unique_ptr<WebWindow>(new WebWindow(std::move(impl)));
}

std::unique_ptr<SystemServices> WebWindow::takeSystemServices() {
    return std::move(impl_->ownSystem);
}

const FrameStats& WebWindow::stats() const {
    return impl_->stats;
}

void WebWindow::start(Engine& engine, std::function<void()> afterFrame) {
    Impl& w = *impl_;
    w.engine = &engine;
    w.afterFrame = std::move(afterFrame);
    w.system->setClock([&engine] { return engine.frameTime(); });
    w.updateArea();
    engine.setInputPump([&w, &engine] { w.input.pump(engine, w.area, w.targets); });
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebWindow*>(self)->frame(); }, this,
                                 0, 0);
}

void WebWindow::frame() {
    Impl& w = *impl_;
    Engine& engine = *w.engine;
    const double now = emscripten_get_now();
    w.pointer.rewrite(w.window, w.renderer);
    if (now < w.wakeAt && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    if (engine.quitRequested()) {  // a page cannot close itself: the page decides
        emscripten_cancel_main_loop();
        zorano_quit();
        return;
    }
    engine.frame();
    const bool windowChanged = w.input.windowChanged();
    if (windowChanged) w.updateArea();
    if (w.sound) w.sound->sync(engine);
    sdl::Overlay overlay{w.input.pressedButton(), w.input.focusedField(),
                         w.system->showingToasts()};
    w.drawing->build(engine, w.area, overlay, w.next, w.targets);
    const bool changed = w.firstPicture || windowChanged || !(w.next == w.shown);
    if (changed) {
        std::swap(w.shown, w.next);
        w.drawing->render(w.shown);
        SDL_RenderPresent(w.renderer);
        if (w.firstPicture) {
            w.sound = std::make_unique<sdl::Sound>(w.content);
            zorano_first_picture();
        }
        w.firstPicture = false;
    }
    if (w.afterFrame) w.afterFrame();
    const double work = emscripten_get_now() - now;
    ++w.stats.frames;
    w.stats.lastMs = work;
    w.stats.totalMs += work;
    if (changed) {
        ++w.stats.pictures;
        w.stats.pictureMs += work;
    }

    const bool touching = w.input.pointerHeld() || w.input.pressedButton();
    double wait = 0;  // the next browser frame
    if (!touching && changed) wait = kMotionFrame;
    if (!touching && !changed && !w.input.holdingEvents()) {
        const double due = std::min(
            {engine.nextTimedStep(), w.sound ? w.sound->nextEnd() : engine.frameTime(),
             w.system->nextToastEnd(), engine.frameTime() + kIdleHeartbeat * engine.timeScale()});
        const double scale = engine.timeScale() > 0 ? engine.timeScale() : 1;
        wait = std::clamp((due - engine.frameTime()) / scale, 0.0, kIdleHeartbeat);
    }
    // A frame comes every 1/60 s at best: wake a little early rather than a frame late.
    w.wakeAt = now + std::max(0.0, wait * 1000 - 4);
}

}  // namespace zorano::web
