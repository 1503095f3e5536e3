/*
 * Shows a notice about one carried item or one status, with icon, name, sound and an icon
 * animation. Initialize stores what to show, Ready fetches the parts, and Go starts the coroutine
 * that resets the window, fills it and plays it in. SetupItem and SetupStatus do not play anything
 * themselves: they leave an animation name and a sound cue in members, which the coroutine uses
 * once the body's "In" animation has ended. An empty name or a negative cue means nothing to play,
 * which is how a notice with incomplete data stays quiet.
 */
#include "dialogs/NotificationDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/ActionEffectData.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/ItemData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/NextFrame.h"
#include "engine/text/TextLabel.h"
#include "game/Icon.h"
#include "game/ItemIcon.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

constexpr const char* kClose = "CloseButton";
constexpr const char* kBody = "Body";
constexpr const char* kIcon = "Body/Icon";
constexpr const char* kNameText = "Body/Name";
constexpr const char* kGoodParticle = "Body/GoodParticle";
constexpr const char* kBadParticle = "Body/BadParticle";
constexpr const char* kRanks = "Body/Ranks";

constexpr const char* kAnimGood = "Good";
constexpr const char* kAnimBad = "Bad";
constexpr const char* kAnimLevelUp = "LevelUp";
constexpr const char* kAnimLevelUp2 = "LevelUp2";

// Ranks count from 0 in the code and from 1 in the template: RowPath("Cost", 0) is
// "Body/Ranks/Cost1".
std::string RowPath(const char* _kind, int32_t _rank) {
    return std::string(kRanks) + "/" + _kind + std::to_string(_rank + 1);
}

}  // namespace

void NotificationDialog::Initialize(Type _type, int32_t _id) {
    m_type = _type;
    m_id = _id;
}

void NotificationDialog::Bind() {
    // "In" and "Out" play on the body; the window closes without a sound of its own.
    SetWindow(Part(kBody).GetComponent<engine::AnimatorController>(), -1, -1);
    m_body = &Part(kBody);
    // Icon and ItemIcon sit on the same node. A status is drawn through the first and an item
    // through the second, so hiding that one node hides either.
    m_icon = Part(kIcon).GetComponent<Icon>();
    m_itemIcon = Part(kIcon).GetComponent<ItemIcon>();
    m_iconAnimator = Part(kIcon).GetComponent<engine::AnimatorController>();
    m_nameText = Part(kNameText).GetComponent<LocalizeText>();
    m_goodParticleObject = &Part(kGoodParticle);
    m_badParticleObject = &Part(kBadParticle);
    m_ranks = &Part(kRanks);
    // Each rank has two rows, cost and eating effect, and each row keeps its group for the alpha
    // and its label for the text.
    for (int32_t rank = 0; rank < kRankCount; ++rank) {
        engine::Node& cost = Part(RowPath("Cost", rank));
        engine::Node& eat = Part(RowPath("Eat", rank));
        m_costRows[rank] = {
            cost.GetComponent<engine::CanvasGroup>(),
            Part(RowPath("Cost", rank) + "/Text").GetComponent<engine::TextLabel>()};
        m_eatActionEffectRows[rank] = {
            eat.GetComponent<engine::CanvasGroup>(),
            Part(RowPath("Eat", rank) + "/Text").GetComponent<engine::TextLabel>()};
    }
    BindClick(Part(kClose), this, &NotificationDialog::OnCloseButtonPressed);
}

void NotificationDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    // The parts are bound first because Bind also hands the base class its window animator and
    // sounds through SetWindow.
    Bind();
    WindowDialog::Ready(std::move(_finishEvent), std::move(_callback));
}

void NotificationDialog::Go() {
    // The coroutine gets a weak reference, not this, because the dialog can be destroyed while it
    // waits.
    Start(GoCoroutine(engine::WeakRef<NotificationDialog>(this)));
}

void NotificationDialog::OnCloseButtonPressed() {
    Close(-1);
}

void NotificationDialog::SetParticles(bool _isGood) {
    m_goodParticleObject->SetActive(_isGood);
    m_badParticleObject->SetActive(!_isGood);
}

