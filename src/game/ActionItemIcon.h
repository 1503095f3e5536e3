#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/ItemLevelData.h"
#include "engine/base/Curve.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHandle.h"

namespace engine {
class Button;
class ButtonLongPress;
class Image;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class ItemIcon;
class Progress;

// One slot of the item bar: the carried item at this bar position with its level marks, a level
// gauge that runs through every level an item gains, the selection badge, a tap and a long
// press (0.5 s), and the hooks a tutorial uses to wait for (or block) those touches.
class ActionItemIcon final : public engine::Component {
public:
    using IndexEvent = std::function<void(int32_t _index)>;
    using Callback = std::function<void()>;

    static constexpr double kLongPressSeconds = 0.5;

    // One stretch of the level gauge: the icon at level position _levelIndex (of the item's
    // level table), the fill running from _from to _to (at once when _instant).
    struct GaugeStep {
        int32_t levelIndex = 0;
        float from = 0.0f;
        float to = 0.0f;
        bool instant = false;
        bool operator==(const GaugeStep&) const = default;
    };
    // Where a parameter stands in a level table: the level position (-1 below the first level)
    // and the progress towards the next level (1 at the top level).
    struct LevelPoint {
        int32_t levelIndex = -1;
        float progress = 0.0f;
    };
    static LevelPoint PointOf(const ItemLevelData::Table& _table, int32_t _param);
    // The gauge stretches from a shown parameter to a new one of the same item; with no shown
    // parameter (another item, or none, before) the gauge jumps to the new progress.
    static std::vector<GaugeStep> PlanGauge(const ItemLevelData::Table& _table,
                                            std::optional<int32_t> _beforeParam,
                                            int32_t _afterParam);

    ActionItemIcon() = default;

    void Initialize(int32_t _index, IndexEvent _onButtonPressEvent,
                    IndexEvent _onButtonLongPressEvent);
    // Refreshes the slot from the save (a running refresh is stopped first).
    void Setup(bool _isReady, Callback _callback);
    // Negative hides the badge; 0 shows it without a number.
    void SetupBadgeNumber(int32_t _number);
    void SetupInteractable(bool _isEnable);
    void SetupTutorialPressEvent(bool _disablePressEvent, Callback _callback);
    void SetupTutorialPressLongEvent(bool _disablePressLongEvent, Callback _callback);
    // Runs the fill of _image from _before to _after over (_after - _before) seconds.
    engine::Task<> SetupGaugeCoroutine(engine::Image* _image, float _before, float _after,
                                       float _speed, bool _isReady, Callback _callback);

    // The touches, as the bar's buttons deliver them (and the keyboard's number keys).
    void OnButtonPressed();
    void OnButtonLongPressed();

    int32_t Index() const noexcept { return m_index; }
    int32_t BeforeItemId() const noexcept { return m_beforeItemId; }
    int32_t BeforeParam() const noexcept { return m_beforeParam; }
    int32_t BadgeNumber() const noexcept { return m_badgeNumber; }
    bool IsRefreshing() const noexcept { return !m_refresh.IsDone(); }
    float GaugeFill() const;
    // The level position the icon shows (-1 for none).
    int32_t ShownLevelIndex() const noexcept { return m_shownLevelIndex; }

    void SetItemIcon(ItemIcon* _icon);
    void SetButton(engine::Button* _button);
    void SetButtonLongPress(engine::ButtonLongPress* _press);
    void SetProgress(Progress* _progress);
    void SetExpGaugeImage(engine::Image* _image);
    void SetBadgeNumberText(engine::TextLabel* _text);
    void SetBadgeNumberObject(engine::Node* _node) { m_badgeNumberObject = engine::NodeRef(_node); }
    void SetProgressCurve(engine::Curve _curve) { m_progressCurve = std::move(_curve); }

    // Template widget "ActionItemIcon": {"type": "ActionItemIcon", "itemIcon": "Icon",
    // "button": "Button", "longPress": "Button", "progress": "Gauge", "expGauge": "Gauge/Fill",
    // "badge": "Badge", "badgeText": "Badge/Text"} (node paths; the progress curve is linear).
    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    Activity CurrentActivity() const override {
        return IsRefreshing() ? Activity::BUSY : Activity::REST;
    }

private:
    using Self = engine::WeakRef<ActionItemIcon>;
    static engine::Task<> Refresh(Self _self, Callback _callback);
    void ShowItem(int32_t _itemId, int32_t _levelIndex, const ItemLevelData::Table* _table);
    void SetFill(float _fill);

    engine::WeakRef<ItemIcon> m_itemIcon;
    engine::WeakRef<engine::Button> m_button;
    engine::WeakRef<engine::ButtonLongPress> m_buttonLongPress;
    engine::WeakRef<Progress> m_progress;
    engine::Curve m_progressCurve = engine::Curve::Linear();
    engine::WeakRef<engine::Image> m_expGaugeImage;
    engine::NodeRef m_badgeNumberObject;
    engine::WeakRef<engine::TextLabel> m_badgeNumberText;
    int32_t m_index = -1;
    IndexEvent m_onButtonPressEvent;
    IndexEvent m_onButtonLongPressEvent;
    int32_t m_beforeItemId = -1;
    int32_t m_beforeParam = -1;
    int32_t m_badgeNumber = -1;
    int32_t m_shownLevelIndex = -1;
    engine::TaskHandle m_refresh;
    Callback m_tutorialPressEvent;
    bool m_disablePressEvent = false;
    Callback m_tutorialPressLongEvent;
    bool m_disablePressLongEvent = false;
};

}  // namespace kw
