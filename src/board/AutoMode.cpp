#include "board/AutoMode.h"

#include <algorithm>
#include <string>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardEnemies.h"
#include "board/BoardGimmicks.h"
#include "board/BoardObjects.h"
#include "board/BoardPlayer.h"
#include "board/BoardScreen.h"
#include "board/ObjectManagerBase.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/ResumeCount.h"
#include "save/ItemRules.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using TurnType = TurnEngine::TurnType;

// Marks the turn being played as the sequence's own, also when the sequence is cancelled.
class PlayingGuard {
public:
    explicit PlayingGuard(bool& _isPlaying) : m_isPlaying(_isPlaying) { m_isPlaying = true; }
    PlayingGuard(const PlayingGuard&) = delete;
    PlayingGuard& operator=(const PlayingGuard&) = delete;
    ~PlayingGuard() { m_isPlaying = false; }

private:
    bool& m_isPlaying;
};

}  // namespace

AutoMode::AutoMode(engine::Component& _host, BoardObjects& _objects, BoardScreen& _screen,
                   TurnEngine& _turn)
    : m_host(_host), m_objects(_objects), m_screen(_screen), m_turn(_turn) {}

void AutoMode::Initialize(FinishCallback _finish) {
    m_data = AutoModeData();
    m_data.m_finish = std::move(_finish);
}

const char* AutoMode::StopReasonText(StopReason _reason) {
    switch (_reason) {
        case StopReason::BUDGET:
            return "Auto: steps used up";
        case StopReason::NO_EXIT:
            return "Auto: no exit on this map";
        case StopReason::NO_WAY:
            return "Auto: no way to the exit from here";
        case StopReason::ENEMY_BLOCKS:
            return "Auto: an enemy blocks the only way";
        case StopReason::LOW_LIFE:
            return "Auto: life too low to attack";
        case StopReason::NONE:
            break;
    }
    return "Auto: off";
}

const char* AutoMode::StopReasonName(StopReason _reason) {
    switch (_reason) {
        case StopReason::BUDGET:
            return "budget-out";
        case StopReason::NO_EXIT:
            return "no-exit";
        case StopReason::NO_WAY:
            return "no-way";
        case StopReason::ENEMY_BLOCKS:
            return "enemy-blocks";
        case StopReason::LOW_LIFE:
            return "low-life";
        case StopReason::NONE:
            break;
    }
    return "none";
}

void AutoMode::SetupAutoMode(bool _isAuto) {
    m_data.m_isAuto = _isAuto;
    if (!_isAuto) {
        ForgetPath();
        return;
    }
    m_data.m_stopReason = StopReason::NONE;
    // During a turn the turn's end takes the decision.
    if (!m_turn.IsTurnRunning()) {
        SetupAutoAction();
    }
}

void AutoMode::ForgetPath() {
    m_data.m_aStarData.reset();
    m_data.m_aStarRootIndex = -1;
    m_data.m_exitGrid = Grid::None;
    m_data.m_pathGrid = Grid::None;
    m_data.m_stepBudget = 0;
    m_data.m_searchGrids.clear();
}

void AutoMode::SetupAutoAction() {
    m_host.GetNode().StartTask(AutoActionCoroutine(false));
}

void AutoMode::OnTurnFinish() {
    if (!m_data.m_isAuto) {
        m_screen.SetupUI(true, false);
        return;
    }
    if (!m_isPlaying) {
        SetupAutoAction();
    }
}

engine::Task<> AutoMode::AutoActionCoroutine(bool _isDeferred) {
    if (_isDeferred) {
        co_await engine::NextFrame{};
        if (m_turn.IsTurnRunning()) {
            co_return;
        }
        if (!m_data.m_isAuto) {
            // Switched off in between: the controls come back as after a normal turn.
            m_screen.SetupUI(true, false);
            co_return;
        }
    }
    int32_t inCall = 0;
    while (true) {
        if (inCall >= kAutoTurnsPerCall) {
            // The rest waits for the next frame, after everything already running in it.
            m_host.GetNode().StartTask(AutoActionCoroutine(true));
            co_return;
        }
        ++inCall;
        std::optional<AutoTurn> turn = Decide();
        if (!turn) {
            co_return;
        }
        const std::uint64_t resumed = co_await engine::ResumeCount{};
        bool isNormal = false;
        {
            const PlayingGuard playing(m_isPlaying);
            isNormal = co_await m_turn.PlayTurn(turn->type, std::move(turn->attackIndexes));
        }
        if (!isNormal || !m_data.m_isAuto) {
            co_return;
        }
        // A turn that waited for anything ended in a later call: the count starts again.
        if (co_await engine::ResumeCount{} != resumed) {
            inCall = 0;
        }
    }
}

