#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/BoardDialog.h"
#include "dialogs/WindowDialog.h"

namespace engine {
class AnimatorController;
class CanvasGroup;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class Icon;
class ItemIcon;
class LocalizeText;

// The announcement of a status gained or of a carried item that reached a new level: the icon
// comes in with a good, bad or level-up flourish and its sound; an item at level 2 or 3 shows
// what each of its levels costs and does when eaten. A tap anywhere closes it.
//
// The unit "NotificationDialog": the widget on the root; CloseButton (Button, the whole
// window); Body (Animator "In"/"Out"); Body/Icon (Icon, ItemIcon, Animator with "Good", "Bad",
// "LevelUp", "LevelUp2"); Body/Name (LocalizeText); Body/GoodParticle, Body/BadParticle;
// Body/Ranks with Cost1..Cost3 and Eat1..Eat3 (CanvasGroup), each with Text (TextLabel).
class NotificationDialog final : public WindowDialog, public BoardDialog::Notification {
public:
    static constexpr const char* kName = "NotificationDialog";
    enum class AnimType : int32_t { GOOD = 0, BAD = 1, LEVEL_UP = 2, LEVEL_UP2 = 3 };
    static constexpr int32_t kRankCount = 3;
    // Status ids from here on are the bad ones.
    static constexpr int32_t kBadStatusIdMin = 50;
    // The alpha of a level row that is not the item's current one.
    static constexpr float kOtherLevelAlpha = 0.2f;

    NotificationDialog() = default;

    void Initialize(Type _type, int32_t _id) override;
    void OnCloseButtonPressed();

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;

    // The icon animation chosen ("" for none) and its effect cue (negative: none).
    const std::string& AnimationName() const { return m_animationName; }
    int32_t SoundCue() const { return m_soundCue; }
    // Whether the body has come in and the icon plays its flourish.
    bool IsShown() const { return m_isShown; }
    // The alpha of cost row _rank (0..2) and of eat-effect row _rank, and their texts.
    float CostRowAlpha(int32_t _rank) const;
    float EatRowAlpha(int32_t _rank) const;
    std::string CostRowText(int32_t _rank) const;
    std::string EatRowText(int32_t _rank) const;
    std::string NameText() const;
    bool IsGoodParticleShown() const;
    bool IsBadParticleShown() const;

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    struct Row {
        engine::CanvasGroup* group = nullptr;
        engine::TextLabel* text = nullptr;
    };

    void Bind();
    void SetupItem();
    void SetupStatus();
    void SetParticles(bool _isGood);
    static engine::Task<> GoCoroutine(engine::WeakRef<NotificationDialog> _self);

    engine::Node* m_body = nullptr;
    Icon* m_icon = nullptr;
    ItemIcon* m_itemIcon = nullptr;
    engine::AnimatorController* m_iconAnimator = nullptr;
    LocalizeText* m_nameText = nullptr;
    engine::Node* m_goodParticleObject = nullptr;
    engine::Node* m_badParticleObject = nullptr;
    engine::Node* m_ranks = nullptr;
    std::array<Row, kRankCount> m_costRows{};
    std::array<Row, kRankCount> m_eatActionEffectRows{};
    Type m_type = Type::STATUS;
    int32_t m_id = -1;
    std::string m_animationName;
    int32_t m_soundCue = -1;
    bool m_isShown = false;
};

}  // namespace kw
