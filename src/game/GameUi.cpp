/*
 * Runs the controls laid over the game screen: it shows the save data, passes taps and moves to
 * the callbacks given to it, and plays the screen's animations. Initialize finds the parts once
 * and wires them; Setup then fills them from the save, and SetupSelectIconIndexes redraws what
 * depends on the selection. Moves from the pad, the direction buttons and held keys meet in
 * MovePointerDown, which picks the speed from the mode and a shared hold timer. The controls are
 * locked while the In, Out and map name animations play, and TakesTouches reports that lock.
 */
#include "game/GameUi.h"

#include <algorithm>
#include <utility>

#include "app/SceneBase.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/ItemLevelData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Button.h"
#include "engine/scene/ButtonLongPress.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/TextLabel.h"
#include "game/ActionItemIcon.h"
#include "game/GamePadHandler.h"
#include "game/Icon.h"
#include "game/LifeGauge.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

// Paths from the GameUi node. A path that Bind looks up must also be covered by RequiredParts,
// because Bind dereferences what Find returns without a check.
constexpr const char* kControls = "Hud/Controls";
constexpr const char* kMapName = "Hud/Banner/MapName";
constexpr const char* kBack = "Hud/Controls/Top/Back";
constexpr const char* kLife = "Hud/Controls/Top/Life";
constexpr const char* kLifeParam = "Hud/Controls/Top/Life/Param";
constexpr const char* kStatus = "Hud/Controls/Top/Status/S";
constexpr const char* kBar = "Hud/Controls/Bar";
// A prefix: the slot number is added, then kSlotBody for the inner part, as in
// "Hud/Controls/Bar/Slot0/Body".
constexpr const char* kSlot = "Hud/Controls/Bar/Slot";
constexpr const char* kSlotBody = "/Body";
constexpr const char* kCommand = "Hud/Controls/Bar/Command";
constexpr const char* kCommandLabel = "Hud/Controls/Bar/Command/Label";
constexpr const char* kPad = "Hud/Controls/Move/Pad";
constexpr const char* kButtons = "Hud/Controls/Move/Buttons";
constexpr const char* kMode = "Hud/Controls/Move/Mode";
constexpr const char* kModeLabel = "Hud/Controls/Move/Mode/Label";
constexpr const char* kWipe = "Wipe";
// The eight direction buttons, clockwise from up as the board counts directions.
constexpr std::array<const char*, 8> kDirectionNames = {"U", "UR", "R", "DR", "D", "DL", "L", "UL"};
// In the same order as kDirectionNames, because Initialize pairs them by index: "DR" is entry 3 in
// both, (1, -1). The diagonals are longer than 1.
constexpr std::array<std::array<float, 2>, 8> kDirectionVectors = {
    {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};
// The panel a tutorial lifts, by number: the first slot of the bar (0, 1, 3) and the command
// button (2).
constexpr std::array<const char*, 4> kTutorialPanels = {
    "Hud/Controls/Bar/Slot0/Body", "Hud/Controls/Bar/Slot0/Body", "Hud/Controls/Bar/Command",
    "Hud/Controls/Bar/Slot0/Body"};

template <class T>
engine::WeakRef<T> RefOf(T* _object) {
    return _object != nullptr ? engine::WeakRef<T>(_object) : engine::WeakRef<T>();
}

LocalizeData::LanguageType Language() {
    return GameServices::HasSave() ? GameServices::Save().Param().m_language
                                   : LocalizeData::LanguageType::JA;
}

// The parts that RegisterWidget insists on. The tutorial panels need no entries of their own,
// since the body of slot 0 and the command button are already here.
std::vector<std::string> RequiredParts() {
    std::vector<std::string> parts = {kControls, kMapName,   kBack,         kLife, kLifeParam,
                                      kBar,      kCommand,   kCommandLabel, kPad,  kButtons,
                                      kMode,     kModeLabel, kWipe};
    for (int32_t i = 0; i < GameUi::kSlotCount; ++i) {
        parts.push_back(kSlot + std::to_string(i));
        parts.push_back(kSlot + std::to_string(i) + kSlotBody);
    }
    for (int32_t i = 0; i < GameUi::kStatusIconCount; ++i) {
        parts.push_back(kStatus + std::to_string(i));
    }
    for (const char* name : kDirectionNames) {
        parts.push_back(std::string(kButtons) + "/" + name);
    }
    return parts;
}

// Plays _state and reports its end; a missing animator or state reports at once (with a line),
// so no sequence waits on an animation the template forgot.
void Play(engine::AnimatorController* _animator, const std::string& _state,
          std::function<void()> _callback) {
    // On this path the callback runs before the function returns, so callers must finish their own
    // changes before they call Play.
    if (_animator == nullptr || !_animator->HasClip(_state)) {
        engine::Log::Error("GameUi: no animation state \"" + _state + "\"");
        engine::Invoke(_callback);
        return;
    }
    _animator->Play(_state, std::move(_callback));
}

}  // namespace

