#include "platform/sdl/input.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/layout.h"
#include "platform/ui.h"

namespace zorano::sdl {

namespace {
// Window pixels (top left origin) to the engine's screen (the game area, lower left origin),
// kept on the screen.
Vec2 toScreen(float x, float y, GameArea a) {
    return {std::clamp(x - a.x, 0.0f, static_cast<float>(a.w)),
            std::clamp(static_cast<float>(a.y + a.h) - y, 0.0f, static_cast<float>(a.h))};
}

template <class T>
T* live(Engine& engine, std::uint64_t id) {
    return id ? dynamic_cast<T*>(engine.live(id)) : nullptr;
}

void eraseLastCharacter(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}
}  // namespace

// Presses and drags follow the canvas's pointer rule of the engine (Engine::uiTapAt): the
// topmost element drawn under the pointer that takes or stops taps decides, and only where
// there is none does the press reach the world's colliders.
void InputPump::press(float x, float y, Engine& engine, GameArea area,
                      const std::vector<UiTarget>& /*targets*/) {
    const bool inArea = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
    GameObject* element = nullptr;
    const UiTap tap = inArea ? engine.uiTapAt(toScreen(x, y, area), &element) : UiTap{};
    if (tap.kind != UiTap::Kind::field && field_) {  // a press elsewhere ends typing
        field_ = 0;
        SDL_StopTextInput();
    }
    switch (tap.kind) {
        case UiTap::Kind::button:
            pressed_ = tap.component->id();
            pressedOver_ = true;
            return;
        case UiTap::Kind::slider: {
            slider_ = tap.component->id();
            const float unit = area.h / kCanvasHeight;
            const Rect r = uiBox(*element, engine.canvasSize(), engine.pictureSize());
            sliderX_ = area.x + area.w / 2.0f + r.x * unit;
            sliderW_ = std::max(r.width * unit, 1.0f);
            slide(x, engine);
            return;
        }
        case UiTap::Kind::field:
            if (field_ != tap.component->id()) {
                field_ = tap.component->id();
                SDL_StartTextInput();
            }
            return;
        case UiTap::Kind::stopped:  // a board drawn over what is under it
            // An open pop-up takes the taps around it: traced, as the engine traces them.
            if (const Popup* popup = engine.openPopup(); popup && element == &popup->object())
                engine.traceLine("pointer-down", element, "(taken by the pop-up)");
            return;
        case UiTap::Kind::none:
        case UiTap::Kind::world:
            break;
    }
    if (!inArea) return;
    held_ = true;
    engine.input().queuePointer(PointerAction::down, toScreen(x, y, area));
}

void InputPump::drag(float x, float y, Engine& engine, GameArea area,
                     const std::vector<UiTarget>& /*targets*/) {
    if (pressed_) {
        const UiTap tap = engine.uiTapAt(toScreen(x, y, area));
        pressedOver_ = tap.kind == UiTap::Kind::button && tap.component &&
                       tap.component->id() == pressed_ && x >= area.x && x < area.x + area.w &&
                       y >= area.y && y < area.y + area.h;
    } else if (slider_) {
        slide(x, engine);
    } else if (held_) {
        engine.input().queuePointer(PointerAction::move, toScreen(x, y, area));
    }
}

void InputPump::release(float x, float y, Engine& engine, GameArea area,
                        const std::vector<UiTarget>& targets) {
    if (pressed_) {
        drag(x, y, engine, area, targets);
        Button* b = live<Button>(engine, pressed_);
        const bool over = pressedOver_;
        pressed_ = 0;
        pressedOver_ = false;
        if (b && over) b->click();  // released over the button it went down on
    } else if (slider_) {
        slide(x, engine);
        slider_ = 0;
    } else if (held_) {
        held_ = false;
        engine.input().queuePointer(PointerAction::up, toScreen(x, y, area));
    }
}

void InputPump::slide(float x, Engine& engine) {
    Slider* s = live<Slider>(engine, slider_);
    if (!s) return;
    float f = std::clamp((x - sliderX_) / sliderW_, 0.0f, 1.0f);
    s->setValue(s->minValue() + f * (s->maxValue() - s->minValue()));
}

void InputPump::pump(Engine& engine, GameArea area, const std::vector<UiTarget>& targets) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) held_events_.push_back(e);
    if (framesSincePress_ < 2) ++framesSincePress_;
    while (!held_events_.empty()) {
        const SDL_Event& next = held_events_.front();
        const bool press = next.type == SDL_MOUSEBUTTONDOWN || next.type == SDL_MOUSEBUTTONUP ||
                           next.type == SDL_FINGERDOWN || next.type == SDL_FINGERUP;
        if (press) {
            if (framesSincePress_ < 2) break;  // it and what came after it wait
            framesSincePress_ = 0;
        }
        handle(next, engine, area, targets);
        held_events_.pop_front();
    }
}

void InputPump::handle(const SDL_Event& e, Engine& engine, GameArea area,
                       const std::vector<UiTarget>& targets) {
    switch (e.type) {
        case SDL_QUIT:
            engine.quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    engine.setFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    engine.setFocus(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    engine.quit();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    windowChanged_ = true;
                    break;
                default:
                    break;
            }
            break;
        // The mouse; touches reach the game as fingers, not as the mouse SDL makes of them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                press(static_cast<float>(e.button.x), static_cast<float>(e.button.y), engine, area,
                      targets);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                drag(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), engine, area,
                     targets);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                release(static_cast<float>(e.button.x), static_cast<float>(e.button.y), engine,
                        area, targets);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.type == SDL_FINGERDOWN && !finger_) finger_ = e.tfinger.fingerId;
            if (!finger_ || *finger_ != e.tfinger.fingerId) break;  // only the first finger
            int w = 0, h = 0;
            if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GetWindowSize(win, &w, &h);
            const float x = e.tfinger.x * w, y = e.tfinger.y * h;
            if (e.type == SDL_FINGERDOWN)
                press(x, y, engine, area, targets);
            else if (e.type == SDL_FINGERMOTION)
                drag(x, y, engine, area, targets);
            else {
                release(x, y, engine, area, targets);
                finger_.reset();
            }
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                if (!e.key.repeat) engine.input().queueBackKey();
            } else if (InputField* f = live<InputField>(engine, field_)) {
                if (e.key.keysym.sym == SDLK_BACKSPACE) {
                    std::string t = f->text();
                    eraseLastCharacter(t);
                    f->setText(t);
                } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                    field_ = 0;
                    SDL_StopTextInput();
                }
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode == SDL_SCANCODE_SPACE && !field_)
                engine.input().queueSpaceReleased();
            break;
        case SDL_TEXTINPUT:
            if (InputField* f = live<InputField>(engine, field_))
                f->setText(f->text() + e.text.text);
            break;
        default:
            break;
    }
    if (field_ && !live<InputField>(engine, field_)) field_ = 0;  // gone with its scene
}

void InputPump::replaceTyped(Engine& engine, const std::string& text) {
    if (InputField* f = live<InputField>(engine, field_); f && f->text() != text) f->setText(text);
}

void InputPump::endTyping() {
    if (!field_) return;
    field_ = 0;
    SDL_StopTextInput();
}

std::string InputPump::typedText(Engine& engine) const {
    const InputField* f = live<InputField>(engine, field_);
    return f ? f->text() : std::string();
}

}  // namespace zorano::sdl
