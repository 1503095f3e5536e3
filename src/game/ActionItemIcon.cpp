/*
 * Shows one slot of the save and animates its level gauge. Setup starts a refresh task that finds
 * the slot's item, compares it with the item id and parameter remembered from the last refresh,
 * plans the gauge as steps and plays them in order, with the icon set before each fill. The
 * remembered pair decides between a jump and an animated run. Child widgets are held weakly and
 * tested before use, so a slot that lacks some of them still runs the rest.
 */
#include "game/ActionItemIcon.h"

#include <algorithm>
#include <utility>

#include "app/SceneInput.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "engine/scene/ButtonLongPress.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/text/TextLabel.h"
#include "game/ItemIcon.h"
#include "game/Progress.h"
#include "game/WidgetLink.h"
#include "save/SaveData.h"

namespace kw {

namespace {

// Null gives an empty reference, so the setters below accept nullptr to unlink a widget.
template <class T>
engine::WeakRef<T> RefOf(T* _object) {
    return _object != nullptr ? engine::WeakRef<T>(_object) : engine::WeakRef<T>();
}

// The first match wins. The pointer leads into the save's own list, so Refresh copies the id and
// parameter out of it before its first wait.
const SaveData::Parameter::Item* SlotItem(int32_t _slot) {
    if (!GameServices::HasSave()) {
        return nullptr;
    }
    for (const auto& item : GameServices::Save().Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _slot) {
            return &item;
        }
    }
    return nullptr;
}

// Goes from the item's row to the level table that row names. Null means that there is no master
// data, no item row or no level table; only the last case is logged.
const ItemLevelData::Table* LevelTableOf(int32_t _itemId) {
    if (!GameServices::HasMaster()) {
        return nullptr;
    }
    const MasterData& master = GameServices::Master();
    const ItemData::Table* row =
        master.ItemData() != nullptr ? master.ItemData()->Find(_itemId) : nullptr;
    if (row == nullptr || master.ItemLevelData() == nullptr) {
        return nullptr;
    }
    const ItemLevelData::Table* table = master.ItemLevelData()->Find(row->LevelDataId());
    if (table == nullptr) {
        engine::Log::Error("ActionItemIcon: item " + std::to_string(_itemId) +
                           " has no ItemLevelData row " + std::to_string(row->LevelDataId()));
    }
    return table;
}

}  // namespace

// Needs the rows in ascending Param order, as the scan stops at the first row above _param. With
// rows at 0, 10 and 30, a _param of 15 gives position 1 and progress (15 - 10) / (30 - 10) = 0.25,
// and 30 or more gives position 2 and progress 1. An empty table or a _param below the first row
// gives position -1 and progress 0.
ActionItemIcon::LevelPoint ActionItemIcon::PointOf(const ItemLevelData::Table& _table,
                                                   int32_t _param) {
    const auto& levels = _table.LevelDatas();
    LevelPoint point;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].Param() > _param) {
            break;
        }
        point.levelIndex = static_cast<int32_t>(i);
    }
    if (point.levelIndex < 0) {
        return point;
    }
    const auto index = static_cast<std::size_t>(point.levelIndex);
    if (index + 1 >= levels.size()) {
        // The top level has no next row: the gauge stays full there.
        point.progress = 1.0f;
        return point;
    }
    const int32_t from = levels[index].Param();
    const int32_t span = levels[index + 1].Param() - from;
    point.progress =
        span > 0
            ? std::clamp(static_cast<float>(_param - from) / static_cast<float>(span), 0.0f, 1.0f)
            : 1.0f;
    return point;
}