const char* GameUi::RowImageStateName(RowImageAnimationType _type) {
    switch (_type) {
        case RowImageAnimationType::FIXED_IN:
            return "FixedIn";
        case RowImageAnimationType::FIXED_OUT:
            return "FixedOut";
        case RowImageAnimationType::ASCEND_IN:
            return "AscendIn";
        case RowImageAnimationType::ASCEND_OUT:
            return "AscendOut";
        case RowImageAnimationType::DESCEND_IN:
            return "DescendIn";
        case RowImageAnimationType::DESCEND_OUT:
            return "DescendOut";
        case RowImageAnimationType::DIALOG_IN:
            return "DialogIn";
        case RowImageAnimationType::DIALOG_OUT:
            return "DialogOut";
    }
    return "";
}

// Chooses the speed for one move report. Inside the radius the answer is STOP and the timer is
// left alone; outside it, a mode other than LOW is returned as it is. In LOW mode the call adds
// _deltaTime to _heldSeconds, and from kHighSpeedSeconds on the answer is HIGH. With a radius of
// 200, (0, 150) gives STOP, while (0, 200) already counts as outside because the comparison is
// strict.
GameUi::SpeedType GameUi::MoveSpeed(engine::Vector2 _vector, float _areaHalfSize, SpeedType _mode,
                                    float& _heldSeconds, float _deltaTime) {
    if (_vector.Length() < _areaHalfSize) {
        return SpeedType::STOP;
    }
    if (_mode != SpeedType::LOW) {
        return _mode;
    }
    _heldSeconds += _deltaTime;
    return _heldSeconds >= kHighSpeedSeconds ? SpeedType::HIGH : SpeedType::LOW;
}

// Gives each slot its badge: -1 if it is not selected, otherwise its place in the selection
// counted from 1. Slots {3, 0} of 5 with _selectMax 2 give {2, -1, -1, 1, -1}. With _selectMax 1
// the chosen slot gets 0 instead of a place. Indexes outside the bar are skipped but still use up
// a number.
std::vector<int32_t> GameUi::BadgeNumbers(const std::vector<int32_t>& _indexes, int32_t _slotCount,
                                          int32_t _selectMax) {
    std::vector<int32_t> badges(static_cast<std::size_t>(std::max(_slotCount, 0)), -1);
    for (std::size_t k = 0; k < _indexes.size(); ++k) {
        const int32_t slot = _indexes[k];
        if (slot >= 0 && slot < _slotCount) {
            badges[static_cast<std::size_t>(slot)] =
                _selectMax == 1 ? 0 : static_cast<int32_t>(k) + 1;
        }
    }
    return badges;
}

