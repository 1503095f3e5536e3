/*
 * Drives the encyclopedia's pages from two fields: a negative m_documentId means the list of the
 * tab m_documentType, any other value the detail page of that entry. The opener calls one of the
 * Initialize forms before the lists are filled, because filling them reads m_isDirectInfo to
 * decide whether list elements are needed. Ready then draws the first page through Setup, and a
 * frame later the opener's callback runs. Presses on tabs, elements and the close button change
 * the two fields and call Setup again, so a page is always drawn from them and not from the page
 * before.
 */
#include "dialogs/DocumentDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "data/GameServices.h"
#include "data/IconLists.h"
#include "data/MasterData.h"
#include "dialogs/DocumentElement.h"
#include "engine/base/Log.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "save/SaveData.h"

namespace kw {

namespace {

constexpr float kOtherTabAlpha = 0.55f;

}  // namespace

// Only stores the request; the parts are bound in Ready. A non-negative _id makes the first Setup
// open the detail page, and m_isDirectInfo makes the close button leave the dialog instead of
// going back to a list.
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

// Leaves m_documentType and m_documentId alone: on a new dialog they are ENEMY and -1, which opens
// the list on the enemies.
void DocumentDialog::Initialize(Callback _goEvent, Callback _closeButtonPressEvent) {
    m_isDirectInfo = false;
    m_goEvent = std::move(_goEvent);
    m_closeButtonPressEvent = std::move(_closeButtonPressEvent);
    // The loop below needs m_tabButtonList filled, so binding cannot wait for Ready here.
    Bind();
    for (int i = 0; i < kTypeCount; ++i) {
        // The index is captured by value, so each tab keeps its own number after the loop has
        // ended.
        BindClick(*m_tabButtonList[static_cast<std::size_t>(i)], this,
                  [i](DocumentDialog& _dialog) { _dialog.OnTabButtonPressed(i); });
    }
}

void DocumentDialog::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    engine::WeakRef<DocumentDialog> self(this);
    // The lists are filled first (Prepared); the page shows them a frame before the opener goes
    // on.
    WindowDialog::Ready(std::move(_finishEvent), [self, callback = std::move(_callback)] {
        // The preparation may end when the dialog is already gone; then no page is drawn and the
        // opener's callback is not called from here.
        if (DocumentDialog* dialog = self.Get()) {
            dialog->Start(SetupCoroutine(self, callback, false));
        }
    });
}

engine::Task<> DocumentDialog::SetupCoroutine(engine::WeakRef<DocumentDialog> _self,
                                              Callback _callback, bool _isChange) {
    // Static and given a weak reference, so the body never works on a dialog destroyed before it
    // runs. The callback below does not depend on this check.
    if (DocumentDialog* dialog = _self.Get()) {
        dialog->Setup(_isChange);
    }
    co_await engine::NextFrame{};
    engine::Invoke(_callback);
}

void DocumentDialog::FillLists() {
    // Cleared first, so filling again adds no duplicates. The lists hold pointers into the master
    // tables, in table order, and are valid only while those tables stay as they are.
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
            // Rows of any other item type get no entry on the items tab.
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
        // The tabs share one set of elements, sized for the longest: with 40 enemies, 25 items and
        // 12 statuses, 40 are made and the shorter tabs hide the rest.
        EnsureElements(std::max({m_enemyDocumentDatas.size(), m_itemDocumentDatas.size(),
                                 m_statusDocumentDatas.size()}));
    }
}

void DocumentDialog::EnsureElements(std::size_t _count) {
    GeneralRoot* root = GeneralRoot::TryInstance();
    // Only ever adds: elements made earlier are kept, and a smaller _count makes nothing.
    while (m_elementList.size() < _count) {
        engine::Node* node = root != nullptr
                                 ? root->Templates().Instantiate(kElementTemplate, *m_elementParent)
                                 : nullptr;
        DocumentElement* element =
            node != nullptr ? node->GetComponent<DocumentElement>() : nullptr;
        if (element == nullptr) {
            engine::Log::Error(std::string(kName) + ": the template \"" + kElementTemplate +
                               "\" makes no DocumentElement; the list stays empty");
            // Must leave the loop: the list has not grown, so the same failing step would repeat
            // forever.
            return;
        }
        // The list only watches the elements; the nodes live under m_elementParent. Readers
        // therefore check Get() for null.
        m_elementList.emplace_back(element);
    }
}