// With rows at 0, 10 and 30, going from 5 to 20 gives two steps: position 0 from 0.5 to 1, then
// position 1 from 0 to 0.5. Going from 15 to 30 gives position 1 from 0.25 to 1, then an instant
// full step at position 2.
std::vector<ActionItemIcon::GaugeStep> ActionItemIcon::PlanGauge(
    const ItemLevelData::Table& _table, std::optional<int32_t> _beforeParam, int32_t _afterParam) {
    const LevelPoint after = PointOf(_table, _afterParam);
    if (!_beforeParam) {
        return {GaugeStep{after.levelIndex, after.progress, after.progress, true}};
    }
    // An unchanged parameter gives an empty plan, which leaves the icon and the gauge as they are.
    if (*_beforeParam == _afterParam) {
        return {};
    }
    const LevelPoint before = PointOf(_table, *_beforeParam);
    // Within one level, or after a loss, a single stretch is enough. A loss takes the icon
    // straight to the lower level without passing those between: with rows at 0, 10 and 30, going
    // from 15 to 5 gives position 0 from 0.25 to 0.5.
    if (after.levelIndex <= before.levelIndex) {
        return {GaugeStep{after.levelIndex, before.progress, after.progress, false}};
    }
    const int32_t top = static_cast<int32_t>(_table.LevelDatas().size()) - 1;
    std::vector<GaugeStep> steps;
    // The levels between the first and the last run the whole gauge from 0 to 1. A start below the
    // first level adds a step at position -1, which also fills from 0 to 1.
    for (int32_t level = before.levelIndex; level <= after.levelIndex; ++level) {
        // The top level has nothing to fill towards, so its step only shows the new icon with a
        // full gauge.
        if (level == top) {
            steps.push_back(GaugeStep{level, 1.0f, 1.0f, true});
            continue;
        }
        const float from = level == before.levelIndex ? std::max(before.progress, 0.0f) : 0.0f;
        const float to = level == after.levelIndex ? after.progress : 1.0f;
        steps.push_back(GaugeStep{level, from, to, false});
    }
    return steps;
}

void ActionItemIcon::Initialize(int32_t _index, IndexEvent _onButtonPressEvent,
                                IndexEvent _onButtonLongPressEvent) {
    m_index = _index;
    m_onButtonPressEvent = std::move(_onButtonPressEvent);
    m_onButtonLongPressEvent = std::move(_onButtonLongPressEvent);
    // Forgetting the last item makes the next refresh jump to its progress instead of animating
    // from another slot's value.
    m_beforeItemId = -1;
    m_beforeParam = -1;
    Self self(this);
    if (engine::Button* button = m_button.Get()) {
        BindClick(*button, this, &ActionItemIcon::OnButtonPressed);
    }
    if (engine::ButtonLongPress* press = m_buttonLongPress.Get()) {
        press->SetEventTime(kLongPressSeconds);
        press->SetRepeat(false);
        // The handler holds the icon weakly, so a press that comes after the icon is gone does
        // nothing.
        press->SetPointerDownEvent([self] {
            if (ActionItemIcon* icon = self.Get()) {
                icon->OnButtonLongPressed();
            }
        });
    }
}

// The tutorial hook runs whether or not the normal event is blocked, so a tutorial can wait for
// the touch while keeping its usual effect out. The long press follows the same rule with its own
// hook and flag.
void ActionItemIcon::OnButtonPressed() {
    engine::Invoke(m_tutorialPressEvent);
    if (!m_disablePressEvent) {
        engine::Invoke(m_onButtonPressEvent, m_index);
    }
}

void ActionItemIcon::OnButtonLongPressed() {
    engine::Invoke(m_tutorialPressLongEvent);
    if (!m_disablePressLongEvent) {
        engine::Invoke(m_onButtonLongPressEvent, m_index);
    }
}

void ActionItemIcon::Setup(bool _isReady, Callback _callback) {
    (void)_isReady;  // a refresh always animates from what the slot showed last
    // The old task has to stop first, or two refreshes would move the same gauge.
    m_refresh.Stop();
    m_refresh = GetNode().StartTask(Refresh(Self(this), std::move(_callback)));
}

void ActionItemIcon::SetupBadgeNumber(int32_t _number) {
    m_badgeNumber = _number;
    if (engine::Node* badge = m_badgeNumberObject.Get()) {
        badge->SetActive(_number >= 0);
    }
    if (engine::TextLabel* text = m_badgeNumberText.Get()) {
        text->SetText(_number > 0 ? std::to_string(_number) : std::string());
    }
}

void ActionItemIcon::SetupInteractable(bool _isEnable) {
    if (engine::Button* button = m_button.Get()) {
        button->SetInteractable(_isEnable);
    }
}

