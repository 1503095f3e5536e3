// The detail pages of the encyclopedia: an enemy, an item (owned or not) and a status.
#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "data/ActionEffectData.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/ItemLevelData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "dialogs/DocumentDialog.h"
#include "dialogs/DocumentElement.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Icon.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

constexpr float kGaugeFrameSize = 480.0f;
// A full bar. Gauge values are a share of this and not of 1, so half full is 224.
constexpr float kGaugeValueMax = 448.0f;
// For the rows of levels the item is not at, and for levels without an eat effect.
constexpr float kOtherLevelAlpha = 0.2f;
constexpr int32_t kGaugeMessageNextLevel = 1255;
constexpr int32_t kGaugeMessageLife = 1256;
// The three button labels, followed by the texts that replace them when the button cannot be
// pressed.
constexpr int32_t kTextEvolve = 1251;
constexpr int32_t kTextDrop = 1252;
constexpr int32_t kTextEat = 1253;
constexpr int32_t kTextNotEdible = 1263;
constexpr int32_t kTextNausea = 1264;
constexpr int32_t kTextLevelTooLow = 1265;
constexpr int32_t kTextAmberShort = 1266;
constexpr int32_t kTextNoEvolution = 1267;
// The ItemData row whose icon is shown beside the evolution cost.
constexpr int32_t kAmberItemId = 1;

LocalizeData::LanguageType Language() {
    return GeneralRoot::CurrentLanguage();
}

// The row of _id, quietly: a page opened on an id without a row says so in one line of its own
// (naming the table) and shows what it has.
template <class Data>
const typename Data::Table* Lookup(const Data* _data, const char* _table, int32_t _id) {
    // A missing table ends in the same error and null as a missing row, so callers need only one
    // check. The search is linear and the first match wins.
    if (_data != nullptr) {
        for (const auto& row : _data->Tables()) {
            if (row.Id() == _id) {
                return &row;
            }
        }
    }
    engine::Log::Error(std::string(DocumentDialog::kName) + ": " + _table + " has no row with id " +
                       std::to_string(_id));
    return nullptr;
}

// The info text of an action effect; empty for a negative id (no such action).
std::string EffectInfo(int32_t _actionEffectId) {
    // Checked before Lookup, which would log an error for an id that only says there is no action.
    if (_actionEffectId < 0) {
        return {};
    }
    const ActionEffectData::Table* effect =
        Lookup(GameServices::Master().ActionEffectData(), "ActionEffectData", _actionEffectId);
    return effect != nullptr ? LocalizeText::GetString(effect->InfoTextId(), Language())
                             : std::string();
}

void SetActive(engine::Node* _node, bool _active) {
    if (_node != nullptr) {
        _node->SetActive(_active);
    }
}

SpriteRef ListIcon(const IconData& _list, int32_t _index) {
    const IconData::Data* icon = _list.At(_index);
    return icon != nullptr ? icon->IconSprite() : SpriteRef();
}

}  // namespace

// All pages share these nodes, so each page sets every section and leaves none as the page before
// had it.
void DocumentDialog::ShowViews(bool _mana, bool _eatEffect, bool _evolution) {
    SetActive(m_dataViewObject, true);
    SetActive(m_infoViewObject, true);
    SetActive(m_manaViewObject, _mana);
    SetActive(m_eatEffectViewObject, _eatEffect);
    SetActive(m_evolutionViewObject, _evolution);
    // The info text has two places: one for when the mana view is shown, and the top one for pages
    // without it.
    m_infoViewObject->SetLocalPosition(_mana ? m_infoViewItemPosition : m_infoViewTopPosition);
}

void DocumentDialog::HideItemButtons() {
    for (engine::Button* button : {m_itemEvolutionButton, m_itemDropButton, m_itemEatButton}) {
        // The labels keep their old text, because SetButton writes only to a shown button.
        // ButtonTextId reports no id for a hidden one.
        SetButton(button, false, false, LocalizeText::kNoId);
    }
}

