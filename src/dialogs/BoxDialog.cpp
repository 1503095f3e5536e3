/*
 * Shows the save's bag and box as two paged grids and moves an item across when its cell is
 * pressed. Setup binds the parts once, then fills the grids. A press goes through Move, which
 * turns the cell into an item number by the grid's shown list, lets ItemBox change the save
 * parameter and calls Refresh. Refresh reads both lists from the save again, so the dialog itself
 * keeps only the numbers on the current pages. BindGrid has to run before ShowGrid, which divides
 * by the number of cells.
 */
#include "dialogs/BoxDialog.h"

#include <algorithm>

#include "app/GeneralRoot.h"
#include "app/SoundSystem.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "game/ItemIcon.h"
#include "save/ItemRules.h"

namespace kw {

namespace {

constexpr const char* kWindow = "Window";
constexpr const char* kClose = "Window/CloseButton";
constexpr const char* kBagLabel = "Window/BagLabel";
constexpr const char* kBoxLabel = "Window/BoxLabel";
constexpr const char* kMessage = "Window/Message";
constexpr const char* kBag = "Window/Bag";
constexpr const char* kBox = "Window/Box";

std::string CellName(std::size_t _index) {
    return "Cell" + std::to_string(_index);
}

// The item's name in the current language; its number when the item has no row.
std::string ItemName(const SaveData::Parameter::Item& _item) {
    // A missing item table is treated like a missing row: the number is shown.
    const ItemData* items = GameServices::Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(_item.m_itemId) : nullptr;
    return row != nullptr ? LocalizeText::GetString(row->NameId(), GeneralRoot::CurrentLanguage())
                          : std::to_string(_item.m_itemId);
}

}  // namespace

// The layout sets the page size: cells are counted up from Cell0 until a name is missing, so
// Cell0, Cell1 and Cell3 make a grid of two. At least one cell is needed, as ShowGrid divides by
// their number.
void BoxDialog::BindGrid(Grid& _grid, const std::string& _path, bool _isBox) {
    engine::Node& grid = Part(_path);
    _grid.cells.clear();
    for (std::size_t index = 0;; ++index) {
        engine::Node* cell = grid.Find(CellName(index));
        if (cell == nullptr) {
            break;
        }
        _grid.cells.push_back(cell);
        // Captured by value, so each handler keeps its own cell number after the loop has moved
        // on.
        const auto number = static_cast<int32_t>(index);
        BindClick(*cell, this, [number, _isBox](BoxDialog& _dialog) {
            if (_isBox) {
                _dialog.OnBoxCellPressed(number);
            } else {
                _dialog.OnBagCellPressed(number);
            }
        });
    }
    _grid.prev = grid.Find("Prev");
    _grid.next = grid.Find("Next");
    // Prev steps back one page and Next forward one. Both nodes must exist, since they are
    // dereferenced here and in ShowGrid.
    for (const auto& [node, step] : {std::pair{_grid.prev, -1}, std::pair{_grid.next, 1}}) {
        BindClick(*node, this,
                  [_isBox, step](BoxDialog& _dialog) { _dialog.TurnPage(_isBox, step); });
    }
}

void BoxDialog::Setup() {
    // Only the first call looks up and binds the parts. The hint and the grids are set on each
    // call, so a further Setup shows the save as it is then, on the page last open.
    if (!m_bound) {
        m_bound = true;
        SetWindow(Part(kWindow).GetComponent<engine::AnimatorController>(),
                  Cue(SoundSystem::SEType::WINDOW_OPEN), Cue(SoundSystem::SEType::WINDOW_CLOSE));
        m_bagLabel = Part(kBagLabel).GetComponent<LocalizeText>();
        m_boxLabel = Part(kBoxLabel).GetComponent<LocalizeText>();
        m_message = Part(kMessage).GetComponent<LocalizeText>();
        BindClick(Part(kClose), this, &BoxDialog::OnCloseButtonPressed);
        BindGrid(m_bag, kBag, false);
        BindGrid(m_box, kBox, true);
    }
    m_message->SetText(kHintTextId, GeneralRoot::CurrentLanguage());
    Refresh();
}

void BoxDialog::OnCloseButtonPressed() {
    Close(Cue(SoundSystem::SEType::BUTTON_PRESS));
}

void BoxDialog::OnBagCellPressed(int32_t _cell) {
    Move(false, _cell);
}

void BoxDialog::OnBoxCellPressed(int32_t _cell) {
    Move(true, _cell);
}

void BoxDialog::Move(bool _fromBox, int32_t _cell) {
    const Grid& grid = _fromBox ? m_box : m_bag;
    // The limit is the number of items shown, not of cells: with 12 cells and 3 items on the page,
    // cell 3 is refused. A refused press leaves the message and the last result as they were.
    if (IsClosing() || _cell < 0 || _cell >= static_cast<int32_t>(grid.shown.size())) {
        return;
    }
    SaveData::Parameter& param = GameServices::Save().Param();
    const int32_t id = grid.shown[static_cast<std::size_t>(_cell)];
    const auto found =
        std::find_if(param.m_userItems.begin(), param.m_userItems.end(),
                     [id](const SaveData::Parameter::Item& _item) { return _item.m_id == id; });
    // The name is taken before the move, which works on the same param; the iterator must not be
    // used after it.
    const std::string name = found != param.m_userItems.end() ? ItemName(*found) : std::string();
    m_lastResult = _fromBox ? ItemBox::TakeOut(param, id) : ItemBox::PutInBox(param, id);
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    switch (m_lastResult) {
        case ItemBox::MoveResult::MOVED:
            m_message->SetText(_fromBox ? kMovedToBagTextId : kMovedToBoxTextId, {name}, language);
            break;
        case ItemBox::MoveResult::BAG_FULL:
            m_message->SetText(kBagFullTextId, language);
            break;
        case ItemBox::MoveResult::BOX_FULL:
            m_message->SetText(kBoxFullTextId, language);
            break;
        // The message line keeps its former text, but the grids are still refreshed below.
        case ItemBox::MoveResult::NOT_FOUND:
            break;
    }
    Refresh();
}

void BoxDialog::TurnPage(bool _isBox, int32_t _step) {
    Grid& grid = _isBox ? m_box : m_bag;
    // Only the lower end is held here. The upper end is held by ShowGrid through Refresh: on page
    // 2 of pages 0 to 2, a step forward gives 3 and is clamped back to 2.
    grid.page = std::max(0, grid.page + _step);
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    Refresh();
}

// Both grids are redrawn because a move changes both sides. The labels count the whole lists, not
// just the current pages. Needs the labels and grids bound by Setup.
void BoxDialog::Refresh() {
    const SaveData::Parameter& param = GameServices::Save().Param();
    const std::vector<SaveData::Parameter::Item> bag = ItemBox::BagItems(param);
    const std::vector<SaveData::Parameter::Item> box = ItemBox::BoxItems(param);
    ShowGrid(m_bag, bag);
    ShowGrid(m_box, box);
    const LocalizeData::LanguageType language = GeneralRoot::CurrentLanguage();
    m_bagLabel->SetText(kBagLabelTextId,
                        {std::to_string(bag.size()), std::to_string(param.GetEquipItemMaxCount())},
                        language);
    m_boxLabel->SetText(kBoxLabelTextId, {std::to_string(box.size())}, language);
}

void BoxDialog::ShowGrid(Grid& _grid, const std::vector<SaveData::Parameter::Item>& _items) {
    const auto perPage = static_cast<int32_t>(_grid.cells.size());
    const auto count = static_cast<int32_t>(_items.size());
    // Rounds up: 25 items in 12 cells give (25 + 11) / 12 = 3 pages. No items would give 0, so at
    // least one page is kept, which also leaves the clamp below a valid range.
    const int32_t pages = std::max(1, (count + perPage - 1) / perPage);
    // A page emptied by the last move falls back to the last page that has items.
    _grid.page = std::clamp(_grid.page, 0, pages - 1);
    _grid.shown.clear();
    for (int32_t cell = 0; cell < perPage; ++cell) {
        engine::Node* node = _grid.cells[static_cast<std::size_t>(cell)];
        // On page 1 with 12 cells, cell 3 shows item 15 of the list, counted from 0.
        const int32_t index = _grid.page * perPage + cell;
        engine::Node* icon = node->Find("Icon");
        // Once the list has run out, the later cells of the page are empty too. So shown has no
        // gaps, and its entry i is the item in cell i, which Move relies on.
        if (index >= count) {
            SetButtonEnabled(*node, false);
            icon->SetActive(false);
            continue;
        }
        const SaveData::Parameter::Item& item = _items[static_cast<std::size_t>(index)];
        _grid.shown.push_back(item.m_id);
        SetButtonEnabled(*node, true);
        icon->SetActive(true);
        // An item without level data is shown with level 0.
        const ItemLevelData::Table::LevelData* level =
            ItemRules::FindLevel(item.m_itemId, item.m_param);
        icon->GetComponent<ItemIcon>()->Setup(
            ItemIcon::Data(item.m_itemId, level != nullptr ? level->Level() : 0));
    }
    // With a single page both arrows are hidden; with more they stay visible and the one at its
    // end is disabled.
    _grid.prev->SetActive(pages > 1);
    _grid.next->SetActive(pages > 1);
    SetButtonEnabled(*_grid.prev, _grid.page > 0);
    SetButtonEnabled(*_grid.next, _grid.page < pages - 1);
}

engine::Button* BoxDialog::PreferredFocus() const {
    for (const Grid* grid : {&m_bag, &m_box}) {
        // A grid that shows anything has an item in its first cell, so that button is enabled.
        // With both grids empty, or before Setup, there is no preferred button.
        if (!grid->shown.empty()) {
            return grid->cells.front()->GetComponent<engine::Button>();
        }
    }
    return nullptr;
}

std::vector<int32_t> BoxDialog::BagShown() const {
    return m_bag.shown;
}

std::vector<int32_t> BoxDialog::BoxShown() const {
    return m_box.shown;
}

int32_t BoxDialog::MessageTextId() const {
    // Before Setup has bound the message line there is no id to give.
    return m_message != nullptr ? m_message->Id() : LocalizeText::kNoId;
}

void BoxDialog::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<BoxDialog>();
        std::vector<std::string> parts = {
            std::string(kWindow) + ":Animator", std::string(kClose) + ":Button",
            std::string(kBagLabel) + ":LocalizeText", std::string(kBoxLabel) + ":LocalizeText",
            std::string(kMessage) + ":LocalizeText"};
        // Only Cell0 is required of the cells, since BindGrid takes as many as the layout has.
        for (const char* grid : {kBag, kBox}) {
            parts.push_back(std::string(grid) + "/Cell0:Button");
            parts.push_back(std::string(grid) + "/Cell0/Icon:ItemIcon");
            parts.push_back(std::string(grid) + "/Prev:Button");
            parts.push_back(std::string(grid) + "/Next:Button");
        }
        RequireParts(_o, std::move(parts));
    });
}

}  // namespace kw
