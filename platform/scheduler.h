#pragma once
// Timed steps: a component's operation, by name, due at a game time. Steps that come due run in
// the order of their due time, then of scheduling. A step never runs in the frame in which it
// was scheduled: with a delay of 0 it runs in the next frame, whichever phase scheduled it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zorano {

struct OpInfo;

class Scheduler {
public:
    struct Step {
        std::uint64_t owner;
        const OpInfo* op;
        double due;
        double period;        // 0: once
        std::uint64_t frame;  // the frame in which it was scheduled
        bool cancelled = false;
    };
    using RunStep = void (*)(void* context, const Step& step);

    void schedule(std::uint64_t owner, const OpInfo* op, double due, std::uint64_t frame,
                  double period = 0);
    void cancel(std::uint64_t owner, const std::string& op);
    void cancelOwner(std::uint64_t owner);
    bool pending(std::uint64_t owner, const std::string& op) const;
    size_t size() const { return steps_.size(); }
    double nextDue() const;  // due time of the earliest pending step; infinity when none

    // Runs every step due at `now` that was scheduled before frame `frame`.
    template <class F>
    void runDue(double now, std::uint64_t frame, F&& run);

private:
    using Key = std::pair<double, std::uint64_t>;  // due time, scheduling order
    std::map<Key, std::shared_ptr<Step>> steps_;
    std::uint64_t nextOrder_ = 0;
};

template <class F>
void Scheduler::runDue(double now, std::uint64_t frame, F&& run) {
    constexpr double kEpsilon = 1e-9;
    std::vector<std::shared_ptr<Step>> due;
    for (auto it = steps_.begin(); it != steps_.end() && it->first.first <= now + kEpsilon;) {
        if (it->second->frame < frame) {
            due.push_back(it->second);
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& step : due) {
        if (step->cancelled) continue;
        if (step->period > 0)
            schedule(step->owner, step->op, step->due + step->period, frame, step->period);
        run(*step);
    }
}

}  // namespace zorano
