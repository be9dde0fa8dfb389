#include "platform/web/web_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/content.h"
#include "platform/sdl/drawing.h"
#include "platform/sdl/input.h"
#include "platform/ui.h"
#include "platform/web/web_system.h"

// clang-format off
EM_JS(void, zorano_first_picture, (), {
    if (typeof Module.onFirstPicture === "function") Module.onFirstPicture();
});
EM_JS(void, zorano_quit, (), {
    if (typeof Module.onQuit === "function") Module.onQuit();
});
// Typing through the page's own text box (web/boot.js): where the fields that a tap would
// focus stand (x, y, w, h in the page's pixels, from the canvas's corner), the text the box is
// to hold when typing begins or the field changes (null: typing ended), and what the box took
// since the last frame (its whole text, malloc'ed for the caller to free; *ended: its Enter, or
// the keyboard closed).
EM_JS(void, zorano_page_fields, (const float* boxes, int count), {
    const list = [];
    for (let i = 0; i < count; ++i) {
        const at = (boxes >> 2) + 4 * i;
        list.push([HEAPF32[at], HEAPF32[at + 1], HEAPF32[at + 2], HEAPF32[at + 3]]);
    }
    if (typeof Module.onFields === "function") Module.onFields(list);
});
EM_JS(void, zorano_page_typing, (const char* text), {
    if (typeof Module.onTyping === "function") Module.onTyping(text ? UTF8ToString(text) : null);
});
EM_JS(int, zorano_page_box_open, (), {
    const box = document.getElementById("typing");
    return box && document.activeElement === box ? 1 : 0;
});
EM_JS(int, zorano_page_news, (), {
    const t = Module.zoranoTyping;
    return t && (t.ended || t.text !== null) ? 1 : 0;
});
EM_JS(int, zorano_page_take, (char** text, int* ended), {
    const t = Module.zoranoTyping;
    HEAP32[ended >> 2] = t && t.ended ? 1 : 0;
    if (!t) return 0;
    t.ended = false;
    if (t.text === null) return 0;
    const bytes = lengthBytesUTF8(t.text) + 1;
    const copy = _malloc(bytes);
    stringToUTF8(t.text, copy, bytes);
    HEAP32[text >> 2] = copy;
    t.text = null;
    return 1;
});
// clang-format on

namespace zorano::web {

namespace {
constexpr double kIdleHeartbeat = 0.25;        // seconds a still picture waits at most
constexpr double kMotionFrame = 1.0 / 30;      // while only the scene's own motions move
constexpr double kMostPixels = 1920.0 * 1080;  // drawn on the CPU: more costs every frame

// The window's size in the canvas's pixels: its size on the page times the device pixel ratio
// (at most kMostPixels, the browser scales the rest). SDL's window is that many pixels, so the
// picture is sharp and SDL's pointer positions are pixels too. The window's pixels to one of
// the page's (0 while the canvas has no size).
double followPage(SDL_Window* window) {
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        cssW < 1 || cssH < 1)
        return 0;
    double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    ratio = std::max(1.0, std::min(ratio, std::sqrt(kMostPixels / (cssW * cssH))));
    const int w = static_cast<int>(std::lround(cssW * ratio));
    const int h = static_cast<int>(std::lround(cssH * ratio));
    int now = 0, nowH = 0;
    SDL_GetWindowSize(window, &now, &nowH);
    if (now != w || nowH != h) SDL_SetWindowSize(window, w, h);
    return ratio;
}

}  // namespace

