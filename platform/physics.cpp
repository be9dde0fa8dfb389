/*
 * Works out where trigger areas lie and which of them touch, from each object's world position and
 * scale at the moment of the call. Boxes and circles turn their settings into world bounds, which
 * the point tests and overlaps() build on. findOverlaps() serves a whole step: it copies every
 * shape into flat records, spreads them over a grid, tests the candidates on the records and
 * returns the pairs in list order. Nothing is cached between calls.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine.h"

namespace zorano {

void Collider2D::onEnabledChanged() {
    engine().traceLine("collider", &object(), enabled() ? "on" : "off");
}

// The scale keeps its sign here, so a mirrored object mirrors its offset: position 10, offset 2
// and scale -1 give 8.
Vec2 Collider2D::center() const {
    Vec3 p = object().transform().position();
    Vec3 s = object().transform().lossyScale();
    return {p.x + offset_.x * s.x, p.y + offset_.y * s.y};
}

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
    describeCommon(d);
    d.setting("size", &BoxCollider2D::size_);
}

// Absolute values keep a mirrored scale from swapping the edges of bounds(); std::clamp in the
// box-circle test needs min no greater than max.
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

// The larger axis scale wins, so an unevenly scaled circle stays a circle: radius 0.5 at scale (2,
// -3) gives 1.5.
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
// Clamping the centre to the box finds the box point nearest to it. With x edges 0 and 4, a centre
// at 6 gives 4 and dx 2; a centre inside the box gives distance 0 and so overlaps.
bool boxCircle(const BoxCollider2D& box, const CircleCollider2D& circle) {
    Aabb b = box.bounds();
    Vec2 c = circle.center();
    float nx = std::clamp(c.x, b.minX, b.maxX), ny = std::clamp(c.y, b.minY, b.maxY);
    float dx = c.x - nx, dy = c.y - ny, r = circle.worldRadius();
    return dx * dx + dy * dy <= r * r;
}
}  // namespace

// Mixed pairs are put in box-first order, so swapping the arguments does not change the answer. A
// collider that is neither box nor circle overlaps nothing.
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

namespace {
// What the narrow phase needs of a collider, gathered once per step.
struct Shape {
    Aabb box;
    const GameObject* object;
    bool body;
    bool circle;
    float cx, cy, r;
};

// Valid only after the caller has found that the bounding boxes meet, as consider() does below.
bool shapesOverlap(const Shape& a, const Shape& b) {
    if (a.circle && b.circle) {
        float dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.r + b.r;
        return dx * dx + dy * dy <= r * r;
    }
    if (!a.circle && !b.circle) return true;  // their boxes overlap already
    const Shape& box = a.circle ? b : a;
    const Shape& c = a.circle ? a : b;
    float nx = std::clamp(c.cx, box.box.minX, box.box.maxX);
    float ny = std::clamp(c.cy, box.box.minY, box.box.maxY);
    float dx = c.cx - nx, dy = c.cy - ny;
    return dx * dx + dy * dy <= c.r * c.r;
}
}  // namespace

std::vector<std::pair<Collider2D*, Collider2D*>> findOverlaps(
    const std::vector<Collider2D*>& colliders) {
    const size_t n = colliders.size();
    std::vector<Shape> shapes(n);
    std::vector<float> extents(n);
    for (size_t i = 0; i < n; ++i) {
        Collider2D* c = colliders[i];
        Shape& sh = shapes[i];
        sh.box = c->bounds();
        sh.object = &c->object();
        sh.body = c->hasBody();
        auto* circle = dynamic_cast<CircleCollider2D*>(c);
        sh.circle = circle != nullptr;
        Vec2 centre = c->center();
        sh.cx = centre.x;
        sh.cy = centre.y;
        sh.r = circle ? circle->worldRadius() : 0;
        extents[i] = std::max(sh.box.maxX - sh.box.minX, sh.box.maxY - sh.box.minY);
    }
    // A uniform grid whose cells are about twice the median collider: each collider lands in a
    // few cells, and only colliders that share a cell are compared. A pair is taken only in the
    // cell that holds the lower left corner of where their boxes meet, so no pair comes twice.
    // A very large collider (a whole-screen target) is compared with everything instead.
    std::vector<float> sorted = extents;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.end());
    // The lower limit avoids dividing by zero when the median collider has no size. Extents 1, 1,
    // 2, 3 and 50 have the median 2, so cells are 4 wide; a square of 50 then covers at least 13
    // by 13 cells and goes to the huge list.
    const float cell = n ? std::max(2 * sorted[n / 2], 1e-3f) : 1.0f;
    // Rounding down, not toward zero, keeps -0.5 and 0.5 in different cells.
    auto cellOf = [cell](float v) { return static_cast<long>(std::floor(v / cell)); };
    constexpr long kMaxCellsPerCollider = 64;
    // (cell, collider) entries, grouped by a hash of the cell with a counting sort (linear
    // time): the colliders of one cell then stand side by side in their bucket.
    struct Entry {
        std::uint64_t cell;
        std::uint32_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(n * 4);
    std::vector<std::uint32_t> huge;
    auto key = [](long cx, long cy) {
        // Each half is narrowed to 32 unsigned bits first; otherwise a negative cy would extend
        // its sign over the half that holds cx.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
               static_cast<std::uint32_t>(cy);
    };
    for (size_t i = 0; i < n; ++i) {
        const Aabb& b = shapes[i].box;
        long x0 = cellOf(b.minX), x1 = cellOf(b.maxX), y0 = cellOf(b.minY), y1 = cellOf(b.maxY);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerCollider) {
            huge.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (long cx = x0; cx <= x1; ++cx)
            for (long cy = y0; cy <= y1; ++cy)
                entries.push_back({key(cx, cy), static_cast<std::uint32_t>(i)});
    }
    // A power of two lets bucketOf() mask instead of divide: 5 entries give 16 buckets, no entries
    // give 1.
    size_t buckets = 1;
    while (buckets < entries.size() * 2) buckets <<= 1;
    auto bucketOf = [buckets](std::uint64_t c) {
        return static_cast<size_t>((c * 0x9E3779B97F4A7C15ull) >> 20) & (buckets - 1);
    };
    std::vector<std::uint32_t> start(buckets + 1, 0);
    for (auto& e : entries) ++start[bucketOf(e.cell) + 1];
    // Running sums turn counts into ranges: bucket k fills start[k] up to, but not including,
    // start[k + 1]. Counts 2, 0, 3 become 0, 2, 2, 5.
    for (size_t k = 0; k < buckets; ++k) start[k + 1] += start[k];
    std::vector<Entry> grouped(entries.size());
    {
        // The write positions advance in a copy because start still has to mark the bucket limits
        // in the pair loop.
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (auto& e : entries) grouped[fill[bucketOf(e.cell)]++] = e;
    }

    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    auto consider = [&](std::uint32_t i, std::uint32_t j) {
        const Shape &a = shapes[i], &b = shapes[j];
        if (a.box.minX > b.box.maxX || b.box.minX > a.box.maxX || a.box.minY > b.box.maxY ||
            b.box.minY > a.box.maxY)
            return;
        // Colliders of one object never pair with each other, and one side needs a body. The exact
        // shape test comes last, after the cheap rejections.
        if (a.object == b.object || (!a.body && !b.body) || !shapesOverlap(a, b)) return;
        found.emplace_back(std::min(i, j), std::max(i, j));
    };
    for (size_t k = 0; k < buckets; ++k) {
        for (std::uint32_t x = start[k]; x < start[k + 1]; ++x) {
            for (std::uint32_t y = x + 1; y < start[k + 1]; ++y) {
                if (grouped[x].cell != grouped[y].cell) continue;  // another cell, same bucket
                std::uint32_t i = grouped[x].index, j = grouped[y].index;
                const Aabb &p = shapes[i].box, &q = shapes[j].box;
                // With cells 4 wide, boxes spanning x 1 to 9 and 3 to 10 share columns 0, 1 and 2;
                // the larger left edge is 3, so only column 0 reports them.
                std::uint64_t home =
                    key(cellOf(std::max(p.minX, q.minX)), cellOf(std::max(p.minY, q.minY)));
                if (home == grouped[x].cell) consider(i, j);
            }
        }
    }
    // Huge colliders have no grid entries, so this loop is the only place where they are compared.
    for (size_t hi = 0; hi < huge.size(); ++hi)
        for (std::uint32_t j = 0; j < n; ++j) {
            std::uint32_t h = huge[hi];
            if (j == h) continue;
            // Two huge colliders meet once: from the one that comes first in the list.
            bool otherHuge = std::find(huge.begin(), huge.end(), j) != huge.end();
            if (otherHuge && j < h) continue;
            consider(h, j);
        }
    // Buckets yield pairs in hash order; sorting by index restores the scene order that callers
    // are promised.
    std::sort(found.begin(), found.end());
    std::vector<std::pair<Collider2D*, Collider2D*>> pairs;
    pairs.reserve(found.size());
    for (auto [i, j] : found) pairs.emplace_back(colliders[i], colliders[j]);
    return pairs;
}

}  // namespace zorano
