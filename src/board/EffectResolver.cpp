/*
 * Takes one request at a time and routes it by value type: creations first, then the types with a
 * handler of their own, and the rest to the managers. Handlers are coroutines that wait for
 * dialogs, animations or reports before they return. Creations and reactions follow the same
 * order: list the kinds in the running phase, call ExpectReports, start the work, wait for the
 * reports, then call OrderQueue. Requests that arise on the way go back into the turn's queue
 * instead of being resolved on the spot.
 */
#include "board/EffectResolver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "board/BoardContext.h"
#include "board/BoardDialog.h"
#include "board/BoardItems.h"
#include "board/BoardObjects.h"
#include "board/BoardPlayer.h"
#include "board/BoardScreen.h"
#include "board/BoardSound.h"
#include "board/ObjectManagerBase.h"
#include "board/PlayerCommands.h"
#include "board/TurnEngine.h"
#include "data/EnumNames.h"
#include "data/IconLists.h"
#include "data/ItemData.h"
#include "data/LocalizeText.h"
#include "data/MasterData.h"
#include "data/StatusData.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/tasks/Signal.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using ValueType = ActionEffectData::ValueType;
using OpenDialogType = ObjectActionData::OpenDialogType;
using DialogCallback = BoardScreen::DialogCallback;

// Every kind reacts to a request, in this order, and the view follows the player.
const std::vector<ObjectType> kReactionPhase = {
    ObjectType::PLAYER, ObjectType::MINOR, ObjectType::ENEMY,      ObjectType::GIMMICK,
    ObjectType::ITEM,   ObjectType::MAP,   ObjectType::CORE_CAMERA};

// Falls back to the number when the table has no name, so a log line still identifies a value that
// no enumerator covers.
std::string ValueTypeName(ValueType _type) {
    const std::string_view name = EnumName(ActionEffectData::kValueTypeNames, _type);
    return name.empty() ? std::to_string(static_cast<int32_t>(_type)) : std::string(name);
}

// The create kinds: which manager makes the objects, and whether each cell is a drop roll.
ObjectType CreateObjectType(ValueType _type) {
    // The default takes in the two item types but also every type that creates nothing, so the
    // answer means something only after IsCreate has said yes.
    switch (_type) {
        case ValueType::CREATE_MINOR:
        case ValueType::CREATE_MINOR_LIST:
            return ObjectType::MINOR;
        case ValueType::CREATE_ENEMY:
        case ValueType::CREATE_ENEMY_LIST:
            return ObjectType::ENEMY;
        case ValueType::CREATE_GIMMICK:
        case ValueType::CREATE_GIMMICK_LIST:
            return ObjectType::GIMMICK;
        default:
            return ObjectType::ITEM;
    }
}

// This range test needs the create enumerators to stay together, with CREATE_MINOR lowest and
// CREATE_ITEM_LIST highest. A value added between them counts as a creation, and makes items until
// CreateObjectType gets a case for it.
bool IsCreate(ValueType _type) {
    const auto value = static_cast<int32_t>(_type);
    return value >= static_cast<int32_t>(ValueType::CREATE_MINOR) &&
           value <= static_cast<int32_t>(ValueType::CREATE_ITEM_LIST);
}

// Decides how ReceiveCreate reads the action parameter: a list type passes it to AddDrop, the
// others pass it to AddBasic.
bool IsCreateList(ValueType _type) {
    return _type == ValueType::CREATE_MINOR_LIST || _type == ValueType::CREATE_ENEMY_LIST ||
           _type == ValueType::CREATE_GIMMICK_LIST || _type == ValueType::CREATE_ITEM_LIST;
}

// Gives null when the dialog is missing or of another type, so the callbacks below test the result
// before they use it.
template <class T>
T* DialogFace(engine::Component* _dialog) {
    return dynamic_cast<T*>(_dialog);
}

// The list is const and shared, so several requests can hold the same one, as the drawn items in
// ReceiveGacha do.
std::shared_ptr<const std::vector<Grid>> OneCell(Grid _grid) {
    return std::make_shared<const std::vector<Grid>>(1, _grid);
}

}  // namespace

