#pragma once

#include <cstdint>
#include <string>

#include "board/ObjectActionData.h"
#include "engine/tasks/Task.h"

namespace kw {

class BoardObjects;
class BoardScreen;
class PlayerCommands;
class TurnEngine;

// Resolves one request of the turn's queue. The board resolves the requests that concern the whole
// run itself (creations, statuses, map changes, items picked up, dialogs and scenarios); every
// other kind is offered to all the managers, and the resolution waits until each has reacted.
class EffectResolver {
public:
    // Text ids of the dialogs the resolution fills.
    static constexpr int32_t kMapNextConfirmationTitleId = 1200;
    static constexpr int32_t kMapNextConfirmationMessageId = 1212;
    static constexpr int32_t kMapNextAdvertisementTitleId = 1201;
    static constexpr int32_t kMapNextAdvertisementMessageId = 1211;

    EffectResolver(BoardObjects& _objects, BoardScreen& _screen, TurnEngine& _turn,
                   PlayerCommands& _commands);

    // Resolves _action (already taken off the queue). True when the turn goes on with the queue,
    // false when the request ended the turn (a map change or a retirement).
    engine::Task<bool> Receive(ObjectActionData _action);

private:
    engine::Task<> ReceiveCreate(ObjectActionData _action);
    engine::Task<> ReceiveStatusGet(ObjectActionData _action);
    void ReceiveStatusRemove(const ObjectActionData& _action);
    engine::Task<bool> ReceiveMapNextConfirmation(ObjectActionData _action);
    engine::Task<> ReceiveItemCheck(ObjectActionData _action);
    engine::Task<> ReceiveMapNextAdvertisement(ObjectActionData _action);
    engine::Task<> ReceiveMapRetire(ObjectActionData _action);
    engine::Task<> ReceiveOpenDialog(ObjectActionData _action);
    engine::Task<> ReceiveGacha(int32_t _gachaItemDropId);
    engine::Task<> ReceiveSelectStatus(ObjectActionData::OpenDialogType _type);
    engine::Task<> ReceiveReaction(ObjectActionData _action);
    // The item-get animation on the player, then the standing animation again.
    engine::Task<> PlayItemGet(int32_t _itemId);
    engine::Task<> OpenDialog(std::string _name);

    BoardObjects& m_objects;
    BoardScreen& m_screen;
    TurnEngine& m_turn;
    PlayerCommands& m_commands;
};

}  // namespace kw
