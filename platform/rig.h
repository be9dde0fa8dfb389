#pragma once
// A skeletal animation on a scene object. The current animation is chosen by name and played on
// the first track with the rig's loop flag. Setting the name the rig already plays does nothing
// at all: no restart, and a changed loop flag is not picked up. A non-looping animation stops on
// its last pose. A disabled rig stops updating: its pose stays on screen and later changes of the
// animation no longer show.
#include <map>
#include <string>

#include "platform/component.h"

namespace zorano {

class Rig : public Component {
public:
    static void describe(Describe<Rig>& d);

    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    const std::string& animation() const { return animation_; }
    void setAnimation(const std::string& name);                   // traced
    const std::string& shownAnimation() const { return shown_; }  // what the screen shows
    bool trackLoops() const { return trackLoop_; }  // the loop flag the running animation took
    double animationTime() const { return time_; }
    bool complete() const;  // a non-looping animation has reached its last pose
    float length(const std::string& name) const;  // 0 when the scene gives no length

    // How it looks without skeletal art: a picture and a motion per animation name (scene data;
    // see docs/scene-format.md). Empty when the scene gives none.
    const std::string& sprite() const { return sprite_; }
    const std::map<std::string, std::string>& motions() const { return motions_; }

    int sortingOrder() const { return sortingOrder_; }  // of the object's renderer
    void setSortingOrder(int order);                    // traced

    void awake() override;
    void update() override;
    void onEnabledChanged() override;

private:
    std::string animation_;
    std::string shown_;
    bool loop_ = false;
    bool trackLoop_ = false;
    double time_ = 0;
    double startedAt_ = 0;  // game time at which the shown animation began
    int sortingOrder_ = 0;
    std::map<std::string, float> lengths_;
    std::string sprite_;
    std::map<std::string, std::string> motions_;
};

}  // namespace zorano
