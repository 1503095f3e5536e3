#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board/GameCommonFunc.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "engine/tasks/WeakRef.h"
#include "save/SaveData.h"

namespace kw {

class BoardContext;
class BoardPlayer;
class CharaBase;
class ObjectManagerBase;

// The six managers of the board, indexed by kind, and the lookups every part of the board
// controller makes through them: the player's cell and facing, a script's character, a carried
// item. The managers are components of the screen's content; the board only refers to them.
class BoardObjects {
public:
    using MoveParam = GameCommonFunc::MoveParam;

    // The context of the board (handed in by the game core's owner); a board part that reads it
    // before stops the program.
    void SetContext(const BoardContext& _context) { m_context = &_context; }
    const BoardContext& Context() const;
    bool HasContext() const { return m_context != nullptr; }

    void SetManager(ObjectType _type, ObjectManagerBase* _manager);
    // The manager at index _type (MAP to ITEM); null for any other value or an empty slot.
    ObjectManagerBase* GetManager(ObjectType _type) const;
    // (Callers include ObjectManagerBase.h.) The face Face of the manager of _type (BoardPlayer,
    // BoardMap, ...); null without one.
    template <class Face>
    Face* Find(ObjectType _type) const {
        return dynamic_cast<Face*>(GetManager(_type));
    }
    ObjectStatus GetObjectStatus(ObjectType _type, Grid _grid) const;

    BoardPlayer* Player() const;
    // The no-cell marker and DOWN without a player.
    Grid PlayerGrid() const;
    DirType PlayerDir() const;

    // The character a script names: kind word "player" (index ignored), "minor", "enemy",
    // "gimmick" or "item" and the position in that kind's list. Null for any other word or an
    // index beyond the list.
    CharaBase* GetChara(const std::string& _type, int32_t _index) const;
    // The kind of a script's object word.
    static std::optional<ObjectType> CharaKind(const std::string& _word);

    // A move parameter with the board's curves.
    MoveParam MakeMoveParam(DirType _dir, MoveParam::SpeedType _speedType) const;
    // The carried item (box index -1) at bar position _listIndex, if any.
    const SaveData::Parameter::Item* FindEquipItem(int32_t _listIndex) const;
    static std::string ObjectTypeName(ObjectType _type);

private:
    const BoardContext* m_context = nullptr;
    std::array<engine::WeakRef<ObjectManagerBase>, static_cast<size_t>(ObjectType::Count)>
        m_managers;
};

}  // namespace kw