std::optional<AutoMode::AutoTurn> AutoMode::Decide() {
    const BoardPlayer* player = m_objects.Player();
    if (player == nullptr || !player->HasPlayer()) {
        engine::Log::Debug("GameCore: the auto mode finds no player");
        FinishAutoMode(StopReason::NO_WAY);
        return std::nullopt;
    }
    const Grid playerGrid = m_objects.PlayerGrid();
    if (!m_data.m_aStarData) {
        const auto* gimmicks = m_objects.Find<const BoardGimmicks>(ObjectType::GIMMICK);
        const std::optional<Grid> exit =
            gimmicks != nullptr ? gimmicks->FindGimmickGrid(kAutoModeGoalGimmickId) : std::nullopt;
        if (!exit) {
            engine::Log::Debug("GameCore: the auto mode finds no exit");
            FinishAutoMode(StopReason::NO_EXIT);
            return std::nullopt;
        }
        if (!SearchPath(*exit)) {
            return std::nullopt;
        }
    } else {
        const std::vector<Grid>& path = m_data.m_aStarData->RootGrids();
        const int32_t index = m_data.m_aStarRootIndex;
        // The last step arrived: the next path cell is the one after it.
        if (index >= 0 && playerGrid == path[static_cast<size_t>(index)]) {
            m_data.m_pathGrid = playerGrid;
            --m_data.m_aStarRootIndex;
        }
        // Off the path (pushed, warped, or a step that could not go), or the way ahead closed
        // since the search: a new search from here, instead of aiming at a cell out of reach.
        if (playerGrid != m_data.m_pathGrid ||
            (m_data.m_aStarRootIndex >= 0 && !IsNextStepOpen())) {
            if (!SearchPath(m_data.m_exitGrid)) {
                return std::nullopt;
            }
        } else if (m_data.m_aStarRootIndex < 0) {
            // The path is walked to its end without the exit: the search found no further way.
            FinishAutoMode(m_data.m_aStarData->IsDeadEnd() ? StopReason::NO_WAY
                                                           : StopReason::BUDGET);
            return std::nullopt;
        }
        if (m_data.m_stepBudget <= 0) {
            FinishAutoMode(StopReason::BUDGET);
            return std::nullopt;
        }
    }

    bool isLowLife = false;
    if (const std::optional<int32_t> listIndex = FindAutoAttackIndex(&isLowLife)) {
        return AutoTurn{TurnType::ATTACK, {*listIndex}};
    }
    if (isLowLife) {
        // Walking on beside an enemy it cannot fight is the player's call, not the mode's.
        FinishAutoMode(StopReason::LOW_LIFE);
        return std::nullopt;
    }
    return AutoStepTurn();
}

bool AutoMode::SearchPath(Grid _exit) {
    const Grid start = m_objects.PlayerGrid();
    const BoardObjects* objects = &m_objects;
    m_data.m_aStarData = GameCommonFunc::AStarData::Create(
        m_objects.Context().Common(), start, _exit,
        [objects](ObjectType _type, Grid _grid) { return objects->GetObjectStatus(_type, _grid); });
    const std::vector<Grid>& path = m_data.m_aStarData->RootGrids();
    m_data.m_aStarRootIndex = static_cast<int32_t>(path.size()) - 1;
    m_data.m_exitGrid = _exit;
    m_data.m_pathGrid = start;
    std::vector<Grid>& searched = m_data.m_searchGrids;
    if (std::find(searched.begin(), searched.end(), start) == searched.end()) {
        searched.push_back(start);
        m_data.m_stepBudget = static_cast<int32_t>(path.size());
    }
    if (!path.empty() || start == _exit) {
        return true;
    }
    // Not a step from here: were the enemies out of the way, would there be one?
    const GameCommonFunc::AStarData withoutEnemies = GameCommonFunc::AStarData::Create(
        m_objects.Context().Common(), start, _exit, [objects](ObjectType _type, Grid _grid) {
            return _type == ObjectType::ENEMY ? ObjectStatus::NOT_EXIST
                                              : objects->GetObjectStatus(_type, _grid);
        });
    FinishAutoMode(withoutEnemies.RootGrids().empty() ? StopReason::NO_WAY
                                                      : StopReason::ENEMY_BLOCKS);
    return false;
}