void NotificationDialog::SetupItem() {
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    SetParticles(true);
    const SaveData::Parameter& param = GameServices::Save().Param();
    // Here m_id is the number of one carried item, matched against Item::m_id. The kind of item is
    // the separate m_itemId, which the master data lookups below use.
    const auto carried =
        std::find_if(param.m_userItems.begin(), param.m_userItems.end(),
                     [this](const SaveData::Parameter::Item& _item) { return _item.m_id == m_id; });
    if (carried == param.m_userItems.end()) {
        engine::Log::Warn("NotificationDialog: no carried item numbered " + std::to_string(m_id) +
                          "; shown without icon or name");
        // The name was already blanked by GoCoroutine, so clearing the icon is enough before
        // leaving.
        m_itemIcon->Setup(nullptr);
        return;
    }
    const ItemData* items = GameServices::Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(carried->m_itemId) : nullptr;
    const ItemLevelData::Table::LevelData* level =
        row != nullptr ? ItemRules::FindLevel(carried->m_itemId, carried->m_param) : nullptr;
    if (row == nullptr || level == nullptr) {
        engine::Log::Warn("NotificationDialog: item " + std::to_string(carried->m_itemId) +
                          (row == nullptr
                               ? " has no ItemData row"
                               : " has no level for param " + std::to_string(carried->m_param)) +
                          "; shown without its level");
    }
    const int32_t levelNumber = level != nullptr ? level->Level() : 0;
    m_itemIcon->Setup(ItemIcon::Data(carried->m_itemId, levelNumber));
    // Only levels 1 to kRankCount go further. Level 0, the mark for none found, stops at the icon,
    // with the animation name still empty and the cue still -1 from the reset.
    if (levelNumber < 1 || levelNumber > kRankCount || row == nullptr) {
        return;
    }
    m_nameText->SetText(row->NameId(), language);
    // Level 1 is presented as a new gain and not as a rank up, so the rank table stays hidden.
    if (levelNumber == 1) {
        m_animationName = kAnimGood;
        m_soundCue = Cue(SoundSystem::SEType::GOOD_STATUS);
        return;
    }
    // Level 2 plays "LevelUp" and level 3 plays "LevelUp2"; the sound is the same for both.
    m_animationName = levelNumber == 3 ? kAnimLevelUp2 : kAnimLevelUp;
    m_soundCue = Cue(SoundSystem::SEType::ITEM_RANKUP);

    // What each level costs and does when eaten, the current one in full.
    m_ranks->SetActive(true);
    const ItemLevelData::Table* table = ItemRules::FindLevelTable(carried->m_itemId);
    // Stands in for an absent level table, so the loop below runs zero times. It is a named local
    // because levels may refer to it until the end of the method.
    const std::vector<ItemLevelData::Table::LevelData> none;
    const auto& levels = table != nullptr ? table->LevelDatas() : none;
    const ActionEffectData* effects = GameServices::Master().ActionEffectData();
    // Bounded by the rows of the window as well as by the item's levels. With two levels only
    // ranks 0 and 1 are filled, and any further rows keep the alpha 0 set by GoCoroutine.
    for (int32_t rank = 0; rank < kRankCount && rank < static_cast<int32_t>(levels.size());
         ++rank) {
        const ItemLevelData::Table::LevelData& entry = levels[rank];
        // The highlight follows the entry's own level number, not its position. For a level 2 item
        // the entry whose Level() is 2 gets 1.0 and the others get kOtherLevelAlpha.
        const float alpha = entry.Level() == levelNumber ? 1.0f : kOtherLevelAlpha;
        m_costRows[rank].group->SetAlpha(alpha);
        m_costRows[rank].text->SetText(std::to_string(entry.NecessaryMagic()));
        Row& eat = m_eatActionEffectRows[rank];
        // A negative id means this level cannot be eaten. Its eat row is dimmed and left blank
        // even when it is the current level, while its cost row keeps full alpha.
        if (entry.EatActionEffectId() < 0) {
            eat.group->SetAlpha(kOtherLevelAlpha);
            eat.text->SetText("");
            continue;
        }
        eat.group->SetAlpha(alpha);
        const ActionEffectData::Table* effect =
            effects != nullptr ? effects->Find(entry.EatActionEffectId()) : nullptr;
        eat.text->SetText(effect != nullptr
                              ? LocalizeText::GetString(effect->InfoTextId(), language)
                              : std::string());
    }
}

void NotificationDialog::SetupStatus() {
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    // Good and bad are told apart by the id alone, so animation, sound and particles are right
    // even without a StatusData row. An id equal to kBadStatusIdMin is already bad.
    const bool isBad = m_id >= kBadStatusIdMin;
    m_animationName = isBad ? kAnimBad : kAnimGood;
    m_soundCue = Cue(isBad ? SoundSystem::SEType::BAD_STATUS : SoundSystem::SEType::GOOD_STATUS);
    SetParticles(!isBad);
    const StatusData* statuses = GameServices::Master().StatusData();
    const StatusData::Table* row = statuses != nullptr ? statuses->Find(m_id) : nullptr;
    // Starts as an icon without a sprite, which is what gets shown if the row or its icon entry is
    // absent. An absent icon entry alone does not cost the status its name.
    Icon::Data icon(Icon::Data::ParamType::NONE, {}, -1);
    if (row == nullptr) {
        engine::Log::Warn("NotificationDialog: status " + std::to_string(m_id) +
                          " has no StatusData row; shown without icon or name");
    } else if (const IconData::Data* entry = IconLists::StatusIcon().At(row->IconIndex())) {
        icon.m_iconSprite = entry->IconSprite();
    } else {
        engine::Log::Warn("NotificationDialog: status " + std::to_string(m_id) +
                          " has no icon at index " + std::to_string(row->IconIndex()));
    }
    m_icon->Setup(icon);
    if (row != nullptr) {
        m_nameText->SetText(row->NameId(), language);
    }
}

