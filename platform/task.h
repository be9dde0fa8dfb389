#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence reads top to bottom:
//
//   Task GoLayoutWithHelp::transition(std::string scene) {
//       transitionAnim->setTrigger("end");
//       co_await seconds(1.4);
//       engine().loadScene(scene);
//   }
//   ...  startSequence(transition(NextScene));
//
// A sequence runs at once up to its first wait; the engine resumes it in the frame phase for
// sequences when its wait is over. It ends with its component: destroying the component destroys
// the coroutine frame (and whatever it holds, such as a web request), and a completion that
// arrives afterwards is never handled.
//
// Coroutine functions take their parameters by value; never make a capturing lambda the
// coroutine itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cxx_compat.h"  // <coroutine> (on every standard library)

namespace zorano {

class Engine;
struct HttpExchange;
struct LoadOperation;

enum class WakeKind { now, time, frame, endOfFrame, condition };

struct Wake {
    WakeKind kind = WakeKind::now;
    double time = 0;                      // WakeKind::time: game time to wake at
    std::uint64_t frame = 0;              // WakeKind::frame: first frame index to wake in
    bool (*test)(const void*) = nullptr;  // WakeKind::condition: polled once per frame
    const void* context = nullptr;
};

class Task {
public:
    struct promise_type {
        Engine* engine = nullptr;
        Wake wake;
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

// Awaiters. Each only records when to wake; the engine does the waking.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until a test on something that outlives the wait holds. Awaiters stay trivial (no
// owning members): GCC 12 mishandles awaiter temporaries that own resources across a
// suspension, so whatever a wait looks at lives in the coroutine frame as a named local.
struct WaitUntil {
    bool (*test)(const void*) = nullptr;
    const void* context = nullptr;
    bool await_ready() const { return test(context); }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(double s) {
    return {s};
}  // a wait of 0 or less lasts one frame
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitEndOfFrame endOfFrame() {
    return {};
}
WaitUntil untilSet(const bool& flag);  // until `flag` reads true

// Until pred() holds; pred must be a named object that outlives the wait.
template <class F>
WaitUntil until(const F& pred) {
    return {[](const void* c) { return static_cast<bool>((*static_cast<const F*>(c))()); }, &pred};
}
template <class F>
void until(const F&& pred) = delete;  // a temporary would be gone before the wait ends

// The operation, or the exchange, must be held by the waiting sequence (a local shared_ptr).
WaitUntil sceneLoaded(const std::shared_ptr<const LoadOperation>& load);  // background load done
WaitUntil response(const std::shared_ptr<const HttpExchange>& exchange);  // web request completed

// The engine's list of live sequences, in the order they were started.
class SequenceRunner {
public:
    explicit SequenceRunner(Engine& engine) : engine_(engine) {}
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    void start(std::uint64_t owner, Task task);  // runs the task at once up to its first wait
    void resumeDue();                            // the frame phase for sequences
    void resumeEndOfFrame();                     // the end-of-frame phase
    void killOwner(std::uint64_t owner);         // the owner is gone: destroy its sequences
    size_t live() const { return entries_.size(); }
    // The game time at which the first waiting sequence wakes: `now` for one that waits for a
    // frame or polls a condition, infinity when none waits.
    double nextWake(double now) const;

private:
    struct Entry {
        std::uint64_t owner;
        Task::Handle handle;
    };
    void resume(Entry& e);
    void sweep();
    Engine& engine_;
    std::vector<Entry> entries_;
    bool resuming_ = false;
};

}  // namespace zorano
