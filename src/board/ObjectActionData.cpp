/*
 * Builds the requests that an action sends to the board and works out what each one does to a
 * receiver. Create turns one effect row into a request per value, all sharing one list of reached
 * cells; the other factories make requests that have no row behind them. A receiver first asks
 * IsReceive whether the request concerns it, then GetActionParam for the amount. That amount
 * passes through the elements and, for the player, through the held statuses, and a negative
 * result means healing.
 */
#include "board/ObjectActionData.h"

#include <algorithm>

#include "board/ActionEffectReach.h"
#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using FormType = ActionEffectData::FormType;

// Tests an inclusive range of enumerator values, so it depends on the order in Attribute: a value
// inserted between GROUND and ENEMY would count as a placement too. IsElement depends on the order
// from THUNDER to LIGHT in the same way.
bool IsPlacement(Attribute _attribute) {
    const auto value = static_cast<int32_t>(_attribute);
    return value >= static_cast<int32_t>(Attribute::GROUND) &&
           value <= static_cast<int32_t>(Attribute::ENEMY);
}

bool IsElement(Attribute _attribute) {
    const auto value = static_cast<int32_t>(_attribute);
    return value >= static_cast<int32_t>(Attribute::THUNDER) &&
           value <= static_cast<int32_t>(Attribute::LIGHT);
}

// The element that doubles damage on a receiver of element _element; THUNDER has none.
std::optional<Attribute> OppositeElement(Attribute _element) {
    switch (_element) {
        case Attribute::FIRE:
            return Attribute::ICE;
        case Attribute::ICE:
            return Attribute::FIRE;
        case Attribute::LIGHT:
            return Attribute::DARK;
        case Attribute::DARK:
            return Attribute::LIGHT;
        default:
            return std::nullopt;
    }
}

// The parameter of the player's held status of _type, or nothing when none is held.
std::optional<int32_t> StatusParam(const BoardContext& _context, StatusData::Type _type) {
    const SaveData::Parameter::Status* status =
        _context.Save().Param().GetStatus(_context.Master(), _type);
    if (status == nullptr) {
        return std::nullopt;
    }
    // GetStatus only finds held statuses whose row exists.
    const StatusData::Table* row = _context.Master().StatusData()->Find(status->m_id);
    if (row == nullptr) {
        return std::nullopt;
    }
    // A held status with parameter 0 is not the same as none: the CORROSION check below asks only
    // whether there is a value.
    return row->Param();
}

}  // namespace

// Null pointers are allowed: without _attributes the request names no attribute, and without
// _actionEffectGrids it reaches no cell.
ObjectActionData::ObjectActionData(int32_t _actionEffectId, ValueType _actionValueType,
                                   AttributesPtr _attributes, Grid _actionGrid,
                                   int32_t _actionParam, std::string _ssName, int32_t _seCueId,
                                   Grid _effectGrid, int32_t _effectAnimId,
                                   GridsPtr _actionEffectGrids, int32_t _commonParam)
    : m_actionEffectId(_actionEffectId),
      m_actionValueType(_actionValueType),
      m_attributes(std::move(_attributes)),
      m_actionGrid(_actionGrid),
      m_actionParam(_actionParam),
      m_ssName(std::move(_ssName)),
      m_seCueId(_seCueId),
      m_effectGrid(_effectGrid),
      m_effectAnimId(_effectAnimId),
      m_actionEffectGrids(std::move(_actionEffectGrids)),
      m_commonParam(_commonParam) {}

