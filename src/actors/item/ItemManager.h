#pragma once

#include <cstdint>
#include <vector>

#include "actors/item/ItemBase.h"
#include "board/BoardItems.h"
#include "board/CharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the items lying on the board (kind ITEM). Items are placed from the map's
// item rows, from creation requests (a dropped item, a gacha prize) and from drop rolls of
// the item drop table; effect resolution lifts the item under the player with Delete.
class ItemManager final : public CharaManager<ItemBase>, public BoardItems {
public:
    // Items stand on the ground: they take a free floor cell and are reached as GROUND.
    static constexpr Attribute kAttributes[] = {Attribute::GROUND};

    ItemManager() : CharaManager(ObjectType::ITEM) {}

    // Registers the template widgets "ItemBase" and "ItemManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The items on the board, in the order they were placed.
    const std::vector<ItemBase*>& Items() const { return CharaList(); }

    // An ITEM_BASIC row places item values[0] at (values[1], values[2]) with param 0; an
    // ITEM_RANDOM row rolls drop row values[0] there.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    // Every drawn item is asked for at _grid with param 0 and spreads from there.
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;

    // Lifts the item at list position _index off the board (taken out of the list at once,
    // destroyed at the frame's end); nothing when there is no such position.
    void Delete(int32_t _index);
    // Lifts the first item of the list that lies on _grid (the one under the player); false
    // when none lies there.
    bool RemoveItemOnGrid(Grid _grid) override;
};

}  // namespace kw