void DocumentDialog::LayoutElements(std::size_t _count) {
    // The grid fills the list area from the top, one row of kColumnCount after another; a list
    // too long for the area makes every cell smaller instead of running off the page.
    const engine::Vector2 area = m_elementParent->Rect().size;
    // Rounds up: 13 entries in 6 columns give (13 + 5) / 6 = 3 rows. At least one row is counted,
    // so an empty list does not divide by zero below.
    const std::size_t rows = std::max<std::size_t>(1, (_count + kColumnCount - 1) / kColumnCount);
    const float natural = area.x / static_cast<float>(kColumnCount);
    // On an area of 600 by 300 the natural cell is 100. With 13 entries, 300 / 3 = 100 still fits;
    // with 25 there are 5 rows, so the cell becomes 300 / 5 = 60 and the scale 0.6.
    const float cell = std::min(natural, area.y / static_cast<float>(rows));
    const float scale = natural > 0.0f ? cell / natural : 1.0f;
    // Positions count from the middle of the area, so a shrunken grid stays centred: with cells of
    // 60, left is -180 and the first element's centre is at x = -150, half a cell in.
    const float left = -cell * static_cast<float>(kColumnCount) * 0.5f;
    const float top = area.y * 0.5f;
    // Hidden elements beyond _count are placed too, which does no harm: each SetupList lays out
    // all of them again for its own count.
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
    // Id 0 is an entry like any other; only negative values stand for the list.
    if (m_documentId < 0) {
        SetupList(_isChange);
    } else {
        SetupDetail(_isChange);
    }
}

void DocumentDialog::ShowPanels(bool _list, bool _isChange) {
    // With the animation the alphas are left to it. The first page and a change of tab pass false
    // and get their alphas at once.
    if (_isChange && m_changeAnimator != nullptr) {
        m_changeAnimator->Play(_list ? "ListIn" : "DetailIn", {});
    } else {
        m_listCanvasGroup->SetAlpha(_list ? 1.0f : 0.0f);
        m_detailCanvasGroup->SetAlpha(_list ? 0.0f : 1.0f);
    }
    // Touches go to the page being shown at once, also while the change animation fades.
    m_listCanvasGroup->SetInteractable(_list);
    // IsListShown reads this flag, so its answer changes here and not when the fade ends.
    m_listCanvasGroup->SetBlocksRaycasts(_list);
    m_detailCanvasGroup->SetInteractable(!_list);
    m_detailCanvasGroup->SetBlocksRaycasts(!_list);
}

void DocumentDialog::SetupList(bool _isChange) {
    ShowPanels(true, _isChange);
    for (int i = 0; i < kTypeCount; ++i) {
        engine::Button* tab = m_tabButtonList[static_cast<std::size_t>(i)];
        const bool current = static_cast<DocumentType>(i) == m_documentType;
        // The open tab takes no presses, so it cannot be chosen again.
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
            // There can be fewer elements than entries when the template failed; the entries left
            // over are not shown.
            return;
        }
        element->GetNode().SetActive(true);
        // Statuses are always known; enemies and items once met.
        if (_type == DocumentType::STATUS || IsRemembered(_type, _id)) {
            // The click handler outlives this call, so it holds the weak reference and the type by
            // value. The by-reference captures of setup itself serve only the loop below.
            element->Initialize(
                static_cast<int>(_index),
                [self, _type](int _i) {
                    if (DocumentDialog* dialog = self.Get()) {
                        dialog->OnElementButtonPressed(_type, _i);
                    }
                },
                IconOf(_type, _iconIndex));
        } else {
            // An entry not met yet keeps its place in the grid, but gets the empty sprite and no
            // handler.
            element->Initialize(static_cast<int>(_index), {}, m_emptyIconSprite);
        }
    };
    const std::vector<Entry> entries = Entries(m_documentType);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        setup(i, m_documentType, entries[i].id, entries[i].iconIndex);
    }
    count = entries.size();
    // Elements left from a longer tab must go: after 40 enemies, a tab of 25 items hides the
    // indices 25 to 39.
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