// Returns nothing when the table or the row is missing, but an empty list when the row exists and
// has no values. _commonParam only helps to choose the cells; the requests themselves carry -1.
std::optional<std::vector<ObjectActionData>> ObjectActionData::Create(const BoardContext& _context,
                                                                      int32_t _actionEffectId,
                                                                      Grid _pos, DirType _dir,
                                                                      int32_t _commonParam) {
    const ActionEffectData* table = _context.Master().ActionEffectData();
    const ActionEffectData::Table* row = table != nullptr ? table->Find(_actionEffectId) : nullptr;
    if (row == nullptr) {
        if (table == nullptr) {
            engine::Log::Error("Not Found:id = " + std::to_string(_actionEffectId));
        }
        return std::nullopt;
    }
    Grid effectGrid = _pos;
    int32_t effectAnimId = -1;
    if (row->SSName() != ActionEffectData::kNone) {
        effectGrid = GameCommonFunc::GetGrid(_pos, _dir, row->Offset());
        // Line animations come in sets of eight, one per facing.
        const bool isLine =
            row->ActionFormType() == FormType::LINE || row->ActionFormType() == FormType::LINE2;
        // The facing's number is used directly as the animation id, so the order of DirType must
        // match the order of the line animations.
        effectAnimId = isLine ? static_cast<int32_t>(_dir) : 0;
    }
    // Cells first: a random form re-seeds the shared generator before the amounts are drawn.
    auto cells = std::make_shared<const GridList>(
        ActionEffectReach::Get(_context, *row, _pos, _dir, _commonParam));
    std::vector<ObjectActionData> requests;
    requests.reserve(row->Values().size());
    // Each value gets its own attribute list and its own amount, taken in row order from the
    // context's generator. Reordering the values can therefore change the amounts that a given
    // seed produces.
    for (const auto& value : row->Values()) {
        requests.emplace_back(
            row->Id(), value.Type(), std::make_shared<const AttributeList>(value.Attributes()),
            _pos, GameCommonFunc::DropActionValueParam(_context.Random(), value.ParamString()),
            row->SSName(), row->SeCueId(), effectGrid, effectAnimId, cells, -1);
    }
    return requests;
}

// Passes no cells, so IsReceive is false everywhere for such a request.
ObjectActionData ObjectActionData::Create(ValueType _actionValueType, int32_t _actionParam,
                                          int32_t _commonParam) {
    return Create(_actionValueType, _actionParam, nullptr, _commonParam);
}

// With no attributes, IsReceive stays false even for the cells given here, so the receiver has to
// be chosen in some other way. Elements leave its amount unchanged for the same reason.
ObjectActionData ObjectActionData::Create(ValueType _actionValueType, int32_t _actionParam,
                                          GridsPtr _actionEffectGrids, int32_t _commonParam) {
    return ObjectActionData(-1, _actionValueType, nullptr, Grid::None, _actionParam,
                            std::string(ActionEffectData::kNone), -1, Grid::None, -1,
                            std::move(_actionEffectGrids), _commonParam);
}

ObjectActionData ObjectActionData::CreateStatusGet(int32_t _actionParam,
                                                   GridsPtr _actionEffectGrids) {
    // Built on the first call and shared by all later requests, which is possible because the list
    // is const. It names PLAYER alone, so a receiver without that attribute is not reached.
    static const AttributesPtr kPlayerOnly =
        std::make_shared<const AttributeList>(AttributeList{Attribute::PLAYER});
    return ObjectActionData(-1, ValueType::STATUS_GET, kPlayerOnly, Grid::None, _actionParam,
                            std::string(ActionEffectData::kNone), -1, Grid::None, -1,
                            std::move(_actionEffectGrids), -1);
}

bool ObjectActionData::HasAttribute(Attribute _attribute) const {
    return m_attributes != nullptr &&
           std::find(m_attributes->begin(), m_attributes->end(), _attribute) != m_attributes->end();
}

// Needs both a listed cell and a shared placement attribute. A receiver with ENEMY and FIRE is
// reached by a request naming ENEMY, but not by one naming only FIRE. A receiver without
// attributes is never reached.
bool ObjectActionData::IsReceive(Grid _grid, std::span<const Attribute> _attributes) const {
    if (m_actionEffectGrids == nullptr ||
        std::find(m_actionEffectGrids->begin(), m_actionEffectGrids->end(), _grid) ==
            m_actionEffectGrids->end()) {
        return false;
    }
    // Elements are never a reason to be reached.
    return std::any_of(_attributes.begin(), _attributes.end(), [this](Attribute _attribute) {
        return IsPlacement(_attribute) && HasAttribute(_attribute);
    });
}