// Only references are kept: all four objects must outlive this one and any coroutine it has
// started.
EffectResolver::EffectResolver(BoardObjects& _objects, BoardScreen& _screen, TurnEngine& _turn,
                               PlayerCommands& _commands)
    : m_objects(_objects), m_screen(_screen), m_turn(_turn), m_commands(_commands) {}

// The request is taken by value because the coroutine may be suspended long after the caller's own
// copy is gone; the handlers that are coroutines do the same.
engine::Task<bool> EffectResolver::Receive(ObjectActionData _action) {
    engine::Log::Debug("Receive action.ActionValueType = " +
                       ValueTypeName(_action.ActionValueType()));
    const ValueType type = _action.ActionValueType();
    // Creations are picked out before the switch; otherwise they would reach its default and be
    // offered to the managers as reactions.
    if (IsCreate(type)) {
        co_await ReceiveCreate(std::move(_action));
        co_return true;
    }
    switch (type) {
        case ValueType::STATUS_GET:
            co_await ReceiveStatusGet(std::move(_action));
            co_return true;
        case ValueType::STATUS_REMOVE:
            ReceiveStatusRemove(_action);
            co_return true;
        case ValueType::MAP_NEXT:
            m_turn.TurnFinish(TurnFinishType::NEXT_MAP, _action.GetActionParam(),
                              _action.CommonParam());
            co_return false;
        case ValueType::MAP_NEXT_CONFIRMATION:
            // The one case whose result depends on the player: yes ends the turn, anything else
            // lets the queue go on.
            co_return co_await ReceiveMapNextConfirmation(std::move(_action));
        case ValueType::ITEM_CHECK:
            co_await ReceiveItemCheck(std::move(_action));
            co_return true;
        case ValueType::MAP_NEXT_ADVERTISEMENT:
            co_await ReceiveMapNextAdvertisement(std::move(_action));
            co_return false;
        case ValueType::MAP_RETIRE:
            co_await ReceiveMapRetire(std::move(_action));
            co_return false;
        case ValueType::OPEN_DIALOG:
        case ValueType::OPEN_DIALOG_2:
            co_await ReceiveOpenDialog(std::move(_action));
            co_return true;
        default:
            co_await ReceiveReaction(std::move(_action));
            co_return true;
    }
}

// A creation is a phase of one kind: it has reported when every cell's object has appeared.
engine::Task<> EffectResolver::ReceiveCreate(ObjectActionData _action) {
    engine::Log::Debug("ReceiveCreate");
    const ObjectType kind = CreateObjectType(_action.ActionValueType());
    // A kind already in the phase is not added twice. With no running phase the creation still
    // goes ahead, unlike a reaction, which is dropped.
    if (std::vector<ObjectType>* phase = m_turn.RunningPhase()) {
        if (std::find(phase->begin(), phase->end(), kind) == phase->end()) {
            phase->push_back(kind);
        }
    }
    // A request without a cell list is treated as one with no cells: nothing is created, yet the
    // kind still reports below.
    const std::vector<Grid> cells =
        _action.ActionEffectGrids() ? *_action.ActionEffectGrids() : std::vector<Grid>();
    ObjectManagerBase* manager = m_objects.GetManager(kind);
    // Taken before any object is added, because a manager may call back within the call itself, as
    // EmptyObjectManager does.
    const engine::Signal reported = m_turn.ExpectReports();
    // With no cells or no manager no completion would ever run, so waiting on created would never
    // end; the whole step is skipped.
    if (!cells.empty() && manager != nullptr) {
        const engine::Signal created;
        // The count starts at the full number of cells before the first object is added, so an
        // immediate callback cannot end the wait early. With three cells it goes 3, 2, 1, 0 and
        // the third completion sets the signal. It is shared because each cell gets its own copy
        // of the callback.
        auto remaining = std::make_shared<size_t>(cells.size());
        const FinishCallback completion = [remaining, done = created.Setter()] {
            if (--*remaining == 0) {
                done();
            }
        };
        const bool isList = IsCreateList(_action.ActionValueType());
        for (const Grid cell : cells) {
            if (isList) {
                // The completion goes in as the second callback and the first stays null, so each
                // cell counts down once. A drop takes no common parameter.
                manager->AddDrop(_action.GetActionParam(), cell, nullptr, completion);
            } else {
                manager->AddBasic(_action.GetActionParam(), cell, _action.CommonParam(), nullptr,
                                  completion);
            }
        }
        co_await created;
    }
    // One report for the whole kind, however many cells there were, and with no further requests.
    m_turn.ActionFinish(kind, {});
    co_await reported;
    m_turn.OrderQueue();
}

