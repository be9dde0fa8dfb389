/*
 * Lists as text where taps can land, and keeps a file of that list current. tapMap takes the UI
 * targets first, then walks the engine's objects for colliders, and addLine rounds and appends
 * each box. TapMapWriter builds the text on every update but goes to the disk only when it has
 * changed.
 */
#include "platform/sdl/tap_map.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/sdl/drawing.h"

namespace zorano::sdl {

namespace {

const char* kindName(UiTarget::Kind kind) {
    switch (kind) {
        case UiTarget::Kind::button:
            return "button";
        case UiTarget::Kind::slider:
            return "slider";
        case UiTarget::Kind::field:
            return "field";
    }
    return "button";
}

void addLine(std::string& out, const char* kind, const std::string& path, float x, float y, float w,
             float h) {
    // Four ints of at most 11 characters, four spaces, the newline and the terminator need 50
    // bytes; the path, of any length, stays out of the buffer.
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " %d %d %d %d\n", static_cast<int>(std::lround(x)),
                  static_cast<int>(std::lround(y)), static_cast<int>(std::lround(w)),
                  static_cast<int>(std::lround(h)));
    out += kind;
    out += ' ';
    out += path;
    out += numbers;
}

}  // namespace

std::string tapMap(Engine& engine, const GameArea& area, const std::vector<UiTarget>& targets) {
    std::string out;
    for (const UiTarget& t : targets)
        if (Component* c = engine.live(t.component))
            addLine(out, kindName(t.kind), c->object().path(), t.x, t.y, t.w, t.h);
    Camera& camera = engine.camera();
    for (GameObject* object : engine.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            auto* collider = dynamic_cast<Collider2D*>(component.get());
            if (!collider || !collider->enabled()) continue;
            const Aabb b = collider->bounds();
            const Vec3 low = camera.worldToScreen({b.minX, b.minY, 0});
            const Vec3 high = camera.worldToScreen({b.maxX, b.maxY, 0});
            // Camera y grows upwards from the area's bottom, window y downwards, so the top edge
            // comes from high.y: with area.y 0, area.h 720 and high.y 216 it is 504.
            addLine(out, "collider", object->path(), area.x + low.x,
                    static_cast<float>(area.y + area.h) - high.y, high.x - low.x, high.y - low.y);
        }
    }
    return out;
}

void TapMapWriter::update(Engine& engine, const GameArea& area,
                          const std::vector<UiTarget>& targets) {
    std::string map = tapMap(engine, area, targets);
    // first_ gets even an empty map written once, though it equals the initial written_.
    if (!first_ && map == written_) return;
    first_ = false;
    written_ = std::move(map);
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        // The stream lives in its own block so that it is flushed and closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << written_;
        if (!out) {
            devlog::warning("tap map: cannot write " + temp.string());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, file_, error);
    if (error) devlog::warning("tap map: cannot write " + file_.string() + ": " + error.message());
}

}  // namespace zorano::sdl