engine::Task<> NotificationDialog::GoCoroutine(engine::WeakRef<NotificationDialog> _self) {
    NotificationDialog* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Everything is reset before the setup because SetupItem and SetupStatus write only what they
    // have data for and can return early. Without the reset, template contents or values from an
    // earlier run could show through.
    self->m_body->SetActive(false);
    self->m_icon->GetNode().SetActive(false);
    self->m_animationName.clear();
    self->m_soundCue = -1;
    self->m_nameText->SetRawText("");
    self->m_ranks->SetActive(false);
    for (int32_t rank = 0; rank < kRankCount; ++rank) {
        self->m_costRows[rank].group->SetAlpha(0.0f);
        self->m_eatActionEffectRows[rank].group->SetAlpha(0.0f);
    }
    if (self->m_type == Type::ITEM) {
        self->SetupItem();
    } else {
        self->SetupStatus();
    }

    co_await engine::NextFrame{};
    // The dialog may have been destroyed during the wait, so the pointer is fetched again after
    // each co_await before any member is touched.
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    self->m_body->SetActive(true);
    // The animator belongs to the body, which is therefore made active first. The icon stays
    // hidden until "In" has ended.
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->Window()), "In");
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    if (self->m_soundCue >= 0) {
        PlaySE(self->m_soundCue);
    }
    // The icon is activated before its animation starts, and that animation is not awaited, so
    // m_isShown becomes true while it may still be running.
    self->m_icon->GetNode().SetActive(true);
    if (!self->m_animationName.empty()) {
        self->m_iconAnimator->Play(self->m_animationName, {});
    }
    self->m_isShown = true;
}

// Gives the alpha as seen: a hidden rank table reads as 0 whatever its groups hold. A rank outside
// the rows makes at() throw, and a negative one does too, since the cast turns it into a huge
// index.
float NotificationDialog::CostRowAlpha(int32_t _rank) const {
    const Row& row = m_costRows.at(static_cast<std::size_t>(_rank));
    return m_ranks != nullptr && m_ranks->ActiveSelf() && row.group != nullptr ? row.group->Alpha()
                                                                               : 0.0f;
}

float NotificationDialog::EatRowAlpha(int32_t _rank) const {
    const Row& row = m_eatActionEffectRows.at(static_cast<std::size_t>(_rank));
    return m_ranks != nullptr && m_ranks->ActiveSelf() && row.group != nullptr ? row.group->Alpha()
                                                                               : 0.0f;
}

// Unlike the alpha, the text is returned even while the rank table is hidden.
std::string NotificationDialog::CostRowText(int32_t _rank) const {
    const Row& row = m_costRows.at(static_cast<std::size_t>(_rank));
    return row.text != nullptr ? row.text->Text() : std::string();
}

std::string NotificationDialog::EatRowText(int32_t _rank) const {
    const Row& row = m_eatActionEffectRows.at(static_cast<std::size_t>(_rank));
    return row.text != nullptr ? row.text->Text() : std::string();
}

std::string NotificationDialog::NameText() const {
    return m_nameText != nullptr && m_nameText->Label() != nullptr ? m_nameText->Label()->Text()
                                                                   : std::string();
}

bool NotificationDialog::IsGoodParticleShown() const {
    return m_goodParticleObject != nullptr && m_goodParticleObject->ActiveSelf();
}

bool NotificationDialog::IsBadParticleShown() const {
    return m_badParticleObject != nullptr && m_badParticleObject->ActiveSelf();
}

void NotificationDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<NotificationDialog>();
        // Entries with a colon ask for a component on the node, and those without one name just
        // the node, as the particles and the rank table are only switched on and off.
        std::vector<std::string> parts = {std::string(kClose) + ":Button",
                                          std::string(kBody) + ":Animator",
                                          std::string(kIcon) + ":Icon",
                                          std::string(kIcon) + ":ItemIcon",
                                          std::string(kIcon) + ":Animator",
                                          std::string(kNameText) + ":LocalizeText",
                                          kGoodParticle,
                                          kBadParticle,
                                          kRanks};
        // Must build the same paths as the loop in Bind, which is why both go through RowPath.
        // Each rank adds four entries: a group and a text for cost and for eating.
        for (int32_t rank = 0; rank < kRankCount; ++rank) {
            for (const char* kind : {"Cost", "Eat"}) {
                parts.push_back(RowPath(kind, rank) + ":CanvasGroup");
                parts.push_back(RowPath(kind, rank) + "/Text:TextLabel");
            }
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
