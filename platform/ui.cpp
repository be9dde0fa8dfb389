/*
 * Holds the behaviour of the UI components and the rules that map them to taps and boxes. Each
 * describe() binds scene settings and operations to a component's members; the setters then change
 * that state at run time, and most of them write a trace line. uiTapOf() and uiBox() only read the
 * state: one tells what a tap on an element does, the other where the element stands. The video
 * player runs through awake(), update() and onActiveChanged(), which share playing_, frame_ and
 * time_.
 */
#include "platform/ui.h"

#include <algorithm>

#include "platform/draw_limits.h"
#include "platform/engine.h"
#include "platform/layout.h"
#include "platform/motion.h"
#include "platform/physics.h"

namespace zorano {

namespace {
std::string colorText(Color c) {
    return formatColor(c.r, c.g, c.b, c.a);
}
}  // namespace

void Text::describe(Describe<Text>& d) {
    d.setting("text", &Text::text_);
    d.setting("color", &Text::color_);
    d.setting("fontSize", &Text::fontSize_, drawlimits::fontSizeFault);
    d.setting("font", &Text::font_);
    d.setting("rightToLeft", &Text::rtl_);
    d.setting(
        "alignment", &Text::align_,
        {{"left", TextAlign::left}, {"center", TextAlign::center}, {"right", TextAlign::right}});
    d.setting("wrap", &Text::wrap_);
    d.op("SetText", &Text::setText);
}

// Unlike the colour and font setters, this does not compare first: setting the same text again
// still writes a trace line. The quotes keep an empty text visible there.
void Text::setText(const std::string& text) {
    text_ = text;
    engine().traceLine("text", &object(), "\"" + text + "\"");
}

void Text::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    engine().traceLine("text-color", &object(), colorText(c));
}

void Text::setFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    engine().traceLine("font-size", &object(), std::to_string(size));
}

void Text::setFont(const std::string& font) {
    if (font == font_) return;
    font_ = font;
    engine().traceLine("font", &object(), font);
}

void Image::describe(Describe<Image>& d) {
    d.setting("sprite", &Image::sprite_);
    d.setting("color", &Image::color_);
    d.setting("size", &Image::size_);
    d.setting("raycastTarget", &Image::raycastTarget_);
}

void Image::setSprite(const std::string& sprite) {
    if (sprite == sprite_) return;
    sprite_ = sprite;
    engine().traceLine("image", &object(), sprite.empty() ? "(none)" : sprite);
}

void Image::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    engine().traceLine("image-color", &object(), colorText(c));
}

// Writes no trace line. A side of zero or less makes uiBox() use the picture's own size.
void Image::setSize(Vec2 size) {
    size_ = size;
}

void Button::describe(Describe<Button>& d) {
    d.setting("interactable", &Button::interactable_);
    d.setting("onClick", &Button::onClick_);
}

void Button::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    engine().traceLine("interactable", &object(), on ? "on" : "off");
}

// The trace line comes before the event fires, so that whatever the handlers trace follows the
// click that caused it. An ignored click is traced too and returns false.
bool Button::click() {
    if (!isActiveAndEnabled() || !interactable_) {
        engine().traceLine("click", &object(), "(ignored)");
        return false;
    }
    engine().traceLine("click", &object(), "");
    onClick_.fire();
    return true;
}

void Slider::describe(Describe<Slider>& d) {
    d.setting("value", &Slider::value_);
    d.setting("minValue", &Slider::min_);
    d.setting("maxValue", &Slider::max_);
}

void Slider::setValue(float v) {
    // Clamping before comparing makes a push beyond the end count as no change: at 1 in a range of
    // 0 to 1, a value of 1.5 becomes 1 and nothing is traced. std::clamp needs min_ <= max_.
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    engine().traceLine("slider", &object(), formatFloat(v));
}

void InputField::describe(Describe<InputField>& d) {
    d.setting("text", &InputField::text_);
}

void InputField::setText(const std::string& text) {
    text_ = text;
    engine().traceLine("input", &object(), "\"" + text + "\"");
}

void VideoPlayer::describe(Describe<VideoPlayer>& d) {
    d.setting("url", &VideoPlayer::url_);
    d.setting("frameCount", &VideoPlayer::frameCount_);
    d.setting("frameRate", &VideoPlayer::frameRate_);
    d.setting("playOnAwake", &VideoPlayer::playOnAwake_);
    d.op("Play", &VideoPlayer::play);
    d.op("Stop", &VideoPlayer::stop);
}

void VideoPlayer::awake() {
    if (playOnAwake_) play();
}

void VideoPlayer::setUrl(const std::string& url) {
    url_ = url;
    engine().traceLine("video", &object(), "url " + url_);
}

// Starts from frame 0 even when already playing; there is no resume.
void VideoPlayer::play() {
    playing_ = true;
    frame_ = 0;
    time_ = 0;
    engine().traceLine("video", &object(), "play " + url_);
}

// frame_ and time_ keep their last values until the next play().
void VideoPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    engine().traceLine("video", &object(), "stop " + url_);
}