void GameUi::Bind() {
    // The lists below are filled with push_back, so a second pass would double them.
    if (m_bound) {
        return;
    }
    m_bound = true;
    engine::Node& node = GetNode();
    auto part = [&node](const std::string& _path) { return node.Find(_path); };
    m_animator = RefOf(node.GetComponent<engine::AnimatorController>());
    m_mapNameText = RefOf(part(kMapName)->GetComponent<LocalizeText>());
    m_commandCanvasGroup = RefOf(part(kControls)->GetComponent<engine::CanvasGroup>());
    m_lifeGauge = RefOf(part(kLife)->GetComponent<LifeGauge>());
    m_lifeGaugeAnimation = RefOf(part(kLife)->GetComponent<engine::AnimatorController>());
    m_lifeParamText = RefOf(part(kLifeParam)->GetComponent<engine::TextLabel>());
    m_itemBar = engine::NodeRef(part(kBar));
    for (int32_t i = 0; i < kSlotCount; ++i) {
        m_actionItemIconList.push_back(
            RefOf(part(kSlot + std::to_string(i))->GetComponent<ActionItemIcon>()));
    }
    m_actionCommandIconButton = RefOf(part(kCommand)->GetComponent<engine::Button>());
    m_actionCommandAnimation = RefOf(part(kCommand)->GetComponent<engine::AnimatorController>());
    m_actionCommandNameText = RefOf(part(kCommandLabel)->GetComponent<LocalizeText>());
    for (int32_t i = 0; i < kStatusIconCount; ++i) {
        m_statusIconList.push_back(RefOf(part(kStatus + std::to_string(i))->GetComponent<Icon>()));
    }
    m_backButton = RefOf(part(kBack)->GetComponent<engine::Button>());
    m_changeMapAnim = RefOf(part(kWipe)->GetComponent<engine::AnimatorController>());
    m_moveHanderObject = engine::NodeRef(part(kPad));
    m_moveHandler = RefOf(part(kPad)->GetComponent<GamePadHandler>());
    m_moveButtonObject = engine::NodeRef(part(kButtons));
    for (std::size_t i = 0; i < kDirectionNames.size(); ++i) {
        m_moveButtons[i] = RefOf(part(std::string(kButtons) + "/" + kDirectionNames[i])
                                     ->GetComponent<engine::ButtonLongPress>());
    }
    m_moveModeChangeButton = RefOf(part(kMode)->GetComponent<engine::Button>());
    m_moveModeChangeButtonText = RefOf(part(kModeLabel)->GetComponent<LocalizeText>());
    // Records where each panel belongs before a tutorial can move it. The order is that of
    // kTutorialPanels, so the tutorial's number is the index, and three entries share one panel.
    for (const char* panel : kTutorialPanels) {
        TutorialParts parts;
        engine::Node* piece = part(panel);
        parts.m_parts = engine::NodeRef(piece);
        parts.m_partsParent = engine::NodeRef(piece->Parent());
        parts.m_defaultPos = piece->LocalPosition();
        m_tutorialParts.push_back(parts);
    }
}

void GameUi::Initialize(IndexEvent _onActionItemIconButtonPressEvent,
                        IndexEvent _onActionItemIconButtonLongPressEvent,
                        Callback _onActionCommandIconButtonPressEvent,
                        Callback _onBackButtonPressEvent, MoveEvent _movePointerDownEvent,
                        Callback _movePointerUpEvent) {
    Bind();
    for (std::size_t i = 0; i < m_actionItemIconList.size(); ++i) {
        if (ActionItemIcon* slot = m_actionItemIconList[i].Get()) {
            slot->Initialize(static_cast<int32_t>(i), _onActionItemIconButtonPressEvent,
                             _onActionItemIconButtonLongPressEvent);
        }
    }
    if (engine::Button* command = m_actionCommandIconButton.Get()) {
        // Dropping the old handlers lets Initialize run again without one tap calling two
        // callbacks.
        command->ClearOnClick();
        command->AddOnClick([callback = std::move(_onActionCommandIconButtonPressEvent)] {
            engine::Invoke(callback);
        });
    }
    if (engine::Button* back = m_backButton.Get()) {
        back->ClearOnClick();
        back->AddOnClick(
            [callback = std::move(_onBackButtonPressEvent)] { engine::Invoke(callback); });
    }
    m_movePointerDownEvent = std::move(_movePointerDownEvent);
    m_movePointerUpEvent = std::move(_movePointerUpEvent);

    // The handlers given to child components hold a weak reference, so an event that comes after
    // this object is gone does nothing.
    Self self(this);
    // TypeB shows the pad; another setting, or no save, shows the eight buttons. Both are wired
    // all the same, and the pad supplies AreaHalfSize() even when it is hidden.
    const bool pad = GameServices::HasSave() && GameServices::Save().Param().m_moveInterface ==
                                                    SaveData::Parameter::MoveInterfaceType::TypeB;
    if (engine::Node* padObject = m_moveHanderObject.Get()) {
        padObject->SetActive(pad);
    }
    if (engine::Node* buttons = m_moveButtonObject.Get()) {
        buttons->SetActive(!pad);
    }
    if (GamePadHandler* handler = m_moveHandler.Get()) {
        handler->Initialize(
            [self](engine::Vector2 _vector) {
                if (GameUi* ui = self.Get()) {
                    ui->MovePointerDown(_vector);
                }
            },
            [self] {
                if (GameUi* ui = self.Get()) {
                    ui->MovePointerUp();
                }
            });
    }
    // Scaled so that a button counts as a full push: with 200, "U" gives (0, 200) and "UR" gives
    // (200, 200), and neither is below the radius in MoveSpeed.
    const float a = AreaHalfSize();
    for (std::size_t i = 0; i < m_moveButtons.size(); ++i) {
        engine::ButtonLongPress* button = m_moveButtons[i].Get();
        if (button == nullptr) {
            continue;
        }
        const engine::Vector2 vector(kDirectionVectors[i][0] * a, kDirectionVectors[i][1] * a);
        button->SetEventTime(0.0);
        button->SetRepeat(true);
        button->SetPointerDownEvent([self, vector] {
            if (GameUi* ui = self.Get()) {
                ui->MovePointerDown(vector);
            }
        });
        button->SetPointerUpEvent([self] {
            if (GameUi* ui = self.Get()) {
                ui->MovePointerUp();
            }
        });
    }
    if (engine::Button* mode = m_moveModeChangeButton.Get()) {
        BindClick(*mode, this, &GameUi::OnMoveSpeedTypeChangeButtonPressed);
    }
    ShowMoveMode();
}

