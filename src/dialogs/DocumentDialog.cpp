#include "dialogs/DocumentDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "dialogs/DocumentElement.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/text/TextLabel.h"
#include "game/Gauge.h"
#include "game/Icon.h"
#include "save/SaveData.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kPages = "Window/Pages";
constexpr const char* kList = "Window/Pages/List";
constexpr const char* kElements = "Window/Pages/List/Elements";
constexpr std::array<const char*, DocumentDialog::kTypeCount> kTabs = {
    "Window/Pages/List/Tabs/Enemy", "Window/Pages/List/Tabs/Item", "Window/Pages/List/Tabs/Status"};
constexpr const char* kDetail = "Window/Pages/Detail";
constexpr const char* kDataView = "Window/Pages/Detail/DataView";
constexpr const char* kDetailIcon = "Window/Pages/Detail/DataView/Icon";
constexpr const char* kDetailName = "Window/Pages/Detail/DataView/Name";
constexpr const char* kGaugeObject = "Window/Pages/Detail/DataView/GaugeObject";
constexpr const char* kGaugeMessage = "Window/Pages/Detail/DataView/GaugeObject/Message";
constexpr const char* kGauge = "Window/Pages/Detail/DataView/GaugeObject/Gauge";
constexpr const char* kGaugeNumber = "Window/Pages/Detail/DataView/GaugeObject/Number";
constexpr const char* kManaView = "Window/Pages/Detail/ManaView";
constexpr std::array<const char*, 3> kCostRows = {"Window/Pages/Detail/ManaView/Cost1",
                                                  "Window/Pages/Detail/ManaView/Cost2",
                                                  "Window/Pages/Detail/ManaView/Cost3"};
constexpr const char* kEatEffectView = "Window/Pages/Detail/EatEffectView";
constexpr std::array<const char*, 3> kEatRows = {"Window/Pages/Detail/EatEffectView/Eat1",
                                                 "Window/Pages/Detail/EatEffectView/Eat2",
                                                 "Window/Pages/Detail/EatEffectView/Eat3"};
constexpr const char* kInfoView = "Window/Pages/Detail/InfoView";
constexpr const char* kInfoText = "Window/Pages/Detail/InfoView/Text";
// Where the text goes on pages without the item's views (enemies, statuses): up under the name.
constexpr const char* kInfoViewTop = "Window/Pages/Detail/InfoViewTop";
constexpr const char* kEvolutionView = "Window/Pages/Detail/EvolutionView";
constexpr const char* kEvolutionIcons = "Window/Pages/Detail/EvolutionView/Icons";
constexpr const char* kEvolutionBefore = "Window/Pages/Detail/EvolutionView/Icons/Before";
constexpr const char* kEvolutionAfter = "Window/Pages/Detail/EvolutionView/Icons/After";
constexpr const char* kEvolutionAfterUnknown =
    "Window/Pages/Detail/EvolutionView/Icons/After/Unknown";
constexpr const char* kEvolutionNone = "Window/Pages/Detail/EvolutionView/None";
constexpr const char* kAmberIcon = "Window/Pages/Detail/EvolutionView/Icons/Amber";
constexpr const char* kAmberCount = "Window/Pages/Detail/EvolutionView/Icons/Amber/Count";
constexpr const char* kEvolutionButton = "Window/Pages/Detail/Buttons/Evolution";
constexpr const char* kDropButton = "Window/Pages/Detail/Buttons/Drop";
constexpr const char* kEatButton = "Window/Pages/Detail/Buttons/Eat";
constexpr float kOtherTabAlpha = 0.55f;
// Every button's label is a LocalizeText on its child "Label".
constexpr const char* kLabel = "Label";

int32_t Cue(SoundSystem::SEType _type) {
    return static_cast<int32_t>(_type);
}

std::string Join(const std::string& _path, const char* _child) {
    return _path + "/" + _child;
}

}  // namespace

