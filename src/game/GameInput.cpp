// The game screen's answers to the player: the item bar, the attack, the moves, the auto mode,
// the back menu, and the keys and controller buttons that stand in for the touch controls.
#include <algorithm>
#include <utility>

#include "app/GameBoard.h"
#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "app/TitleScene.h"
#include "board/BoardDialog.h"
#include "board/GameCore.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "game/ActionItemIcon.h"
#include "game/Game.h"
#include "game/GameDialogs.h"
#include "game/GameUi.h"
#include "save/UserData.h"

namespace kw {

namespace {

constexpr int32_t kButtonPressSE = Cue(SoundSystem::SEType::BUTTON_PRESS);
constexpr int32_t kButtonLongPressSE = Cue(SoundSystem::SEType::BUTTON_LONG_PRESS);
// The eight moves as pad vectors of unit length, clockwise from up.
constexpr std::array<std::array<float, 2>, 8> kMoveVectors = {
    {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};

// Finds the item that sits in slot _slot of the bar: its m_boxIndex is -1 and its m_listIndex
// equals _slot. Returns null for an empty slot or without a GeneralRoot. The pointer goes into the
// live save list, so copy the item if it must outlast a change to that list.
const SaveData::Parameter::Item* SlotItem(int32_t _slot) {
    GeneralRoot* root = GeneralRoot::TryInstance();
    if (root == nullptr) {
        return nullptr;
    }
    for (const auto& item : root->UserData().GetSaveData().Param().m_userItems) {
        if (item.m_boxIndex == -1 && item.m_listIndex == _slot) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

// Toggles _index and keeps the order in which the slots were chosen. With _max 3, {2, 5} and a tap
// on 2 gives {5}, while a tap on 4 gives {2, 5, 4}. A further tap on 7 changes nothing, because a
// full list takes no more.
std::vector<int32_t> Game::SelectIndexes(std::vector<int32_t> _indexes, int32_t _index,
                                         int32_t _max) {
    const auto found = std::find(_indexes.begin(), _indexes.end(), _index);
    if (found != _indexes.end()) {
        _indexes.erase(found);
        return _indexes;
    }
    // With room for one, a tap moves the selection instead of being refused: {4} and a tap on 6
    // gives {6}.
    if (_max <= 1) {
        return {_index};
    }
    if (static_cast<int32_t>(_indexes.size()) < _max) {
        _indexes.push_back(_index);
    }
    return _indexes;
}

void Game::ClearSelection() {
    m_selectIconIndexes.clear();
    if (GameUi* ui = m_gameUi.Get()) {
        ui->SetupSelectIconIndexes(m_selectIconIndexes);
    }
}

void Game::OnActionItemIconButtonPressed(int32_t _index) {
    PlaySE(kButtonPressSE);
    GeneralRoot* root = GeneralRoot::TryInstance();
    if (root == nullptr || m_board == nullptr) {
        return;
    }
    const int32_t max = root->UserData().GetSaveData().Param().GetSelectItemMaxCount();
    m_selectIconIndexes = SelectIndexes(std::move(m_selectIconIndexes), _index, max);
    if (GameUi* ui = m_gameUi.Get()) {
        ui->SetupSelectIconIndexes(m_selectIconIndexes);
    }
    // The board hears the latest slot still selected, not the one tapped: removing 5 from {2, 5}
    // reports 2, and emptying the list reports -1.
    m_board->Core().OnActionItemButtonPressed(
        m_selectIconIndexes.empty() ? -1 : m_selectIconIndexes.back());
}

void Game::OnActionItemIconButtonLongPressed(int32_t _index) {
    PlaySE(kButtonLongPressSE);
    if (m_board == nullptr) {
        return;
    }
    m_board->Core().OnActionItemButtonLongPressed(_index);
    const SaveData::Parameter::Item* found = SlotItem(_index);
    if (found == nullptr) {
        return;
    }
    // Copied because the dialog's callbacks run later, when the save list may have changed and the
    // pointer may no longer hold.
    const SaveData::Parameter::Item item = *found;
    Self self(this);
    auto playWipe = [self](GameUi::RowImageAnimationType _type) {
        if (Game* g = self.Get()) {
            if (GameUi* ui = g->m_gameUi.Get()) {
                ui->SetupRowImageAnimation(_type, {});
            }
        }
    };
    auto go = [playWipe] { playWipe(GameUi::RowImageAnimationType::DIALOG_OUT); };
    auto close = [playWipe] { playWipe(GameUi::RowImageAnimationType::DIALOG_IN); };
    // Each button empties the selection first: the item it names may leave the bar.
    auto command = [self, item, close](void (GameCore::*_event)(const SaveData::Parameter::Item&)) {
        // Makes the callback for one dialog button: _event picks the GameCore method and the
        // copied item goes with it. If the game or its board is gone, nothing happens, not even
        // the closing wipe.
        return [self, item, close, _event] {
            Game* g = self.Get();
            if (g == nullptr || g->m_board == nullptr) {
                return;
            }
            if (!g->m_selectIconIndexes.empty()) {
                g->ClearSelection();
            }
            (g->m_board->Core().*_event)(item);
            close();
        };
    };
    auto evolve = command(&GameCore::ItemEvolutionEvent);
    auto drop = command(&GameCore::ItemDropEvent);
    using EatEvent = void (GameCore::*)(const SaveData::Parameter::Item&);
    auto eat = command(static_cast<EatEvent>(&GameCore::ItemEatEvent));
    OpenDialog(BoardDialog::kDocumentDialog,
               [go, close, item, evolve, drop, eat](engine::Component* _dialog) {
                   if (auto* face = dynamic_cast<GameDialogs::DocumentDirect*>(_dialog)) {
                       face->Initialize(go, GameDialogs::DocumentDirect::DocumentType::ITEM,
                                        item.m_itemId, item.m_param, close, evolve, drop, eat);
                   }
               },
               {});
}

void Game::OnActionCommandButtonPressed() {
    PlaySE(kButtonPressSE);
    if (m_board == nullptr) {
        return;
    }
    // The attack needs the selected slots, so the selection is cleared only after it has been
    // handed over.
    m_board->Core().OnAttackButtonPressed(m_selectIconIndexes);
    if (!m_selectIconIndexes.empty()) {
        ClearSelection();
    }
}

void Game::MovePointerDownEvent(engine::Vector2 _vector, SpeedType _speedType) {
    if (m_board == nullptr) {
        return;
    }
    const std::optional<GameCommonFunc::MoveParam> move =
        m_board->Common().GetMoveParam(Vector3(_vector.x, _vector.y, 0.0f), _speedType);
    if (move) {
        m_board->Core().DragEvent(*move);
    }
}

void Game::MovePointerUpEvent() {}

void Game::OnAutoButtonPressed() {
    PlaySE(kButtonPressSE);
    m_isAuto = !m_isAuto;
    if (m_board != nullptr) {
        m_board->Core().SetupAutoMode(m_isAuto);
    }
}

void Game::OnAutoModeFinished() {
    // Ends the mode through the button's own path, sound included. That path flips m_isAuto, so it
    // relies on the flag still being true on entry.
    OnAutoButtonPressed();
    if (m_board == nullptr) {
        return;
    }
    // Beyond the toggle: the player hears why the mode stopped by itself.
    const int32_t text = AutoStopTextId(m_board->Core().GetAutoModeData().m_stopReason);
    if (text < 0) {
        return;
    }
    OpenDialog(BoardDialog::kCommonDialog,
               [text](engine::Component* _dialog) {
                   if (auto* face = dynamic_cast<BoardDialog::Common*>(_dialog)) {
                       face->SetupNotification(kAutoStopTitleId, text);
                   }
               },
               {});
}

void Game::OnBackButtonPressed() {
    if (m_inBackMenu || m_starting) {
        return;
    }
    PlaySE(kButtonPressSE);
    // Set before the coroutine starts, so that a second press returns early. It also makes
    // TakesInput() false, which holds back the key commands while the menu is open.
    m_inBackMenu = true;
    ReleaseHeldMove();
    Start(BackMenuCoroutine(Self(this)));
}

// Runs the back menu, from hiding the controls to bringing them back or leaving for the title
// scene. Only weak references are kept across the awaits, since the game can be destroyed while a
// dialog is open, so they are resolved again afterwards.
engine::Task<> Game::BackMenuCoroutine(Self _self) {
    Game* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    engine::WeakRef<GameUi> ui = self->m_gameUi;
    if (GameUi* shown = ui.Get()) {
        shown->SetupOut({});
    }
    // Copies of a signal share their state: the dialog sets it through Setter() and this coroutine
    // reads it here. If neither signal is set, the menu was simply closed and play resumes.
    const engine::Signal titleBack;
    const engine::Signal document;
    auto menuAdded = [titleBack, document](SceneBase* _scene) {
        if (auto* face = dynamic_cast<GameDialogs::BackMenu*>(_scene)) {
            face->Initialize(titleBack.Setter(), document.Setter());
        }
    };
    co_await ShowDialog(GameDialogs::kBackMenuDialog, std::move(menuAdded), {});
    const engine::Signal yes;
    if (titleBack()) {
        auto confirmAdded = [](SceneBase* _scene) {
            if (auto* face = dynamic_cast<BoardDialog::Common*>(_scene)) {
                face->SetupConfirmation(kConfirmTitleId, kConfirmMessageId);
            }
        };
        // The answer is taken while the dialog is being removed, because after the await this
        // coroutine has no pointer to it.
        auto confirmRemoved = [yes](SceneBase* _scene) {
            auto* face = dynamic_cast<BoardDialog::Common*>(_scene);
            if (face != nullptr && face->IsYes()) {
                yes.Set();
            }
        };
        co_await ShowDialog(BoardDialog::kCommonDialog, std::move(confirmAdded),
                            std::move(confirmRemoved));
    } else if (document()) {
        auto listAdded = [](SceneBase* _scene) {
            if (auto* face = dynamic_cast<GameDialogs::DocumentList*>(_scene)) {
                face->Initialize({}, {});
            }
        };
        co_await ShowDialog(BoardDialog::kDocumentDialog, std::move(listAdded), {});
    }
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Only the confirmation sets yes, so closing the menu, refusing the confirmation and leaving
    // the document list all end here. Clearing the flag is not enough to take input again: touches
    // stay off until SetupIn has played its animation.
    if (!yes()) {
        self->m_inBackMenu = false;
        if (GameUi* shown = ui.Get()) {
            shown->SetupIn({});
        }
        co_return;
    }
    GeneralRoot* root = GeneralRoot::TryInstance();
    if (root == nullptr) {
        co_return;
    }
    // Everything since the last save is dropped: the run goes on from the file next time.
    co_await root->UserData().Load();
    if (SceneRoot* stack = SceneRoot::TryInstance()) {
        stack->ChangeScene(TitleScene::kName);
    }
}

// Keys obey the same lock as touches: GameUi turns touches off during its In and Out animations,
// and that makes this false too.
bool Game::TakesInput() const {
    const GameUi* ui = m_gameUi.Get();
    return ui != nullptr && ui->TakesTouches() && !m_starting && !m_inBackMenu;
}

void Game::ReleaseHeldMove() {
    if (m_heldMove < 0) {
        return;
    }
    m_heldMove = -1;
    if (GameUi* ui = m_gameUi.Get()) {
        ui->MovePointerUp();
    }
}

// Returns true for the commands it knows even when it refuses them, so a locked screen still
// reports the key as handled.
bool Game::OnKeyCommand(engine::KeyCommand _command) {
    GameUi* ui = m_gameUi.Get();
    switch (_command) {
        case engine::KeyCommand::BACK:
        case engine::KeyCommand::MENU:
            if (TakesInput()) {
                OnBackButtonPressed();
            }
            return true;
        case engine::KeyCommand::ATTACK:
            // TakesInput() is false without a GameUi, so it must come first: ui is dereferenced
            // right after it.
            if (TakesInput() && ui->IsActionCommandEnabled()) {
                OnActionCommandButtonPressed();
            }
            return true;
        case engine::KeyCommand::AUTO:
            if (TakesInput()) {
                OnAutoButtonPressed();
            }
            return true;
        default:
            break;
    }
    // Relies on the item commands following ITEM_1 without gaps: the command two places after
    // ITEM_1 is slot 2. Commands before ITEM_1 give a negative number and are not taken.
    const int item = static_cast<int>(_command) - static_cast<int>(engine::KeyCommand::ITEM_1);
    if (item >= 0 && item < GameUi::kSlotCount) {
        ActionItemIcon* slot = ui != nullptr ? ui->Slot(item) : nullptr;
        if (TakesInput() && slot != nullptr && slot->GetNode().ActiveInHierarchy()) {
            // Through the slot, so a tutorial waiting for a tap on it hears the key too.
            if (m_turnHeld) {
                // With the turn key held, an item key stands for a long press. A short press is
                // passed on only if the slot holds an item.
                slot->OnButtonLongPressed();
            } else if (SlotItem(item) != nullptr) {
                slot->OnButtonPressed();
            }
        }
        return true;
    }
    return false;
}

bool Game::OnKeyEvent(const engine::InputEvent& _event) {
    const bool down = _event.type == engine::InputEvent::Type::COMMAND_DOWN;
    if (_event.command == engine::KeyCommand::TURN) {
        m_turnHeld = down;
        return true;
    }
    const int direction = engine::MoveDirection(_event.command);
    if (direction >= 0) {
        if (down) {
            // A repeated key-down for the same direction leaves the hold timer running. A new
            // direction releases the old one first, so its time starts from zero.
            if (m_heldMove != direction) {
                ReleaseHeldMove();
            }
            m_heldMove = direction;
            m_turnHeld = m_turnHeld || _event.turnHeld;
        } else if (m_heldMove == direction) {
            // Only the current direction can end the move. If right (2) is pressed while up (0) is
            // held, 2 takes over and the later key-up of 0 is ignored.
            ReleaseHeldMove();
        }
        return true;
    }
    return SceneBase::OnKeyEvent(_event);
}

void Game::Update(double _deltaTime) {
    (void)_deltaTime;
    if (m_heldMove < 0) {
        return;
    }
    SceneRoot* stack = SceneRoot::TryInstance();
    GameUi* ui = m_gameUi.Get();
    // A held key walks like a held finger on the pad, while the game screen is what the player
    // sees; a dialog on top lets it go.
    if (stack == nullptr || stack->Top() != this || ui == nullptr) {
        ReleaseHeldMove();
        return;
    }
    // While the controls are locked the direction is kept, so a key still down walks on once input
    // returns.
    if (!TakesInput()) {
        return;
    }
    // The vector must reach the pad's radius, or GameUi::MoveSpeed answers STOP. With a radius of
    // 200, up gives (0, 200), just long enough, and up-right gives (200, 200), about 283.
    const float a = ui->AreaHalfSize();
    const auto& unit = kMoveVectors[static_cast<std::size_t>(m_heldMove)];
    const engine::Vector2 vector(unit[0] * a, unit[1] * a);
    if (m_turnHeld) {
        // Turning in place goes past GameUi, so STOP is sent whatever the mode button says and the
        // hold timer does not advance.
        MovePointerDownEvent(vector, SpeedType::STOP);
    } else {
        ui->MovePointerDown(vector);
    }
}

}  // namespace kw
