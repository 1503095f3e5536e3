#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/WindowDialog.h"
#include "save/ItemBox.h"

namespace engine {
class TemplateLibrary;
}  // namespace engine

namespace kw {

class LocalizeText;

// The storage box: the bag's items above, the box's below; tapping an item moves it to the
// other side. Taking an item out needs room in the bag (GetEquipItemMaxCount); the refusal is
// said on the message line. The box keeps its items across runs (ItemBox). Closing hands the
// board its turn back.
//
// The unit "BoxDialog": the widget on the root; Window (Animator "In"/"Out"), Window/CloseButton,
// Window/BagLabel, Window/BoxLabel and Window/Message (LocalizeText), and two grids Window/Bag
// and Window/Box, each with cells Cell0.. (Button, with Icon: ItemIcon) and Prev and Next
// (Button) to turn its pages.
class BoxDialog final : public WindowDialog {
public:
    static constexpr const char* kName = "BoxDialog";
    static constexpr int32_t kTitleTextId = 1560;
    static constexpr int32_t kBagLabelTextId = 1561;  // "{0}/{1}" in the bag
    static constexpr int32_t kBoxLabelTextId = 1562;  // "{0}" in the box
    static constexpr int32_t kHintTextId = 1563;
    static constexpr int32_t kBagFullTextId = 1564;
    static constexpr int32_t kBoxFullTextId = 1565;
    static constexpr int32_t kMovedToBoxTextId = 1566;  // "{0}" put in the box
    static constexpr int32_t kMovedToBagTextId = 1567;  // "{0}" taken into the bag

    BoxDialog() = default;

    void Setup();
    void OnCloseButtonPressed();
    // A tap on cell _cell of the bag (or the box) grid: moves the item shown there.
    void OnBagCellPressed(int32_t _cell);
    void OnBoxCellPressed(int32_t _cell);
    void TurnPage(bool _isBox, int32_t _step);

    // What the grids show: the item numbers of the current pages, in cell order.
    std::vector<int32_t> BagShown() const;
    std::vector<int32_t> BoxShown() const;
    int32_t MessageTextId() const;
    ItemBox::MoveResult LastResult() const { return m_lastResult; }

    static void RegisterWidget(engine::TemplateLibrary& _library);

protected:
    // The first item of the bag, else of the box: the focus starts where a move can be made.
    engine::Button* PreferredFocus() const override;
    void Prepared() override { Setup(); }

private:
    struct Grid {
        std::vector<engine::Node*> cells;
        engine::Node* prev = nullptr;
        engine::Node* next = nullptr;
        int32_t page = 0;
        std::vector<int32_t> shown;
    };

    void BindGrid(Grid& _grid, const std::string& _path, bool _isBox);
    void Refresh();
    void ShowGrid(Grid& _grid, const std::vector<SaveData::Parameter::Item>& _items);
    void Move(bool _fromBox, int32_t _cell);

    Grid m_bag;
    Grid m_box;
    LocalizeText* m_bagLabel = nullptr;
    LocalizeText* m_boxLabel = nullptr;
    LocalizeText* m_message = nullptr;
    ItemBox::MoveResult m_lastResult = ItemBox::MoveResult::MOVED;
    bool m_bound = false;
};

}  // namespace kw