float GameUi::AreaHalfSize() const {
    const GamePadHandler* handler = m_moveHandler.Get();
    return handler != nullptr ? handler->AreaHalfSize() : 0.0f;
}

void GameUi::Update(double _deltaTime) {
    m_frameSeconds = static_cast<float>(_deltaTime);
}

// Takes a report from the pad, a direction button or a held key. A call in LOW mode adds one
// frame's time to the hold timer, so the time to HIGH is right only if a held move reports once a
// frame, as the pad and the held key do.
void GameUi::MovePointerDown(engine::Vector2 _vector) {
    const SpeedType speed = MoveSpeed(_vector, AreaHalfSize(), m_moveSpeedType,
                                      m_movePointerDownSeconds, m_frameSeconds);
    engine::Invoke(m_movePointerDownEvent, _vector, speed);
}

void GameUi::MovePointerUp() {
    // Without this the next hold would start with the old time and reach HIGH too soon.
    m_movePointerDownSeconds = 0.0f;
    engine::Invoke(m_movePointerUpEvent);
}

void GameUi::OnMoveSpeedTypeChangeButtonPressed() {
    SceneBase::PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    // The button switches between turning (STOP) and walking (LOW). HIGH is not stored here; it
    // comes from MoveSpeed after a long hold.
    m_moveSpeedType = m_moveSpeedType == SpeedType::STOP ? SpeedType::LOW : SpeedType::STOP;
    ShowMoveMode();
}

void GameUi::ShowMoveMode() {
    if (LocalizeText* label = m_moveModeChangeButtonText.Get()) {
        label->SetText(m_moveSpeedType == SpeedType::STOP ? kTurnModeTextId : kMoveModeTextId,
                       Language());
    }
}

// Locks or unlocks the controls as a whole: locked, they are half transparent and take no touches.
// Game::TakesInput reads the same flag through TakesTouches, so the keys are locked along with
// them.
void GameUi::SetupInput(bool _takesTouches) {
    if (engine::CanvasGroup* group = m_commandCanvasGroup.Get()) {
        group->SetAlpha(_takesTouches ? 1.0f : 0.5f);
        group->SetBlocksRaycasts(_takesTouches);
    }
}

