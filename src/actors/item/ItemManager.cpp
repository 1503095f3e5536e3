/*
 * Puts items on the board and takes them off again. A fixed map row goes to AddBasic, a random one
 * through AddDrop, which rolls the drop and passes the result to AddBasicAll. Removal by cell only
 * looks up a list position and leaves the work to Delete. A request that is refused here still
 * runs both finish callbacks, so whoever waits for them can go on.
 */
#include "actors/item/ItemManager.h"

#include <algorithm>
#include <utility>

#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "engine/base/Log.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"

namespace kw {

void ItemManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    CharaBase::RegisterWidget<ItemBase>(_library, "ItemBase");
    ObjectManagerBase::RegisterWidget<ItemManager>(_library, "ItemManager");
}

void ItemManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                               FinishCallback _secondFinish) {
    using FormatType = MapOptionRow::FormatType;
    const std::vector<int32_t>& values = _data.Values();
    const bool isItemRow =
        _data.Type() == FormatType::ITEM_BASIC || _data.Type() == FormatType::ITEM_RANDOM;
    // The size is checked before values[0] to values[2] are read: a row holding only an id and x
    // has size 2 and is logged and skipped.
    if (!isItemRow || values.size() < 3) {
        engine::Log::Error("ItemManager: map option \"" + _data.Name() +
                           (isItemRow ? "\" needs an id, x and y" : "\" is no item row"));
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    const Grid grid(values[1], values[2]);
    if (_data.Type() == FormatType::ITEM_RANDOM) {
        AddDrop(values[0], grid, std::move(_firstFinish), std::move(_secondFinish));
    } else {
        AddBasic(values[0], grid, 0, std::move(_firstFinish), std::move(_secondFinish));
    }
}

void ItemManager::AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                           FinishCallback _secondFinish) {
    ItemBase* item = CreateChara(_id, _grid, kAttributes);
    // Without an item there is no Setup to take over the callbacks, so both are run here.
    if (item == nullptr) {
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    item->Setup(std::move(_firstFinish), std::move(_secondFinish));
    item->SetParam(_param);
}

void ItemManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                          FinishCallback _secondFinish) {
    AddBasicAll(GameCommonFunc::DropItem(Context(), _id, -1), _grid, std::move(_firstFinish),
                std::move(_secondFinish));
}

void ItemManager::Delete(int32_t _index) {
    if (_index < 0 || _index >= static_cast<int32_t>(m_charaList.size())) {
        return;
    }
    // The pointer is read before the erase, which moves later items down by one: after Delete(1),
    // the item that was at 2 is at 1. Positions kept from before the call are out of date.
    ItemBase* item = m_charaList[static_cast<size_t>(_index)];
    m_charaList.erase(m_charaList.begin() + _index);
    ObjectManagerBase::Delete(*item);
}

bool ItemManager::RemoveItemOnGrid(Grid _grid) {
    const auto found =
        std::find_if(m_charaList.begin(), m_charaList.end(),
                     [_grid](ItemBase* _item) { return _item->Basic()->Grid() == _grid; });
    if (found == m_charaList.end()) {
        return false;
    }
    Delete(static_cast<int32_t>(found - m_charaList.begin()));
    return true;
}

}  // namespace kw