void VideoPlayer::update() {
    if (!playing_) return;
    time_ += engine().deltaTime();
    // The frame comes from the summed time, not from a count of updates, so a slow game skips
    // frames instead of lagging: 0.5 s at rate 30 is frame 15.
    frame_ = static_cast<int>(time_ * frameRate_);
    // With a frameCount_ of 0 the video never ends by itself. With 90 frames at rate 30 it ends
    // once time_ reaches 3 s, and frame_ stays at 90.
    if (frameCount_ > 0 && frame_ >= frameCount_) {
        frame_ = frameCount_;
        playing_ = false;
        engine().traceLine("video", &object(), "ended " + url_);
    }
}

// Hiding clears playing_ here instead of calling stop(), so that the trace line can say why.
// Showing again restarts from the beginning, and only with playOnAwake_.
void VideoPlayer::onActiveChanged(bool active) {
    if (!active && playing_) {
        playing_ = false;
        engine().traceLine("video", &object(), "stop " + url_ + " (hidden)");
    } else if (active && playOnAwake_) {
        play();
    }
}

void Popup::describe(Describe<Popup>& d) {
    d.setting("also", &Popup::also_);
    d.setting("shade", &Popup::shade_);
}

// Climbs from `o` through its parents and compares each with the pop-up's object and the `also`
// list. A null entry in the list matches nothing, since p is never null inside the loop.
bool Popup::holds(const GameObject& o) const {
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (p == &object()) return true;
        for (const GameObject* a : also_)
            if (p == a) return true;
    }
    return false;
}

// ---- the canvas's pointer rule ------------------------------------------------------------

bool isUiElement(const GameObject& o) {
    return o.get<Image>() || o.get<Text>() || o.get<Button>() || o.get<Slider>() ||
           o.get<InputField>() || o.get<VideoPlayer>();
}

namespace {
bool hasLiveCollider(const GameObject& o) {
    for (auto* c : o.getAll<Collider2D>())
        if (c->isActiveAndEnabled()) return true;
    return false;
}

UiTap buttonTap(Button& b) {
    if (b.isActiveAndEnabled() && b.interactable()) return {UiTap::Kind::button, &b};
    return {UiTap::Kind::stopped, nullptr};  // a button that cannot be pressed still covers
}
}  // namespace

// The order of the checks is the priority: the element's own controls come before its image. A
// disabled control is passed over as if absent, while an enabled button that is not interactable
// stops the tap.
UiTap uiTapOf(const GameObject& o) {
    if (auto* b = o.get<Button>(); b && b->enabled()) return buttonTap(*b);
    if (auto* s = o.get<Slider>(); s && s->enabled()) return {UiTap::Kind::slider, s};
    if (auto* f = o.get<InputField>(); f && f->enabled()) return {UiTap::Kind::field, f};
    if (auto* v = o.get<VideoPlayer>(); v && v->enabled() && v->isPlaying())
        return {UiTap::Kind::stopped, nullptr};  // its poster covers the screen
    auto* image = o.get<Image>();
    if (!image || !image->enabled() || !image->raycastTarget()) return {};
    // Tested before the parents, so an image with a live collider inside a button sends the tap to
    // the world and does not press the button.
    if (hasLiveCollider(o)) return {UiTap::Kind::world, nullptr};
    // A picture on a button (its caption, an icon) presses the button.
    for (GameObject* p = o.parent(); p; p = p->parent())
        if (auto* b = p->get<Button>(); b && b->enabled()) return buttonTap(*b);
    return {UiTap::Kind::stopped, nullptr};
}

Rect uiBox(const GameObject& o, Vec2 canvas, const PictureSize& picture) {
    const Pose pose = poseOf(o);
    auto* image = o.get<Image>();
    Vec2 size = image                 ? image->size()
                : o.get<Slider>()     ? Vec2{400, 40}
                : o.get<InputField>() ? Vec2{500, 80}
                                      : Vec2{100, 100};
    // One side of zero or less discards both: {200, 0} takes the picture's size, or 100 by 100
    // when that is not known.
    if (image && (size.x <= 0 || size.y <= 0)) {
        std::optional<Vec2> art;
        if (picture && image->enabled() && !image->sprite().empty()) art = picture(image->sprite());
        size = art ? *art : Vec2{100, 100};
    }
    // A layout overrides the size found above and the transform; only the pose's offset is added,
    // at 100 canvas units to one, so a dx of 0.5 moves the box by 50.
    if (auto* layout = o.get<Layout>()) {
        Rect r = layout->placed(canvas);
        r.x += pose.dx * 100;
        r.y += pose.dy * 100;
        return r;
    }
    // The origin is the canvas's centre: on 1920 by 1080 the box starts at -960, -540.
    if (auto* video = o.get<VideoPlayer>(); video && video->isPlaying())
        return {-canvas.x / 2, -canvas.y / 2, canvas.x, canvas.y};
    Vec3 p = o.transform().position();
    Vec3 sc = o.transform().lossyScale();
    // std::abs keeps the box's sides positive when a negative scale mirrors the element: at x 100,
    // a width of 200 with scale -1 still spans 0 to 200.
    const float w = std::abs(size.x * sc.x) * pose.scale, h = std::abs(size.y * sc.y) * pose.scale;
    return {p.x + pose.dx * 100 - w / 2, p.y + pose.dy * 100 - h / 2, w, h};
}

}  // namespace zorano