// Brings the controls in line with the save. With _isReady true it prepares for a map: it looks
// the map up, plays no life reaction and, in a dungeon, clears the selection display. With false
// it is a refresh that uses the cached map and compares life with the last value shown. Without a
// save or master data only the input lock changes.
void GameUi::Setup(bool _isReady, bool _blocksRaycasts) {
    SetupInput(_blocksRaycasts);
    if (!GameServices::HasSave() || !GameServices::HasMaster()) {
        return;
    }
    const SaveData::Parameter& param = GameServices::Save().Param();
    const MasterData& master = GameServices::Master();
    if (_isReady) {
        m_cacheMapMasterData =
            master.MapData() != nullptr ? master.MapData()->Find(param.m_mapId) : nullptr;
    }
    const bool dungeon = m_cacheMapMasterData != nullptr && m_cacheMapMasterData->IsDungeon();
    if (!dungeon) {
        // Outside a dungeon the bar, the status icons and the gauge are hidden on the ready call;
        // later refreshes leave them as they are.
        if (_isReady) {
            if (engine::Node* bar = m_itemBar.Get()) {
                bar->SetActive(false);
            }
            for (const auto& icon : m_statusIconList) {
                if (Icon* status = icon.Get()) {
                    status->GetNode().SetActive(false);
                }
            }
            if (LifeGauge* gauge = m_lifeGauge.Get()) {
                gauge->GetNode().SetActive(false);
            }
        }
        return;
    }
    if (engine::Node* bar = m_itemBar.Get()) {
        bar->SetActive(true);
    }
    const int32_t equipMax = param.GetEquipItemMaxCount();
    for (std::size_t i = 0; i < m_actionItemIconList.size(); ++i) {
        ActionItemIcon* slot = m_actionItemIconList[i].Get();
        if (slot == nullptr) {
            continue;
        }
        const bool shown = static_cast<int32_t>(i) < equipMax;
        slot->GetNode().SetActive(shown);
        if (shown) {
            slot->SetupBadgeNumber(-1);
            slot->Setup(_isReady, {});
        }
    }
    if (engine::Button* command = m_actionCommandIconButton.Get()) {
        command->GetNode().SetActive(true);
        command->SetInteractable(true);
    }
    const StatusData* statuses = master.StatusData();
    for (std::size_t i = 0; i < m_statusIconList.size(); ++i) {
        Icon* icon = m_statusIconList[i].Get();
        if (icon == nullptr) {
            continue;
        }
        // Icon i shows status i. Icons past the end of the list are hidden, and statuses beyond
        // the last icon are not shown.
        if (i >= param.m_playerStatuses.size()) {
            icon->GetNode().SetActive(false);
            continue;
        }
        const SaveData::Parameter::Status& status = param.m_playerStatuses[i];
        const StatusData::Table* row = statuses != nullptr ? statuses->Find(status.m_id) : nullptr;
        // Without a table row or an icon entry the sprite stays empty, but the icon is still shown
        // with its turns.
        SpriteRef sprite;
        if (row != nullptr) {
            if (const IconData::Data* entry = IconLists::StatusIcon().At(row->IconIndex())) {
                sprite = entry->IconSprite();
            } else {
                engine::Log::Error("GameUi: status " + std::to_string(status.m_id) +
                                   " has no icon " + std::to_string(row->IconIndex()));
            }
        }
        icon->GetNode().SetActive(true);
        icon->Setup(Icon::Data(Icon::Data::ParamType::TEXT, sprite, status.m_limitTurn));
    }
    if (LifeGauge* gauge = m_lifeGauge.Get()) {
        gauge->GetNode().SetActive(true);
        gauge->Setup(param.m_life, param.m_lifeMax, {});
        // m_cacheLife still holds the last value shown: 20 then 15 plays "Damage", 15 then 18
        // plays "Heal", and equal values play nothing. A ready call skips this, because its old
        // value dates from before the map was prepared.
        if (!_isReady && param.m_life != m_cacheLife) {
            Play(m_lifeGaugeAnimation.Get(), param.m_life < m_cacheLife ? "Damage" : "Heal", {});
        }
    }
    if (engine::TextLabel* life = m_lifeParamText.Get()) {
        life->SetText(std::to_string(param.m_life));
    }
    m_cacheLife = param.m_life;
    if (_isReady) {
        // Must follow the loop that activates the slots, because inactive slots are passed over
        // there.
        SetupSelectIconIndexes({});
    }
}

