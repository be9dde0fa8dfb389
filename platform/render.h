#pragma once
// Sprites and the main camera.
#include <string>

#include "platform/component.h"

namespace zorano {

class SpriteRenderer : public Component {
public:
    static void describe(Describe<SpriteRenderer>& d);

    const std::string& sprite() const { return sprite_; }
    void setSprite(const std::string& sprite);  // traced
    Color color() const { return color_; }
    void setColor(Color c);  // traced
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);  // traced

private:
    std::string sprite_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
};

// An orthographic camera. The main camera is the first camera tagged "MainCamera", else the
// first camera of the scene; a scene without one gets a default camera at the origin.
class Camera : public Component {
public:
    static void describe(Describe<Camera>& d);

    float orthographicSize() const { return size_; }  // half the visible height in world units
    void setOrthographicSize(float size) { size_ = size; }
    Rect viewportRect() const { return rect_; }  // normalised screen rectangle it draws into
    void setViewportRect(Rect r);                // traced

    Vec3 screenToWorld(Vec3 screen) const;  // pixels (z: depth from the camera) to world
    Vec3 worldToScreen(Vec3 world) const;
    Vec3 worldToViewport(Vec3 world) const;  // 0..1 across the camera's rectangle
    Vec3 viewportToWorld(Vec3 viewport) const;
    Vec3 screenToViewport(Vec3 screen) const;
    Vec3 viewportToScreen(Vec3 viewport) const;

private:
    Vec3 origin() const;
    float aspect() const;
    float size_ = 5;
    Rect rect_{0, 0, 1, 1};
};

}  // namespace zorano