void DocumentDialog::SetButton(engine::Button* _button, bool _shown, bool _enabled,
                               int32_t _textId) {
    if (_button == nullptr) {
        return;
    }
    // Shown and enabled are separate: a button can be visible but refuse presses. A hidden button
    // is disabled as well.
    _button->GetNode().SetActive(_shown);
    // A button that cannot be pressed now is faint; its label says why.
    SetButtonEnabled(*_button, _shown && _enabled);
    if (engine::Node* label = _button->GetNode().Find("Label")) {
        if (LocalizeText* text = label->GetComponent<LocalizeText>(); text != nullptr && _shown) {
            text->SetText(_textId, Language());
        }
    }
}

// _value runs from 0 to kGaugeValueMax. The gauge is switched on here, so pages hide it first and
// call this only when there is something to show.
void DocumentDialog::ShowGauge(int32_t _messageId, const std::string& _number, float _value) {
    SetActive(m_gaugeObject, true);
    m_gaugeMessageText->SetText(_messageId, Language());
    m_gaugeNumberText->SetText(_number);
    m_gauge->Setup(kGaugeFrameSize, _value, kGaugeValueMax);
}

// The labels and the icon are reused, so without this a failed lookup would leave the previous
// entry's name, text and icon on the page.
void DocumentDialog::ClearDetail() {
    m_detailIcon->Setup(Icon::Data(Icon::Data::ParamType::NONE, {}, 0));
    m_detailNameText->SetRawText({});
    m_detailInfoText->SetRawText({});
}

void DocumentDialog::SetupDetailEnemy() {
    // Buttons, extra views and gauge are hidden before the lookup, so the early return leaves none
    // of them from an earlier page.
    HideItemButtons();
    ShowViews(false, false, false);
    SetActive(m_gaugeObject, false);
    const EnemyData::Table* enemy =
        Lookup(GameServices::Master().EnemyData(), "EnemyData", m_documentId);
    if (enemy == nullptr) {
        ClearDetail();
        return;
    }
    m_detailIcon->Setup(Icon::Data(Icon::Data::ParamType::NONE,
                                   ListIcon(IconLists::EnemyIcon(), enemy->IconIndex()), 0));
    m_detailNameText->SetText(enemy->NameId(), Language());
    // m_param is the life the enemy has left. Opened from the list it is still -1, so an entry
    // there has no gauge.
    if (m_param > 0) {
        const int32_t life = enemy->HP();
        // Only the text gives way to dashes; the bar is still worked out from the numbers below.
        const std::string number = life == kUnknownLife
                                       ? std::string("- / -")
                                       : engine::Format("{0} / {1}", m_param, life);
        // An enemy with 30 of 120 life gives 0.25 * 448 = 112. The casts matter, as 30 / 120 in
        // integers is 0, and a row without life gives an empty bar instead of a division by zero.
        const float value =
            life > 0 ? static_cast<float>(m_param) / static_cast<float>(life) * kGaugeValueMax
                     : 0.0f;
        ShowGauge(kGaugeMessageLife, number, value);
    }
    // Normal action, special action and description, one below the other. An action the enemy does
    // not have leaves its line empty.
    m_detailInfoText->SetRawText(
        engine::Format("{0}\n{1}\n{2}", EffectInfo(enemy->NormalActionEffectId()),
                       EffectInfo(enemy->SpecialActionEffectId()),
                       LocalizeText::GetString(enemy->InfoId(), Language())));
}

void DocumentDialog::SetupDetailStatus() {
    // Same order as on the enemy page: hide, look up, fill. A status has no amount of its own, so
    // m_param is not read.
    HideItemButtons();
    ShowViews(false, false, false);
    SetActive(m_gaugeObject, false);
    const StatusData::Table* status =
        Lookup(GameServices::Master().StatusData(), "StatusData", m_documentId);
    if (status == nullptr) {
        ClearDetail();
        return;
    }
    m_detailIcon->Setup(Icon::Data(Icon::Data::ParamType::NONE,
                                   ListIcon(IconLists::StatusIcon(), status->IconIndex()), 0));
    m_detailNameText->SetText(status->NameId(), Language());
    m_detailInfoText->SetText(status->InfoId(), Language());
}

