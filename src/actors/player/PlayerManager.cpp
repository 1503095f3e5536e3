/*
 * Places the map's one player, passes the board's steps, attacks and reactions to it, and turns
 * its reports into the requests handed back to the board. Setup clears what the last map left,
 * AddMapOption places the player or keeps the row for TurnEnd, and SetupAttackActionIndexes arms a
 * phase before Action runs it. The player answers through ActionFinish, which adds the end-of-turn
 * requests once per armed phase and then calls m_actionFinishCallback. Without a player, calls
 * that owe a report or a callback still give it, so the caller is not left waiting.
 */
#include "actors/player/PlayerManager.h"

#include <iterator>
#include <utility>

#include "actors/player/PlayerBase.h"
#include "actors/player/PlayerStatus.h"
#include "board/BoardContext.h"
#include "engine/base/Log.h"
#include "engine/tasks/Invoke.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using FormatType = MapOptionData::Table::Data::FormatType;
using ValueType = ActionEffectData::ValueType;

}  // namespace

void PlayerManager::RegisterWidgets(engine::TemplateLibrary& _library) {
    ObjectManagerBase::RegisterWidget<PlayerManager>(_library, "PlayerManager");
    PlayerBase::RegisterWidget(_library);
}

// The returned function may outlive the manager, so it holds a weak reference; a report that comes
// after the manager is gone does nothing.
ActionFinishFunc PlayerManager::ActionFinishFunction() {
    engine::WeakRef<PlayerManager> self(this);
    return [self](std::vector<ObjectActionData> _objectActionDatas) {
        if (PlayerManager* manager = self.Get()) {
            manager->ActionFinish(std::move(_objectActionDatas));
        }
    };
}

CharaBase* PlayerManager::CharaAt(int32_t _index) const {
    static_cast<void>(_index);
    return Player();
}

void PlayerManager::Setup() {
    if (PlayerBase* player = Player()) {
        // The facing has to be read before Delete. AddBasic gives it to the next player, so the
        // direction carries over between maps.
        m_dirCache = player->Dir();
        Delete(*player);
        m_player = {};
    }
    m_objectActionDatas.clear();
    m_optionTableDataCache.clear();
    m_commandActionIndexes.reset();
    m_nowCommandActionIndex = 0;
    m_isLastCommandActionFinish = true;
}

void PlayerManager::AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                                 FinishCallback _secondFinish) {
    // TurnEnd picks out the two types it knows, so a row of another type is kept without effect.
    // Both callbacks run at once because there is nothing to set up.
    if (_data.Type() != FormatType::PLAYER_BASIC) {
        m_optionTableDataCache.push_back(_data);
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    const std::vector<int32_t>& values = _data.Values();
    // The values are read by position below, so a short row is refused before the first index. A
    // row {1, 4, 6} places player 1 at column 4, row 6.
    if (values.size() < 3) {
        engine::Log::Error("PlayerManager: " + _data.Name() + " needs a player id, a column and " +
                           "a row");
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    AddBasic(values[0], Grid(values[1], values[2]), 0, std::move(_firstFinish),
             std::move(_secondFinish));
}

void PlayerManager::AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                             FinishCallback _secondFinish) {
    (void)_param;
    if (PlayerBase* old = Player()) {
        // One player per board: a second start position replaces the first player.
        engine::Log::Warn("PlayerManager: a second player replaces the first");
        Delete(*old);
        m_player = {};
    }
    // The attribute is chosen before the character is made, so a FLOAT status already in the save
    // data counts from the start.
    const std::vector<Attribute> attributes{PlayerStatus::Has(Context(), StatusData::Type::FLOAT)
                                                ? Attribute::FLOAT
                                                : Attribute::GROUND};
    engine::Node* node = Create(std::make_shared<ObjectBase::BasicData>(_id, _grid), attributes,
                                ActionFinishFunction());
    // The pointer is null in two cases: no node was made, or the node has no PlayerBase. Only the
    // second leaves a node behind to destroy; both still run the callbacks.
    PlayerBase* player = node != nullptr ? node->GetComponent<PlayerBase>() : nullptr;
    if (player == nullptr) {
        if (node != nullptr) {
            engine::Log::Error("PlayerManager: the object template makes no PlayerBase");
            node->Destroy();
        }
        engine::Invoke(_firstFinish);
        engine::Invoke(_secondFinish);
        return;
    }
    // The reference and the facing are in place before Setup starts, so a call into the manager
    // during the set-up already finds the player.
    m_player = engine::WeakRef<PlayerBase>(player);
    player->SetDir(m_dirCache);
    player->Setup(std::move(_firstFinish), std::move(_secondFinish));
}

void PlayerManager::AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                            FinishCallback _secondFinish) {
    (void)_id;
    (void)_grid;
    engine::Invoke(_firstFinish);
    engine::Invoke(_secondFinish);
}

