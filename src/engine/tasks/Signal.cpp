#include "engine/tasks/Signal.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/tasks/Scheduler.h"

namespace engine {

Signal::Awaiter::~Awaiter() {
    if (m_self && m_state->waiter == m_self) {
        m_state->waiter = {};
        m_state->record = nullptr;
    }
}

void Signal::Awaiter::Suspend(std::coroutine_handle<> _self, detail::TaskRecord* _record) noexcept {
    if (m_state->waiter) {
        // One waiter per signal: the earlier one would never hear of it.
        Log::Error("engine::Signal: a second task waits on the same signal");
    }
    m_self = _self;
    m_state->waiter = _self;
    m_state->record = _record;
    _record->WaitSignal(_self);
}

void Signal::Set() const {
    // The woken task may drop this signal: hold the state through the call.
    const std::shared_ptr<detail::SignalState> state = m_state;
    Set(*state);
}

void Signal::Set(detail::SignalState& _state) {
    if (_state.done) {
        return;
    }
    _state.done = true;
    detail::TaskRecord* record = std::exchange(_state.record, nullptr);
    if (record == nullptr) {
        return;
    }
    _state.waiter = {};
    if (record->scheduler != nullptr) {
        record->scheduler->Wake(record);
    }
}

}  // namespace engine