bool AutoMode::IsNextStepOpen() const {
    const Grid next = m_data.m_aStarData->RootGrids()[static_cast<size_t>(m_data.m_aStarRootIndex)];
    const Grid playerGrid = m_objects.PlayerGrid();
    BoardPlayer* player = m_objects.Player();
    return player != nullptr && player->GetIsEnableWalk(GameCommonFunc::GetGrid(
                                    playerGrid, GameCommonFunc::GetDir(playerGrid, next), 1));
}

std::optional<int32_t> AutoMode::FindAutoAttackIndex(bool* _isLowLife) const {
    const auto* enemies = m_objects.Find<const BoardEnemies>(ObjectType::ENEMY);
    const ItemData* items = m_objects.Context().Master().ItemData();
    if (enemies == nullptr || items == nullptr) {
        return std::nullopt;
    }
    const std::vector<BoardEnemies::Enemy> targets = enemies->GetEnemies();
    if (targets.empty()) {
        return std::nullopt;
    }
    const Grid playerGrid = m_objects.PlayerGrid();
    const DirType playerDir = m_objects.PlayerDir();
    // The requests of every carried item, in carried order, each with its item's bar position.
    // An item whose use would cost the last life is refused, as on the item bar.
    struct Request {
        ObjectActionData data;
        int32_t listIndex;
        bool isAffordable;
    };
    std::vector<Request> requests;
    const SaveData::Parameter& param = m_objects.Context().Save().Param();
    for (const auto& item : param.m_userItems) {
        if (item.m_boxIndex != -1) {
            continue;
        }
        const bool isAffordable = ItemRules::IsUseAffordable(
            m_objects.Context().Master(), item.m_itemId, item.m_param, param.m_life);
        const ItemData::Table* row = items->Find(item.m_itemId);
        if (row == nullptr || row->ActionEffectId() < 0) {
            continue;
        }
        // The growth value seeds the random shapes, as in the real use.
        if (auto built = ObjectActionData::Create(m_objects.Context(), row->ActionEffectId(),
                                                  playerGrid, playerDir, item.m_param)) {
            for (auto& request : *built) {
                requests.push_back({std::move(request), item.m_listIndex, isAffordable});
            }
        }
    }
    for (const auto& [request, listIndex, isAffordable] : requests) {
        if (request.ActionValueType() != ValueType::DAMAGE || !request.ActionEffectGrids()) {
            continue;
        }
        const std::vector<Grid>& cells = *request.ActionEffectGrids();
        for (const BoardEnemies::Enemy& enemy : targets) {
            if (request.GetActionParam(m_objects.Context(), ObjectType::ENEMY, enemy.basic,
                                       enemy.dir, enemy.attributes) >= 1 &&
                std::find(cells.begin(), cells.end(), enemy.basic.Grid()) != cells.end()) {
                if (isAffordable) {
                    return listIndex;
                }
                *_isLowLife = true;
            }
        }
    }
    return std::nullopt;
}

// A step goes from the player's cell to the next path cell at normal speed; when that cell
// cannot be entered even after a new search (something the search does not see), the player
// faces it and the step stays in place. Either way it is a step turn, so the board acts, and it
// costs a step. On an empty path (the player on the exit) the step waits in place.
AutoMode::AutoTurn AutoMode::AutoStepTurn() {
    --m_data.m_stepBudget;
    const int32_t index = m_data.m_aStarRootIndex;
    if (index < 0) {
        m_turn.SetMoveParam(m_objects.MakeMoveParam(m_objects.PlayerDir(), SpeedType::STOP));
        return AutoTurn{TurnType::STEP, {}};
    }
    const Grid next = m_data.m_aStarData->RootGrids()[static_cast<size_t>(index)];
    const DirType dir = GameCommonFunc::GetDir(m_objects.PlayerGrid(), next);
    m_turn.SetMoveParam(
        m_objects.MakeMoveParam(dir, IsNextStepOpen() ? SpeedType::LOW : SpeedType::STOP));
    return AutoTurn{TurnType::STEP, {}};
}

// The mode ends by itself: the game screen's toggle hears of it, and the player gets the controls
// back as after a normal turn.
void AutoMode::FinishAutoMode(StopReason _reason) {
    SetupAutoMode(false);
    m_data.m_stopReason = _reason;
    engine::Log::Info(std::string("GameCore: ") + StopReasonText(_reason));
    engine::Invoke(m_data.m_finish);
    if (!m_data.m_isAuto && !m_turn.IsTurnRunning()) {
        m_screen.SetupUI(true, false);
    }
}

}  // namespace kw
