#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/GameCommonFunc.h"
#include "data/MapData.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"

namespace engine {
class AnimatorController;
class Button;
class ButtonLongPress;
class CanvasGroup;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class ActionItemIcon;
class GamePadHandler;
class Icon;
class LifeGauge;
class LocalizeText;

// The heads-up display of a run: map name banner, life gauge with its number and its damage or
// heal reaction, the item bar with badges and level gauges, the action command button, status
// icons with their turns, the back button, the move controls (eight direction buttons or a drag
// pad, and the move/turn mode button), the screen wipe between maps and the tutorial panels that
// scenarios lift above their mask.
//
// Its parts are found by path under its node (see kParts in the source); a template that lacks
// one fails with the part's path.
class GameUi final : public engine::Component {
public:
    using SpeedType = GameCommonFunc::MoveParam::SpeedType;
    using IndexEvent = std::function<void(int32_t _index)>;
    using Callback = std::function<void()>;
    using MoveEvent = std::function<void(engine::Vector2 _vector, SpeedType _speedType)>;

    enum class RowImageAnimationType : int32_t {
        FIXED_IN = 0,
        FIXED_OUT = 1,
        ASCEND_IN = 2,
        ASCEND_OUT = 3,
        DESCEND_IN = 4,
        DESCEND_OUT = 5,
        DIALOG_IN = 6,
        DIALOG_OUT = 7,
    };
    // The wipe state of _type; empty for a value outside the list.
    static const char* RowImageStateName(RowImageAnimationType _type);

    // A piece of the display a tutorial lifts above the scenario's mask, and where it lives.
    class TutorialParts {
    public:
        engine::NodeRef m_parts;
        engine::NodeRef m_partsParent;
        engine::Vector3 m_defaultPos;
    };

    // How long a direction is held at LOW before it becomes HIGH.
    static constexpr float kHighSpeedSeconds = 0.4f;
    static constexpr int32_t kSlotCount = 5;
    static constexpr int32_t kStatusIconCount = 5;
    // Label texts of the action command button and the move/turn mode button.
    static constexpr int32_t kNoneActionTextId = 1100;
    static constexpr int32_t kItemActionTextId = 1101;
    static constexpr int32_t kMoveModeTextId = 1102;
    static constexpr int32_t kTurnModeTextId = 1103;

    // The speed a press of the move controls reports: STOP for a vector shorter than the pad's
    // half size, else the mode; in mode LOW the hold time grows by _deltaTime and from
    // kHighSpeedSeconds on the press is HIGH.
    static SpeedType MoveSpeed(engine::Vector2 _vector, float _areaHalfSize, SpeedType _mode,
                               float& _heldSeconds, float _deltaTime);
    // The badge of each of _slotCount slots for a selection: -1 none, k + 1 for the k-th
    // chosen, 0 (no number) when only one item may be chosen.
    static std::vector<int32_t> BadgeNumbers(const std::vector<int32_t>& _indexes,
                                             int32_t _slotCount, int32_t _selectMax);

    GameUi() { SetWantsUpdate(true); }

    void Initialize(IndexEvent _onActionItemIconButtonPressEvent,
                    IndexEvent _onActionItemIconButtonLongPressEvent,
                    Callback _onActionCommandIconButtonPressEvent, Callback _onBackButtonPressEvent,
                    MoveEvent _movePointerDownEvent, Callback _movePointerUpEvent);
    void Setup(bool _isReady, bool _blocksRaycasts);
    void SetupIn(Callback _callback);
    void SetupOut(Callback _callback);
    void SetupMapName();
    void SetupSelectIconIndexes(const std::vector<int32_t>& _indexes);
    void SetupRowImageAnimation(RowImageAnimationType _type, Callback _callback);
    // The scenario's tutorial hook: lifts panel _id under _mask (or puts it back with _isReset).
    void SetupScenarioUI(int32_t _id, bool _isReset, engine::Node* _mask, Callback _callback);
    void MovePointerDown(engine::Vector2 _vector);
    void MovePointerUp();
    void OnMoveSpeedTypeChangeButtonPressed();