void DocumentDialog::Initialize(Callback _goEvent, DocumentType _type, int32_t _id, int32_t _param,
                                Callback _closeButtonPressEvent, Callback _itemEvolutionButtonEvent,
                                Callback _itemDropButtonPressEvent,
                                Callback _itemEatButtonPressEvent) {
    m_isDirectInfo = true;
    m_goEvent = std::move(_goEvent);
    m_documentType = _type;
    m_documentId = _id;
    m_param = _param;
    m_closeButtonPressEvent = std::move(_closeButtonPressEvent);
    m_itemEvolutionButtonPressEvent = std::move(_itemEvolutionButtonEvent);
    m_itemDropButtonPressEvent = std::move(_itemDropButtonPressEvent);
    m_itemEatButtonPressEvent = std::move(_itemEatButtonPressEvent);
}

void DocumentDialog::Initialize(Callback _goEvent, Callback _closeButtonPressEvent) {
    m_isDirectInfo = false;
    m_goEvent = std::move(_goEvent);
    m_closeButtonPressEvent = std::move(_closeButtonPressEvent);
    Bind();
    for (int i = 0; i < kTypeCount; ++i) {
        engine::WeakRef<DocumentDialog> self(this);
        m_tabButtonList[static_cast<std::size_t>(i)]->ClearOnClick();
        m_tabButtonList[static_cast<std::size_t>(i)]->AddOnClick([self, i] {
            if (DocumentDialog* dialog = self.Get()) {
                dialog->OnTabButtonPressed(i);
            }
        });
    }
}

void DocumentDialog::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_animator = Part(kWindow).GetComponent<engine::AnimatorController>();
    m_changeAnimator = Part(kPages).GetComponent<engine::AnimatorController>();
    m_listCanvasGroup = Part(kList).GetComponent<engine::CanvasGroup>();
    m_detailCanvasGroup = Part(kDetail).GetComponent<engine::CanvasGroup>();
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        m_tabButtonList[i] = Part(kTabs[i]).GetComponent<engine::Button>();
    }
    m_elementParent = &Part(kElements);
    m_dataViewObject = &Part(kDataView);
    m_manaViewObject = &Part(kManaView);
    m_eatEffectViewObject = &Part(kEatEffectView);
    m_infoViewObject = &Part(kInfoView);
    m_infoViewItemPosition = m_infoViewObject->LocalPosition();
    m_infoViewTopPosition = Part(kInfoViewTop).LocalPosition();
    m_evolutionViewObject = &Part(kEvolutionView);
    m_detailIcon = Part(kDetailIcon).GetComponent<Icon>();
    m_detailNameText = Part(kDetailName).GetComponent<LocalizeText>();
    m_detailInfoText = Part(kInfoText).GetComponent<LocalizeText>();
    m_gaugeObject = &Part(kGaugeObject);
    m_gaugeNumberText = Part(kGaugeNumber).GetComponent<engine::TextLabel>();
    m_gauge = Part(kGauge).GetComponent<Gauge>();
    m_gaugeMessageText = Part(kGaugeMessage).GetComponent<LocalizeText>();
    for (std::size_t i = 0; i < kCostRows.size(); ++i) {
        m_costRows[i].group = Part(kCostRows[i]).GetComponent<engine::CanvasGroup>();
        m_costRows[i].text = Part(Join(kCostRows[i], "Text")).GetComponent<engine::TextLabel>();
        m_eatActionEffectRows[i].group = Part(kEatRows[i]).GetComponent<engine::CanvasGroup>();
        m_eatActionEffectRows[i].localize =
            Part(Join(kEatRows[i], "Text")).GetComponent<LocalizeText>();
        m_eatActionEffectRows[i].text =
            Part(Join(kEatRows[i], "Text")).GetComponent<engine::TextLabel>();
    }
    m_itemEvolutionIconObject = &Part(kEvolutionIcons);
    m_noneItemEvolutionObject = &Part(kEvolutionNone);
    m_itemEvolutionBeforeImage = Part(kEvolutionBefore).GetComponent<engine::Image>();
    m_itemEvolutionAfterImage = Part(kEvolutionAfter).GetComponent<engine::Image>();
    m_itemEvolutionAfterUnknown = &Part(kEvolutionAfterUnknown);
    m_amberIconImage = Part(kAmberIcon).GetComponent<engine::Image>();
    m_amberCountText = Part(kAmberCount).GetComponent<engine::TextLabel>();
    m_closeButton = Part(kClose).GetComponent<engine::Button>();
    m_itemEvolutionButton = Part(kEvolutionButton).GetComponent<engine::Button>();
    m_itemDropButton = Part(kDropButton).GetComponent<engine::Button>();
    m_itemEatButton = Part(kEatButton).GetComponent<engine::Button>();

    engine::WeakRef<DocumentDialog> self(this);
    const auto bind = [self](engine::Button* _button, void (DocumentDialog::*_press)()) {
        _button->AddOnClick([self, _press] {
            if (DocumentDialog* dialog = self.Get()) {
                (dialog->*_press)();
            }
        });
    };
    bind(m_closeButton, &DocumentDialog::OnCloseButtonPressed);
    bind(m_itemEvolutionButton, &DocumentDialog::OnItemEvolutionButtonPressed);
    bind(m_itemDropButton, &DocumentDialog::OnItemDropButtonPressed);
    bind(m_itemEatButton, &DocumentDialog::OnItemEatButtonPressed);
}

void DocumentDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    engine::WeakRef<DocumentDialog> self(this);
    SceneBase::Ready(std::move(_finishEvent), [self, callback = std::move(_callback)] {
        DocumentDialog* dialog = self.Get();
        if (dialog == nullptr) {
            return;
        }
        dialog->FillLists();
        dialog->Start(SetupCoroutine(self, callback, false));
    });
}

engine::Task<> DocumentDialog::SetupCoroutine(engine::WeakRef<DocumentDialog> _self,
                                              Callback _callback, bool _isChange) {
    if (DocumentDialog* dialog = _self.Get()) {
        dialog->Setup(_isChange);
    }
    co_await engine::NextFrame{};
    engine::Invoke(_callback);
}

void DocumentDialog::FillLists() {
    m_enemyDocumentDatas.clear();
    m_itemDocumentDatas.clear();
    m_statusDocumentDatas.clear();
    const MasterData& master = GameServices::Master();
    // One entry per kind of enemy: its variants share the memory of the row they point to.
    if (const EnemyData* enemies = master.EnemyData()) {
        for (const EnemyData::Table& row : enemies->Tables()) {
            if (row.Id() == row.MemoryId()) {
                m_enemyDocumentDatas.push_back(&row);
            }
        }
    }
    if (const ItemData* items = master.ItemData()) {
        for (const ItemData::Table& row : items->Tables()) {
            if (row.ItemType() == ItemData::Table::Type::ITEM) {
                m_itemDocumentDatas.push_back(&row);
            }
        }
    }
    if (const StatusData* statuses = master.StatusData()) {
        for (const StatusData::Table& row : statuses->Tables()) {
            m_statusDocumentDatas.push_back(&row);
        }
    }
    // The direct pages never show the list, so they need no elements.
    if (!m_isDirectInfo) {
        EnsureElements(std::max({m_enemyDocumentDatas.size(), m_itemDocumentDatas.size(),
                                 m_statusDocumentDatas.size()}));
    }
}

void DocumentDialog::EnsureElements(std::size_t _count) {
    GeneralRoot* root = GeneralRoot::TryInstance();
    while (m_elementList.size() < _count) {
        engine::Node* node = root != nullptr
                                 ? root->Templates().Instantiate(kElementTemplate, *m_elementParent)
                                 : nullptr;
        DocumentElement* element =
            node != nullptr ? node->GetComponent<DocumentElement>() : nullptr;
        if (element == nullptr) {
            engine::Log::Error(std::string(kName) + ": the template \"" + kElementTemplate +
                               "\" makes no DocumentElement; the list stays empty");
            return;
        }
        m_elementList.emplace_back(element);
    }
}