engine::Task<> EffectResolver::ReceiveStatusGet(ObjectActionData _action) {
    const int32_t statusId = _action.GetActionParam();
    BoardPlayer* player = m_objects.Player();
    // AddStatus comes last because it changes the save: a negative id, an absent player or a
    // request the player does not receive must stop before it. The notification appears only when
    // AddStatus returns true.
    if (statusId >= 0 && player != nullptr && player->HasPlayer() && player->IsReceive(_action) &&
        m_objects.Context().Save().Param().AddStatus(m_objects.Context().Master(), statusId)) {
        const DialogCallback fill = [statusId](engine::Component* _dialog) {
            if (auto* dialog = DialogFace<BoardDialog::Notification>(_dialog)) {
                dialog->Initialize(BoardDialog::Notification::Type::STATUS, statusId);
            }
        };
        co_await m_screen.OpenDialog(BoardDialog::kNotificationDialog, fill, nullptr);
    }
}

// Applies the same tests as ReceiveStatusGet but shows no dialog, so there is nothing to wait for
// and it is no coroutine.
void EffectResolver::ReceiveStatusRemove(const ObjectActionData& _action) {
    const int32_t statusId = _action.GetActionParam();
    BoardPlayer* player = m_objects.Player();
    if (statusId >= 0 && player != nullptr && player->HasPlayer() && player->IsReceive(_action)) {
        m_objects.Context().Save().Param().RemoveStatus(m_objects.Context().Master(), statusId);
    }
}

engine::Task<bool> EffectResolver::ReceiveMapNextConfirmation(ObjectActionData _action) {
    bool isYes = false;
    const DialogCallback fill = [](engine::Component* _dialog) {
        if (auto* dialog = DialogFace<BoardDialog::Common>(_dialog)) {
            dialog->SetupConfirmation(kMapNextConfirmationTitleId, kMapNextConfirmationMessageId);
        }
    };
    // Writes into this coroutine's frame, so it must have run before the co_await below returns
    // and must not run later.
    const DialogCallback read = [&isYes](engine::Component* _dialog) {
        const auto* dialog = DialogFace<BoardDialog::Common>(_dialog);
        // A missing dialog, or one of another type, counts as a no.
        isYes = dialog != nullptr && dialog->IsYes();
    };
    co_await m_screen.OpenDialog(BoardDialog::kCommonDialog, fill, read);
    if (!isYes) {
        co_return true;
    }
    m_turn.TurnFinish(TurnFinishType::NEXT_MAP, _action.GetActionParam(), _action.CommonParam());
    co_return false;
}