void DocumentDialog::SetupRankRows(const ItemLevelData::Table* _table, int32_t _level) {
    // Cost and eat rows are walked with one index: row i of both shows the table's i-th level.
    // Levels beyond the third have no row.
    for (std::size_t i = 0; i < m_costRows.size(); ++i) {
        RankRow& cost = m_costRows[i];
        RankRow& eat = m_eatActionEffectRows[i];
        // Without a table, or past its last level, both rows become fully transparent. Their old
        // texts stay but cannot be seen.
        if (_table == nullptr || i >= _table->LevelDatas().size()) {
            cost.group->SetAlpha(0.0f);
            eat.group->SetAlpha(0.0f);
            continue;
        }
        const ItemLevelData::Table::LevelData& row = _table->LevelDatas()[i];
        // With levels 1 to 3 and an item at level 2, the alphas are 0.2, 1 and 0.2. Level 0, used
        // when no level row was found, matches none of them.
        const float alpha = row.Level() == _level ? 1.0f : kOtherLevelAlpha;
        cost.group->SetAlpha(alpha);
        cost.text->SetText(std::to_string(row.NecessaryMagic()));
        if (row.EatActionEffectId() < 0) {
            // A level without an eat effect stays faint even when it is the current one, and its
            // text is cleared because the row is reused.
            eat.group->SetAlpha(kOtherLevelAlpha);
            eat.localize->SetRawText({});
        } else {
            eat.group->SetAlpha(alpha);
            eat.localize->SetRawText(EffectInfo(row.EatActionEffectId()));
        }
    }
}

void DocumentDialog::SetupEvolution(const ItemData::Table& _item) {
    // Hidden for every item first. SetupDetailItem shows it again for an owned item that can
    // evolve, so it must do that after this call.
    SetActive(&m_amberIconImage->GetNode(), false);
    if (_item.EvolutionId() < 0) {
        SetActive(m_itemEvolutionIconObject, false);
        SetActive(m_noneItemEvolutionObject, true);
        return;
    }
    SetActive(m_itemEvolutionIconObject, true);
    SetActive(m_noneItemEvolutionObject, false);
    DocumentElement::ShowSprite(m_itemEvolutionBeforeImage, nullptr,
                                ListIcon(IconLists::ItemIcon(), _item.IconIndex()));
    // What an item evolves into stays a secret until the player has held one.
    SpriteRef after = m_emptyIconSprite;
    // The empty sprite stays in two cases: the evolved item was never held, or its row is missing.
    // Asking the memory first also avoids an error line for an item that would not be shown
    // anyway.
    if (IsRemembered(DocumentType::ITEM, _item.EvolutionId())) {
        if (const ItemData::Table* evolved =
                Lookup(GameServices::Master().ItemData(), "ItemData", _item.EvolutionId())) {
            after = ListIcon(IconLists::ItemIcon(), evolved->IconIndex());
        }
    }
    DocumentElement::ShowSprite(m_itemEvolutionAfterImage, m_itemEvolutionAfterUnknown, after);
}

