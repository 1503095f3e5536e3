#include "board/AutoMode.h"

#include <algorithm>
#include <utility>

#include "save/ItemRules.h"
#include "board/BoardEnemies.h"
#include "board/BoardGimmicks.h"
#include "board/BoardObjects.h"
#include "board/BoardPlayer.h"
#include "board/BoardScreen.h"
#include "board/ObjectManagerBase.h"
#include "data/GameServices.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "engine/Component.h"
#include "engine/Invoke.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ResumeCount.h"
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

void AutoMode::SetupAutoMode(bool _isAuto) {
    m_data.m_isAuto = _isAuto;
    if (!_isAuto) {
        m_data.m_aStarData.reset();
        m_data.m_aStarRootIndex = -1;
        return;
    }
    // During a turn the turn's end takes the decision.
    if (!m_turn.IsTurnRunning()) {
        SetupAutoAction();
    }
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
    if (!m_data.m_aStarData) {
        const auto* gimmicks = m_objects.Find<const BoardGimmicks>(ObjectType::GIMMICK);
        const std::optional<Grid> exit =
            gimmicks != nullptr ? gimmicks->FindGimmickGrid(kAutoModeGoalGimmickId) : std::nullopt;
        const BoardPlayer* player = m_objects.Player();
        if (!exit || player == nullptr || !player->HasPlayer()) {
            engine::Log::Debug("GameCore: the auto mode finds no exit");
            FinishAutoMode();
            return std::nullopt;
        }
        const BoardObjects* objects = &m_objects;
        m_data.m_aStarData = GameCommonFunc::AStarData::Create(
            m_objects.PlayerGrid(), *exit, [objects](ObjectType _type, Grid _grid) {
                return objects->GetObjectStatus(_type, _grid);
            });
        m_data.m_aStarRootIndex = static_cast<int32_t>(m_data.m_aStarData->RootGrids().size()) - 1;
    } else if (m_data.m_aStarRootIndex < 0) {
        FinishAutoMode();
        return std::nullopt;
    }

    if (const std::optional<int32_t> listIndex = FindAutoAttackIndex()) {
        return AutoTurn{TurnType::ATTACK, {*listIndex}};
    }
    return AutoStepTurn();
}

std::optional<int32_t> AutoMode::FindAutoAttackIndex() const {
    const auto* enemies = m_objects.Find<const BoardEnemies>(ObjectType::ENEMY);
    const ItemData* items = GameServices::Master().ItemData();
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
    std::vector<std::pair<ObjectActionData, int32_t>> requests;
    const SaveData::Parameter& param = GameServices::Save().Param();
    for (const auto& item : param.m_userItems) {
        // An item whose use would cost the last life is refused, as on the item bar.
        if (item.m_boxIndex != -1 ||
            !ItemRules::IsUseAffordable(item.m_itemId, item.m_param, param.m_life)) {
            continue;
        }
        const ItemData::Table* row = items->Find(item.m_itemId);
        if (row == nullptr || row->ActionEffectId() < 0) {
            continue;
        }
        // The growth value seeds the random shapes, as in the real use.
        if (auto built = ObjectActionData::Create(row->ActionEffectId(), playerGrid, playerDir,
                                                  item.m_param)) {
            for (auto& request : *built) {
                requests.emplace_back(std::move(request), item.m_listIndex);
            }
        }
    }
    for (const auto& [request, listIndex] : requests) {
        if (request.ActionValueType() != ValueType::DAMAGE || !request.ActionEffectGrids()) {
            continue;
        }
        const std::vector<Grid>& cells = *request.ActionEffectGrids();
        for (const BoardEnemies::Enemy& enemy : targets) {
            if (request.GetActionParam(ObjectType::ENEMY, enemy.basic, enemy.dir,
                                       enemy.attributes) >= 1 &&
                std::find(cells.begin(), cells.end(), enemy.basic.Grid()) != cells.end()) {
                return listIndex;
            }
        }
    }
    return std::nullopt;
}

// A step follows the path: towards the next path cell at normal speed, or a turn towards it when
// the way is blocked. Without a next cell (an empty path, or the player already on it) the player
// waits a step turn in place.
AutoMode::AutoTurn AutoMode::AutoStepTurn() {
    const std::vector<Grid>& path = m_data.m_aStarData->RootGrids();
    const int32_t index = m_data.m_aStarRootIndex;
    const Grid next = index >= 0 && index < static_cast<int32_t>(path.size())
                          ? path[static_cast<size_t>(index)]
                          : Grid::None;
    --m_data.m_aStarRootIndex;

    const Grid playerGrid = m_objects.PlayerGrid();
    if (next == Grid::None || next == playerGrid) {
        m_turn.SetMoveParam(BoardObjects::MakeMoveParam(m_objects.PlayerDir(), SpeedType::STOP));
        return AutoTurn{TurnType::STEP, {}};
    }
    const DirType dir = GameCommonFunc::GetDir(playerGrid, next);
    BoardPlayer* player = m_objects.Player();
    if (player != nullptr && player->GetIsEnableWalk(GameCommonFunc::GetGrid(playerGrid, dir, 1))) {
        m_turn.SetMoveParam(BoardObjects::MakeMoveParam(dir, SpeedType::LOW));
        return AutoTurn{TurnType::STEP, {}};
    }
    m_turn.SetMoveParam(BoardObjects::MakeMoveParam(dir, SpeedType::STOP));
    return AutoTurn{TurnType::TURN_IN_PLACE, {}};
}

// The mode ends by itself: the game screen's toggle hears of it, and the player gets the controls
// back as after a normal turn.
void AutoMode::FinishAutoMode() {
    SetupAutoMode(false);
    engine::Invoke(m_data.m_finish);
    if (!m_data.m_isAuto && !m_turn.IsTurnRunning()) {
        m_screen.SetupUI(true, false);
    }
}

}  // namespace kw