// Redraws what depends on the selection: the badges, the command button with its label and
// animation, and the gauge's preview of the cost. Items are paid for in life, so the costs of the
// selected items are added up and taken from m_life. The selection is not stored here, so this
// must be called again whenever it changes, as Game does.
void GameUi::SetupSelectIconIndexes(const std::vector<int32_t>& _indexes) {
    if (!GameServices::HasSave()) {
        return;
    }
    const SaveData::Parameter& param = GameServices::Save().Param();
    const std::vector<int32_t> badges = BadgeNumbers(
        _indexes, static_cast<int32_t>(m_actionItemIconList.size()), param.GetSelectItemMaxCount());
    int32_t cost = 0;
    for (std::size_t i = 0; i < m_actionItemIconList.size(); ++i) {
        ActionItemIcon* slot = m_actionItemIconList[i].Get();
        if (slot == nullptr || !slot->GetNode().ActiveSelf()) {
            continue;
        }
        slot->SetupBadgeNumber(badges[i]);
        if (badges[i] < 0) {
            continue;
        }
        for (const auto& item : param.m_userItems) {
            // The first item that matches the slot ends the search. An empty slot or an item
            // without level data adds nothing to the cost.
            if (item.m_boxIndex == -1 && item.m_listIndex == static_cast<int32_t>(i)) {
                if (const auto* level = ItemRules::FindLevel(item.m_itemId, item.m_param)) {
                    cost += level->NecessaryMagic();
                }
                break;
            }
        }
    }
    engine::Button* command = m_actionCommandIconButton.Get();
    engine::AnimatorController* animation = m_actionCommandAnimation.Get();
    LifeGauge* gauge = m_lifeGauge.Get();
    if (!_indexes.empty()) {
        // At least one life must be left: with 10 life a cost of 9 is affordable and a cost of 10
        // is not. The disabled button also stops the attack key, through IsActionCommandEnabled.
        const bool affordable = param.m_life - cost > 0;
        if (command != nullptr) {
            command->SetInteractable(affordable);
        }
        if (animation != nullptr) {
            // This state loops while items are selected, so it goes through PlayLoop and needs its
            // own check that the clip exists.
            if (affordable && animation->HasClip("ItemAction")) {
                animation->PlayLoop("ItemAction");
            } else if (!affordable) {
                Play(animation, "NoneAction", {});
            }
        }
        if (LocalizeText* label = m_actionCommandNameText.Get()) {
            label->SetText(kItemActionTextId, Language());
        }
        if (gauge != nullptr) {
            // The preview runs from the present life to what would be left, which is zero or less
            // when the cost is too high.
            gauge->SetupSubGauge(param.m_life, param.m_life - cost, param.m_lifeMax);
        }
        return;
    }
    if (command != nullptr) {
        command->SetInteractable(true);
    }
    Play(animation, "NoneAction", {});
    if (LocalizeText* label = m_actionCommandNameText.Get()) {
        label->SetText(kNoneActionTextId, Language());
    }
    if (gauge != nullptr) {
        gauge->SetupSubGauge(param.m_life, param.m_life, param.m_lifeMax);
    }
}

void GameUi::SetupIn(Callback _callback) {
    // The lock must come before Play: if the state is missing, Play calls back at once and unlocks
    // the controls, and a lock set afterwards would stay.
    SetupInput(false);
    Self self(this);
    Play(m_animator.Get(), "In", [self, callback = std::move(_callback)] {
        if (GameUi* ui = self.Get()) {
            ui->SetupInput(true);
        }
        engine::Invoke(callback);
    });
}

void GameUi::SetupOut(Callback _callback) {
    // The end of the animation does not unlock the controls; that is left to a later SetupIn,
    // SetupMapName or Setup.
    SetupInput(false);
    Play(m_animator.Get(), "Out", std::move(_callback));
}

void GameUi::SetupMapName() {
    if (m_cacheMapMasterData != nullptr) {
        if (LocalizeText* name = m_mapNameText.Get()) {
            name->SetText(m_cacheMapMasterData->NameId(), Language());
        }
    }
    // Locked here and unlocked when the animation ends, as in SetupIn. Without a cached map the
    // old name stays, but the animation still plays.
    SetupInput(false);
    Self self(this);
    Play(m_animator.Get(), "ReadyNormal", [self] {
        if (GameUi* ui = self.Get()) {
            ui->SetupInput(true);
        }
    });
}