engine::Task<> EffectResolver::ReceiveItemCheck(ObjectActionData _action) {
    const int32_t itemId = _action.GetActionParam();
    const int32_t itemParam = _action.CommonParam();
    const ItemData* items = m_objects.Context().Master().ItemData();
    // An id without a row, or a missing item table, ends the request here and leaves the board and
    // the save as they were.
    const ItemData::Table* row = items != nullptr ? items->Find(itemId) : nullptr;
    if (row == nullptr) {
        co_return;
    }
    // Looks up the player's cell when it is called, not when it is defined, and does nothing if no
    // BoardItems is found.
    const auto removeItem = [this] {
        if (auto* board = m_objects.Find<BoardItems>(ObjectType::ITEM)) {
            board->RemoveItemOnGrid(m_objects.PlayerGrid());
        }
    };

    // A special item is taken without asking. It is saved before the animation plays, whereas the
    // get branch further down saves after it.
    if (row->ItemType() == ItemData::Table::Type::SPECIAL) {
        removeItem();
        m_objects.Context().Save().Param().AddItem(m_objects.Context().Master(), itemId, itemParam,
                                                   false);
        co_await PlayItemGet(itemId);
        co_return;
    }

    // The choice comes from the dialog's buttons, which may outlive this sequence.
    struct Choice {
        bool isGet = false;
        bool isEat = false;
    };
    // Both button callbacks share ownership of the flags, so a late press still writes to live
    // memory.
    const auto choice = std::make_shared<Choice>();
    const DialogCallback fill = [choice, itemId, itemParam](engine::Component* _dialog) {
        if (auto* dialog = DialogFace<BoardDialog::ItemConfirmation>(_dialog)) {
            dialog->Initialize(
                itemId, itemParam, [choice] { choice->isGet = true; },
                [choice] { choice->isEat = true; });
        }
    };
    co_await m_screen.OpenDialog(BoardDialog::kItemConfirmationDialog, fill, nullptr);
    // Closed without a choice: this returns before removeItem, so the item stays on its cell.
    if (!choice->isGet && !choice->isEat) {
        co_return;
    }
    removeItem();
    // Tested first, so getting wins if both flags are set.
    if (choice->isGet) {
        co_await PlayItemGet(itemId);
        m_objects.Context().Save().Param().AddItem(m_objects.Context().Master(), itemId, itemParam,
                                                   false);
        co_return;
    }
    // Eaten: its eat requests come before everything already queued.
    const engine::Signal eaten;
    // Carries the requests from the callback to this coroutine, and stays alive for as long as
    // either of them needs it.
    const auto requests = std::make_shared<std::vector<ObjectActionData>>();
    PlayerCommands::EatFinishCallback keep =
        [requests, done = eaten.Setter()](std::vector<ObjectActionData> _requests) {
            *requests = std::move(_requests);
            // Set only after the requests are stored, since the code after the wait moves them
            // out.
            done();
        };
    // The callback has to be called even when eating yields no requests; without it the wait below
    // never ends.
    m_commands.ItemEatEvent(itemId, itemParam, std::move(keep));
    co_await eaten;
    m_turn.InsertFront(std::move(*requests));
}

engine::Task<> EffectResolver::ReceiveMapNextAdvertisement(ObjectActionData _action) {
    const DialogCallback fill = [](engine::Component* _dialog) {
        if (auto* dialog = DialogFace<BoardDialog::Common>(_dialog)) {
            dialog->SetupNotification(kMapNextAdvertisementTitleId, kMapNextAdvertisementMessageId);
        }
    };
    // This notice offers no choice, so unlike the confirmation there is no answer to read and the
    // request always ends the turn.
    co_await m_screen.OpenDialog(BoardDialog::kCommonDialog, fill, nullptr);
    // Failed, skipped or finished: the map changes in every case.
    co_await m_screen.ShowAdvertisement();
    m_turn.TurnFinish(TurnFinishType::NEXT_MAP, _action.GetActionParam(), _action.CommonParam());
}

engine::Task<> EffectResolver::ReceiveMapRetire(ObjectActionData _action) {
    m_objects.Context().Sound().StopBGM();
    m_objects.Context().Sound().SE(BoardSound::SEType::PLAYER_DAD_FANFARE);
    BoardPlayer* player = m_objects.Player();
    // The signal exists only inside this branch: without a player no animation would set it, and
    // the retirement must still go through.
    if (player != nullptr && player->HasPlayer()) {
        const engine::Signal played;
        player->PlayAnimationOnce(BoardPlayer::kAnimDed, played.Setter());
        co_await played;
    }
    // Comes after the wait, so the turn does not end while the animation is still playing.
    m_turn.TurnFinish(TurnFinishType::RETIRE_MAP, _action.GetActionParam(), _action.CommonParam());
}

