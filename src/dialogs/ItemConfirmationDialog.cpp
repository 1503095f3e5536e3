/*
 * Fills the item choice window and decides which of its two choices are open. Initialize only
 * stores its arguments and has to come before Setup, which looks up the item's row and level,
 * writes icon, name and text, and enables each button from the save state and from whether its
 * event was given. The press handlers and the preferred focus read the enabled state back from the
 * buttons, so Setup is the one place here that decides it. Absent master data reduces what is
 * shown instead of stopping the dialog.
 */
#include "dialogs/ItemConfirmationDialog.h"

#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/ActionEffectData.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/text/TextLabel.h"
#include "game/ItemIcon.h"
#include "save/ItemBox.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kIcon = "Window/ItemIcon";
constexpr const char* kItemName = "Window/ItemName";
constexpr const char* kInfo = "Window/InfoText";
constexpr const char* kGet = "Window/GetButton";
constexpr const char* kGetLabel = "Window/GetButton/Label";
constexpr const char* kEat = "Window/EatButton";
constexpr const char* kEatLabel = "Window/EatButton/Label";

// False for a null node or one without a Button, so a query made before Setup has fetched the
// parts reads as disabled.
bool IsEnabled(const engine::Node* _button) {
    const auto* button = _button != nullptr ? _button->GetComponent<engine::Button>() : nullptr;
    return button != nullptr && button->Interactable();
}

}  // namespace

void ItemConfirmationDialog::Initialize(int32_t _itemId, int32_t _itemParam,
                                        std::function<void()> _getButtonEvent,
                                        std::function<void()> _eatButtonEvent) {
    m_itemId = _itemId;
    m_itemParam = _itemParam;
    m_getButtonEvent = std::move(_getButtonEvent);
    m_eatButtonEvent = std::move(_eatButtonEvent);
}

void ItemConfirmationDialog::Setup() {
    SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
              Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
    m_itemIcon = Part(kIcon).GetComponent<ItemIcon>();
    m_itemNameText = Part(kItemName).GetComponent<LocalizeText>();
    m_itemInfoText = Part(kInfo).GetComponent<LocalizeText>();
    m_getButton = &Part(kGet);
    m_getButtonText = Part(kGetLabel).GetComponent<LocalizeText>();
    m_eatButton = &Part(kEat);
    m_eatButtonText = Part(kEatLabel).GetComponent<LocalizeText>();
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();

    // The rows: a missing one leaves its part of the window empty, with one line saying which.
    const ItemData* items = GameServices::Master().ItemData();
    // The level is looked up only for an item that has a row, so a null level can mean either
    // case. The branches below tell them apart: without a row the name and text go too, without a
    // level only eating is lost.
    const ItemData::Table* row = items != nullptr ? items->Find(m_itemId) : nullptr;
    const ItemLevelData::Table::LevelData* level =
        row != nullptr ? ItemRules::FindLevel(m_itemId, m_itemParam) : nullptr;
    if (row == nullptr) {
        engine::Log::Warn("ItemConfirmationDialog: item " + std::to_string(m_itemId) +
                          " has no ItemData row; shown without name, text or eating");
    } else if (level == nullptr) {
        engine::Log::Warn("ItemConfirmationDialog: item " + std::to_string(m_itemId) +
                          " has no ItemLevelData level for param " + std::to_string(m_itemParam) +
                          "; shown without eating");
    }

    // Level 0 tells the icon that no level was found.
    const ItemIcon::Data icon(m_itemId, level != nullptr ? level->Level() : 0);
    m_itemIcon->Setup(icon);
    if (row != nullptr) {
        m_itemNameText->SetText(row->NameId(), language);
        // The effect's own text becomes an argument of the item's info text. Without a matching
        // effect the argument is empty and the info text is still set.
        const ActionEffectData* effects = GameServices::Master().ActionEffectData();
        const ActionEffectData::Table* effect =
            effects != nullptr ? effects->Find(row->ActionEffectId()) : nullptr;
        const std::string effectText = effect != nullptr
                                           ? LocalizeText::GetString(effect->InfoTextId(), language)
                                           : std::string();
        m_itemInfoText->SetText(row->InfoTextId(), {effectText}, language);
    } else {
        m_itemNameText->SetRawText("");
        m_itemInfoText->SetRawText("");
    }

    // Bag and statuses are read once here, so a later change in the save does not reach the
    // buttons until Setup runs again.
    const SaveData::Parameter& param = GameServices::Save().Param();
    const bool canGet = !ItemBox::IsBagFull(param) && static_cast<bool>(m_getButtonEvent);
    SetButtonEnabled(*m_getButton, canGet);
    m_getButtonText->SetText(canGet ? kGetTextId : kBagFullTextId, language);

    const bool nauseous = param.GetStatus(StatusData::Type::NAUSEA) != nullptr;
    // The null test on level must stay ahead of the read of its effect id. A negative id marks a
    // level that cannot be eaten, while 0 counts as a real effect: id 0 can enable the button, id
    // -1 disables it even with an event and no nausea.
    const bool canEat = !nauseous && level != nullptr && level->EatActionEffectId() >= 0 &&
                        static_cast<bool>(m_eatButtonEvent);
    SetButtonEnabled(*m_eatButton, canEat);
    m_eatButtonText->SetText(canEat ? kEatTextId : kNotEdibleTextId, language);

    BindClick(Part(kClose), this, &ItemConfirmationDialog::OnCloseButtonPressed);
    BindClick(*m_getButton, this, &ItemConfirmationDialog::OnGetButtonPressed);
    BindClick(*m_eatButton, this, &ItemConfirmationDialog::OnEatButtonPressed);
}

