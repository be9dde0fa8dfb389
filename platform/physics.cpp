#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace zorano {

void Collider2D::onEnabledChanged() {
    engine().traceLine("collider", &object(), enabled() ? "on" : "off");
}

Vec2 Collider2D::center() const {
    Vec3 p = object().transform().position();
    Vec3 s = object().transform().lossyScale();
    return {p.x + offset_.x * s.x, p.y + offset_.y * s.y};
}

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
    describeCommon(d);
    d.setting("size", &BoxCollider2D::size_);
}

Vec2 BoxCollider2D::worldHalfExtents() const {
    Vec3 s = object().transform().lossyScale();
    return {std::fabs(size_.x * s.x) / 2, std::fabs(size_.y * s.y) / 2};
}

Aabb BoxCollider2D::bounds() const {
    Vec2 c = center(), h = worldHalfExtents();
    return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y};
}

bool BoxCollider2D::contains(Vec2 p) const {
    Aabb b = bounds();
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
}

void CircleCollider2D::describe(Describe<CircleCollider2D>& d) {
    describeCommon(d);
    d.setting("radius", &CircleCollider2D::radius_);
}

float CircleCollider2D::worldRadius() const {
    Vec3 s = object().transform().lossyScale();
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

Aabb CircleCollider2D::bounds() const {
    Vec2 c = center();
    float r = worldRadius();
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

bool CircleCollider2D::contains(Vec2 p) const {
    Vec2 c = center();
    float r = worldRadius();
    float dx = p.x - c.x, dy = p.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

namespace {
bool boxCircle(const BoxCollider2D& box, const CircleCollider2D& circle) {
    Aabb b = box.bounds();
    Vec2 c = circle.center();
    float nx = std::clamp(c.x, b.minX, b.maxX), ny = std::clamp(c.y, b.minY, b.maxY);
    float dx = c.x - nx, dy = c.y - ny, r = circle.worldRadius();
    return dx * dx + dy * dy <= r * r;
}
}  // namespace

bool overlaps(const Collider2D& a, const Collider2D& b) {
    auto* ba = dynamic_cast<const BoxCollider2D*>(&a);
    auto* bb = dynamic_cast<const BoxCollider2D*>(&b);
    auto* ca = dynamic_cast<const CircleCollider2D*>(&a);
    auto* cb = dynamic_cast<const CircleCollider2D*>(&b);
    if (ba && bb) {
        Aabb x = ba->bounds(), y = bb->bounds();
        return x.minX <= y.maxX && y.minX <= x.maxX && x.minY <= y.maxY && y.minY <= x.maxY;
    }
    if (ca && cb) {
        Vec2 p = ca->center(), q = cb->center();
        float r = ca->worldRadius() + cb->worldRadius();
        float dx = p.x - q.x, dy = p.y - q.y;
        return dx * dx + dy * dy <= r * r;
    }
    if (ba && cb) return boxCircle(*ba, *cb);
    if (ca && bb) return boxCircle(*bb, *ca);
    return false;
}

std::vector<std::pair<Collider2D*, Collider2D*>> findOverlaps(
    const std::vector<Collider2D*>& colliders) {
    struct Item {
        Aabb box;
        size_t index;
    };
    std::vector<Item> items;
    items.reserve(colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i) items.push_back({colliders[i]->bounds(), i});
    // Sort and sweep along x: only boxes whose x ranges overlap are compared.
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.box.minX < b.box.minX; });
    std::vector<std::pair<size_t, size_t>> found;
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size() && items[j].box.minX <= items[i].box.maxX; ++j) {
            const Aabb &a = items[i].box, &b = items[j].box;
            if (a.minY > b.maxY || b.minY > a.maxY) continue;
            Collider2D* p = colliders[items[i].index];
            Collider2D* q = colliders[items[j].index];
            if (&p->object() == &q->object()) continue;
            if (!p->hasBody() && !q->hasBody()) continue;
            if (!overlaps(*p, *q)) continue;
            found.emplace_back(std::min(items[i].index, items[j].index),
                               std::max(items[i].index, items[j].index));
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::pair<Collider2D*, Collider2D*>> pairs;
    pairs.reserve(found.size());
    for (auto [i, j] : found) pairs.emplace_back(colliders[i], colliders[j]);
    return pairs;
}

}  // namespace zorano
