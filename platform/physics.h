#pragma once
// 2D trigger areas. Colliders take pointer events and overlap each other. At every fixed step
// every overlapping pair of enabled colliders on shown objects, at least one of them with a
// physics body, gets one overlap callback on each side. A uniform-grid broad phase keeps a
// step with thousands of colliders cheap.
#include <vector>

#include "platform/component.h"

namespace zorano {

struct Aabb {
    float minX, minY, maxX, maxY;
};

class Collider2D : public Component {
public:
    Vec2 offset() const { return offset_; }
    bool hasBody() const { return body_; }
    Vec2 center() const;  // world centre: object position + scaled offset
    virtual Aabb bounds() const = 0;
    virtual bool contains(Vec2 world) const = 0;
    void onEnabledChanged() override;  // traced

protected:
    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.setting("offset", &Collider2D::offset_);
        d.setting("body", &Collider2D::body_);
    }
    Vec2 offset_{};
    bool body_ = false;
};

class BoxCollider2D : public Collider2D {
public:
    static void describe(Describe<BoxCollider2D>& d);
    Vec2 size() const { return size_; }
    Vec2 worldHalfExtents() const;
    Aabb bounds() const override;
    bool contains(Vec2 world) const override;

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    static void describe(Describe<CircleCollider2D>& d);
    float radius() const { return radius_; }
    float worldRadius() const;
    Aabb bounds() const override;
    bool contains(Vec2 world) const override;

private:
    float radius_ = 0.5f;
};

bool overlaps(const Collider2D& a, const Collider2D& b);

// The pairs that overlap this step, in a deterministic order (scene order of the first, then of
// the second collider). `colliders` are the enabled colliders on shown objects, in scene order.
std::vector<std::pair<Collider2D*, Collider2D*>> findOverlaps(
    const std::vector<Collider2D*>& colliders);

}  // namespace zorano