engine::Task<> EffectResolver::ReceiveOpenDialog(ObjectActionData _action) {
    const int32_t commonParam = _action.CommonParam();
    // The action parameter picks the dialog and the common parameter is its argument. The cast
    // checks nothing; a value that matches no case falls out of the switch.
    const auto type = static_cast<OpenDialogType>(_action.GetActionParam());
    switch (type) {
        case OpenDialogType::SCENARIO:
            co_await m_screen.OpenScenario(commonParam);
            co_return;
        case OpenDialogType::BOX:
            co_await OpenDialog(BoardDialog::kBoxDialog);
            co_return;
        case OpenDialogType::DOCUMENT:
            co_await OpenDialog(BoardDialog::kDocumentDialog);
            co_return;
        case OpenDialogType::GACHA:
            co_await ReceiveGacha(commonParam);
            co_return;
        case OpenDialogType::NOTIFICATION: {
            const SaveData::Parameter::Item* item = m_objects.FindEquipItem(commonParam);
            // The id is copied before the dialog opens, so no pointer to the item is held across
            // the wait. Without such an item the dialog still opens, but is not filled.
            const std::optional<int32_t> itemNumber =
                item != nullptr ? std::optional<int32_t>(item->m_id) : std::nullopt;
            const DialogCallback fill = [itemNumber](engine::Component* _dialog) {
                auto* dialog = DialogFace<BoardDialog::Notification>(_dialog);
                if (dialog != nullptr && itemNumber) {
                    dialog->Initialize(BoardDialog::Notification::Type::ITEM, *itemNumber);
                }
            };
            co_await m_screen.OpenDialog(BoardDialog::kNotificationDialog, fill, nullptr);
            co_return;
        }
        case OpenDialogType::SELECT_STATUS_1:
        case OpenDialogType::SELECT_STATUS_2:
            co_await ReceiveSelectStatus(type);
            co_return;
    }
    // A dialog type nobody shows: the queue goes on.
}

engine::Task<> EffectResolver::ReceiveGacha(int32_t _gachaItemDropId) {
    // Stays empty unless a gacha dialog was really read, in which case nothing is queued.
    std::optional<std::vector<int32_t>> drawn;
    const DialogCallback fill = [_gachaItemDropId](engine::Component* _dialog) {
        if (auto* dialog = DialogFace<BoardDialog::Gacha>(_dialog)) {
            dialog->SetGachaItemDropId(_gachaItemDropId);
        }
    };
    const DialogCallback read = [&drawn](engine::Component* _dialog) {
        if (const auto* dialog = DialogFace<BoardDialog::Gacha>(_dialog)) {
            drawn = dialog->DropItemIds();
        }
    };
    co_await m_screen.OpenDialog(BoardDialog::kGachaDialog, fill, read);
    if (drawn) {
        const auto cells = OneCell(m_objects.PlayerGrid());
        // Each one goes to the front: the last drawn item is created first.
        for (const int32_t itemId : *drawn) {
            // Drawn ids 5, 8, 9 leave the queue starting with 9, 8, 5. The items are created when
            // those requests are resolved, on the cell where the player stood after the dialog.
            m_turn.InsertFront(
                {ObjectActionData::Create(ValueType::CREATE_ITEM, itemId, cells, 0)});
        }
    }
}