void ActionItemIcon::SetupTutorialPressEvent(bool _disablePressEvent, Callback _callback) {
    m_disablePressEvent = _disablePressEvent;
    m_tutorialPressEvent = std::move(_callback);
}

void ActionItemIcon::SetupTutorialPressLongEvent(bool _disablePressLongEvent, Callback _callback) {
    m_disablePressLongEvent = _disablePressLongEvent;
    m_tutorialPressLongEvent = std::move(_callback);
}

float ActionItemIcon::GaugeFill() const {
    const engine::Image* image = m_expGaugeImage.Get();
    return image != nullptr ? image->FillAmount() : 0.0f;
}

void ActionItemIcon::SetFill(float _fill) {
    if (engine::Image* image = m_expGaugeImage.Get()) {
        image->SetFillAmount(_fill);
    }
}

void ActionItemIcon::ShowItem(int32_t _itemId, int32_t _levelIndex,
                              const ItemLevelData::Table* _table) {
    // Stored before the icon is tested, so ShownLevelIndex follows the plan even without an icon
    // widget.
    m_shownLevelIndex = _levelIndex;
    ItemIcon* icon = m_itemIcon.Get();
    if (icon == nullptr) {
        return;
    }
    // The icon gets the row's Level value, not its position in the table; without a table or a
    // valid position it gets 0.
    int32_t level = 0;
    if (_table != nullptr && _levelIndex >= 0 &&
        _levelIndex < static_cast<int32_t>(_table->LevelDatas().size())) {
        level = _table->LevelDatas()[static_cast<std::size_t>(_levelIndex)].Level();
    }
    icon->Setup(ItemIcon::Data(_itemId, level));
}

// Members are used only before the wait, and the image is held weakly, because either may be
// destroyed while the gauge runs. The callback runs on the instant path as well as at the end of
// the animation.
engine::Task<> ActionItemIcon::SetupGaugeCoroutine(engine::Image* _image, float _before,
                                                   float _after, float _speed, bool _isReady,
                                                   Callback _callback) {
    engine::WeakRef<engine::Image> image = RefOf(_image);
    Progress* progress = m_progress.Get();
    // With no Progress to drive the fill, or no usable speed, the gauge goes straight to its end
    // value instead of waiting.
    if (_isReady || _before == _after || progress == nullptr || _speed <= 0.0f) {
        if (engine::Image* target = image.Get()) {
            target->SetFillAmount(_after);
        }
        engine::Invoke(_callback);
        co_return;
    }
    // One full gauge takes one second at speed 1.
    const float time = (_after - _before) / _speed;
    auto update = [image](float _value) {
        if (engine::Image* target = image.Get()) {
            target->SetFillAmount(_value);
        }
    };
    // Writes the end value once more, so the fill rests exactly on _after whatever the last update
    // gave.
    auto done = [image, _after, _callback] {
        if (engine::Image* target = image.Get()) {
            target->SetFillAmount(_after);
        }
        engine::Invoke(_callback);
    };
    // A falling fill gives a negative time, so the sign is dropped: 0.75 to 0.25 at speed 1 is
    // -0.5 and runs for 0.5 seconds.
    co_await progress->SetupCoroutine(_before, _after, time > 0.0f ? time : -time, m_progressCurve,
                                      std::move(update), std::move(done));
}

