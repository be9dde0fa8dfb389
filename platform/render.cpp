#include "platform/render.h"

#include "platform/draw_limits.h"
#include "platform/engine.h"

namespace zorano {

namespace {
std::string colorText(Color c) {
    return formatColor(c.r, c.g, c.b, c.a);
}
}  // namespace

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
    d.setting("sprite", &SpriteRenderer::sprite_);
    d.setting("color", &SpriteRenderer::color_);
    d.setting("sortingOrder", &SpriteRenderer::sortingOrder_);
}

void SpriteRenderer::setSprite(const std::string& sprite) {
    if (sprite == sprite_) return;
    sprite_ = sprite;
    engine().traceLine("sprite", &object(), sprite);
}

void SpriteRenderer::setColor(Color c) {
    if (c == color_) return;
    color_ = c;
    engine().traceLine("color", &object(), colorText(c));
}

void SpriteRenderer::setSortingOrder(int order) {
    if (order == sortingOrder_) return;
    sortingOrder_ = order;
    engine().traceLine("sorting", &object(), std::to_string(order));
}

void Camera::describe(Describe<Camera>& d) {
    d.setting("orthographicSize", &Camera::size_, drawlimits::extentFault);
    d.setting("viewport", &Camera::rect_);
}

void Camera::setViewportRect(Rect r) {
    rect_ = r;
    engine().traceLine("viewport", attached() ? &object() : nullptr,
                       formatFloat(r.x) + "," + formatFloat(r.y) + "," + formatFloat(r.width) +
                           "," + formatFloat(r.height));
}

Vec3 Camera::origin() const {
    if (!attached()) return {0, 0, -10};
    return object().transform().position();
}

float Camera::aspect() const {
    auto& dev = engine().device();
    float w = dev.screenWidth * rect_.width;
    float h = dev.screenHeight * rect_.height;
    return h > 0 ? w / h : 1.0f;
}

Vec3 Camera::screenToViewport(Vec3 s) const {
    auto& dev = engine().device();
    float w = dev.screenWidth * rect_.width, h = dev.screenHeight * rect_.height;
    float x0 = dev.screenWidth * rect_.x, y0 = dev.screenHeight * rect_.y;
    return {w > 0 ? (s.x - x0) / w : 0, h > 0 ? (s.y - y0) / h : 0, s.z};
}

Vec3 Camera::viewportToScreen(Vec3 v) const {
    auto& dev = engine().device();
    float w = dev.screenWidth * rect_.width, h = dev.screenHeight * rect_.height;
    float x0 = dev.screenWidth * rect_.x, y0 = dev.screenHeight * rect_.y;
    return {x0 + v.x * w, y0 + v.y * h, v.z};
}

Vec3 Camera::viewportToWorld(Vec3 v) const {
    Vec3 o = origin();
    float halfH = size_, halfW = size_ * aspect();
    return {o.x + (v.x - 0.5f) * 2 * halfW, o.y + (v.y - 0.5f) * 2 * halfH, o.z + v.z};
}

Vec3 Camera::worldToViewport(Vec3 w) const {
    Vec3 o = origin();
    float halfH = size_, halfW = size_ * aspect();
    return {halfW > 0 ? (w.x - o.x) / (2 * halfW) + 0.5f : 0.5f,
            halfH > 0 ? (w.y - o.y) / (2 * halfH) + 0.5f : 0.5f, w.z - o.z};
}

Vec3 Camera::screenToWorld(Vec3 s) const {
    return viewportToWorld(screenToViewport(s));
}

Vec3 Camera::worldToScreen(Vec3 w) const {
    return viewportToScreen(worldToViewport(w));
}

}  // namespace zorano
