/*
 * Turns the screen's callback-style events into tasks a step sequence can await. Each awaiting
 * method creates a signal, hands its setter to the event and suspends until the screen calls back.
 * When the matching event was not set, the task finishes without waiting, so a board without a
 * screen does not hang.
 */
#include "board/BoardScreen.h"

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"

namespace kw {

namespace {

// Cleared when the waiting sequence's frame goes (its task ended or was cancelled): a dialog that
// answers afterwards reaches nothing of it.
class AliveGuard {
public:
    AliveGuard() : m_alive(std::make_shared<bool>(true)) {}
    AliveGuard(const AliveGuard&) = delete;
    AliveGuard& operator=(const AliveGuard&) = delete;
    ~AliveGuard() { *m_alive = false; }

    const std::shared_ptr<bool>& Flag() const { return m_alive; }

private:
    // Shared with the dialog callbacks, so the flag can still be read after the guard and the
    // sequence's frame are gone.
    std::shared_ptr<bool> m_alive;
};

}  // namespace

void BoardScreen::SetEvents(SetupNextMapEvent _setupNextMapEvent, SetupUIEvent _setupUIEvent,
                            OpenScenarioEvent _openScenarioEvent,
                            OpenDialogEvent _openDialogEvent) {
    m_setupNextMapEvent = std::move(_setupNextMapEvent);
    m_setupUIEvent = std::move(_setupUIEvent);
    m_openScenarioEvent = std::move(_openScenarioEvent);
    m_openDialogEvent = std::move(_openDialogEvent);
}

void BoardScreen::SetShowAdvertisementEvent(ShowAdvertisementEvent _event) {
    m_showAdvertisementEvent = std::move(_event);
}

void BoardScreen::SetupUI(bool _blockRaycast, bool _isSelectIconIndexClear) const {
    engine::Invoke(m_setupUIEvent, _blockRaycast, _isSelectIconIndexClear);
}

void BoardScreen::SetupNextMap(int32_t _mapId, int32_t _startId) const {
    engine::Invoke(m_setupNextMapEvent, _mapId, _startId);
}

// The parameters are taken by value because they have to live in the coroutine's frame across the
// wait.
engine::Task<> BoardScreen::OpenDialog(std::string _name, DialogCallback _added,
                                       DialogCallback _removed) {
    const engine::Signal removed;
    const AliveGuard guard;
    if (!m_openDialogEvent) {
        engine::Log::Warn("GameCore: no dialog event for " + _name);
        // The outcome reader still runs, with null, so the caller can treat this like a dialog
        // that gave no answer.
        engine::Invoke(_removed, nullptr);
        co_return;
    }
    const DialogCallback onAdded = [alive = guard.Flag(),
                                    added = std::move(_added)](engine::Component* _dialog) {
        if (*alive) {
            engine::Invoke(added, _dialog);
        }
    };
    const DialogCallback onRemoved = [alive = guard.Flag(), read = std::move(_removed),
                                      done = removed.Setter()](engine::Component* _dialog) {
        if (*alive) {
            engine::Invoke(read, _dialog);
        }
        // Set after the outcome has been read, so the sequence cannot continue before _removed has
        // done its work.
        done();
    };
    m_openDialogEvent(_name, onAdded, onRemoved);
    co_await removed;
}

// The screen must call the setter even if it decides not to play the scenario; otherwise the
// sequence stays suspended here.
engine::Task<> BoardScreen::OpenScenario(int32_t _scenarioId) {
    const engine::Signal ended;
    if (m_openScenarioEvent) {
        m_openScenarioEvent(_scenarioId, ended.Setter());
        co_await ended;
    }
}

engine::Task<> BoardScreen::ShowAdvertisement() {
    const engine::Signal shown;
    if (m_showAdvertisementEvent) {
        m_showAdvertisementEvent(shown.Setter());
        co_await shown;
    }
}

}  // namespace kw
