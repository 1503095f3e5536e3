#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "engine/tasks/Task.h"
#include "save/SaveData.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

class BoardObjects;
class BoardScreen;
class TurnEngine;

// The player's commands: a drag steps or turns in place, the attack button attacks with the chosen
// items, the item page eats, drops or evolves a carried item; and the preview of the cells a chosen
// item would reach. Every command is ignored while a turn is running.
class PlayerCommands {
public:
    using MoveParam = GameCommonFunc::MoveParam;
    using Item = SaveData::Parameter::Item;
    // The eat routine hands over the eat requests.
    using EatFinishCallback = std::function<void(std::vector<ObjectActionData> _objectActionDatas)>;

    // _cameraAction takes the camera commands of an eaten item's effect.
    PlayerCommands(engine::Component& _host, BoardObjects& _objects, BoardScreen& _screen,
                   TurnEngine& _turn, CameraActionEvent _cameraAction);

    void DragEvent(const MoveParam& _moveParam);
    void OnAttackButtonPressed(const std::vector<int32_t>& _indexes);
    void OnActionItemButtonPressed(int32_t _index);
    void ItemEatEvent(const Item& _equipItem);
    // The eat routine, as a task of the board: the player eats item _itemId of growth _param and
    // _callback gets the eat requests once the eating (and its effect) has played.
    void ItemEatEvent(int32_t _itemId, int32_t _param, EatFinishCallback _callback);
    void ItemDropEvent(const Item& _equipItem);
    void ItemEvolutionEvent(const Item& _equipItem);

private:
    engine::Task<> ItemEatCoroutine(int32_t _itemId, int32_t _param, EatFinishCallback _callback);
    engine::Task<> ItemEvolutionCoroutine(int32_t _number, int32_t _newItemId);

    engine::Component& m_host;
    BoardObjects& m_objects;
    BoardScreen& m_screen;
    TurnEngine& m_turn;
    CameraActionEvent m_cameraAction;
};

}  // namespace kw