void PlayerManager::Action(const MoveParam& _moveParam) {
    m_objectActionDatas.clear();
    PlayerBase* player = Player();
    if (player == nullptr) {
        // A map without a player: use up the attack so the phase does not ask again.
        if (m_commandActionIndexes.has_value()) {
            // A counter equal to the list's size makes IsAddActionRequest answer false.
            m_nowCommandActionIndex = static_cast<int32_t>(m_commandActionIndexes->size());
        }
        m_isLastCommandActionFinish = true;
        ActionFinish({});
        return;
    }
    if (!m_commandActionIndexes.has_value()) {
        if (_moveParam.MoveSpeedType() == MoveParam::SpeedType::STOP) {
            // A turn on the spot is no turn for the statuses or the triggers.
            m_isLastCommandActionFinish = true;
        }
        player->Action(_moveParam);
        return;
    }
    // An empty list is one bare-handed attack: the counter stays 0, and 0 < 0 keeps
    // IsAddActionRequest false, so it is not repeated.
    if (m_commandActionIndexes->empty()) {
        player->AttackAction(-1);
        return;
    }
    if (m_nowCommandActionIndex >= static_cast<int32_t>(m_commandActionIndexes->size())) {
        engine::Log::Error("PlayerManager: no attack index left");
        ActionFinish({});
        return;
    }
    const int32_t index = (*m_commandActionIndexes)[static_cast<size_t>(m_nowCommandActionIndex)];
    // Counted up before the attack starts, so IsAddActionRequest is right even when the report
    // comes during the call. With slots {2, 5}, the first call attacks with 2 and leaves 1 < 2, so
    // one more is due; the second attacks with 5 and leaves 2, which ends the list.
    ++m_nowCommandActionIndex;
    player->AttackAction(index);
}

void PlayerManager::Receive(const ObjectActionData& _objectActionData) {
    // Requests gathered for an earlier action must not go out again with this reaction.
    m_objectActionDatas.clear();
    if (PlayerBase* player = Player()) {
        player->Receive(_objectActionData);
        return;
    }
    ActionFinish({});
}

ObjectStatus PlayerManager::GetObjectStatus(Grid _grid) {
    PlayerBase* player = Player();
    return player != nullptr ? player->GetObjectStatus(_grid) : ObjectStatus::NOT_EXIST;
}

bool PlayerManager::GetIsEnableWalk(Grid _grid) {
    PlayerBase* player = Player();
    return player != nullptr && player->GetIsEnableWalk(_grid);
}

Grid PlayerManager::PlayerGrid() const {
    PlayerBase* player = Player();
    return player != nullptr ? player->Basic()->Grid() : Grid::None;
}

DirType PlayerManager::PlayerDir() const {
    PlayerBase* player = Player();
    return player != nullptr ? player->Dir() : DirType::DOWN;
}

bool PlayerManager::IsReceive(const ObjectActionData& _objectActionData) const {
    PlayerBase* player = Player();
    return player != nullptr && player->IsReceive(_objectActionData);
}

void PlayerManager::SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback) {
    if (PlayerBase* player = Player()) {
        player->SetupItemGetAnimation(_itemId, std::move(_callback));
        return;
    }
    engine::Invoke(_callback);
}

