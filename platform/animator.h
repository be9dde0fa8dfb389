#pragma once
// A state machine on a scene object, driven by named states, triggers and booleans. Transitions
// are scene data: {"from": "idle" or "any", "to": "Win", "trigger": "end"} or
// {"from": ..., "to": ..., "bool": "anim", "value": true}. They are taken as soon as a parameter
// changes while the animator is enabled (a trigger set while disabled waits for enabling).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/component.h"

namespace zorano {

struct AnimatorTransition {
    std::string from;  // a state name, or "any"
    std::string to;
    std::string trigger;  // taken when this trigger is set ...
    std::string boolean;  // ... or when this boolean has `value`
    bool value = true;
};

class Animator : public Component {
public:
    static void describe(Describe<Animator>& d);

    const std::string& state() const { return state_; }
    void play(const std::string& state);  // switch to a state, from its start (traced)
    void setTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool triggerPending(const std::string& name) const { return triggers_.count(name) > 0; }
    float speed() const { return speed_; }
    void setSpeed(float speed);
    double normalizedTime() const { return normalizedTime_; }
    void rewind();                                 // back to normalised time 0 of the current state
    float length(const std::string& state) const;  // seconds; 0 when the scene gives none
    // How each state looks without animation art: a motion per state name (scene data).
    const std::map<std::string, std::string>& motions() const { return motions_; }

    void update() override;
    void onEnabledChanged() override;

private:
    void evaluate();
    std::string state_;
    float speed_ = 1;
    double normalizedTime_ = 0;
    std::map<std::string, float> lengths_;  // seconds per state, for the normalised time
    std::map<std::string, bool> bools_;
    std::set<std::string> triggers_;
    std::vector<AnimatorTransition> transitions_;
    std::map<std::string, std::string> motions_;
    friend struct AnimatorCodec;
};

}  // namespace zorano