// Static with a weak reference, so that the task can outlive the icon: it looks the icon up again
// after a wait and ends if it is gone.
engine::Task<> ActionItemIcon::Refresh(Self _self, Callback _callback) {
    ActionItemIcon* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    const SaveData::Parameter::Item* item = SlotItem(self->m_index);
    // An empty slot also clears the remembered pair, so an item that arrives later, even the same
    // one, starts with a jump.
    if (item == nullptr) {
        self->m_beforeItemId = -1;
        self->m_beforeParam = -1;
        self->m_shownLevelIndex = -1;
        if (ItemIcon* icon = self->m_itemIcon.Get()) {
            icon->Setup(nullptr);
        }
        if (engine::Button* button = self->m_button.Get()) {
            button->SetInteractable(false);
        }
        self->SetFill(0.0f);
        engine::Invoke(_callback);
        co_return;
    }
    const int32_t itemId = item->m_itemId;
    const int32_t param = item->m_param;
    const bool sameItem = self->m_beforeItemId == itemId;
    // Read before it is overwritten below, as the plan needs the old parameter. The new pair is
    // stored ahead of the wait, so a refresh that replaces this one compares with the newest
    // values.
    const int32_t beforeParam = self->m_beforeParam;
    self->m_beforeItemId = itemId;
    self->m_beforeParam = param;
    if (engine::Button* button = self->m_button.Get()) {
        button->SetInteractable(true);
    }
    const ItemLevelData::Table* table = LevelTableOf(itemId);
    if (table == nullptr) {
        // Without its level table the item still shows, with an empty gauge.
        self->ShowItem(itemId, -1, nullptr);
        self->SetFill(0.0f);
        engine::Invoke(_callback);
        co_return;
    }
    // The old parameter counts only for the same item; for another one its value belongs to a
    // different table, so the plan is one instant step.
    const std::vector<GaugeStep> steps =
        PlanGauge(*table, sameItem ? std::optional<int32_t>(beforeParam) : std::nullopt, param);
    for (const GaugeStep& step : steps) {
        // The previous step's wait may have seen the icon destroyed, so the pointer from before it
        // can't be used.
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
        // The icon changes before the fill starts, so a gained level appears just as the gauge
        // begins again from 0. The step itself gets an empty callback, since the caller's runs
        // once, after the last step.
        self->ShowItem(itemId, step.levelIndex, table);
        co_await self->SetupGaugeCoroutine(self->m_expGaugeImage.Get(), step.from, step.to, 1.0f,
                                           step.instant, {});
    }
    // Also reached with an empty plan, so the caller is told even when nothing moved.
    engine::Invoke(_callback);
}

void ActionItemIcon::SetItemIcon(ItemIcon* _icon) {
    m_itemIcon = RefOf(_icon);
}
void ActionItemIcon::SetButton(engine::Button* _button) {
    m_button = RefOf(_button);
}
void ActionItemIcon::SetButtonLongPress(engine::ButtonLongPress* _press) {
    m_buttonLongPress = RefOf(_press);
}
void ActionItemIcon::SetProgress(Progress* _progress) {
    m_progress = RefOf(_progress);
}
void ActionItemIcon::SetExpGaugeImage(engine::Image* _image) {
    m_expGaugeImage = RefOf(_image);
}
void ActionItemIcon::SetBadgeNumberText(engine::TextLabel* _text) {
    m_badgeNumberText = RefOf(_text);
}

// The widget only gets its links here. Its index stays -1 until Initialize is called, and nothing
// is shown from the save until Setup.
void ActionItemIcon::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("ActionItemIcon", [](engine::Node& _node,
                                                    const engine::TemplateObject& _o) {
        auto& widget = _node.AddComponent<ActionItemIcon>();
        LinkComponent<ItemIcon>(_o, "itemIcon", widget, &ActionItemIcon::SetItemIcon, false,
                                "ItemIcon");
        LinkComponent<engine::Button>(_o, "button", widget, &ActionItemIcon::SetButton, false,
                                      "Button");
        LinkComponent<engine::ButtonLongPress>(
            _o, "longPress", widget, &ActionItemIcon::SetButtonLongPress, false, "ButtonLongPress");
        LinkComponent<Progress>(_o, "progress", widget, &ActionItemIcon::SetProgress, false,
                                "Progress");
        LinkComponent<engine::Image>(_o, "expGauge", widget, &ActionItemIcon::SetExpGaugeImage,
                                     false, "Image");
        LinkComponent<engine::TextLabel>(_o, "badgeText", widget,
                                         &ActionItemIcon::SetBadgeNumberText, false, "TextLabel");
        // The badge is linked as a bare node because it is only switched on and off; a template
        // may leave it out.
        if (_o.Has("badge")) {
            widget.SetBadgeNumberObject(_o.NodeAt("badge"));
        }
    });
}

}  // namespace kw
