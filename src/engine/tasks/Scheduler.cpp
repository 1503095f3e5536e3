/*
 * Runs coroutine tasks through records kept in the order they were started. StartRoot makes a
 * record, links it to its owner and resumes it up to its first wait; Tick and Wake resume it
 * later. These paths meet in Resume, which also retires a task that has reached its end. Cancel
 * destroys the frames at once when nothing is running, and otherwise marks the record for
 * DestroyCancelled. Ended records stay in the list until Compact, so positions and raw pointers
 * hold during a pass.
 */
#include "engine/tasks/Scheduler.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

using Record = detail::TaskRecord;

// Frame times are sums of 1/60 or 1/30; without the slack a 0.5 s wait could end one frame late.
constexpr double kTimeSlack = 1e-6;

// Counts a running task or predicate; cancellations seen meanwhile wait for the frame's end.
class BusyScope {
public:
    explicit BusyScope(int& _busy) noexcept : m_busy(_busy) { ++m_busy; }
    ~BusyScope() { --m_busy; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& m_busy;
};

}  // namespace

Scheduler::~Scheduler() {
    // Guards run by the loop below may try to start tasks; from here on StartRoot refuses them, so
    // the list stops growing.
    m_closing = true;
    // Index loop: a guard in a destroyed frame may still stop other tasks.
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        Record* record = m_records[i].get();
        // A cancelled record was unlinked by Cancel already and only its frames are left to
        // destroy.
        if (record->state == Record::State::ACTIVE) {
            TaskOwner::Unlink(record);
        }
        if (record->state != Record::State::DONE) {
            DestroyFrames(record);
        }
    }
    // Handles can keep a record past this point, and a null scheduler makes their Stop do nothing.
    for (const auto& record : m_records) {
        record->scheduler = nullptr;
        record->clock = nullptr;
    }
}

std::size_t Scheduler::ActiveCount() const noexcept {
    return static_cast<std::size_t>(
        std::count_if(m_records.begin(), m_records.end(),
                      [](const auto& _record) { return _record->state == Record::State::ACTIVE; }));
}

TaskHandle Scheduler::StartRoot(TaskOwner& _owner, std::coroutine_handle<> _root,
                                detail::TaskPromiseBase* _promise) {
    if (!_root) {
        Log::Error("Scheduler::Start: the task is empty");
        return {};
    }
    if (m_closing) {
        _root.destroy();
        return {};
    }
    auto record = std::make_shared<Record>();
    record->scheduler = this;
    record->clock = &m_now;
    record->root = _root;
    record->leaf = _root;
    // Must come before Resume: the first part of the task finds its record through the promise as
    // soon as it waits, and may destroy its own owner, which cancels only linked records.
    _promise->AttachRoot(record.get());
    _owner.Link(record.get());
    m_records.push_back(record);
    Resume(record.get());
    return TaskHandle(std::move(record));
}

void Scheduler::Tick(double _now) {
    m_now = _now;
    ++m_pass;
    m_inPass = true;
    // Tasks started during this pass have already run their first part; they wait for the
    // next frame, so only the records present now are visited. So do tasks a signal woke.
    const std::size_t count = m_records.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record* record = m_records[i].get();
        if (record->state == Record::State::ACTIVE && record->wokenInPass != m_pass &&
            IsDue(record)) {
            Resume(record);
        }
    }
    m_inPass = false;
}

void Scheduler::Wake(Record* _record) {
    if (_record->state != Record::State::ACTIVE || _record->wait != Record::Wait::SIGNAL) {
        return;
    }
    // A task woken in pass 7 by an earlier one is marked 7, so Tick skips it when the loop reaches
    // it; in pass 8 the mark no longer matches.
    if (m_inPass) {
        _record->wokenInPass = m_pass;
    }
    Resume(_record);
}

