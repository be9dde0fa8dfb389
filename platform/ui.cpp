#include "platform/ui.h"

#include <algorithm>

#include "platform/draw_limits.h"
#include "platform/engine.h"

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

void VideoPlayer::play() {
    playing_ = true;
    frame_ = 0;
    time_ = 0;
    engine().traceLine("video", &object(), "play " + url_);
}

void VideoPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    engine().traceLine("video", &object(), "stop " + url_);
}

void VideoPlayer::update() {
    if (!playing_) return;
    time_ += engine().deltaTime();
    frame_ = static_cast<int>(time_ * frameRate_);
    if (frameCount_ > 0 && frame_ >= frameCount_) {
        frame_ = frameCount_;
        playing_ = false;
        engine().traceLine("video", &object(), "ended " + url_);
    }
}

void VideoPlayer::onActiveChanged(bool active) {
    if (!active && playing_) {
        playing_ = false;
        engine().traceLine("video", &object(), "stop " + url_ + " (hidden)");
    } else if (active && playOnAwake_) {
        play();
    }
}

}  // namespace zorano
