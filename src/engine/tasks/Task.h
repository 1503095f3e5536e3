#pragma once

#include <coroutine>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/TaskPromiseBase.h"
#include "engine/tasks/Until.h"

namespace engine {

template <class T = void>
class Task;

namespace detail {

template <class T>
class TaskPromise : public TaskPromiseBase {
public:
    Task<T> get_return_object() noexcept;
    void return_value(T _value) { m_value.emplace(std::move(_value)); }
    T TakeValue() {
        RethrowIfFailed();
        return std::move(*m_value);
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskPromise<void> : public TaskPromiseBase {
public:
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
    void TakeValue() const { RethrowIfFailed(); }
};

}  // namespace detail

// A step sequence that runs across frames. Move-only; dropping a task that was never started or
// awaited destroys its coroutine. Start it on the loop with an owner (FrameLoop::Start), or
// co_await it from another task: the child then runs at once, in the same frame, until its
// first suspension, and `auto x = co_await child;` gives its result.
//
// Coroutines returning Task take their parameters by value and never capture (see DESIGN.md).
template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    class Awaiter {
    public:
        explicit Awaiter(Handle _child) noexcept : m_child(_child) {}
        Awaiter(Awaiter&& _other) noexcept : m_child(std::exchange(_other.m_child, {})) {}
        Awaiter(const Awaiter&) = delete;
        Awaiter& operator=(const Awaiter&) = delete;
        Awaiter& operator=(Awaiter&&) = delete;
        // The awaiter owns the child from the co_await on, so destroying the awaiting frame
        // (a cancelled task) destroys the child frame with it.
        ~Awaiter() {
            if (m_child) {
                m_child.destroy();
            }
        }

        bool await_ready() const noexcept { return !m_child; }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> _parent) {
            return m_child.promise().RunAsChild(m_child, _parent.promise(), _parent);
        }
        T await_resume() {
            if (!m_child) {
                throw std::logic_error("co_await of an empty engine::Task");
            }
            return m_child.promise().TakeValue();
        }

    private:
        Handle m_child;
    };

    Task() noexcept = default;
    explicit Task(Handle _handle) noexcept : m_handle(_handle) {}
    Task(Task&& _other) noexcept : m_handle(std::exchange(_other.m_handle, {})) {}
    Task& operator=(Task&& _other) noexcept {
        if (this != &_other) {
            Reset();
            m_handle = std::exchange(_other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // False for a default-made or moved-from task, and after it was awaited or started.
    bool IsValid() const noexcept { return static_cast<bool>(m_handle); }

    Awaiter operator co_await() && noexcept { return Awaiter(std::exchange(m_handle, {})); }
    Awaiter operator co_await() & noexcept { return Awaiter(std::exchange(m_handle, {})); }

    // Hands the coroutine over (the scheduler takes it when the task starts).
    Handle Release() noexcept { return std::exchange(m_handle, {}); }

private:
    void Reset() noexcept {
        if (m_handle) {
            std::exchange(m_handle, {}).destroy();
        }
    }

    Handle m_handle;
};

namespace detail {

template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail
}  // namespace engine