// An entry's position in this result is also its element's index on the page. SetupList and
// OnElementButtonPressed both rely on it, so any sorting or filtering belongs here, where both see
// it.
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
    // Without a save nothing counts as met.
    if (!GameServices::HasSave()) {
        return false;
    }
    // Every type but ENEMY is looked up among the items, so a caller must settle STATUS itself, as
    // SetupList does.
    const auto memoryType = _type == DocumentType::ENEMY ? SaveData::Parameter::Memory::Type::ENEMY
                                                         : SaveData::Parameter::Memory::Type::ITEM;
    // The search goes on after a memory of the right type that lacks the id. binary_search needs
    // m_ids in ascending order, or known ids may be missed.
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
    // An index without an icon gives an empty SpriteRef.
    return icon != nullptr ? icon->IconSprite() : SpriteRef();
}

void DocumentDialog::OnTabButtonPressed(int _index) {
    // A press on a tab is dropped while a detail page is open: changing the type under an open id
    // would look that id up in another table.
    if (_index < 0 || _index >= kTypeCount || m_documentId >= 0 || IsClosing()) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    m_documentType = static_cast<DocumentType>(_index);
    // The list panel stays, so there is no page change to animate.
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
    if (_index < 0 || IsClosing()) {
        return;
    }
    const std::vector<Entry> entries = Entries(_type);
    const auto index = static_cast<std::size_t>(_index);
    // An index past the end becomes -1 and ends below, before any sound or change of state.
    const int32_t id = index < entries.size() ? entries[index].id : -1;
    if (id < 0) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    m_documentType = _type;
    // Type and id must both be set before Setup, which picks the page by the id and the table by
    // the type.
    m_documentId = id;
    Setup(true);
}

void DocumentDialog::OnCloseButtonPressed() {
    // A second press during the closing would call the opener's callback again.
    if (IsClosing()) {
        return;
    }
    if (m_documentId < 0) {
        // Leaving the list is quiet: the window's own closing sound follows.
        engine::Invoke(m_closeButtonPressEvent);
        Close(-1);
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    if (m_isDirectInfo) {
        // The opener hears of it before the closing starts, as in the list case above.
        engine::Invoke(m_closeButtonPressEvent);
        Close(-1);
        return;
    }
    // Back to the list. m_documentType is kept, so the tab the entry came from, or was opened on,
    // is shown again.
    m_documentId = -1;
    Setup(true);
}

void DocumentDialog::OnItemEvolutionButtonPressed() {
    Choose(m_itemEvolutionButtonPressEvent);
}

void DocumentDialog::OnItemDropButtonPressed() {
    Choose(m_itemDropButtonPressEvent);
}

void DocumentDialog::OnItemEatButtonPressed() {
    Choose(m_itemEatButtonPressEvent);
}

void DocumentDialog::Go() {
    // The base goes first; the opener's event runs once it has returned.
    WindowDialog::Go();
    engine::Invoke(m_goEvent);
}

bool DocumentDialog::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::BACK) {
        OnCloseButtonPressed();
        return true;
    }
    // The tab keys work only where the tabs are: on the list. Elsewhere the command is reported as
    // not used.
    if (m_isDirectInfo || m_documentId >= 0) {
        return false;
    }
    const int current = static_cast<int>(m_documentType);
    int tab = -1;
    switch (_command) {
        case engine::KeyCommand::MOVE_LEFT:
            // Adding kTypeCount keeps the left side from going negative: from tab 0, (0 + 3 - 1) %
            // 3 = 2, while -1 % 3 is -1 in C++.
            tab = (current + kTypeCount - 1) % kTypeCount;
            break;
        case engine::KeyCommand::MOVE_RIGHT:
            tab = (current + 1) % kTypeCount;
            break;
        case engine::KeyCommand::ITEM_1:
        case engine::KeyCommand::ITEM_2:
        case engine::KeyCommand::ITEM_3:
            // Needs ITEM_1 to ITEM_3 to have consecutive values in tab order: ITEM_2 gives tab 1.
            tab = static_cast<int>(_command) - static_cast<int>(engine::KeyCommand::ITEM_1);
            break;
        default:
            return false;
    }
    // The key of the open tab counts as used, but neither plays the sound nor draws the list
    // again.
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
        // An inactive element is one that SetupList had no entry for.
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
    // The result is a reference, so the case without an animator needs a string that outlives the
    // call.
    static const std::string kNone;
    return m_changeAnimator != nullptr ? m_changeAnimator->CurrentState() : kNone;
}

}  // namespace kw