void GameUi::SetupRowImageAnimation(RowImageAnimationType _type, Callback _callback) {
    switch (_type) {
        // m_wipeCovers changes when the animation is started, not when it ends. These three types
        // cover the screen and their IN partners free it; the two dialog types leave the flag
        // alone.
        case RowImageAnimationType::FIXED_OUT:
        case RowImageAnimationType::ASCEND_OUT:
        case RowImageAnimationType::DESCEND_OUT:
            m_wipeCovers = true;
            break;
        case RowImageAnimationType::FIXED_IN:
        case RowImageAnimationType::ASCEND_IN:
        case RowImageAnimationType::DESCEND_IN:
            m_wipeCovers = false;
            break;
        default:
            break;
    }
    Play(m_changeMapAnim.Get(), RowImageStateName(_type), std::move(_callback));
}

// The awaitable form of SetupIn; Out and RowImage follow the same pattern. The signal stays set,
// so a callback that runs before the await is not lost. No member is touched after the await.
engine::Task<> GameUi::In() {
    const engine::Signal done;
    SetupIn(done.Setter());
    co_await engine::Until(done);
}

engine::Task<> GameUi::Out() {
    const engine::Signal done;
    SetupOut(done.Setter());
    co_await engine::Until(done);
}

engine::Task<> GameUi::RowImage(RowImageAnimationType _type) {
    const engine::Signal done;
    SetupRowImageAnimation(_type, done.Setter());
    co_await engine::Until(done);
}

// Starts the tutorial step for panel _id, or puts the panel back if _isReset is true. With an id
// outside the table _callback is called at once, so that whoever waits for it can go on.
void GameUi::SetupScenarioUI(int32_t _id, bool _isReset, engine::Node* _mask, Callback _callback) {
    if (_id < 0 || _id >= static_cast<int32_t>(m_tutorialParts.size())) {
        engine::Log::Error("GameUi: no tutorial panel " + std::to_string(_id));
        engine::Invoke(_callback);
        return;
    }
    GetNode().StartTask(
        TutorialCoroutine(Self(this), _id, _isReset, engine::NodeRef(_mask), std::move(_callback)));
}

// Lifts a panel above the mask and, for panels 1 and 3, waits for the player's press. The panel is
// not put back at the end: that takes another call with _isReset. Expects _id to be in range, as
// SetupScenarioUI has checked.
engine::Task<> GameUi::TutorialCoroutine(Self _self, int32_t _id, bool _isReset,
                                         engine::NodeRef _mask, Callback _callback) {
    GameUi* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    const TutorialParts parts = self->m_tutorialParts[static_cast<std::size_t>(_id)];
    engine::Node* piece = parts.m_parts.Get();
    engine::Node* home = parts.m_partsParent.Get();
    ActionItemIcon* icon = home != nullptr ? home->GetComponent<ActionItemIcon>() : nullptr;
    engine::WeakRef<ActionItemIcon> iconRef = RefOf(icon);
    if (_isReset) {
        if (piece != nullptr && home != nullptr) {
            // Undoes the lift. Bind's recorded position is needed because keeping the panel's
            // place on screen under another parent changed its local position.
            piece->SetParent(home, engine::Node::ParentMode::KEEP_LOCAL);
            piece->SetLocalPosition(parts.m_defaultPos);
        }
        if (icon != nullptr) {
            icon->SetupTutorialPressEvent(false, {});
            icon->SetupTutorialPressLongEvent(false, {});
        }
        co_await engine::NextFrame{};
        engine::Invoke(_callback);
        co_return;
    }
    if (piece != nullptr && _mask.Get() != nullptr) {
        // Kept where it is on screen, now above the scenario's dimming mask.
        piece->SetParent(_mask.Get(), engine::Node::ParentMode::KEEP_WORLD);
        piece->SetLayerRecursive(_mask.Get()->Layer());
    }
    const engine::Signal pressed;
    // Also ends when the slot is destroyed, as its press would never come.
    auto answered = [pressed, iconRef] { return pressed() || !iconRef.IsAlive(); };
    switch (_id) {
        case 0:
            // Does not wait: both press hooks stay set until a later call changes them, such as
            // one with _isReset.
            if (icon != nullptr) {
                icon->SetupTutorialPressEvent(true, {});
                icon->SetupTutorialPressLongEvent(true, {});
            }
            engine::Invoke(_callback);
            co_return;
        case 1:
            if (icon == nullptr) {
                break;
            }
            icon->SetupTutorialPressEvent(true, {});
            // The signal hangs on the long press here; panel 3 mirrors this and waits for the
            // short one.
            icon->SetupTutorialPressLongEvent(false, pressed.Setter());
            co_await engine::Until(answered);
            break;
        case 3:
            if (icon == nullptr) {
                break;
            }
            icon->SetupTutorialPressEvent(false, pressed.Setter());
            icon->SetupTutorialPressLongEvent(true, {});
            co_await engine::Until(answered);
            break;
        default:
            co_await engine::NextFrame{};
            engine::Invoke(_callback);
            co_return;
    }
    // The slot may have gone during the wait, so it is looked up again instead of using icon.
    if (ActionItemIcon* still = iconRef.Get()) {
        still->SetupTutorialPressEvent(false, {});
        still->SetupTutorialPressLongEvent(false, {});
    }
    engine::Invoke(_callback);
}

