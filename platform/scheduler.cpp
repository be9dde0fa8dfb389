/*
 * Keeps waiting steps in a map sorted by due time and then by a rising number, which both
 * schedule() and the repeats in runDue() draw from.
 */
#include "platform/scheduler.h"

#include "platform/reflect.h"

#include <limits>

namespace zorano {

void Scheduler::schedule(std::uint64_t owner, const OpInfo* op, double due, std::uint64_t frame,
                         double period) {
    auto step = std::make_shared<Step>(Step{owner, op, due, period, frame});
    // The number keeps keys unique: two steps due at 2.0 become {2.0, 5} and {2.0, 6}, where
    // emplace would drop a duplicate.
    steps_.emplace(Key{due, nextOrder_++}, std::move(step));
}

// Removes every waiting match, in a full scan because the map is sorted by time, not owner.
void Scheduler::cancel(std::uint64_t owner, const std::string& op) {
    for (auto it = steps_.begin(); it != steps_.end();) {
        if (it->second->owner == owner && it->second->op->name == op) {
            it->second->cancelled = true;
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
}

void Scheduler::cancelOwner(std::uint64_t owner) {
    for (auto it = steps_.begin(); it != steps_.end();) {
        if (it->second->owner == owner) {
            it->second->cancelled = true;
            it = steps_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Scheduler::pending(std::uint64_t owner, const std::string& op) const {
    for (auto& [key, step] : steps_)
        if (step->owner == owner && step->op->name == op) return true;
    return false;
}

double Scheduler::nextDue() const {
    for (auto& [key, step] : steps_)
        if (!step->cancelled) return key.first;
    return std::numeric_limits<double>::infinity();
}

}  // namespace zorano
