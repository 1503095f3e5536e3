#pragma once

#include <functional>
#include <memory>

namespace engine {

// A one-shot signal for a step sequence to wait on: the setter goes to a callback, the signal
// itself to engine::Until. Copies share the state, so a setter outliving the waiter is harmless.
class Signal {
public:
    Signal() : m_done(std::make_shared<bool>(false)) {}
    std::function<void()> Setter() const {
        std::shared_ptr<bool> done = m_done;
        return [done] { *done = true; };
    }
    bool operator()() const { return *m_done; }

private:
    std::shared_ptr<bool> m_done;
};

}  // namespace engine
