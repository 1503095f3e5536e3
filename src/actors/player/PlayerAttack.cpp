/*
 * Works out which requests an attack sends and updates the save for an item use. UseItem finds the
 * carried item, builds its requests once or twice, then applies growth and cost; Punch only builds
 * requests and raises the first. Nothing is played or reported here: the caller gets the lists and
 * decides when to show and send them.
 */
#include "actors/player/PlayerAttack.h"

#include <iterator>
#include <string>

#include "actors/player/PlayerStatus.h"
#include "board/BoardContext.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;

// One Create of the item's effect: all its requests join the use, the first is shown.
void AddUse(const BoardContext& _context, PlayerAttack::ItemUse& _use, int32_t _actionEffectId,
            Grid _grid, DirType _dir, int32_t _seed) {
    auto requests = ObjectActionData::Create(_context, _actionEffectId, _grid, _dir, _seed);
    if (!requests.has_value() || requests->empty()) {
        return;
    }
    // The first request is copied before the move below empties the originals; in the other order
    // the shown one would be a hollow object.
    _use.m_shownActions.push_back(requests->front());
    _use.m_actions.insert(_use.m_actions.end(), std::make_move_iterator(requests->begin()),
                          std::make_move_iterator(requests->end()));
}

}  // namespace

SaveData::Parameter::Item* PlayerAttack::FindBarItem(const BoardContext& _context, int32_t _index) {
    for (SaveData::Parameter::Item& item : _context.Save().Param().m_userItems) {
        // A box index of -1 marks an item carried in the bar; the list index alone would also
        // match items lying in a box.
        if (item.m_boxIndex == -1 && item.m_listIndex == _index) {
            return &item;
        }
    }
    return nullptr;
}

std::optional<PlayerAttack::ItemUse> PlayerAttack::UseItem(const BoardContext& _context,
                                                           int32_t _index, Grid _grid,
                                                           DirType _dir) {
    SaveData::Parameter::Item* item = FindBarItem(_context, _index);
    if (item == nullptr) {
        engine::Log::Error("Not Found:listIndex = " + std::to_string(_index));
        return std::nullopt;
    }
    const ItemData* items = _context.Master().ItemData();
    const ItemData::Table* row = items != nullptr ? items->Find(item->m_itemId) : nullptr;
    if (row == nullptr) {
        return std::nullopt;
    }
    ItemUse use;
    use.m_itemId = row->Id();
    use.m_iconIndex = row->IconIndex();
    AddUse(_context, use, row->ActionEffectId(), _grid, _dir, item->m_param);
    if (PlayerStatus::Has(_context, StatusData::Type::LUCKY)) {
        // The draw is the luck roll of the use; a lucky use always repeats, but the roll still
        // moves the shared generator on.
        (void)_context.Random().Range(0, 100);
        // The second use gets the same seed as the first, because the item's param changes only
        // after both.
        AddUse(_context, use, row->ActionEffectId(), _grid, _dir, item->m_param);
    }
    // Growth and cost apply once per use, even a doubled one, and also when the effect produced no
    // requests. From here on the item's old param is gone, so the requests must already be built.
    const ItemRules::Growth growth =
        ItemRules::Use(_context.Master(), item->m_itemId, item->m_param);
    item->m_param = growth.m_param;
    if (growth.m_isLevelUp) {
        use.m_actions.push_back(ObjectActionData::Create(
            ValueType::OPEN_DIALOG,
            static_cast<int32_t>(ObjectActionData::OpenDialogType::NOTIFICATION),
            item->m_listIndex));
    }
    _context.Save().Param().m_life -= growth.m_necessaryMagic;
    return use;
}

std::vector<ObjectActionData> PlayerAttack::Punch(const BoardContext& _context,
                                                  const PlayerData::Table& _form, Grid _grid,
                                                  DirType _dir) {
    if (_form.ActionEffectId() < 0) {
        return {};
    }
    auto requests = ObjectActionData::Create(_context, _form.ActionEffectId(), _grid, _dir);
    if (!requests.has_value() || requests->empty()) {
        return {};
    }
    ObjectActionData& first = requests->front();
    // Only the first request carries the raised amount; any others keep the value from the
    // effect's data.
    first.UpdateActionParam(PlayerStatus::PunchAmount(_context, first.GetActionParam()));
    // The optional's content is moved out explicitly, as returning the dereferenced value would
    // copy the list.
    return std::move(*requests);
}

}  // namespace kw