void DocumentDialog::LayoutElements(std::size_t _count) {
    // The grid fills the list area from the top, one row of kColumnCount after another; a list
    // too long for the area makes every cell smaller instead of running off the page.
    const engine::Vector2 area = m_elementParent->Rect().size;
    const std::size_t rows = std::max<std::size_t>(1, (_count + kColumnCount - 1) / kColumnCount);
    const float natural = area.x / static_cast<float>(kColumnCount);
    const float cell = std::min(natural, area.y / static_cast<float>(rows));
    const float scale = natural > 0.0f ? cell / natural : 1.0f;
    const float left = -cell * static_cast<float>(kColumnCount) * 0.5f;
    const float top = area.y * 0.5f;
    for (std::size_t i = 0; i < m_elementList.size(); ++i) {
        DocumentElement* element = m_elementList[i].Get();
        if (element == nullptr) {
            continue;
        }
        const auto column = static_cast<float>(i % kColumnCount);
        const auto row = static_cast<float>(i / kColumnCount);
        element->GetNode().SetLocalPosition(left + cell * (column + 0.5f),
                                            top - cell * (row + 0.5f), 0.0f);
        element->GetNode().SetLocalScale(scale);
    }
}

void DocumentDialog::Setup(bool _isChange) {
    if (m_documentId < 0) {
        SetupList(_isChange);
    } else {
        SetupDetail(_isChange);
    }
}

void DocumentDialog::ShowPanels(bool _list, bool _isChange) {
    if (_isChange && m_changeAnimator != nullptr) {
        m_changeAnimator->Play(_list ? "ListIn" : "DetailIn", {});
    } else {
        m_listCanvasGroup->SetAlpha(_list ? 1.0f : 0.0f);
        m_detailCanvasGroup->SetAlpha(_list ? 0.0f : 1.0f);
    }
    // Touches go to the page being shown at once, also while the change animation fades.
    m_listCanvasGroup->SetInteractable(_list);
    m_listCanvasGroup->SetBlocksRaycasts(_list);
    m_detailCanvasGroup->SetInteractable(!_list);
    m_detailCanvasGroup->SetBlocksRaycasts(!_list);
}

void DocumentDialog::SetupList(bool _isChange) {
    ShowPanels(true, _isChange);
    for (int i = 0; i < kTypeCount; ++i) {
        engine::Button* tab = m_tabButtonList[static_cast<std::size_t>(i)];
        const bool current = static_cast<DocumentType>(i) == m_documentType;
        tab->SetInteractable(!current);
        // The open tab stands out; the others wait faintly.
        if (auto* group = tab->GetNode().GetComponent<engine::CanvasGroup>()) {
            group->SetAlpha(current ? 1.0f : kOtherTabAlpha);
        }
    }
    std::size_t count = 0;
    engine::WeakRef<DocumentDialog> self(this);
    const auto setup = [&](std::size_t _index, DocumentType _type, int32_t _id,
                           int32_t _iconIndex) {
        DocumentElement* element =
            _index < m_elementList.size() ? m_elementList[_index].Get() : nullptr;
        if (element == nullptr) {
            return;
        }
        element->GetNode().SetActive(true);
        // Statuses are always known; enemies and items once met.
        if (_type == DocumentType::STATUS || IsRemembered(_type, _id)) {
            element->Initialize(
                static_cast<int>(_index),
                [self, _type](int _i) {
                    if (DocumentDialog* dialog = self.Get()) {
                        dialog->OnElementButtonPressed(_type, _i);
                    }
                },
                IconOf(_type, _iconIndex));
        } else {
            element->Initialize(static_cast<int>(_index), {}, m_emptyIconSprite);
        }
    };
    const std::vector<Entry> entries = Entries(m_documentType);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        setup(i, m_documentType, entries[i].id, entries[i].iconIndex);
    }
    count = entries.size();
    for (std::size_t i = count; i < m_elementList.size(); ++i) {
        if (DocumentElement* element = m_elementList[i].Get()) {
            element->GetNode().SetActive(false);
        }
    }
    LayoutElements(count);
}

void DocumentDialog::SetupDetail(bool _isChange) {
    ShowPanels(false, _isChange);
    switch (m_documentType) {
        case DocumentType::STATUS:
            SetupDetailStatus();
            break;
        case DocumentType::ITEM:
            SetupDetailItem();
            break;
        case DocumentType::ENEMY:
            SetupDetailEnemy();
            break;
    }
}