void PlayerManager::PlayAnimationOnce(int32_t _animId, FinishCallback _callback) {
    PlayerBase* player = Player();
    SpriteAnimObject* ss = player != nullptr ? player->SS() : nullptr;
    if (ss == nullptr) {
        engine::Invoke(_callback);
        return;
    }
    // The number as it is: the engine names whole animations, not sets of eight.
    ss->SetAnimationOnce(_animId, false, std::move(_callback));
}

void PlayerManager::PlayStandAnimation() {
    if (PlayerBase* player = Player()) {
        player->PlayFacingLoop();
    }
}

void PlayerManager::SetupAttackActionIndexes(std::optional<std::vector<int32_t>> _indexes) {
    m_commandActionIndexes = std::move(_indexes);
    m_nowCommandActionIndex = 0;
    // Arms TurnEnd for the coming phase. Without this call, the phase's report would bring neither
    // scenario triggers nor a status count-down.
    m_isLastCommandActionFinish = false;
}

bool PlayerManager::IsAddActionRequest() const {
    return m_commandActionIndexes.has_value() &&
           m_nowCommandActionIndex < static_cast<int32_t>(m_commandActionIndexes->size());
}

// The player's own requests come first in the list, then those TurnEnd adds, and the whole list
// goes out in one call.
void PlayerManager::ActionFinish(std::vector<ObjectActionData> _objectActionDatas) {
    m_objectActionDatas.insert(m_objectActionDatas.end(),
                               std::make_move_iterator(_objectActionDatas.begin()),
                               std::make_move_iterator(_objectActionDatas.end()));
    if (!m_isLastCommandActionFinish &&
        (!m_commandActionIndexes.has_value() ||
         static_cast<int32_t>(m_commandActionIndexes->size()) >= m_nowCommandActionIndex)) {
        // Later reports, such as the second attack of a list or a reaction, find the flag set and
        // do not count the statuses down again until the next phase is armed.
        m_isLastCommandActionFinish = true;
        TurnEnd();
    }
    // The exchange empties the member before the callback runs, so an action started from inside
    // the callback begins with an empty list and cannot touch the one being sent.
    engine::Invoke(m_actionFinishCallback, ObjectType::PLAYER,
                   std::exchange(m_objectActionDatas, {}));
}

void PlayerManager::TurnEnd() {
    PlayerBase* player = Player();
    if (player == nullptr) {
        return;
    }
    // The cell is read when the report arrives, so the triggers go by where the player stands
    // then, not by where the turn began.
    const Grid grid = player->Basic()->Grid();
    const auto addTriggers = [this, grid](FormatType _type, ValueType _dialog) {
        for (const MapOptionRow& row : m_optionTableDataCache) {
            const std::vector<int32_t>& values = row.Values();
            // The size test must come before the indexing. A SCENARIO row {7, 3, 4} opens scenario
            // 7 when the player stands on Grid(3, 4); several rows for one cell add one request
            // each, in the order they were kept.
            if (row.Type() != _type || values.size() < 3 || Grid(values[1], values[2]) != grid) {
                continue;
            }
            m_objectActionDatas.push_back(ObjectActionData::Create(
                _dialog, static_cast<int32_t>(ObjectActionData::OpenDialogType::SCENARIO),
                values[0]));
        }
    };
    // SCENARIO requests go in ahead of SCENARIO_2 ones whatever the order of the rows, and the
    // requests of the status count-down come last.
    addTriggers(FormatType::SCENARIO, ValueType::OPEN_DIALOG);
    addTriggers(FormatType::SCENARIO_2, ValueType::OPEN_DIALOG_2);
    std::vector<ObjectActionData> poison = PlayerStatus::CountDown(Context(), grid, player->Dir());
    m_objectActionDatas.insert(m_objectActionDatas.end(), std::make_move_iterator(poison.begin()),
                               std::make_move_iterator(poison.end()));
}

}  // namespace kw
