#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/ObjectBase.h"
#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"

namespace kw {

class BoardContext;

// One action request: one effect of one kind aimed at a set of cells, with its amount, a
// second parameter and the animation and sound that go with it. Built by the factories and
// then only read, except for the amount (UpdateActionParam).
class ObjectActionData {
public:
    using AttributeList = std::vector<Attribute>;
    using GridList = std::vector<Grid>;
    // The lists are shared between the requests of one effect row and never changed after
    // creation; null stands for an absent list.
    using AttributesPtr = std::shared_ptr<const AttributeList>;
    using GridsPtr = std::shared_ptr<const GridList>;

    // The dialog an OPEN_DIALOG or OPEN_DIALOG_2 request opens, carried in the action param.
    enum class OpenDialogType : int32_t {
        SCENARIO = 0,
        BOX = 1,
        DOCUMENT = 2,
        GACHA = 3,
        NOTIFICATION = 4,
        SELECT_STATUS_1 = 5,
        SELECT_STATUS_2 = 6,
    };

    ObjectActionData(int32_t _actionEffectId, ActionEffectData::ValueType _actionValueType,
                     AttributesPtr _attributes, Grid _actionGrid, int32_t _actionParam,
                     std::string _ssName, int32_t _seCueId, Grid _effectGrid, int32_t _effectAnimId,
                     GridsPtr _actionEffectGrids, int32_t _commonParam);

    // One request per value of effect row _actionEffectId for an object on _pos facing _dir;
    // nothing (after the table logs the miss) when there is no such row. _commonParam seeds
    // the random forms and is not stored. The table and the draws are the board's (_context).
    static std::optional<std::vector<ObjectActionData>> Create(const BoardContext& _context,
                                                               int32_t _actionEffectId, Grid _pos,
                                                               DirType _dir,
                                                               int32_t _commonParam = -1);
    // One request built directly by kind: no attributes, no acting cell, no animation or
    // sound, and no cells unless given.
    static ObjectActionData Create(ActionEffectData::ValueType _actionValueType,
                                   int32_t _actionParam, int32_t _commonParam);
    static ObjectActionData Create(ActionEffectData::ValueType _actionValueType,
                                   int32_t _actionParam, GridsPtr _actionEffectGrids,
                                   int32_t _commonParam);
    // A STATUS_GET of status _actionParam that reaches the player on the given cells.
    static ObjectActionData CreateStatusGet(int32_t _actionParam, GridsPtr _actionEffectGrids);

    ActionEffectData::ValueType ActionValueType() const { return m_actionValueType; }
    // Null for most requests built directly by kind.
    const AttributesPtr& Attributes() const { return m_attributes; }
    // The cell of the object that acted; (-1, -1) when built directly.
    Grid ActionGrid() const { return m_actionGrid; }
    // "-1" for no animation.
    const std::string& SSName() const { return m_ssName; }
    // -1 for no sound.
    int32_t SeCueId() const { return m_seCueId; }
    Grid EffectGrid() const { return m_effectGrid; }
    // -1 when there is no animation.
    int32_t EffectAnimId() const { return m_effectAnimId; }
    // Null for requests that need no cells.
    const GridsPtr& ActionEffectGrids() const { return m_actionEffectGrids; }
    // -1 for none.
    int32_t CommonParam() const { return m_commonParam; }

    // Whether the request reaches an object on _grid with the given attributes: the cell must
    // be one of the request's cells and one of the object's placement attributes (GROUND,
    // FLOAT, PLAYER, ENEMY) must be among the request's attributes.
    bool IsReceive(Grid _grid, std::span<const Attribute> _attributes) const;
    // The amount as it applies to one receiver: damage is halved or doubled by the receiver's
    // elements, and damage or healing of the player is adjusted by the player's statuses (in
    // the save data of _context).
    int32_t GetActionParam(const BoardContext& _context, ObjectType _objectType,
                           const ObjectBase::BasicData& _basicData, DirType _dir,
                           std::span<const Attribute> _attributes) const;
    int32_t GetActionParam() const { return m_actionParam; }
    void UpdateActionParam(int32_t _actionParam) { m_actionParam = _actionParam; }

private:
    bool HasAttribute(Attribute _attribute) const;
    int32_t ApplyElements(int32_t _value, std::span<const Attribute> _attributes) const;
    int32_t ApplyPlayerStatuses(const BoardContext& _context, int32_t _value, Grid _playerGrid,
                                DirType _dir) const;

    int32_t m_actionEffectId = -1;
    ActionEffectData::ValueType m_actionValueType = ActionEffectData::ValueType::DAMAGE;
    AttributesPtr m_attributes;
    Grid m_actionGrid = Grid::None;
    int32_t m_actionParam = 0;
    std::string m_ssName;
    int32_t m_seCueId = -1;
    Grid m_effectGrid = Grid::None;
    int32_t m_effectAnimId = -1;
    GridsPtr m_actionEffectGrids;
    int32_t m_commonParam = -1;
};

}  // namespace kw
