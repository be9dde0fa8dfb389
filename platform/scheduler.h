#pragma once
// Timed steps: a component's operation, by name, due at a game time. Steps that come due run in
// the order of their due time, then of scheduling. Whatever is scheduled while a pass runs waits
// for the next pass, even with a delay of 0.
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
        double period;  // 0: once
        bool cancelled = false;
    };
    using RunStep = void (*)(void* context, const Step& step);

    void schedule(std::uint64_t owner, const OpInfo* op, double due, double period = 0);
    void cancel(std::uint64_t owner, const std::string& op);
    void cancelOwner(std::uint64_t owner);
    bool pending(std::uint64_t owner, const std::string& op) const;
    size_t size() const { return steps_.size(); }

    // Runs every step due at `now` that existed when the pass began.
    template <class F>
    void runDue(double now, F&& run);

private:
    using Key = std::pair<double, std::uint64_t>;  // due time, scheduling order
    std::map<Key, std::shared_ptr<Step>> steps_;
    std::uint64_t nextOrder_ = 0;
};

template <class F>
void Scheduler::runDue(double now, F&& run) {
    constexpr double kEpsilon = 1e-9;
    std::uint64_t passStart = nextOrder_;
    std::vector<std::shared_ptr<Step>> due;
    for (auto it = steps_.begin(); it != steps_.end() && it->first.first <= now + kEpsilon;) {
        if (it->first.second < passStart) {
            due.push_back(it->second);
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& step : due) {
        if (step->cancelled) continue;
        if (step->period > 0)
            schedule(step->owner, step->op, step->due + step->period, step->period);
        run(*step);
    }
}

}  // namespace zorano
