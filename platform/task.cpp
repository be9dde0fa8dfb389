/*
 * Runs coroutine sequences from the game loop. Each awaiter writes a Wake record into the
 * coroutine's promise, and the runner's two frame passes read that record to decide which handles
 * to resume. An entry owns its coroutine frame from start() until a sweep or the destructor
 * destroys it. Owner 0 marks an entry as dead, and sweeping is put off while a sequence is
 * running, since the running frame could be among the dead ones.
 */
#include "platform/task.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"

namespace zorano {

// Rethrowing recovers the exception's type so that its message can be logged. Once this returns,
// the coroutine goes to its final suspend, so done() holds and a later sweep frees it.
void Task::promise_type::unhandled_exception() {
    // A failing sequence ends there; the game goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        devlog::error(std::string("a timed sequence failed: ") + e.what());
    } catch (...) {
        devlog::error("a timed sequence failed");
    }
}

void WaitSeconds::await_suspend(Task::Handle h) const {
    auto& p = h.promise();
    if (seconds <= 0) {
        // Counting a frame instead of a time keeps a zero wait from coming due within the current
        // frame.
        p.wake = {WakeKind::frame, 0, p.engine->frameCount() + 1};
    } else {
        p.wake = {WakeKind::time, p.engine->time() + seconds, 0};
    }
}

void WaitNextFrame::await_suspend(Task::Handle h) const {
    auto& p = h.promise();
    p.wake = {WakeKind::frame, 0, p.engine->frameCount() + 1};
}

void WaitEndOfFrame::await_suspend(Task::Handle h) const {
    h.promise().wake = {WakeKind::endOfFrame, 0, 0};
}

void WaitUntil::await_suspend(Task::Handle h) const {
    h.promise().wake = {WakeKind::condition, 0, 0, test, context};
}

WaitUntil untilSet(const bool& flag) {
    return {[](const void* c) { return *static_cast<const bool*>(c); }, &flag};
}

namespace {
// Needs a lasting address, because untilSet stores a pointer to it. A literal true in the
// conditionals below would yield a temporary instead.
const bool kAlreadyDone = true;
}

WaitUntil sceneLoaded(const std::shared_ptr<const LoadOperation>& load) {
    return untilSet(load ? load->done : kAlreadyDone);
}

WaitUntil response(const std::shared_ptr<const HttpExchange>& exchange) {
    return untilSet(exchange ? exchange->done : kAlreadyDone);
}

SequenceRunner::~SequenceRunner() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void SequenceRunner::start(std::uint64_t owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return;
    // Must come before the first resume: awaiters reach the engine through the promise.
    h.promise().engine = &engine_;
    entries_.push_back({owner, h});
    resume(entries_.back());
}

void SequenceRunner::resume(Entry& e) {
    // Resuming may start new sequences, which may grow the vector: work on a copy of the handle.
    Task::Handle h = e.handle;
    // A sequence may call start(), which nests a resume in this one. Restoring the former value
    // keeps the outer frame protected from sweep().
    bool wasResuming = resuming_;
    resuming_ = true;
    h.promise().wake = {};
    h.resume();
    resuming_ = wasResuming;
}

void SequenceRunner::resumeDue() {
    constexpr double kEpsilon = 1e-9;
    const size_t count = entries_.size();  // sequences started during the pass wait their turn
    // Goes by index because a resumed sequence may append entries and so move the vector's
    // storage.
    for (size_t i = 0; i < count; ++i) {
        Task::Handle h = entries_[i].handle;
        if (!h || h.done() || entries_[i].owner == 0) continue;
        const Wake& w = h.promise().wake;
        bool due = false;
        switch (w.kind) {
            case WakeKind::now:
                due = true;
                break;
            case WakeKind::time:
                // Summed frame times can fall just short: ten steps of 0.1 give
                // 0.9999999999999999, which must still end a wait until 1.
                due = engine_.time() + kEpsilon >= w.time;
                break;
            case WakeKind::frame:
                due = engine_.frameCount() >= w.frame;
                break;
            case WakeKind::condition:
                due = w.test(w.context);
                break;
            case WakeKind::endOfFrame:
                break;
        }
        if (due) resume(entries_[i]);
    }
    sweep();
}

double SequenceRunner::nextWake(double now) const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& e : entries_) {
        if (!e.handle || e.handle.done() || e.owner == 0) continue;
        const Wake& w = e.handle.promise().wake;
        next = std::min(next, w.kind == WakeKind::time ? w.time : now);
    }
    return next;
}

void SequenceRunner::resumeEndOfFrame() {
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Task::Handle h = entries_[i].handle;
        if (!h || h.done() || entries_[i].owner == 0) continue;
        if (h.promise().wake.kind == WakeKind::endOfFrame) resume(entries_[i]);
    }
    sweep();
}

void SequenceRunner::killOwner(std::uint64_t owner) {
    for (auto& e : entries_) {
        if (e.owner != owner) continue;
        e.owner = 0;  // dead: destroyed by the next sweep, never resumed again
    }
    // Called from inside a sequence, this only marks the entries, and a later sweep destroys them.
    if (!resuming_) sweep();
}

void SequenceRunner::sweep() {
    if (resuming_) return;
    std::vector<Entry> keep;
    keep.reserve(entries_.size());
    for (auto& e : entries_) {
        if (e.owner == 0 || !e.handle || e.handle.done()) {
            if (e.handle) e.handle.destroy();
        } else {
            keep.push_back(e);
        }
    }
    entries_.swap(keep);
}

}  // namespace zorano
