#pragma once
// Window input to the engine: the mouse and the first finger on a touchscreen press, drag and
// release (collider pointer events, or the UI's buttons, sliders and input fields under them);
// Escape and the Android back key are the back key; the space key; typed text into the focused
// input field; focus changes of the window. The window's close asks the game to quit.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/drawing.h"

namespace zorano {
class Engine;
}

namespace zorano::sdl {

class InputPump {
public:
    // Takes the window's events and hands them on, at the start of a frame. A press or a
    // release waits until two frames have passed since the one before it, so that even a
    // press, a drag and a release that arrive at once (a fast hand, or synthetic input) reach
    // the game as a press, at least one frame of dragging, and a release.
    void pump(Engine& engine, GameArea area, const std::vector<UiTarget>& targets);
    bool holdingEvents() const { return !held_events_.empty(); }

    // Hands one window event to the engine. Presses follow the engine's pointer rule of the
    // canvas (Engine::uiTapAt); `targets`, the UI as last drawn, are not needed for it.
    void handle(const SDL_Event& event, Engine& engine, GameArea area,
                const std::vector<UiTarget>& targets);
    std::uint64_t pressedButton() const { return pressedOver_ ? pressed_ : 0; }
    std::uint64_t focusedField() const { return field_; }
    // Typing that does not come as key events (the web page's own text box, which brings up a
    // phone's keyboard): the focused field's whole text as that box holds it now, and the end
    // of typing. Nothing happens while no field is focused.
    void replaceTyped(Engine& engine, const std::string& text);
    void endTyping();
    std::string typedText(Engine& engine) const;  // the focused field's text ("" for none)
    bool pointerHeld() const { return held_; }
    bool windowChanged() { return std::exchange(windowChanged_, false); }  // resized or exposed

private:
    void press(float x, float y, Engine& engine, GameArea area,
               const std::vector<UiTarget>& targets);
    void drag(float x, float y, Engine& engine, GameArea area,
              const std::vector<UiTarget>& targets);
    void release(float x, float y, Engine& engine, GameArea area,
                 const std::vector<UiTarget>& targets);
    void slide(float x, Engine& engine);

    std::deque<SDL_Event> held_events_;
    int framesSincePress_ = 2;   // frames since the last press or release went through
    bool held_ = false;          // a pointer down that the engine got
    std::uint64_t pressed_ = 0;  // the button held down
    bool pressedOver_ = false;   // ... with the pointer still over it
    std::uint64_t slider_ = 0;   // the slider being dragged
    float sliderX_ = 0, sliderW_ = 1;
    std::uint64_t field_ = 0;  // the input field that takes typed text
    std::optional<SDL_FingerID> finger_;
    bool windowChanged_ = false;
};

}  // namespace zorano::sdl