    // The awaitable forms of the showing and hiding.
    engine::Task<> In();
    engine::Task<> Out();
    engine::Task<> RowImage(RowImageAnimationType _type);

    // --- inspection (tests, the key bindings)
    ActionItemIcon* Slot(int32_t _index) const;
    engine::Button* ActionCommandButton() const { return m_actionCommandIconButton.Get(); }
    engine::Button* BackButton() const { return m_backButton.Get(); }
    GamePadHandler* MoveHandler() const { return m_moveHandler.Get(); }
    float AreaHalfSize() const;
    SpeedType MoveSpeedType() const noexcept { return m_moveSpeedType; }
    float MovePointerDownSeconds() const noexcept { return m_movePointerDownSeconds; }
    int32_t CacheLife() const noexcept { return m_cacheLife; }
    bool IsActionCommandEnabled() const;
    std::string ActionCommandState() const;
    std::string ActionCommandLabel() const;
    std::string MapNameText() const;
    std::string LifeText() const;
    std::string LifeReaction() const;
    // The number shown on status icon _index; -1 when hidden, 0 shown without a number.
    int32_t StatusIconTurns(int32_t _index) const;
    bool IsItemBarShown() const;
    bool TakesTouches() const;
    // The last wipe played covers the board (an "out" wipe).
    bool WipeCovers() const noexcept { return m_wipeCovers; }

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    void Update(double _deltaTime) override;
    Activity CurrentActivity() const override { return Activity::REST; }

private:
    using Self = engine::WeakRef<GameUi>;
    // Finds the parts; the first Initialize does it, once every widget of the unit exists.
    void Bind();
    void SetupInput(bool _takesTouches);
    void ShowMoveMode();
    static engine::Task<> TutorialCoroutine(Self _self, int32_t _id, bool _isReset,
                                            engine::NodeRef _mask, Callback _callback);

    engine::WeakRef<engine::AnimatorController> m_animator;
    engine::WeakRef<LocalizeText> m_mapNameText;
    engine::WeakRef<engine::CanvasGroup> m_commandCanvasGroup;
    engine::WeakRef<LifeGauge> m_lifeGauge;
    engine::WeakRef<engine::TextLabel> m_lifeParamText;
    engine::WeakRef<engine::AnimatorController> m_lifeGaugeAnimation;
    std::vector<engine::WeakRef<ActionItemIcon>> m_actionItemIconList;
    engine::NodeRef m_itemBar;
    engine::WeakRef<engine::Button> m_actionCommandIconButton;
    engine::WeakRef<engine::AnimatorController> m_actionCommandAnimation;
    engine::WeakRef<LocalizeText> m_actionCommandNameText;
    std::vector<engine::WeakRef<Icon>> m_statusIconList;
    engine::WeakRef<engine::Button> m_backButton;
    engine::WeakRef<engine::AnimatorController> m_changeMapAnim;
    engine::NodeRef m_moveHanderObject;
    engine::WeakRef<GamePadHandler> m_moveHandler;
    engine::NodeRef m_moveButtonObject;
    std::array<engine::WeakRef<engine::ButtonLongPress>, 8> m_moveButtons;
    engine::WeakRef<engine::Button> m_moveModeChangeButton;
    engine::WeakRef<LocalizeText> m_moveModeChangeButtonText;
    std::vector<TutorialParts> m_tutorialParts;
    MoveEvent m_movePointerDownEvent;
    Callback m_movePointerUpEvent;
    SpeedType m_moveSpeedType = SpeedType::LOW;
    float m_movePointerDownSeconds = 0.0f;
    float m_frameSeconds = 0.0f;
    int32_t m_cacheLife = 0;
    const MapData::Table* m_cacheMapMasterData = nullptr;
    bool m_bound = false;
    bool m_wipeCovers = true;
};

}  // namespace kw