void DocumentDialog::SetupDetailItem() {
    // The views are switched on before the lookup, so the branch for a missing row has to switch
    // them off again.
    ShowViews(true, true, true);
    const ItemData::Table* item =
        Lookup(GameServices::Master().ItemData(), "ItemData", m_documentId);
    if (item == nullptr) {
        HideItemButtons();
        SetActive(m_gaugeObject, false);
        SetActive(m_manaViewObject, false);
        SetActive(m_eatEffectViewObject, false);
        SetActive(m_evolutionViewObject, false);
        ClearDetail();
        return;
    }
    m_detailNameText->SetText(item->NameId(), Language());
    const ItemLevelData::Table* table =
        Lookup(GameServices::Master().ItemLevelData(), "ItemLevelData", item->LevelDataId());
    // An item that is not owned has a negative m_param and is shown with the level that parameter
    // 0 gives.
    const ItemLevelData::Table::LevelData* current =
        table != nullptr ? table->Search(std::max(m_param, 0)) : nullptr;
    const int32_t level = current != nullptr ? current->Level() : 0;
    // Runs with a null table as well, which hides all the rows.
    SetupRankRows(table, level);
    // The action effect's text is passed as an argument to the item's own info text.
    m_detailInfoText->SetText(item->InfoTextId(), {EffectInfo(item->ActionEffectId())}, Language());
    SetupEvolution(*item);
    const SpriteRef icon = ListIcon(IconLists::ItemIcon(), item->IconIndex());

    // Not a carried item: there is nothing to evolve, drop or eat and no progress, so the page
    // ends here with a plain icon.
    if (m_param < 0) {
        HideItemButtons();
        m_detailIcon->Setup(Icon::Data(Icon::Data::ParamType::NONE, icon, 0));
        SetActive(m_gaugeObject, false);
        return;
    }

    // The amber price only matters for an item that can evolve. If the amber row is missing, just
    // its icon is not set; the count still appears.
    if (item->EvolutionId() >= 0) {
        if (const ItemData::Table* amber =
                Lookup(GameServices::Master().ItemData(), "ItemData", kAmberItemId)) {
            DocumentElement::ShowSprite(m_amberIconImage, nullptr,
                                        ListIcon(IconLists::ItemIcon(), amber->IconIndex()));
        }
        SetActive(&m_amberIconImage->GetNode(), true);
        m_amberCountText->SetText(engine::Format("×{0}", item->EvolutionAmberCount()));
    }
    SetupItemButtons(*item, current);
    // The LEVEL form of the icon carries the level, where the page of an item not owned passes
    // NONE and 0.
    m_detailIcon->Setup(Icon::Data(Icon::Data::ParamType::LEVEL, icon, level));
    if (current == nullptr) {
        // Without its level row there is no progress to show.
        SetActive(m_gaugeObject, false);
        return;
    }

    // Levels count from 1 and the vector from 0, so the level used as an index is the row after
    // the current one: level 2 reads LevelDatas()[2], the third row. In a table of three, level 3
    // fails the size check and there is no next. This needs the rows in level order without gaps.
    // A current row implies a table, so table is not null here.
    const ItemLevelData::Table::LevelData* next =
        level >= 0 && static_cast<std::size_t>(level) < table->LevelDatas().size()
            ? &table->LevelDatas()[static_cast<std::size_t>(level)]
            : nullptr;
    if (next == nullptr) {
        // At the top level the bar is full and the numbers are dashes.
        ShowGauge(kGaugeMessageNextLevel, "--- / ---", kGaugeValueMax);
        return;
    }
    // Both numbers count from the start of the current level. With m_param 130, a current row at
    // 100 and a next one at 150, the text is "30 / 50" and the bar 30 / 50 * 448 = 268.8.
    const int32_t gained = m_param - current->Param();
    const int32_t needed = next->Param() - current->Param();
    // A step of zero or less between two rows gives an empty bar instead of a division by zero or
    // a negative length.
    const float value = gained < 1 || needed <= 0 ? 0.0f
                                                  : static_cast<float>(gained) /
                                                        static_cast<float>(needed) * kGaugeValueMax;
    ShowGauge(kGaugeMessageNextLevel, engine::Format("{0} / {1}", gained, needed), value);
}

void DocumentDialog::SetupItemButtons(const ItemData::Table& _item,
                                      const ItemLevelData::Table::LevelData* _level) {
    const SaveData::Parameter& save = GameServices::Save().Param();
    // Without a level row the item is not at its top level: the rules need not look again.
    const ItemRules::EvolutionState state =
        _level == nullptr
            ? ItemRules::EvolutionState::LEVEL_NOT_MAX
            : ItemRules::GetEvolutionState(_item.Id(), m_param, ItemRules::AmberCount(save));
    int32_t evolveText = kTextEvolve;
    // Each state but ENABLE puts its reason on the label. The text chosen here also decides below
    // whether the button can be pressed.
    switch (state) {
        case ItemRules::EvolutionState::ENABLE:
            break;
        case ItemRules::EvolutionState::LEVEL_NOT_MAX:
            evolveText = kTextLevelTooLow;
            break;
        case ItemRules::EvolutionState::AMBER_SHORT:
            evolveText = kTextAmberShort;
            break;
        case ItemRules::EvolutionState::NO_EVOLUTION:
            evolveText = kTextNoEvolution;
            break;
    }
    // A callback the opener left unset hides its button; a set one whose action is not possible
    // now shows it disabled with the reason.
    SetButton(m_itemEvolutionButton, static_cast<bool>(m_itemEvolutionButtonPressEvent),
              evolveText == kTextEvolve, evolveText);
    // Dropping has no condition, so this button is enabled whenever it is shown.
    SetButton(m_itemDropButton, static_cast<bool>(m_itemDropButtonPressEvent), true, kTextDrop);
    int32_t eatText = kTextEat;
    // Not edible is tested first, so an item without an eat effect says so even while the player
    // has nausea. A missing level row counts as not edible.
    if (_level == nullptr || _level->EatActionEffectId() < 0) {
        eatText = kTextNotEdible;
    } else if (save.GetStatus(StatusData::Type::NAUSEA) != nullptr) {
        eatText = kTextNausea;
    }
    SetButton(m_itemEatButton, static_cast<bool>(m_itemEatButtonPressEvent), eatText == kTextEat,
              eatText);
}

