#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/tasks/TaskRecord.h"

namespace engine {

namespace detail {

// What the copies of one signal share: whether it was set, and the task waiting on it (none, or
// the one coroutine suspended in `co_await signal`).
struct SignalState {
    bool done = false;
    TaskRecord* record = nullptr;
    std::coroutine_handle<> waiter;
};

}  // namespace detail

// A one-shot signal for a step sequence to wait on. Copies share the state, so a setter
// outliving the waiter is harmless. Two ways to wait:
// - `co_await engine::Until(signal)`: polled like any predicate, at once and then once per frame.
// - `co_await signal`: goes on at once when the signal is already set; otherwise the waiting task
//   goes on right inside the call that sets it, as the callback it stands for would have, so a
//   report that comes back from another task's frame costs no frame. The waiting task then counts
//   as started in that call: its next wait ends at the earliest in the next frame.
class Signal {
public:
    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<detail::SignalState> _state) noexcept
            : m_state(std::move(_state)) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        // A cancelled task's frame goes with its awaiter: the signal forgets the waiter, so a later
        // Set resumes nothing.
        ~Awaiter();

        bool await_ready() const noexcept { return m_state->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> _self) noexcept {
            Suspend(_self, _self.promise().Record());
        }
        void await_resume() const noexcept {}

    private:
        void Suspend(std::coroutine_handle<> _self, detail::TaskRecord* _record) noexcept;

        std::shared_ptr<detail::SignalState> m_state;
        std::coroutine_handle<> m_self;
    };

    Signal() : m_state(std::make_shared<detail::SignalState>()) {}

    // Sets the signal; a task waiting with `co_await` goes on inside this call.
    void Set() const;
    std::function<void()> Setter() const {
        std::shared_ptr<detail::SignalState> state = m_state;
        return [state] { Set(*state); };
    }
    bool operator()() const { return m_state->done; }
    Awaiter operator co_await() const noexcept { return Awaiter(m_state); }

private:
    static void Set(detail::SignalState& _state);

    std::shared_ptr<detail::SignalState> m_state;
};

}  // namespace engine
