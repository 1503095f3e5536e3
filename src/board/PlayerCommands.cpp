/*
 * Turns the player's drags, attacks and item commands into turns of the turn engine. A command
 * that starts a turn is dropped while another runs; otherwise it first updates the move or the
 * saved items and then starts the turn. Eating, dropping and evolving supply their own player
 * phase as a task, which ends by handing the engine one report for PLAYER, even an empty one. The
 * item preview and the callback form of eating start no turn and do not check for a running one.
 */
#include "board/PlayerCommands.h"

#include <memory>
#include <utility>

#include "board/BoardContext.h"
#include "board/BoardDialog.h"
#include "board/BoardMap.h"
#include "board/BoardObjects.h"
#include "board/BoardPlayer.h"
#include "board/BoardScreen.h"
#include "board/BoardSound.h"
#include "board/ObjectManagerBase.h"
#include "board/TurnEngine.h"
#include "data/ItemData.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "save/ItemRules.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;
using TurnType = TurnEngine::TurnType;

// The player phase of an item command that reports at once.
engine::Task<> ReportCoroutine(TurnEngine* _turn, std::vector<ObjectActionData> _requests) {
    // The requests were passed by value and live in the task's own frame, so they do not depend on
    // the caller's vector.
    _turn->ActionFinish(ObjectType::PLAYER, std::move(_requests));
    co_return;
}

}  // namespace

PlayerCommands::PlayerCommands(engine::Component& _host, BoardObjects& _objects,
                               BoardScreen& _screen, TurnEngine& _turn,
                               CameraActionEvent _cameraAction)
    : m_host(_host),
      m_objects(_objects),
      m_screen(_screen),
      m_turn(_turn),
      m_cameraAction(std::move(_cameraAction)) {}

void PlayerCommands::DragEvent(const MoveParam& _moveParam) {
    if (m_turn.IsTurnRunning()) {
        return;
    }
    MoveParam moveParam = _moveParam;
    // Confusion replaces only the direction and keeps the speed; a STOP drag draws no random
    // number and turns where it points.
    if (_moveParam.MoveSpeedType() != SpeedType::STOP) {
        const SaveData::Parameter& param = m_objects.Context().Save().Param();
        if (param.GetStatus(m_objects.Context().Master(), StatusData::Type::CONFUSION) != nullptr) {
            const auto dir = static_cast<DirType>(m_objects.Context().Random().Range(0, 8));
            moveParam = m_objects.MakeMoveParam(dir, _moveParam.MoveSpeedType());
        }
        m_turn.SetMoveParam(moveParam);
        // Uses the direction after confusion, so a confused player steps, or turns when the cell
        // cannot be entered, in the drawn direction and not the dragged one.
        const Grid target = GameCommonFunc::GetGrid(m_objects.PlayerGrid(), moveParam.Dir(), 1);
        BoardPlayer* player = m_objects.Player();
        if (player != nullptr && player->GetIsEnableWalk(target)) {
            m_turn.StartTurn(TurnType::STEP, {});
            return;
        }
    }
    // Reached by a STOP drag and by a step that is not possible: the direction stays, STOP
    // replaces the speed set above, and a turn is started all the same.
    m_turn.SetMoveParam(m_objects.MakeMoveParam(moveParam.Dir(), SpeedType::STOP));
    m_turn.StartTurn(TurnType::TURN_IN_PLACE, {});
}

void PlayerCommands::OnAttackButtonPressed(const std::vector<int32_t>& _indexes) {
    if (m_turn.IsTurnRunning()) {
        return;
    }
    m_turn.StartTurn(TurnType::ATTACK, _indexes);
}

void PlayerCommands::OnActionItemButtonPressed(int32_t _index) {
    BoardMap* map = m_objects.Find<BoardMap>(ObjectType::MAP);
    // A negative index clears the preview. The early returns further down leave the tiles as they
    // are.
    if (_index < 0) {
        if (map != nullptr) {
            map->SetupFlareTile(std::nullopt);
        }
        return;
    }
    const SaveData::Parameter::Item* item = m_objects.FindEquipItem(_index);
    const ItemData* items = m_objects.Context().Master().ItemData();
    if (item == nullptr || items == nullptr) {
        return;
    }
    const ItemData::Table* row = items->Find(item->m_itemId);
    if (row == nullptr || row->ActionEffectId() < 0) {
        return;
    }
    // The growth value seeds the random shapes, so the preview shows the cells the use reaches.
    const auto requests =
        ObjectActionData::Create(m_objects.Context(), row->ActionEffectId(), m_objects.PlayerGrid(),
                                 m_objects.PlayerDir(), item->m_param);
    if (!requests || requests->empty() || map == nullptr) {
        return;
    }
    // The requests of one effect row share their cells, so the first stands for all of them. A
    // null list is passed on as an empty one.
    const auto& cells = requests->front().ActionEffectGrids();
    map->SetupFlareTile(cells ? *cells : std::vector<Grid>());
}

void PlayerCommands::ItemEatEvent(const Item& _equipItem) {
    if (m_turn.IsTurnRunning()) {
        return;
    }
    // Copied before the removal, since _equipItem may refer to the very entry that RemoveUserItem
    // takes out of the saved items.
    const int32_t itemId = _equipItem.m_itemId;
    const int32_t itemParam = _equipItem.m_param;
    m_objects.Context().Save().Param().RemoveUserItem(_equipItem.m_id);
    // The eating is the player's phase: its requests are the player's report.
    EatFinishCallback report = [this](std::vector<ObjectActionData> _requests) {
        m_turn.ActionFinish(ObjectType::PLAYER, std::move(_requests));
    };
    m_turn.StartPlayerTurn(ItemEatCoroutine(itemId, itemParam, std::move(report)));
}