// Only DAMAGE is adjusted. Elements come before statuses, and the order changes the result: 10
// DARK damage on a LIGHT player with DEFENSE 3 is doubled to 20 and then lowered to 17, whereas
// the other order would give 14.
int32_t ObjectActionData::GetActionParam(const BoardContext& _context, ObjectType _objectType,
                                         const ObjectBase::BasicData& _basicData, DirType _dir,
                                         std::span<const Attribute> _attributes) const {
    if (m_actionValueType != ValueType::DAMAGE) {
        return m_actionParam;
    }
    const int32_t value = ApplyElements(m_actionParam, _attributes);
    // A request that names the player on purpose (traps, poison) is not softened by statuses.
    if (_objectType != ObjectType::PLAYER || HasAttribute(Attribute::PLAYER)) {
        return value;
    }
    return ApplyPlayerStatuses(_context, value, _basicData.Grid(), _dir);
}

// Goes through the receiver's elements in list order, each step working on the last result. For a
// request of 7 naming THUNDER and DARK, a receiver listing THUNDER then LIGHT gets 3, then 6;
// listed the other way round it gets 14, then 7.
int32_t ObjectActionData::ApplyElements(int32_t _value,
                                        std::span<const Attribute> _attributes) const {
    int32_t value = _value;
    for (const Attribute element : _attributes) {
        if (!IsElement(element)) {
            continue;
        }
        // The shared element is tested first, so a request naming both LIGHT and DARK is halved on
        // a LIGHT receiver, not doubled. Healing can be halved but is not doubled, as the other
        // branch requires a positive value.
        if (HasAttribute(element)) {
            // Halved in single precision, truncated toward zero: 7 gives 3, -7 gives -3.
            value = static_cast<int32_t>(static_cast<float>(value) * 0.5f);
        } else if (value > 0) {
            const std::optional<Attribute> opposite = OppositeElement(element);
            if (opposite.has_value() && HasAttribute(*opposite)) {
                value *= 2;
            }
        }
    }
    return value;
}

int32_t ObjectActionData::ApplyPlayerStatuses(const BoardContext& _context, int32_t _value,
                                              Grid _playerGrid, DirType _dir) const {
    int32_t value = _value;
    if (value > 0) {
        if (const auto defense = StatusParam(_context, StatusData::Type::DEFENSE)) {
            // Stops at 0, because a negative value would count as healing.
            value = std::max(0, value - *defense);
        }
        // From the player's own cell there is no direction to the attacker, so the shield does not
        // apply.
        if (m_actionGrid != _playerGrid) {
            if (const auto shield = StatusParam(_context, StatusData::Type::SHIELD)) {
                // GetDir runs from the attacker to the player, so it is reversed to get the way
                // the player must face. The shield works only on an exact match, and after
                // DEFENSE: 10 with DEFENSE 3 and SHIELD 4 leaves 3.
                const DirType towardsAttacker = GameCommonFunc::GetReverseDir(
                    GameCommonFunc::GetDir(m_actionGrid, _playerGrid));
                if (_dir == towardsAttacker) {
                    return std::max(0, value - *shield);
                }
            }
        }
        return value;
    }
    if (value < 0) {
        // Healing is negative, so subtracting makes it stronger: -5 with HEAL 3 becomes -8.
        // CORROSION then turns the boosted amount into 8 damage, which DEFENSE and SHIELD do not
        // reduce because they belong to the branch above.
        if (const auto heal = StatusParam(_context, StatusData::Type::HEAL)) {
            value -= *heal;
        }
        if (StatusParam(_context, StatusData::Type::CORROSION).has_value()) {
            return -value;
        }
        return value;
    }
    // An amount of 0, such as 1 halved by a shared element, stays 0: HEAL adds nothing to it.
    return 0;
}

}  // namespace kw
