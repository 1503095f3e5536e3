/*
 * Runs an ordinary opponent's entrance, turns and reactions as coroutines that suspend while
 * animations and moves play, then hand a list of effect requests to a callback. Two things carried
 * from turn to turn steer it: the weak reference to the target and the pending-attack flag. The
 * flag is tested first; after that the stored target is compared with a new search, which leads to
 * noticing, wandering, giving up or pursuing. Each path through ActionCoroutine reports exactly
 * once, so a new branch must do the same before it returns.
 */
#include "behaviour/ActionCommon.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardSound.h"
#include "board/CharaBase.h"
#include "board/ObjectManagerBase.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/AnimatorController.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Seconds.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// The longest wait between the two appearance steps, in seconds.
constexpr float kAppearWaitMax = 2.0f;

}  // namespace

// The early return needs both the same facing and a running loop: after a one-shot animation the
// loop has to start again even if the direction is unchanged. Without a sprite only the direction
// matters.
void ActionCommon::TurnTo(DirType _dir) {
    SpriteAnimObject* ss = m_myChara->SS();
    if (_dir == m_myChara->Dir() && (ss == nullptr || ss->IsLoop())) {
        return;
    }
    m_myChara->SetDir(_dir);
    if (ss != nullptr) {
        ss->SetAnimationLoop(static_cast<int>(_dir));
    }
}

engine::Task<> ActionCommon::SetupCoroutine(FinishCallback _firstFinish,
                                            FinishCallback _secondFinish) {
    // Held as a local until the coroutine ends, so the ticket spans both animations, the wait and
    // the entrance action.
    EntranceTicket ticket(Context().Entrances());
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        // The signal lives in the coroutine frame and so outlasts the suspension that its setter
        // ends. Without a sprite the step is skipped and the callbacks still run.
        engine::Signal appeared;
        ss->SetAnimationOnce(kAppearAnimation1, false, appeared.Setter());
        co_await engine::Until(appeared);
    }
    engine::Invoke(_firstFinish);
    // The wait only staggers the entrances on screen: it has a generator of its own, seeded by
    // the cell, so it never shifts the game's draws.
    const Grid cell = MyGrid();
    // While x stays below kBoardSize, two different cells never share a seed: cell (3, 2) gives 3
    // + 2 * kBoardSize. The same cell gets the same wait again.
    engine::Random stagger(cell.x + kBoardSize * cell.y);
    const float wait = stagger.Range(0.0f, kAppearWaitMax);
    co_await engine::Seconds{wait};
    if (SpriteAnimObject* ss = m_myChara->SS()) {
        engine::Signal appeared;
        ss->SetAnimationOnce(kAppearAnimation2, false, appeared.Setter());
        co_await engine::Until(appeared);
    }
    // Without a target yet this only notices or turns: it never moves.
    co_await EntranceAction(ticket);
    engine::Invoke(_secondFinish);
}

engine::Task<> ActionCommon::ActionCoroutine(std::optional<MoveParam> _moveParam,
                                             ActionFinishFunc _actionFinishEvent) {
    // The last report may have moved the list away, and the emptiness test after the reach checks
    // counts on starting from nothing.
    m_actions.clear();
    if (m_myChara->Basic()->Id() == kStillEnemyId) {
        engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
        co_return;
    }
    const Grid myGrid = MyGrid();

    if (m_contractAttack) {
        // Disarmed before the target is checked, so a target that got away costs this turn and the
        // next one starts with a search.
        m_contractAttack = false;
        CharaBase* target = m_targetChara.Get();
        if (target != nullptr && target->Basic() != nullptr) {
            // The facing of the arming turn decides the reach.
            const Grid targetGrid = target->Basic()->Grid();
            // The order is the priority: the normal table is tried only when nothing in the
            // special one reaches.
            for (const ActionEffectData::Table* table :
                 {m_specialActionEffectTable, m_normalActionEffectTable}) {
                if (auto datas = ReachingActions(table, m_myChara->Dir(), targetGrid)) {
                    m_actions = std::move(*datas);
                    break;
                }
            }
        }
        if (m_actions.empty()) {
            engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
            co_return;
        }
        co_await StrikeSequence(true);
        engine::Invoke(_actionFinishEvent, std::move(m_actions));
        co_return;
    }

    // Without a notice distance no search is made: found stays null, and a stored target is
    // dropped further down without a reaction.
    const std::optional<int32_t> notice = NoticeDistance();
    CharaBase* found =
        notice ? GetTarget(AIParam(kTargetTypeField), *notice) : static_cast<CharaBase*>(nullptr);
    const bool showReaction = notice && *notice < kSilentNoticeDistance;
    CharaBase* target = m_targetChara.Get();

    // Noticing uses up the turn: the opponent stores the target and turns, but does not move or
    // arm.
    if (target == nullptr && found != nullptr) {
        m_targetChara = engine::WeakRef<CharaBase>(found);
        TurnTo(GameCommonFunc::GetDir(myGrid, found->Basic()->Grid()));
        if (showReaction) {
            co_await PlayReaction("ReactionHit");
        }
        engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
        co_return;
    }
    if (target == nullptr) {
        const Grid next = GetNextGrid(AIParam(kIdleMoveField));
        TurnTo(GameCommonFunc::GetDir(myGrid, next));
        if (_moveParam) {
            co_await MoveTo(next, *_moveParam);
            UpdateShadow(next);
        }
        engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
        co_return;
    }
    // The stored target is no longer found by the search, so it is forgotten; wandering resumes
    // next turn unless a new one is noticed.
    if (found == nullptr) {
        m_targetChara = {};
        if (showReaction) {
            co_await PlayReaction("ReactionQuestion");
        }
        engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
        co_return;
    }

    // Pursuit: the stored target stays even when another candidate is nearer now.
    const Grid targetGrid = target->Basic()->Grid();
    const DirType dir = GameCommonFunc::GetDir(myGrid, targetGrid);
    for (const ActionEffectData::Table* table :
         {m_specialActionEffectTable, m_normalActionEffectTable}) {
        // Only whether something reaches matters here; the requests are built again at the strike,
        // from where the target stands then.
        if (ReachingActions(table, dir, targetGrid)) {
            m_contractAttack = true;
            break;
        }
    }
    if (m_contractAttack) {
        // The strike reads the character's facing, not dir, so this turn fixes the direction in
        // which the reach is tested next time.
        TurnTo(dir);
        engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
        co_return;
    }
    const Grid next = GetNextGrid(AIParam(kClassField));
    // Faces the target from the cell being entered, not from the one being left; the wandering
    // step above faces its way of walking instead. Without a move parameter the opponent only
    // turns.
    TurnTo(GameCommonFunc::GetDir(next, targetGrid));
    if (_moveParam) {
        co_await MoveTo(next, *_moveParam);
        UpdateShadow(next);
    }
    engine::Invoke(_actionFinishEvent, std::vector<ObjectActionData>{});
}

engine::Task<> ActionCommon::ReceiveCoroutine(ObjectActionData _objectActionData,
                                              UIAnimation _uiAnimation,
                                              ActionFinishFunc _actionFinishEvent) {
    m_actions.clear();
    co_await CommonReceiveCoroutine(std::move(_objectActionData), std::move(_uiAnimation));
    // Reported only after the reaction has finished, with whatever requests m_actions holds by
    // then.
    engine::Invoke(_actionFinishEvent, std::move(m_actions));
}

}  // namespace kw