void PlayerCommands::ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback) {
    // No item is removed and no turn started here; the task runs on the host's node, and _callback
    // decides what becomes of the requests.
    m_host.GetNode().StartTask(ItemEatCoroutine(_itemId, _param, std::move(_callback)));
}

engine::Task<> PlayerCommands::ItemEatCoroutine(int32_t _itemId, int32_t _param,
                                                EatFinishCallback _callback) {
    m_objects.Context().Sound().SE(BoardSound::SEType::ITEM_EAT);
    // Without a player character the animation and its wait are skipped, since nothing would set
    // the signal. The lookup is repeated after the wait because the player may have gone
    // meanwhile.
    if (BoardPlayer* player = m_objects.Player(); player != nullptr && player->HasPlayer()) {
        const engine::Signal eaten;
        player->PlayAnimationOnce(BoardPlayer::kAnimItemEat, eaten.Setter());
        co_await engine::Until(eaten);
        if (BoardPlayer* again = m_objects.Player()) {
            again->PlayStandAnimation();
        }
    }

    std::vector<ObjectActionData> requests;
    // An item without a level row, or a level without an effect row, leaves the list empty. _param
    // only picks the level; the effect itself is built with the default _commonParam of -1.
    if (const ItemLevelData::Table::LevelData* level =
            ItemRules::FindLevel(m_objects.Context().Master(), _itemId, _param)) {
        if (auto built = ObjectActionData::Create(m_objects.Context(), level->EatActionEffectId(),
                                                  m_objects.PlayerGrid(), m_objects.PlayerDir())) {
            requests = std::move(*built);
        }
    }

    if (!requests.empty()) {
        const ObjectActionData& first = requests.front();
        if (first.SeCueId() >= 0) {
            m_objects.Context().Sound().PlaySE(first.SeCueId());
        }
        GameCommonFunc* common = &m_objects.Context().Common();
        if (first.SSName() != ActionEffectData::kNone && common != nullptr) {
            // The requests are handed over when the effect has played (the effect belongs to the
            // pool, not to the board: it hears of this sequence only through the signal).
            const engine::Signal shown;
            common->CreateEffect(first.SSName(), first.EffectAnimId(), first.EffectGrid(),
                                 m_cameraAction, shown.Setter());
            co_await shown;
        }
    }
    // Reached with an empty list too: the turn form of ItemEatEvent relies on this call for the
    // player's report.
    engine::Invoke(_callback, std::move(requests));
}

void PlayerCommands::ItemDropEvent(const Item& _equipItem) {
    if (m_turn.IsTurnRunning()) {
        return;
    }
    const int32_t itemId = _equipItem.m_itemId;
    const int32_t itemParam = _equipItem.m_param;
    m_objects.Context().Save().Param().RemoveUserItem(_equipItem.m_id);
    m_objects.Context().Sound().SE(BoardSound::SEType::ITEM_DROP);
    std::vector<ObjectActionData> requests;
    // The item id travels as the action param and the growth value as the common param; the single
    // cell is the player's, read before the turn starts.
    requests.push_back(ObjectActionData::Create(
        ValueType::CREATE_ITEM, itemId,
        std::make_shared<const std::vector<Grid>>(1, m_objects.PlayerGrid()), itemParam));
    m_turn.StartPlayerTurn(ReportCoroutine(&m_turn, std::move(requests)));
}

void PlayerCommands::ItemEvolutionEvent(const Item& _equipItem) {
    if (m_turn.IsTurnRunning()) {
        return;
    }
    SaveData::Parameter& param = m_objects.Context().Save().Param();
    // Whether the player can pay was the item page's question before it offered the button.
    ItemRules::Evolve(m_objects.Context().Master(), param, _equipItem.m_id);
    int32_t newItemId = _equipItem.m_itemId;
    // Looks the entry up by m_id after Evolve to learn its present item id; if none matches, the
    // id passed in is used.
    for (const auto& item : param.m_userItems) {
        if (item.m_id == _equipItem.m_id) {
            newItemId = item.m_itemId;
            break;
        }
    }
    m_turn.StartPlayerTurn(ItemEvolutionCoroutine(_equipItem.m_id, newItemId));
}

engine::Task<> PlayerCommands::ItemEvolutionCoroutine(int32_t _number, int32_t _newItemId) {
    const BoardScreen::DialogCallback fill = [_number](engine::Component* _dialog) {
        if (auto* dialog = dynamic_cast<BoardDialog::Notification*>(_dialog)) {
            dialog->Initialize(BoardDialog::Notification::Type::ITEM, _number);
        }
    };
    co_await m_screen.OpenDialog(BoardDialog::kNotificationDialog, fill, nullptr);
    if (BoardPlayer* player = m_objects.Player(); player != nullptr && player->HasPlayer()) {
        const engine::Signal shown;
        player->SetupItemGetAnimation(_newItemId, shown.Setter());
        co_await shown;
    }
    // Looked up afresh after the waits; this also runs when the animation was skipped.
    if (BoardPlayer* player = m_objects.Player()) {
        player->PlayStandAnimation();
    }
    // Evolving makes no requests, but the player's phase still has to report.
    m_turn.ActionFinish(ObjectType::PLAYER, {});
}

}  // namespace kw
