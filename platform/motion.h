#pragma once
// Motions: what a rig's animation or an animator's state looks like, as a move of its object
// (docs/scene-format.md, "Motions"). The window draws objects at their pose; the pointer rule
// of the canvas reads it too, so that what a motion has faded out takes no tap.
#include <functional>
#include <string>
#include <string_view>

namespace zorano {

class GameObject;

// How a motion moves its object. Offsets are in world units.
struct Pose {
    float dx = 0, dy = 0, scale = 1, angle = 0, alpha = 1;
};

// The pose at `t` seconds into an animation of `length` seconds (0: the motion's own period).
Pose motionPose(std::string_view motion, double t, float length);
bool knownMotion(std::string_view motion);
Pose compose(const Pose& outer, const Pose& inner);  // a child's pose on top of its parent's

// The object's own pose: its rig's motion, then its animator's. `unknown`, when given, hears
// of each motion name that is none of the known ones (such a motion stands still).
Pose ownPose(const GameObject& o, const std::function<void(const std::string&)>& unknown = nullptr);
// Its pose on top of all its parents'.
Pose poseOf(const GameObject& o);

}  // namespace zorano
