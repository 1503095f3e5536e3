/*
 * Turns the status entries in the board's save data into changes to attributes, attack amounts and
 * end-of-turn effects. A save entry gives an id and the turns left, while its type and strength
 * come from the master row with that id. Strengths are looked up afresh on each call, so nothing
 * has to be kept in step with the save. CountDown alone changes the saved list; StrengthenElements
 * edits the requests it is handed, and the other methods return new values.
 */
#include "actors/player/PlayerStatus.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "board/BoardContext.h"
#include "data/MasterData.h"
#include "save/SaveData.h"

namespace kw {

namespace {

// A missing table and a missing row both come back as null, so callers need a single check.
const StatusData::Table* FindRow(const BoardContext& _context, int32_t _id) {
    const StatusData* table = _context.Master().StatusData();
    return table != nullptr ? table->Find(_id) : nullptr;
}

// Element attributes of a request and the status that strengthens each, in the order applied.
constexpr std::array<std::pair<Attribute, StatusData::Type>, 5> kElementStatuses = {{
    {Attribute::THUNDER, StatusData::Type::THUNDER},
    {Attribute::FIRE, StatusData::Type::FIRE},
    {Attribute::ICE, StatusData::Type::ICE},
    {Attribute::DARK, StatusData::Type::DARK},
    {Attribute::LIGHT, StatusData::Type::LIGHT},
}};

}  // namespace

std::optional<int32_t> PlayerStatus::Param(const BoardContext& _context, StatusData::Type _type) {
    const SaveData::Parameter::Status* held =
        _context.Save().Param().GetStatus(_context.Master(), _type);
    if (held == nullptr) {
        return std::nullopt;
    }
    const StatusData::Table* row = FindRow(_context, held->m_id);
    if (row == nullptr) {
        return std::nullopt;
    }
    return row->Param();
}

std::vector<Attribute> PlayerStatus::Attributes(const BoardContext& _context,
                                                std::span<const Attribute> _formAttributes) {
    std::vector<Attribute> attributes(_formAttributes.begin(), _formAttributes.end());
    if (!Has(_context, StatusData::Type::FLOAT)) {
        return attributes;
    }
    const auto ground = std::find(attributes.begin(), attributes.end(), Attribute::GROUND);
    const bool floats =
        std::find(attributes.begin(), attributes.end(), Attribute::FLOAT) != attributes.end();
    // Whether the form already floats is worked out before the edit, and the erase comes before
    // the push_back, which could reallocate and leave the iterator dangling. {GROUND, FIRE}
    // becomes {FIRE, FLOAT}, while {GROUND, FLOAT} stays as it is.
    if (ground != attributes.end() && !floats) {
        attributes.erase(ground);
        attributes.push_back(Attribute::FLOAT);
    }
    return attributes;
}

int32_t PlayerStatus::PunchAmount(const BoardContext& _context, int32_t _amount) {
    int32_t amount = _amount;
    if (const auto punch = Param(_context, StatusData::Type::PUNCH)) {
        amount += *punch;
    }
    // The bonus depends on missing life alone, not on the amount or on PUNCH. With a maximum of
    // 40, life at 15 and a parameter of 30, it is 25 * 30 * 0.01 = 7.5, so 7 is added.
    if (const auto excitement = Param(_context, StatusData::Type::EXCITEMENT)) {
        const SaveData::Parameter& param = _context.Save().Param();
        // Single precision, truncated toward zero, as the balance was tuned with.
        amount += static_cast<int32_t>(static_cast<float>(param.m_lifeMax - param.m_life) *
                                       static_cast<float>(*excitement) * 0.01f);
    }
    return amount;
}

void PlayerStatus::StrengthenElements(const BoardContext& _context,
                                      std::vector<ObjectActionData>& _requests) {
    for (ObjectActionData& request : _requests) {
        if (request.ActionValueType() != ActionEffectData::ValueType::DAMAGE ||
            request.Attributes() == nullptr) {
            continue;
        }
        const auto& attributes = *request.Attributes();
        // Walking the table rather than the request's attributes makes an element listed twice
        // count once. A request of 10 with THUNDER and FIRE, held at 3 and 2, ends at 15.
        for (const auto& [element, type] : kElementStatuses) {
            if (std::find(attributes.begin(), attributes.end(), element) == attributes.end()) {
                continue;
            }
            if (const auto param = Param(_context, type)) {
                request.UpdateActionParam(request.GetActionParam() + *param);
            }
        }
    }
}

std::vector<ObjectActionData> PlayerStatus::CountDown(const BoardContext& _context, Grid _grid,
                                                      DirType _dir) {
    std::vector<ObjectActionData> requests;
    auto& statuses = _context.Save().Param().m_playerStatuses;
    size_t index = 0;
    while (index < statuses.size()) {
        SaveData::Parameter::Status& status = statuses[index];
        const StatusData::Table* row = FindRow(_context, status.m_id);
        // Poison is taken before the countdown below, so one with a single turn left still strikes
        // on the turn that ends it.
        if (row != nullptr && row->StatusType() == StatusData::Type::POISON) {
            if (auto poison = ObjectActionData::Create(_context, row->Param(), _grid, _dir)) {
                requests.insert(requests.end(), std::make_move_iterator(poison->begin()),
                                std::make_move_iterator(poison->end()));
            }
        }
        // A status gained with no turns lasts until it is removed.
        if (status.m_limitTurn > 0) {
            --status.m_limitTurn;
            if (status.m_limitTurn < 1) {
                // The erase moves the next status into this index and ends the use of the
                // reference above, so the loop continues without stepping on; otherwise that next
                // status would miss its turn.
                statuses.erase(statuses.begin() + static_cast<std::ptrdiff_t>(index));
                continue;
            }
        }
        ++index;
    }
    return requests;
}

}  // namespace kw