double PageClock::frameDelta() {
    const double now = emscripten_get_now() / 1000;
    const double d = started_ ? now - last_ : 0.0;
    started_ = true;
    last_ = now;
    return d;
}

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
    std::unique_ptr<WebSystem> ownSystem;
    std::unique_ptr<PageClock> ownClock;
    PageClock* clock = nullptr;
    bool webGl = false;
    bool paused = false;
    WebSystem* system = nullptr;
    sdl::GameArea area;
    std::vector<sdl::UiTarget> targets;
    sdl::DrawList shown, next;
    bool firstPicture = true;
    double wakeAt = 0;  // wall clock (ms) of the next frame that must run
    Engine* engine = nullptr;
    std::function<void()> afterFrame;
    FrameStats stats;
    // Typing through the page's text box: the field it types into, the text it holds as far
    // as the game knows, and the fields' boxes last told to the page.
    std::uint64_t typing = 0;
    std::string boxText;
    std::vector<float> fieldBoxes;
    double pixelsPerPagePixel = 0;  // from followPage()

    void takePageTyping(Engine& game) {
        char* text = nullptr;
        int ended = 0;
        if (zorano_page_take(&text, &ended) && text) {
            boxText = text;
            std::free(text);
            input.replaceTyped(game, boxText);
        }
        if (ended) input.endTyping();
    }
    // The page's box follows the game: it opens with the field's text, takes a change that
    // came from the game, and closes when the game stops typing, or when the tap that opened
    // it went through without focusing a field (one that does not take taps yet).
    void followTyping(Engine& game) {
        const std::uint64_t field = input.focusedField();
        if (field == 0) {
            const bool tapDone = !input.holdingEvents() && !input.pointerHeld();
            if (typing != 0 || (tapDone && zorano_page_box_open())) zorano_page_typing(nullptr);
            typing = 0;
            return;
        }
        const std::string text = input.typedText(game);
        if (field == typing && text == boxText) return;
        typing = field;
        boxText = text;
        zorano_page_typing(boxText.c_str());
    }
    // The boxes of the fields a tap on reaches (none under an open pop-up), in page pixels.
    void tellFields(Engine& game) {
        if (pixelsPerPagePixel <= 0) return;
        const auto toPage = static_cast<float>(1 / pixelsPerPagePixel);
        std::vector<float> boxes;
        for (const sdl::UiTarget& t : targets) {
            if (t.kind != sdl::UiTarget::Kind::field) continue;
            const float cx = t.x + t.w / 2, cy = t.y + t.h / 2;
            const UiTap tap = game.uiTapAt(
                {cx - static_cast<float>(area.x), static_cast<float>(area.y + area.h) - cy});
            if (tap.kind != UiTap::Kind::field || !tap.component ||
                tap.component->id() != t.component)
                continue;
            boxes.insert(boxes.end(), {t.x * toPage, t.y * toPage, t.w * toPage, t.h * toPage});
        }
        if (boxes == fieldBoxes) return;
        fieldBoxes = std::move(boxes);
        zorano_page_fields(fieldBoxes.data(), static_cast<int>(fieldBoxes.size() / 4));
    }
};

WebWindow::WebWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WebWindow::~WebWindow() = default;

std::unique_ptr<WebWindow> WebWindow::open(const std::string& content, bool webGl,
                                           std::string& error) {
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the canvas: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(content);
    // A size other than the page's: SDL then takes the canvas's size from the page and
    // follows it when the page changes size; followPage() makes that size pixels.
    // The window's title is the page's: the game's Persian name stays.
    impl->window = SDL_CreateWindow("زورانو", 0, 0, 1279, 719, SDL_WINDOW_RESIZABLE);
    if (impl->window && webGl) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
        impl->webGl = impl->renderer != nullptr;
        if (!impl->renderer)
            devlog::warning(std::string("window: no WebGL (") + SDL_GetError() +
                            "): drawing in software");
    }
    if (impl->window && !impl->renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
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
    impl->ownClock = std::make_unique<PageClock>();
    impl->clock = impl->ownClock.get();
    impl->updateArea();
    devlog::info(impl->webGl ? "window: drawing with WebGL" : "window: drawing in software");
    return std::unique_ptr<WebWindow>(new WebWindow(std::move(impl)));
}

std::unique_ptr<SystemServices> WebWindow::takeSystemServices() {
    return std::move(impl_->ownSystem);
}

std::unique_ptr<Clock> WebWindow::takeClock() {
    return std::move(impl_->ownClock);
}