void ItemConfirmationDialog::OnCloseButtonPressed() {
    Close(Cue(SoundSystem::SEType::BUTTON_PRESS));
}

// This is public and can be called without a click, so the button is tested again. A disabled
// button may have an empty event, which must not reach Choose.
void ItemConfirmationDialog::OnGetButtonPressed() {
    if (IsEnabled(m_getButton)) {
        Choose(m_getButtonEvent);
    }
}

// The same test keeps nausea and inedible levels in force for direct calls.
void ItemConfirmationDialog::OnEatButtonPressed() {
    if (IsEnabled(m_eatButton)) {
        Choose(m_eatButtonEvent);
    }
}

engine::Button* ItemConfirmationDialog::PreferredFocus() const {
    // The order is the priority: with both buttons enabled the get button wins, and the eat button
    // is returned only when getting is disabled.
    for (engine::Node* node : {m_getButton, m_eatButton}) {
        if (IsEnabled(node)) {
            return node->GetComponent<engine::Button>();
        }
    }
    return nullptr;
}

bool ItemConfirmationDialog::IsGetEnabled() const {
    return IsEnabled(m_getButton);
}

bool ItemConfirmationDialog::IsEatEnabled() const {
    return IsEnabled(m_eatButton);
}

int32_t ItemConfirmationDialog::GetButtonTextId() const {
    return m_getButtonText != nullptr ? m_getButtonText->Id() : LocalizeText::kNoId;
}

int32_t ItemConfirmationDialog::EatButtonTextId() const {
    return m_eatButtonText != nullptr ? m_eatButtonText->Id() : LocalizeText::kNoId;
}

// Both the text component and its label can be null, and either gives an empty string.
std::string ItemConfirmationDialog::InfoText() const {
    return m_itemInfoText != nullptr && m_itemInfoText->Label() != nullptr
               ? m_itemInfoText->Label()->Text()
               : std::string();
}

void ItemConfirmationDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<ItemConfirmationDialog>();
        // Setup uses most of the fetched parts without null checks, so a part added there belongs
        // in this list as well, with its component after the colon.
        RequireParts(_o,
                     {std::string(kWindow) + ":Animator", std::string(kClose) + ":Button",
                      std::string(kIcon) + ":ItemIcon", std::string(kItemName) + ":LocalizeText",
                      std::string(kInfo) + ":LocalizeText", std::string(kGet) + ":Button",
                      std::string(kGetLabel) + ":LocalizeText", std::string(kEat) + ":Button",
                      std::string(kEatLabel) + ":LocalizeText"});
    });
}

}  // namespace kw
