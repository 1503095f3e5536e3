/*
 * Keeps one slot per manager kind and answers the board's lookups through it. SetManager fills a
 * slot, GetManager reads it, and the player, character and status queries all go through
 * GetManager, so a missing manager gives their neutral answer rather than a failure. Move
 * parameters and carried items come from the context instead, which has to be set before they are
 * asked for.
 */
#include "board/BoardObjects.h"

#include <string_view>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardPlayer.h"
#include "board/ObjectManagerBase.h"
#include "data/EnumNames.h"
#include "engine/base/Log.h"

namespace kw {

namespace {

constexpr EnumNameTable<ObjectType, 7> kObjectTypeNames = {{
    {"CORE_CAMERA", ObjectType::CORE_CAMERA},
    {"MAP", ObjectType::MAP},
    {"PLAYER", ObjectType::PLAYER},
    {"MINOR", ObjectType::MINOR},
    {"ENEMY", ObjectType::ENEMY},
    {"GIMMICK", ObjectType::GIMMICK},
    {"ITEM", ObjectType::ITEM},
}};

// Turns a kind into an array index. Values below zero or from Count upwards have no slot, so both
// SetManager and GetManager check here before they touch the array.
std::optional<size_t> SlotOf(ObjectType _type) {
    const auto index = static_cast<int32_t>(_type);
    if (index < 0 || index >= static_cast<int32_t>(ObjectType::Count)) {
        return std::nullopt;
    }
    return static_cast<size_t>(index);
}

}  // namespace

void BoardObjects::SetManager(ObjectType _type, ObjectManagerBase* _manager) {
    const std::optional<size_t> slot = SlotOf(_type);
    if (!slot) {
        engine::Log::Error("GameCore::SetManager: no manager slot for " + ObjectTypeName(_type));
        return;
    }
    // The slot holds a weak reference and takes no ownership; passing null empties the slot.
    m_managers[*slot] = engine::WeakRef<ObjectManagerBase>(_manager);
}

ObjectManagerBase* BoardObjects::GetManager(ObjectType _type) const {
    const std::optional<size_t> slot = SlotOf(_type);
    return slot ? m_managers[*slot].Get() : nullptr;
}

ObjectStatus BoardObjects::GetObjectStatus(ObjectType _type, Grid _grid) const {
    ObjectManagerBase* manager = GetManager(_type);
    return manager != nullptr ? manager->GetObjectStatus(_grid) : ObjectStatus::NOT_EXIST;
}

BoardPlayer* BoardObjects::Player() const {
    return Find<BoardPlayer>(ObjectType::PLAYER);
}

Grid BoardObjects::PlayerGrid() const {
    const BoardPlayer* player = Player();
    return player != nullptr ? player->PlayerGrid() : Grid::None;
}

DirType BoardObjects::PlayerDir() const {
    const BoardPlayer* player = Player();
    return player != nullptr ? player->PlayerDir() : DirType::DOWN;
}

// The match is exact and case-sensitive. "map" is not among the words, so it yields nothing here
// and a script command for the map has to be handled before this lookup.
std::optional<ObjectType> BoardObjects::CharaKind(const std::string& _word) {
    static constexpr std::array<std::pair<std::string_view, ObjectType>, 5> kKinds = {{
        {"player", ObjectType::PLAYER},
        {"minor", ObjectType::MINOR},
        {"enemy", ObjectType::ENEMY},
        {"gimmick", ObjectType::GIMMICK},
        {"item", ObjectType::ITEM},
    }};
    for (const auto& [word, type] : kKinds) {
        if (word == _word) {
            return type;
        }
    }
    return std::nullopt;
}

CharaBase* BoardObjects::GetChara(const std::string& _type, int32_t _index) const {
    const std::optional<ObjectType> kind = CharaKind(_type);
    if (!kind) {
        return nullptr;
    }
    const ObjectManagerBase* manager = GetManager(*kind);
    return manager != nullptr ? manager->CharaAt(_index) : nullptr;
}

const BoardContext& BoardObjects::Context() const {
    if (m_context == nullptr) {
        MissingBoardContext("GameCore");
    }
    return *m_context;
}

// Falls back to a parameter without a curve when the common data has none for this direction and
// speed type, so callers get a usable value either way.
BoardObjects::MoveParam BoardObjects::MakeMoveParam(DirType _dir,
                                                    MoveParam::SpeedType _speedType) const {
    if (auto moveParam = Context().Common().GetMoveParam(_dir, _speedType)) {
        return *moveParam;
    }
    return MoveParam(_speedType, nullptr, _dir);
}

// With _listIndex 2, an item with box index -1 and list index 2 matches, while one with box index
// 0 and list index 2 is passed over. The result points into the save data's list, so it should not
// be kept across changes to that list.
const SaveData::Parameter::Item* BoardObjects::FindEquipItem(int32_t _listIndex) const {
    for (const auto& item : Context().Save().Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _listIndex) {
            return &item;
        }
    }
    return nullptr;
}

// A value without an entry in the name table is printed as its number, which keeps log lines
// readable for unexpected kinds.
std::string BoardObjects::ObjectTypeName(ObjectType _type) {
    const std::string_view name = EnumName(kObjectTypeNames, _type);
    return name.empty() ? std::to_string(static_cast<int32_t>(_type)) : std::string(name);
}

}  // namespace kw