bool WebWindow::drawsWithWebGl() const {
    return impl_->webGl;
}

void WebWindow::setPaused(bool paused) {
    Impl& w = *impl_;
    if (paused == w.paused) return;
    w.paused = paused;
    if (w.sound) w.sound->hold(paused);  // music and clips stop where they are
    if (!paused) {
        w.clock->restart();  // the time paused is not the game's
        w.wakeAt = 0;
    }
    devlog::info(paused ? "window: paused while the page is upright or out of sight"
                        : "window: playing again");
}

double FrameStats::picturePercentile(double p) const {
    if (pictureTimes.empty()) return 0;
    std::vector<double> sorted = pictureTimes;
    std::sort(sorted.begin(), sorted.end());
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100 * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

const FrameStats& WebWindow::stats() const {
    return impl_->stats;
}

void WebWindow::resetStats() {
    impl_->stats = {};
}

void WebWindow::start(Engine& engine, std::function<void()> afterFrame) {
    Impl& w = *impl_;
    w.engine = &engine;
    w.afterFrame = std::move(afterFrame);
    w.system->setClock([&engine] { return engine.frameTime(); });
    w.updateArea();
    engine.setInputPump([&w, &engine] {
        w.takePageTyping(engine);
        w.input.pump(engine, w.area, w.targets);
    });
    emscripten_set_main_loop_arg([](void* self) { static_cast<WebWindow*>(self)->frame(); }, this,
                                 0, 0);
}

void WebWindow::frame() {
    Impl& w = *impl_;
    Engine& engine = *w.engine;
    const double now = emscripten_get_now();
    w.pixelsPerPagePixel = followPage(w.window);
    if (w.paused) return;  // the picture covers the canvas: its events wait for the game
    if (now < w.wakeAt && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && !zorano_page_news())
        return;
    if (engine.quitRequested()) {  // a page cannot close itself: the page decides
        emscripten_cancel_main_loop();
        zorano_quit();
        return;
    }
    engine.frame();
    w.followTyping(engine);
    const double engineDone = emscripten_get_now();
    // What the frame changed is saved before it is drawn (a tab can be killed at any moment).
    if (w.afterFrame) w.afterFrame();
    const double saved = emscripten_get_now();
    const bool windowChanged = w.input.windowChanged();
    if (windowChanged) w.updateArea();
    if (w.sound) w.sound->sync(engine);
    const double soundDone = emscripten_get_now();
    sdl::Overlay overlay{w.input.pressedButton(), w.input.focusedField(),
                         w.system->showingToasts()};
    w.drawing->build(engine, w.area, overlay, w.next, w.targets);
    const double built = emscripten_get_now();
    double rendered = built;
    const bool changed = w.firstPicture || windowChanged || !(w.next == w.shown);
    if (changed) {
        std::swap(w.shown, w.next);
        w.drawing->render(w.shown);
        rendered = emscripten_get_now();
        SDL_RenderPresent(w.renderer);
        w.tellFields(engine);
        if (w.firstPicture) {
            w.sound = std::make_unique<sdl::Sound>(w.content);
            zorano_first_picture();
        }
        w.firstPicture = false;
    }
    const double work = emscripten_get_now() - now;
    ++w.stats.frames;
    w.stats.lastMs = work;
    w.stats.totalMs += work;
    if (changed) {
        ++w.stats.pictures;
        w.stats.pictureMs += work;
        if (work > w.stats.maxPictureMs) {
            w.stats.maxPictureMs = work;
            w.stats.longestPicture = w.stats.pictures;
            w.stats.longestEngineMs = engineDone - now;
            w.stats.longestSaveMs = saved - engineDone;
            w.stats.longestSoundMs = soundDone - saved;
            w.stats.longestBuildMs = built - soundDone;
            w.stats.longestRenderMs = rendered - built;
            w.stats.longestPresentMs = now + work - rendered;
        }
        if (w.stats.pictureTimes.size() < FrameStats::kKeptPictures)
            w.stats.pictureTimes.push_back(work);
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
