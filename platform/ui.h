#pragma once
// UI models: texts, images, buttons, sliders, input fields and the video player. Their state is
// what the child would see; every change is traced.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano {

enum class TextAlign { left, center, right };

class Text : public Component {
public:
    static void describe(Describe<Text>& d);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);  // traced
    Color color() const { return color_; }
    void setColor(Color c);  // traced
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);  // traced
    const std::string& font() const { return font_; }
    void setFont(const std::string& font);  // traced
    // Right-to-left texts are given logical-order Persian and shaped for display; the others
    // are drawn exactly as stored.
    bool rightToLeft() const { return rtl_; }
    // How the lines sit in the element's box, and whether long lines wrap at its width.
    TextAlign alignment() const { return align_; }
    bool wrap() const { return wrap_; }

private:
    std::string text_;
    Color color_ = Color::black();
    int fontSize_ = 14;
    std::string font_;
    bool rtl_ = false;
    TextAlign align_ = TextAlign::center;
    bool wrap_ = false;
};

class Image : public Component {
public:
    static void describe(Describe<Image>& d);

    const std::string& sprite() const { return sprite_; }
    void setSprite(const std::string& sprite);  // traced; "" clears it
    Color color() const { return color_; }
    void setColor(Color c);  // traced
    // The size in canvas units; {0, 0} (the default) is its picture's own size in pixels.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    // A drawn image takes the taps on its box (for the button it belongs to, or for nothing),
    // so that what it covers gets none; false lets them through.
    bool raycastTarget() const { return raycastTarget_; }

private:
    std::string sprite_;
    Color color_ = Color::white();
    Vec2 size_{0, 0};
    bool raycastTarget_ = true;
};

class Button : public Component {
public:
    static void describe(Describe<Button>& d);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);  // traced
    // A click: fires onClick when the button is shown, enabled and interactable.
    bool click();
    const Event& onClick() const { return onClick_; }

private:
    bool interactable_ = true;
    Event onClick_;
};

class Slider : public Component {
public:
    static void describe(Describe<Slider>& d);

    float value() const { return value_; }
    void setValue(float v);  // clamped to the slider's range; traced when it changes
    float minValue() const { return min_; }
    float maxValue() const { return max_; }

private:
    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
};

class InputField : public Component {
public:
    static void describe(Describe<InputField>& d);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);  // what the child typed (traced)

private:
    std::string text_;
};

class VideoPlayer : public Component {
public:
    static void describe(Describe<VideoPlayer>& d);

    const std::string& url() const { return url_; }
    void setUrl(const std::string& url);  // the address to play next (traced)
    bool isPlaying() const { return playing_; }
    int frame() const { return frame_; }
    int frameCount() const { return frameCount_; }
    void play();
    void stop();

    void awake() override;
    void update() override;
    void onActiveChanged(bool active) override;

private:
    std::string url_;
    int frame_ = 0;
    int frameCount_ = 0;
    float frameRate_ = 30;
    bool playOnAwake_ = true;
    bool playing_ = false;
    double time_ = 0;
};

// A window opened over the screen (a box, a panel, a form): while it is shown it takes every
// tap. Taps on it and its children go on by the pointer rule below; a tap anywhere else does
// nothing, so nothing under it is pressed. Of several shown, the one drawn last (on top) rules.
// `also` names objects kept elsewhere in the scene that belong to it (lines two boxes share).
class Popup : public Component {
public:
    static void describe(Describe<Popup>& d);

    // Whether `o` is the pop-up, one of its `also`, or under one of them.
    bool holds(const GameObject& o) const;
    // Drawn over the rest of the screen under the pop-up while it is shown (none when clear),
    // so that what does not take taps now does not look as if it did.
    Color shade() const { return shade_; }

private:
    std::vector<GameObject*> also_;
    Color shade_{0, 0, 0, 0};
};

// ---- the canvas's pointer rule ------------------------------------------------------------
// A tap goes to the topmost UI element drawn under it that takes or stops taps; only when there
// is none does it reach the world's colliders. Hidden elements (themselves or a parent hidden,
// or faded out by a motion) are not drawn and take nothing. While a pop-up is shown, only what
// it holds takes taps, its colliders included; the rest of the screen stops them.

// What a tap on a shown element's box does.
struct UiTap {
    enum class Kind {
        none,     // lets it through: a text, an image that takes no taps
        button,   // presses `component`: the element's button, or that of the nearest parent
        slider,   // drags `component`
        field,    // focuses `component`, an input field
        world,    // goes on to the world's colliders (an image that carries a collider)
        stopped,  // stops here: a board or panel over what is under it
    };
    Kind kind = Kind::none;
    Component* component = nullptr;
};

bool isUiElement(const GameObject& o);
UiTap uiTapOf(const GameObject& o);

// Where an element stands, in canvas units (lower left corner and size) on a canvas of `canvas`
// units, at its pose; `picture` gives a picture's size in pixels when it is known (an image
// without a size is as large as its picture, else 100 by 100).
using PictureSize = std::function<std::optional<Vec2>(const std::string& sprite)>;
Rect uiBox(const GameObject& o, Vec2 canvas, const PictureSize& picture);

}  // namespace zorano