engine::Task<> EffectResolver::ReceiveSelectStatus(ObjectActionData::OpenDialogType _type) {
    const SaveData::Parameter& param = m_objects.Context().Save().Param();
    // With every status slot taken, no dialog opens: at a maximum of 3, a player with 3 statuses
    // gets no choice.
    if (static_cast<int32_t>(param.m_playerStatuses.size()) >= param.GetStatusMaxCount()) {
        co_return;
    }
    std::vector<BoardDialog::SelectIcon::ElementData> choices;
    if (const StatusData* statuses = m_objects.Context().Master().StatusData()) {
        const bool isPermanent = _type == OpenDialogType::SELECT_STATUS_2;
        for (const StatusData::Table& row : statuses->Tables()) {
            // A negative turn count marks a permanent status. SELECT_STATUS_2 keeps a good row
            // with -1 and skips one with 3; SELECT_STATUS_1 does the reverse.
            if (!row.IsGood() || (row.Turn() < 0) != isPermanent) {
                continue;
            }
            const IconData::Data* icon =
                m_objects.Context().Icons(IconLists::Kind::STATUS).At(row.IconIndex());
            // A row without an icon is still offered, with an empty sprite. The last argument
            // tells whether the player already has a status of that type; such a row stays in the
            // list.
            choices.emplace_back(
                row.Id(), icon != nullptr ? icon->IconSprite() : SpriteRef(),
                LocalizeText::GetString(m_objects.Context().Master(), row.NameId(),
                                        param.m_language),
                LocalizeText::GetString(m_objects.Context().Master(), row.InfoId(),
                                        param.m_language),
                param.GetStatus(m_objects.Context().Master(), row.StatusType()) != nullptr);
        }
    }
    // The ids are copied out before the choices move into the callback, in the same order, so the
    // selected index still finds its id afterwards.
    std::vector<int32_t> ids;
    ids.reserve(choices.size());
    for (const auto& choice : choices) {
        ids.push_back(choice.Id());
    }
    int32_t index = -1;
    // Mutable because the choices are moved on to the dialog, which means the callback can fill a
    // dialog only once.
    const DialogCallback fill = [choices = std::move(choices)](engine::Component* _dialog) mutable {
        if (auto* dialog = DialogFace<BoardDialog::SelectIcon>(_dialog)) {
            dialog->Initialize(std::move(choices));
        }
    };
    const DialogCallback read = [&index](engine::Component* _dialog) {
        const auto* dialog = DialogFace<BoardDialog::SelectIcon>(_dialog);
        index = dialog != nullptr ? dialog->SelectIndex() : -1;
    };
    co_await m_screen.OpenDialog(BoardDialog::kSelectIconDialog, fill, read);
    // Rejects -1, which stands for no selection, before the cast to size_t would turn it into a
    // huge index; it also covers an empty list.
    if (index >= 0 && index < static_cast<int32_t>(ids.size())) {
        // Nothing is saved here. The new request waits behind those already queued and then passes
        // through ReceiveStatusGet with its tests and notification.
        m_turn.PushBack(ObjectActionData::CreateStatusGet(ids[static_cast<size_t>(index)],
                                                          OneCell(m_objects.PlayerGrid())));
    }
}

engine::Task<> EffectResolver::ReceiveReaction(ObjectActionData _action) {
    std::vector<ObjectType>* phase = m_turn.RunningPhase();
    if (phase == nullptr) {
        // Nothing to count the reactions against (a request outside a turn): drop it.
        engine::Log::Error("GameCore::Receive outside a turn: " +
                           ValueTypeName(_action.ActionValueType()));
        co_return;
    }
    *phase = kReactionPhase;
    // Must come before the loop, since a manager may report from within its Receive.
    const engine::Signal reported = m_turn.ExpectReports();
    for (const ObjectType type : kReactionPhase) {
        // The camera has no manager to ask; the turn engine starts it, after the managers have
        // been offered the request.
        if (type == ObjectType::CORE_CAMERA) {
            m_turn.StartCoreCamera();
            continue;
        }
        ObjectManagerBase* manager = m_objects.GetManager(type);
        if (manager == nullptr) {
            engine::Log::Error("GameCore: no manager for " + BoardObjects::ObjectTypeName(type));
            // Reports in place of the missing manager; otherwise the wait below would stay one
            // report short.
            m_turn.ActionFinish(type, {});
            continue;
        }
        manager->Receive(_action);
    }
    co_await reported;
    m_turn.OrderQueue();
}

engine::Task<> EffectResolver::PlayItemGet(int32_t _itemId) {
    BoardPlayer* player = m_objects.Player();
    if (player == nullptr || !player->HasPlayer()) {
        co_return;
    }
    const engine::Signal played;
    player->SetupItemGetAnimation(_itemId, played.Setter());
    co_await played;
    // The player is looked up again because it may have gone while the animation ran, and the
    // earlier pointer must not be relied on after a wait.
    if (BoardPlayer* again = m_objects.Player()) {
        again->PlayStandAnimation();
    }
}

// For dialogs that need no filling and whose result nobody reads.
engine::Task<> EffectResolver::OpenDialog(std::string _name) {
    co_await m_screen.OpenDialog(std::move(_name), nullptr, nullptr);
}

}  // namespace kw
