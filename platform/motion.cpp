/*
 * Computes how far an object is moved, scaled, turned and faded at this moment. For each object
 * from the root down, ownPose looks up the motion names of its rig and animator, motionPose turns
 * name and time into a pose, and compose stacks the results. No state is kept here, so a pose
 * follows from the objects' current animations and times alone.
 */
#include "platform/motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animator.h"
#include "platform/draw_limits.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/rig.h"

namespace zorano {

namespace {
// Starts fast and slows towards the end: 0.5 gives 0.75. Input past either end is held at 0 or 1.
float ease(float f) {
    f = clamp01(f);
    return 1 - (1 - f) * (1 - f);
}
// Every part finite and bounded, whatever the lengths, times and nesting that made it.
Pose bounded(Pose p) {
    using drawlimits::clampFinite, drawlimits::kLargestExtent;
    p.dx = clampFinite(p.dx, -kLargestExtent, kLargestExtent);
    p.dy = clampFinite(p.dy, -kLargestExtent, kLargestExtent);
    p.scale = clampFinite(p.scale, 0, kLargestExtent, 1);
    // The angle wraps instead of being clamped, so a long turn still points the right way: 725
    // becomes 5.
    p.angle = std::isfinite(p.angle) ? std::fmod(p.angle, 360.0f) : 0;
    p.alpha = clampFinite(p.alpha, 0, 1, 1);
    return p;
}
}  // namespace

// Keep this list in step with the branches of motionPose. "still" has no branch there and so gets
// the resting pose, as an unknown name does.
bool knownMotion(std::string_view m) {
    for (std::string_view k : {"bob", "wiggle", "pop", "spin", "fade", "appear", "slide", "pulse",
                               "shake", "hide", "still"})
        if (m == k) return true;
    return false;
}

Pose motionPose(std::string_view m, double t, float length) {
    constexpr float kTau = 2 * std::numbers::pi_v<float>;
    length = drawlimits::motionLength(length);
    // A length above zero stretches the motion to fit; otherwise its own period counts. "wiggle"
    // and "shake" don't use this and keep their pace at any length.
    auto span = [&](float own) { return length > 0 ? length : own; };
    // Limited while still a double, since converting a value beyond float's range is undefined.
    const float tf = std::isfinite(t) ? static_cast<float>(std::clamp(t, -1e7, 1e7)) : 0.0f;
    Pose p;
    if (m == "bob") {
        p.dy = 0.15f * std::sin(kTau * tf / span(1.2f));
    } else if (m == "wiggle") {
        p.angle = 10 * std::sin(kTau * tf / 0.6f);
    } else if (m == "pop") {
        const float f = tf / span(0.4f);  // grows past its size, then settles
        // At f = 0.3 the scale is 1.2 * ease(0.5) = 0.9, at 0.6 it peaks at 1.2, at 0.8 it is back
        // to 1.1, and from 1 on it stays 1.
        p.scale = f >= 1 ? 1 : f < 0.6f ? 1.2f * ease(f / 0.6f) : 1.2f - 0.2f * ((f - 0.6f) / 0.4f);
    } else if (m == "spin") {
        p.angle = 360 * std::fmod(tf / span(1), 1.0f);
    } else if (m == "fade") {
        p.alpha = 1 - clamp01(tf / span(0.5f));
    } else if (m == "appear") {
        p.alpha = clamp01(tf / span(0.5f));
    } else if (m == "slide") {
        p.dy = -2 * (1 - ease(tf / span(0.5f)));  // rises into place from below
    } else if (m == "pulse") {
        p.scale = 1 + 0.08f * std::sin(kTau * tf / span(0.8f));
    } else if (m == "shake") {
        p.dx = 0.08f * std::sin(kTau * tf / 0.15f);
    } else if (m == "hide") {
        p.alpha = 0;
    }
    return bounded(p);
}

// Offsets are simply added: the outer scale and angle don't affect the inner offset. Alphas
// multiply, so a parent at 0 hides its children.
Pose compose(const Pose& outer, const Pose& inner) {
    return bounded({outer.dx + inner.dx, outer.dy + inner.dy, outer.scale * inner.scale,
                    outer.angle + inner.angle, outer.alpha * inner.alpha});
}

Pose ownPose(const GameObject& o, const std::function<void(const std::string&)>& unknown) {
    auto motion = [&](const std::string& name, double t, float length) {
        if (unknown && !knownMotion(name)) unknown(name);
        return motionPose(name, t, length);
    };
    Pose p;
    if (auto* rig = o.get<Rig>()) {
        auto it = rig->motions().find(rig->shownAnimation());
        if (it != rig->motions().end())
            p = compose(
                p, motion(it->second, rig->animationTime(), rig->length(rig->shownAnimation())));
    }
    if (auto* an = o.get<Animator>()) {
        auto it = an->motions().find(an->state());
        if (it != an->motions().end()) {
            float len = an->length(an->state());
            // Normalized time becomes seconds: 0.5 of a 2 second state is 1. A state without a
            // length counts one unit as one second, and motionPose falls back to the motion's own
            // period.
            double t = an->normalizedTime() * (len > 0 ? len : 1);
            p = compose(p, motion(it->second, t, len));
        }
    }
    return p;
}

Pose poseOf(const GameObject& o) {
    Pose own = ownPose(o);
    return o.parent() ? compose(poseOf(*o.parent()), own) : own;
}

}  // namespace zorano
