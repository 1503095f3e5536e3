#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "board/BoardCallbacks.h"
#include "engine/tasks/Task.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

// What the board controller asks of the game screen: its four events and the rewarded
// advertisement, with the dialogs, scenarios and advertisements as things a step sequence awaits.
class BoardScreen {
public:
    using SetupNextMapEvent = std::function<void(int32_t _mapId, int32_t _startId)>;
    using SetupUIEvent = std::function<void(bool _blockRaycast, bool _isSelectIconIndexClear)>;
    using OpenScenarioEvent = std::function<void(int32_t _scenarioId, FinishCallback _callback)>;
    // A dialog callback receives the dialog's component; the board looks for the face of the
    // dialog's kind on it (BoardDialog). Null when no dialog could be shown.
    using DialogCallback = std::function<void(engine::Component* _dialog)>;
    using OpenDialogEvent = std::function<void(const std::string& _name, DialogCallback _added,
                                               DialogCallback _removed)>;
    // The callback comes once, whether the advertisement failed, was skipped or finished.
    using ShowAdvertisementEvent = std::function<void(FinishCallback _callback)>;

    void SetEvents(SetupNextMapEvent _setupNextMapEvent, SetupUIEvent _setupUIEvent,
                   OpenScenarioEvent _openScenarioEvent, OpenDialogEvent _openDialogEvent);
    void SetShowAdvertisementEvent(ShowAdvertisementEvent _event);

    void SetupUI(bool _blockRaycast, bool _isSelectIconIndexClear) const;
    void SetupNextMap(int32_t _mapId, int32_t _startId) const;

    // Opens the dialog and waits until it has been removed. _added fills it, _removed reads its
    // outcome; both run only while the waiting sequence is still there (a board that is gone
    // hears nothing). Without a screen to show it the dialog counts as closed at once, with none.
    engine::Task<> OpenDialog(std::string _name, DialogCallback _added, DialogCallback _removed);
    // Plays scenario _scenarioId (the screen decides whether it may be played) until it ends.
    engine::Task<> OpenScenario(int32_t _scenarioId);
    // Shows a rewarded advertisement until it has failed, been skipped or finished.
    engine::Task<> ShowAdvertisement();

private:
    SetupNextMapEvent m_setupNextMapEvent;
    SetupUIEvent m_setupUIEvent;
    OpenScenarioEvent m_openScenarioEvent;
    OpenDialogEvent m_openDialogEvent;
    ShowAdvertisementEvent m_showAdvertisementEvent;
};

}  // namespace kw