bool Scheduler::IsDue(Record* _record) {
    switch (_record->wait) {
        case Record::Wait::NEXT_FRAME:
            return true;
        case Record::Wait::SECONDS:
            // With resumeAt 0.5 and a summed time of 0.4999999, the left side is 0.5000009 and the
            // wait ends in this frame.
            return m_now + kTimeSlack >= _record->resumeAt;
        case Record::Wait::UNTIL: {
            bool due = false;
            {
                // Counts the predicate as running, so a Cancel from inside it, or from the
                // handlers below, only marks the record.
                BusyScope busy(m_busy);
                try {
                    due = _record->test(_record->testContext);
                } catch (const std::exception& error) {
                    Log::Error(std::string("Task ended by an exception: ") + error.what());
                    Cancel(_record);
                } catch (...) {
                    Log::Error("Task ended by an unknown exception");
                    Cancel(_record);
                }
            }
            // The predicate may have cancelled its own task (its owner died).
            return due && _record->state == Record::State::ACTIVE;
        }
        case Record::Wait::SIGNAL:
        case Record::Wait::NONE:
            break;
    }
    return false;
}

Scheduler::Demand Scheduler::NextDemand() const {
    Demand demand;
    for (const auto& record : m_records) {
        if (record->state != Record::State::ACTIVE || record->background) {
            continue;
        }
        if (record->wait == Record::Wait::NEXT_FRAME) {
            demand.everyFrame = true;
        } else if (record->wait == Record::Wait::SECONDS &&
                   (!demand.wakeAt || record->resumeAt < *demand.wakeAt)) {
            demand.wakeAt = record->resumeAt;
        }
    }
    return demand;
}

void Scheduler::Resume(Record* _record) {
    if (!_record->background) {
        ++m_foregroundResumes;
    }
    // Cleared first, because the task sets its next wait while it runs.
    _record->wait = Record::Wait::NONE;
    ++_record->resumes;
    {
        BusyScope busy(m_busy);
        _record->leaf.resume();
    }
    // The root is now suspended at its final point, so its frames can go even while an outer task
    // is still running. A task cancelled during its last stretch was unlinked then, so only its
    // share of m_cancelled is taken back.
    if (_record->finished && _record->state != Record::State::DONE) {
        if (_record->state == Record::State::ACTIVE) {
            TaskOwner::Unlink(_record);
        } else {
            --m_cancelled;
        }
        DestroyFrames(_record);
    }
}

void Scheduler::Cancel(Record* _record) {
    if (_record->state != Record::State::ACTIVE) {
        return;
    }
    TaskOwner::Unlink(_record);
    // The frame to destroy may be on the call stack right now.
    if (m_busy > 0) {
        _record->state = Record::State::CANCELLED;
        ++m_cancelled;
        return;
    }
    DestroyFrames(_record);
}

void Scheduler::DestroyFrames(Record* _record) {
    // State and root are cleared before destroy(), so a guard that stops this same task finds
    // nothing left to cancel or destroy twice.
    _record->state = Record::State::DONE;
    _record->wait = Record::Wait::NONE;
    _record->leaf = {};
    // Destroying the root destroys the children it awaits (their awaiters own them), innermost
    // guards first as the frames unwind.
    if (auto root = std::exchange(_record->root, {})) {
        root.destroy();
    }
}

void Scheduler::DestroyCancelled() {
    if (m_busy > 0) {
        return;
    }
    // The size is read again on each step because guards may start tasks, and the count drops
    // before the frames go, so a cancellation made by a guard is counted afresh.
    for (std::size_t i = 0; i < m_records.size() && m_cancelled > 0; ++i) {
        Record* record = m_records[i].get();
        if (record->state == Record::State::CANCELLED) {
            --m_cancelled;
            DestroyFrames(record);
        }
    }
}

void Scheduler::Compact() {
    if (m_busy > 0) {
        return;
    }
    std::erase_if(m_records, [](const std::shared_ptr<Record>& _record) {
        if (_record->state != Record::State::DONE) {
            return false;
        }
        // A handle may still hold the record after it leaves the list.
        _record->scheduler = nullptr;
        _record->clock = nullptr;
        return true;
    });
}

}  // namespace engine