std::vector<DocumentDialog::Entry> DocumentDialog::Entries(DocumentType _type) const {
    std::vector<Entry> entries;
    const auto add = [&entries](const auto& _rows) {
        for (const auto* row : _rows) {
            entries.push_back({row->Id(), row->IconIndex()});
        }
    };
    switch (_type) {
        case DocumentType::ENEMY:
            add(m_enemyDocumentDatas);
            break;
        case DocumentType::ITEM:
            add(m_itemDocumentDatas);
            break;
        case DocumentType::STATUS:
            add(m_statusDocumentDatas);
            break;
    }
    return entries;
}

bool DocumentDialog::IsRemembered(DocumentType _type, int32_t _id) const {
    if (!GameServices::HasSave()) {
        return false;
    }
    const auto memoryType = _type == DocumentType::ENEMY ? SaveData::Parameter::Memory::Type::ENEMY
                                                         : SaveData::Parameter::Memory::Type::ITEM;
    for (const SaveData::Parameter::Memory& memory : GameServices::Save().Param().m_memories) {
        if (memory.m_type == memoryType &&
            std::binary_search(memory.m_ids.begin(), memory.m_ids.end(), _id)) {
            return true;
        }
    }
    return false;
}

SpriteRef DocumentDialog::IconOf(DocumentType _type, int32_t _iconIndex) const {
    const IconData& list = _type == DocumentType::ENEMY  ? IconLists::EnemyIcon()
                           : _type == DocumentType::ITEM ? IconLists::ItemIcon()
                                                         : IconLists::StatusIcon();
    const IconData::Data* icon = list.At(_iconIndex);
    return icon != nullptr ? icon->IconSprite() : SpriteRef();
}

void DocumentDialog::OnTabButtonPressed(int _index) {
    if (_index < 0 || _index >= kTypeCount || m_documentId >= 0 || m_closing) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    m_documentType = static_cast<DocumentType>(_index);
    Setup(false);
}

void DocumentDialog::OnEnemyElementButtonPressed(int _index) {
    OnElementButtonPressed(DocumentType::ENEMY, _index);
}

void DocumentDialog::OnItemElementButtonPressed(int _index) {
    OnElementButtonPressed(DocumentType::ITEM, _index);
}

void DocumentDialog::OnStatusElementButtonPressed(int _index) {
    OnElementButtonPressed(DocumentType::STATUS, _index);
}

void DocumentDialog::OnElementButtonPressed(DocumentType _type, int _index) {
    if (_index < 0 || m_closing) {
        return;
    }
    const std::vector<Entry> entries = Entries(_type);
    const auto index = static_cast<std::size_t>(_index);
    const int32_t id = index < entries.size() ? entries[index].id : -1;
    if (id < 0) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    m_documentType = _type;
    m_documentId = id;
    Setup(true);
}

void DocumentDialog::OnCloseButtonPressed() {
    if (m_closing) {
        return;
    }
    if (m_documentId < 0) {
        // Leaving the list is quiet: the window's own closing sound follows.
        engine::Invoke(m_closeButtonPressEvent);
        RemoveSelf();
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    if (m_isDirectInfo) {
        engine::Invoke(m_closeButtonPressEvent);
        RemoveSelf();
        return;
    }
    m_documentId = -1;
    Setup(true);
}

void DocumentDialog::OnItemEvolutionButtonPressed() {
    PressItemButton(m_itemEvolutionButtonPressEvent);
}

void DocumentDialog::OnItemDropButtonPressed() {
    PressItemButton(m_itemDropButtonPressEvent);
}

void DocumentDialog::OnItemEatButtonPressed() {
    PressItemButton(m_itemEatButtonPressEvent);
}

void DocumentDialog::PressItemButton(const Callback& _event) {
    if (m_closing) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    // A copy: the opener's answer may change what this dialog holds.
    Callback event = _event;
    engine::Invoke(event);
    RemoveSelf();
}

void DocumentDialog::RemoveSelf() {
    // One way out per dialog: a second press during "Out" changes nothing.
    m_closing = true;
    if (SceneRoot* root = SceneRoot::Instance()) {
        root->RemoveScene(this);
    }
}

void DocumentDialog::Go() {
    PlaySE(Cue(SoundSystem::SEType::WINDOW_OPEN));
    m_animator->Play("In", {});
    engine::Invoke(m_goEvent);
}

void DocumentDialog::Finish(Callback _callback) {
    m_closing = true;
    PlaySE(Cue(SoundSystem::SEType::WINDOW_CLOSE));
    FinishAfter(m_animator, "Out", std::move(_callback));
}

bool DocumentDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::BACK) {
        OnCloseButtonPressed();
        return true;
    }
    if (m_isDirectInfo || m_documentId >= 0) {
        return false;
    }
    const int current = static_cast<int>(m_documentType);
    int tab = -1;
    switch (_command) {
        case engine::KeyCommand::MOVE_LEFT:
            tab = (current + kTypeCount - 1) % kTypeCount;
            break;
        case engine::KeyCommand::MOVE_RIGHT:
            tab = (current + 1) % kTypeCount;
            break;
        case engine::KeyCommand::ITEM_1:
        case engine::KeyCommand::ITEM_2:
        case engine::KeyCommand::ITEM_3:
            tab = static_cast<int>(_command) - static_cast<int>(engine::KeyCommand::ITEM_1);
            break;
        default:
            return false;
    }
    if (tab != current) {
        OnTabButtonPressed(tab);
    }
    return true;
}

