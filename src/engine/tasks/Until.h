#pragma once

#include <coroutine>
#include <type_traits>
#include <utility>

namespace engine {

// The awaiter of engine::Until: keeps the predicate in the waiting coroutine's frame, so a wait
// allocates nothing and the scheduler tests it through a plain function pointer.
template <class Pred>
class UntilAwaiter {
public:
    explicit UntilAwaiter(Pred _pred) : m_pred(std::move(_pred)) {}

    bool await_ready() { return static_cast<bool>(m_pred()); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> _self) {
        _self.promise().Record()->WaitUntil(_self, &UntilAwaiter::Test, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Test(void* _self) {
        return static_cast<bool>(static_cast<UntilAwaiter*>(_self)->m_pred());
    }

    Pred m_pred;
};

// co_await engine::Until(pred): pred is tested at once, then once per frame until it holds.
// Name a capturing lambda before awaiting it (see the coroutine rules in DESIGN.md).
template <class Pred>
UntilAwaiter<std::decay_t<Pred>> Until(Pred _pred) {
    return UntilAwaiter<std::decay_t<Pred>>(std::move(_pred));
}

}  // namespace engine
