#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SpriteRef.h"
#include "dialogs/WindowDialog.h"
#include "engine/tasks/WeakRef.h"
#include "game/GameDialogs.h"

namespace engine {
class AnimatorController;
class Button;
class Node;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class Gauge;
class PlayerInfoIconElement;
class SaveData;
class Switch;

// The player page of a run: the map's name, the life, what the bare-handed attack does, the
// statuses with their turns left, the special items owned, and the run record against the best.
// The game screen opens it with a callback for its auto-mode button (the switch takes effect at
// the next map).
//
// The unit "PlayerInfoDialog": the widget "PlayerInfoDialog" on the root; Window (Animator with
// "In" and "Out"); Window/MapName, Window/Life/Text, Window/Punch/Info,
// Window/Record/TotalTurn and Window/Record/KillEnemyCount (TextLabel); Window/Life/Gauge
// (Gauge); Window/Statuses and Window/SpecialItems, each with PlayerInfoIconElement children
// and an Empty marker; Window/AutoModeButton (Button with a Switch whose on object is the note
// that the change waits for the next map); Window/CloseButton (Button).
class PlayerInfoDialog final : public WindowDialog, public GameDialogs::PlayerInfo {
public:
    static constexpr const char* kName = "PlayerInfoDialog";
    static constexpr float kLifeGaugeFrameSize = 460.0f;
    static constexpr float kLifeGaugeValueMax = 428.0f;

    using Event = std::function<void()>;

    PlayerInfoDialog() = default;

    // _goEvent runs when the dialog starts, _closeButtonPressEvent when its close button is
    // pressed (either may be empty); _autoModeButtonPressEvent listens to the auto-mode button.
    void Initialize(Event _goEvent, int32_t _playerId, Event _autoModeButtonPressEvent,
                    Event _closeButtonPressEvent) override;
    // Fills the page from the save data and the master tables.
    void Setup();

    void OnCloseButtonPressed();

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    bool OnKeyCommand(engine::KeyCommand _command) override;

    // "{0} / {1}" of a record and its best, each negative value shown as "-".
    static std::string RecordText(int32_t _value, int32_t _best);

    // For tests and the headless driver.
    std::string MapNameText() const;
    std::string LifeText() const;
    std::string PunchInfoText() const;
    std::string TotalTurnText() const;
    std::string KillEnemyCountText() const;
    const std::vector<PlayerInfoIconElement*>& StatusElements() const {
        return m_statusElementList;
    }
    const std::vector<PlayerInfoIconElement*>& SpecialItemElements() const {
        return m_specialItemElementList;
    }
    bool IsStatusEmptyShown() const;
    bool IsSpecialItemEmptyShown() const;
    const Gauge* LifeGauge() const { return m_lifeGauge; }
    engine::Button* AutoModeButton() const { return m_autoModeButton; }
    // Whether the auto-mode note shows (pressed an odd number of times).
    bool IsAutoModeNoteShown() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    // One row of a list: the icon, its number, the name and the description.
    struct Entry {
        SpriteRef sprite;
        int32_t param = 0;
        int32_t nameId = 0;
        int32_t infoId = 0;
    };

    void Bind();
    // Element i shows entry i, the rest are hidden; the empty marker shows without entries.
    static void ShowList(const std::vector<PlayerInfoIconElement*>& _elements,
                         engine::Node& _emptyObject, const std::vector<Entry>& _entries);
    void SetupStatuses(const SaveData& _save);
    void SetupSpecialItems(const SaveData& _save);
    void OnAutoModeButtonPressed();

    engine::TextLabel* m_mapNameText = nullptr;
    engine::Button* m_autoModeButton = nullptr;
    Switch* m_autoModeSwitch = nullptr;
    engine::TextLabel* m_lifeText = nullptr;
    Gauge* m_lifeGauge = nullptr;
    engine::TextLabel* m_punchInfoText = nullptr;
    std::vector<PlayerInfoIconElement*> m_statusElementList;
    engine::Node* m_statusEmptyObject = nullptr;
    std::vector<PlayerInfoIconElement*> m_specialItemElementList;
    engine::Node* m_specialItemEmptyObject = nullptr;
    engine::TextLabel* m_totalTurnText = nullptr;
    engine::TextLabel* m_killEnemyCountText = nullptr;
    engine::Button* m_closeButton = nullptr;
    Event m_goEvent;
    Event m_closeButtonPressEvent;
    int32_t m_playerId = 0;
    bool m_bound = false;
};

}  // namespace kw