bool DocumentDialog::IsListShown() const {
    return m_documentId < 0 && m_listCanvasGroup != nullptr && m_listCanvasGroup->BlocksRaycasts();
}

std::vector<DocumentElement*> DocumentDialog::ShownElements() const {
    std::vector<DocumentElement*> shown;
    for (const auto& ref : m_elementList) {
        DocumentElement* element = ref.Get();
        if (element != nullptr && element->GetNode().ActiveSelf()) {
            shown.push_back(element);
        }
    }
    return shown;
}

engine::Button* DocumentDialog::TabButton(int _index) const {
    return _index >= 0 && _index < kTypeCount ? m_tabButtonList[static_cast<std::size_t>(_index)]
                                              : nullptr;
}

const std::string& DocumentDialog::PageAnimation() const {
    static const std::string kNone;
    return m_changeAnimator != nullptr ? m_changeAnimator->CurrentState() : kNone;
}

void DocumentDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<DocumentDialog>();
        std::vector<std::string> parts = {
            std::string(kWindow) + ":Animator",
            std::string(kClose) + ":Button",
            std::string(kPages) + ":Animator",
            std::string(kList) + ":CanvasGroup",
            kElements,
            std::string(kDetail) + ":CanvasGroup",
            kDataView,
            std::string(kDetailIcon) + ":Icon",
            std::string(kDetailName) + ":LocalizeText",
            kGaugeObject,
            std::string(kGaugeMessage) + ":LocalizeText",
            std::string(kGauge) + ":Gauge",
            std::string(kGaugeNumber) + ":TextLabel",
            kManaView,
            kEatEffectView,
            kInfoView,
            std::string(kInfoText) + ":LocalizeText",
            kInfoViewTop,
            kEvolutionView,
            kEvolutionIcons,
            std::string(kEvolutionBefore) + ":Image",
            std::string(kEvolutionAfter) + ":Image",
            kEvolutionAfterUnknown,
            kEvolutionNone,
            std::string(kAmberIcon) + ":Image",
            std::string(kAmberCount) + ":TextLabel",
        };
        for (const char* tab : kTabs) {
            parts.push_back(std::string(tab) + ":Button");
        }
        for (std::size_t i = 0; i < kCostRows.size(); ++i) {
            parts.push_back(std::string(kCostRows[i]) + ":CanvasGroup");
            parts.push_back(Join(kCostRows[i], "Text") + ":TextLabel");
            parts.push_back(std::string(kEatRows[i]) + ":CanvasGroup");
            parts.push_back(Join(kEatRows[i], "Text") + ":LocalizeText");
        }
        for (const char* button : {kEvolutionButton, kDropButton, kEatButton}) {
            parts.push_back(std::string(button) + ":Button");
            parts.push_back(Join(button, kLabel) + ":LocalizeText");
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