int32_t DocumentDialog::ButtonTextId(const engine::Button* _button) const {
    // A hidden button may still carry an old label, so its text is not read at all.
    if (_button == nullptr || !_button->GetNode().ActiveSelf()) {
        return LocalizeText::kNoId;
    }
    const engine::Node* label = _button->GetNode().Find("Label");
    const LocalizeText* text = label != nullptr ? label->GetComponent<LocalizeText>() : nullptr;
    return text != nullptr ? text->Id() : LocalizeText::kNoId;
}

bool DocumentDialog::IsGaugeShown() const {
    // The null checks in these getters let them be called before the parts are bound.
    return m_gaugeObject != nullptr && m_gaugeObject->ActiveSelf();
}

std::string DocumentDialog::GaugeNumberText() const {
    return m_gaugeNumberText != nullptr ? m_gaugeNumberText->Text() : std::string();
}

int32_t DocumentDialog::GaugeMessageId() const {
    return m_gaugeMessageText != nullptr ? m_gaugeMessageText->Id() : LocalizeText::kNoId;
}

std::string DocumentDialog::DetailInfoText() const {
    // Reads the label itself and so gives the finished text, whether it was set by id or as raw
    // text.
    return m_detailInfoText != nullptr && m_detailInfoText->Label() != nullptr
               ? m_detailInfoText->Label()->Text()
               : std::string();
}

std::string DocumentDialog::DetailNameText() const {
    return m_detailNameText != nullptr && m_detailNameText->Label() != nullptr
               ? m_detailNameText->Label()->Text()
               : std::string();
}

float DocumentDialog::CostRowAlpha(int _rank) const {
    // Ranks count from 1 and the array from 0: rank 1 reads row 0. An alpha of 1 marks the current
    // level, 0.2 another one, and 0 a level the table does not have or a rank out of range.
    return _rank >= 1 && _rank <= 3 ? m_costRows[static_cast<std::size_t>(_rank - 1)].group->Alpha()
                                    : 0.0f;
}

std::string DocumentDialog::CostRowText(int _rank) const {
    return _rank >= 1 && _rank <= 3 ? m_costRows[static_cast<std::size_t>(_rank - 1)].text->Text()
                                    : std::string();
}

float DocumentDialog::EatEffectRowAlpha(int _rank) const {
    // 0.2 can also mean the current level when that level has no eat effect, so the current level
    // is better read from the cost row.
    return _rank >= 1 && _rank <= 3
               ? m_eatActionEffectRows[static_cast<std::size_t>(_rank - 1)].group->Alpha()
               : 0.0f;
}

std::string DocumentDialog::EatEffectRowText(int _rank) const {
    return _rank >= 1 && _rank <= 3
               ? m_eatActionEffectRows[static_cast<std::size_t>(_rank - 1)].text->Text()
               : std::string();
}

bool DocumentDialog::IsEvolutionShown() const {
    // False for an item that evolves into nothing, as SetupEvolution then shows the other node.
    return m_itemEvolutionIconObject != nullptr && m_itemEvolutionIconObject->ActiveSelf();
}

bool DocumentDialog::IsEvolutionAfterKnown() const {
    // Looks only at the marker for an unknown result. SetupEvolution does not reach it for an item
    // without an evolution, so the answer counts only while IsEvolutionShown is true.
    return m_itemEvolutionAfterUnknown != nullptr && !m_itemEvolutionAfterUnknown->ActiveSelf();
}

}  // namespace kw