ActionItemIcon* GameUi::Slot(int32_t _index) const {
    if (_index < 0 || _index >= static_cast<int32_t>(m_actionItemIconList.size())) {
        return nullptr;
    }
    return m_actionItemIconList[static_cast<std::size_t>(_index)].Get();
}

// False while the selected items cost too much life, as decided in SetupSelectIconIndexes.
bool GameUi::IsActionCommandEnabled() const {
    const engine::Button* command = m_actionCommandIconButton.Get();
    return command != nullptr && command->Interactable();
}

std::string GameUi::ActionCommandState() const {
    const engine::AnimatorController* animation = m_actionCommandAnimation.Get();
    return animation != nullptr ? animation->CurrentState() : std::string();
}

std::string GameUi::ActionCommandLabel() const {
    const LocalizeText* label = m_actionCommandNameText.Get();
    return label != nullptr && label->Label() != nullptr ? label->Label()->Text() : std::string();
}

std::string GameUi::MapNameText() const {
    const LocalizeText* name = m_mapNameText.Get();
    return name != nullptr && name->Label() != nullptr ? name->Label()->Text() : std::string();
}

std::string GameUi::LifeText() const {
    const engine::TextLabel* life = m_lifeParamText.Get();
    return life != nullptr ? life->Text() : std::string();
}

std::string GameUi::LifeReaction() const {
    const engine::AnimatorController* animation = m_lifeGaugeAnimation.Get();
    return animation != nullptr ? animation->CurrentState() : std::string();
}

// Reads the turns back from the screen: -1 if there is no active icon, 0 for an icon without
// visible text, otherwise the number in the text. Other text would make std::stoi throw.
int32_t GameUi::StatusIconTurns(int32_t _index) const {
    if (_index < 0 || _index >= static_cast<int32_t>(m_statusIconList.size())) {
        return -1;
    }
    const Icon* icon = m_statusIconList[static_cast<std::size_t>(_index)].Get();
    if (icon == nullptr || !icon->GetNode().ActiveSelf()) {
        return -1;
    }
    const engine::TextLabel* text = icon->Text();
    if (text == nullptr || !text->GetNode().ActiveInHierarchy() || text->Text().empty()) {
        return 0;
    }
    return std::stoi(text->Text());
}

bool GameUi::IsItemBarShown() const {
    const engine::Node* bar = m_itemBar.Get();
    return bar != nullptr && bar->ActiveSelf();
}

// Reads the flag that SetupInput sets; without a canvas group the controls count as locked.
bool GameUi::TakesTouches() const {
    const engine::CanvasGroup* group = m_commandCanvasGroup.Get();
    return group != nullptr && group->BlocksRaycasts();
}

void GameUi::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("GameUi", [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<GameUi>();
        const std::string where = _o.ErrorText("", "");
        engine::Node* node = &_node;
        // The check is put off with Later instead of being made while the component is added. It
        // throws with the name of the first missing part, so that Bind can count on finding them
        // all.
        _o.Later([node, where] {
            for (const std::string& path : RequiredParts()) {
                if (node->Find(path) == nullptr) {
                    throw engine::TemplateError(where + "GameUi needs the part \"" + path + "\"");
                }
            }
        });
    });
}

}  // namespace kw
