/*
 * Runs the game screen: it builds the board, connects it to the heads-up display and leads the
 * player from map to map. Ready binds and wires both sides, Go starts the first map, and each
 * later one comes from the core's callback through SetupNextMap, which saves and then joins the
 * same start sequence. Which map is played is read from the save's parameters, not passed along.
 * Scenarios and information pages share one dialog path that takes the display out, waits for the
 * dialog to close and brings the display back. Callbacks and coroutines hold weak references and
 * look them up again after a wait, because the screen can be destroyed meanwhile.
 */
#include "game/Game.h"

#include <utility>

#include "app/AppBoardSound.h"
#include "app/GameBoard.h"
#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SoundSystem.h"
#include "app/TitleScene.h"
#include "board/BoardDialog.h"
#include "board/GameCore.h"
#include "data/CommonSettingData.h"
#include "data/MapData.h"
#include "data/MapOptionData.h"
#include "data/MapRandomData.h"
#include "data/MasterData.h"
#include "data/ScenarioInfoData.h"
#include "engine/base/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Invoke.h"
#include "engine/tasks/NextFrame.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"
#include "game/GameDialogs.h"
#include "game/GameUi.h"
#include "game/ScenarioDialog.h"
#include "save/UserData.h"

namespace kw {

namespace {

using RowImage = GameUi::RowImageAnimationType;

// Can be null, so callers test the result before they use it.
GeneralRoot* Root() {
    return GeneralRoot::TryInstance();
}

// Waits for a callback-style step: _start gets the call that ends the wait.
template <class Start>
engine::Task<> WaitFor(Start _start) {
    // The signal stays in the coroutine's frame while it waits. A step that finishes inside _start
    // is fine, as the signal is then already set when the wait begins; a step that never calls its
    // setter keeps the wait open.
    const engine::Signal done;
    _start(done.Setter());
    co_await engine::Until(done);
}

}  // namespace

Game::Game() {
    // Held keys walk frame by frame.
    SetWantsUpdate(true);
}

// Gives back the camera that Bind switched off, so the next screen draws through it again. The
// reference yields null when Bind hid nothing or the node has gone, and then there is nothing to
// undo.
Game::~Game() {
    if (engine::Node* camera = m_hiddenCamera.Get()) {
        camera->SetActive(true);
    }
}

// Null until Bind has made the board. The pointer leads into the board, so it must not be kept
// longer than m_board lives.
GameCore* Game::Core() const {
    return m_board != nullptr ? &m_board->Core() : nullptr;
}

int32_t Game::AutoStopTextId(AutoMode::StopReason _reason) {
    // There is no default case, so a compiler that checks switches over enums can point out a
    // reason added without a text. NONE and values outside the enum end at the -1 below.
    switch (_reason) {
        case AutoMode::StopReason::BUDGET:
            return 1701;
        case AutoMode::StopReason::NO_EXIT:
            return 1702;
        case AutoMode::StopReason::NO_WAY:
            return 1703;
        case AutoMode::StopReason::ENEMY_BLOCKS:
            return 1704;
        case AutoMode::StopReason::LOW_LIFE:
            return 1705;
        case AutoMode::StopReason::NONE:
            break;
    }
    return -1;
}

void Game::Bind() {
    GeneralRoot* root = Root();
    // An existing board means the screen is already bound. A second pass would replace the sound
    // object that the first board still refers to.
    if (root == nullptr || m_board != nullptr) {
        return;
    }
    m_gameUi = engine::WeakRef<GameUi>(Part(kHudPath).GetComponent<GameUi>());
    // Made before the board, because the board's sources below take a reference to it.
    m_boardSound = std::make_unique<AppBoardSound>(root->SoundSystem());
    m_board = std::make_unique<GameBoard>(
        root->Host(),
        GameBoard::Sources{root->MasterData(), root->BundleData(), root->SSData(),
                           root->Templates(), *m_boardSound},
        root->UserData().GetSaveData(), root->Random(), *root);
    // The screen goes inside a frame: its board's nodes follow at the end of that frame.
    m_board->SetDeferredTeardown(true);
    // The board draws through its own cameras; the frame's board camera (the title's) would
    // only draw the same picture underneath.
    if (engine::Camera* camera = root->GetCamera(engine::Layers::MAIN_CENTER)) {
        m_hiddenCamera = engine::NodeRef(&camera->GetNode());
        camera->GetNode().SetActive(false);
    }
    GameCore& core = m_board->Core();
    // The same callback is given for all three of ShowAdvertisement's events, so the core goes on
    // without learning which one came. Without the root it is called at once, so that the core is
    // not left waiting.
    core.SetShowAdvertisementEvent([](FinishCallback _callback) {
        GeneralRoot* services = Root();
        if (services == nullptr) {
            engine::Invoke(_callback);
            return;
        }
        services->ShowAdvertisement(_callback, _callback, _callback);
    });
}

// Binds first, since the base's callback needs the board. That callback wires the core, then the
// display, and ends with the display's way out, after which _callback runs. When the screen, the
// board or the display is missing, the rest is skipped but _callback is still called, so whoever
// waits for Ready can go on.
void Game::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    Self self(this);
    SceneBase::Ready(std::move(_finishEvent), [self, callback = std::move(_callback)] {
        Game* game = self.Get();
        if (game == nullptr || game->m_board == nullptr) {
            engine::Invoke(callback);
            return;
        }
        GameCore& core = game->m_board->Core();
        // The handlers are told apart by position: map change, display set-up, end of the auto
        // mode, scenario, information page, dialog. They capture the weak self instead of this, so
        // a call that comes after the screen has gone does nothing to it.
        core.Initialize(
            [self](int32_t _id, int32_t _startIndex) {
                if (Game* g = self.Get()) {
                    g->SetupNextMap(_id, _startIndex);
                }
            },
            [self](bool _blockRaycast, bool _isSelectIconIndexClear) {
                Game* g = self.Get();
                if (g == nullptr) {
                    return;
                }
                if (GameUi* ui = g->m_gameUi.Get()) {
                    ui->Setup(false, _blockRaycast);
                }
                if (_isSelectIconIndexClear && !g->m_selectIconIndexes.empty()) {
                    g->ClearSelection();
                }
            },
            [self] {
                if (Game* g = self.Get()) {
                    g->OnAutoModeFinished();
                }
            },
            [self](int32_t _scenarioId, FinishCallback _done) {
                Game* g = self.Get();
                if (g == nullptr) {
                    return;
                }
                // A scenario that may not be played counts as finished at once, so the board
                // carries on with its turn.
                if (g->GetEnableScenario(_scenarioId)) {
                    g->OpenScenario(_scenarioId, std::move(_done));
                } else {
                    engine::Invoke(_done);
                }
            },
            [self](ObjectType _type, int32_t _id, int32_t _param) {
                if (Game* g = self.Get()) {
                    g->OnInfo(static_cast<int32_t>(_type), _id, _param);
                }
            },
            [self](const std::string& _name, DialogCallback _added, DialogCallback _removed) {
                if (Game* g = self.Get()) {
                    g->OpenDialog(_name, std::move(_added), std::move(_removed));
                }
            });
        GameUi* ui = game->m_gameUi.Get();
        if (ui == nullptr) {
            engine::Invoke(callback);
            return;
        }
        ui->Initialize(
            [self](int32_t _index) {
                if (Game* g = self.Get()) {
                    g->OnActionItemIconButtonPressed(_index);
                }
            },
            [self](int32_t _index) {
                if (Game* g = self.Get()) {
                    g->OnActionItemIconButtonLongPressed(_index);
                }
            },
            [self] {
                if (Game* g = self.Get()) {
                    g->OnActionCommandButtonPressed();
                }
            },
            [self] {
                if (Game* g = self.Get()) {
                    g->OnBackButtonPressed();
                }
            },
            [self](engine::Vector2 _vector, SpeedType _speed) {
                if (Game* g = self.Get()) {
                    g->MovePointerDownEvent(_vector, _speed);
                }
            },
            [self] {
                if (Game* g = self.Get()) {
                    g->MovePointerUpEvent();
                }
            });
        engine::WeakRef<GameUi> uiRef = game->m_gameUi;
        // The wipe goes first and the display follows, in the same order as NextMapCoroutine uses
        // between maps, so MapStartCoroutine begins from the same picture for the first map as for
        // later ones.
        ui->SetupRowImageAnimation(RowImage::FIXED_OUT, [uiRef, callback] {
            GameUi* shown = uiRef.Get();
            if (shown == nullptr) {
                engine::Invoke(callback);
                return;
            }
            shown->SetupOut(callback);
        });
    });
}

void Game::Go() {
    // Set before the task starts, so IsStarting() is already true even if the coroutine's body
    // runs later.
    m_starting = true;
    Start(MapStartCoroutine(Self(this)));
}

void Game::Finish(Callback _callback) {
    ReleaseHeldMove();
    if (m_board != nullptr) {
        m_board->Core().Finish();
    }
    SceneBase::Finish(std::move(_callback));
}

// Goes from the saved map id and random index to the map's variant, from there to the option sheet
// the variant names, and then to the sheet's table for the scenarios already played. A miss at any
// of these steps gives -1, which MapStartCoroutine takes as no opening scenario.
int32_t Game::OpeningScenarioId() {
    GeneralRoot* root = Root();
    if (root == nullptr) {
        return -1;
    }
    const MasterData& master = root->MasterData();
    const SaveData::Parameter& param = root->UserData().GetSaveData().Param();
    const MapRandomData::Table::Map* variant =
        master.MapLayout(param.m_mapId, param.m_mapRandomIndex);
    if (variant == nullptr) {
        return -1;
    }
    const auto sheet = master.MapOptionDatas().find(variant->OptionName());
    if (sheet == master.MapOptionDatas().end()) {
        return -1;
    }
    // The ids of the scenarios already played choose the option table, so the answer can change
    // once OpenScenario has recorded one. Without such a memory the list stays empty and the
    // lookup is still made with it.
    std::vector<int32_t> flags;
    for (const auto& memory : param.m_memories) {
        if (memory.m_type == SaveData::Parameter::Memory::Type::SCENARIO) {
            flags = memory.m_ids;
            break;
        }
    }
    const MapOptionData::Table* table = sheet->second.Find(flags);
    if (table == nullptr) {
        return -1;
    }
    for (const auto& row : table->Datas()) {
        const auto& values = row.Values();
        // The size is tested first, so short rows are passed over and not read out of range.
        // Values 12, -1, -1 give scenario 12, while 12, 3, 4 name a cell and are skipped. The
        // first matching row wins.
        if (row.Type() == MapOptionData::Table::Data::FormatType::SCENARIO && values.size() >= 3 &&
            values[1] == -1 && values[2] == -1) {
            return values[0];
        }
    }
    return -1;
}

// Starts the map the save points to, in one of two ways. With an enabled opening scenario, the
// script itself has the board set up through SetupScenarioStart; otherwise the board is started
// here between the wipes. Both ways meet again for the map name and the auto mode. The function is
// static and takes a weak reference because the screen may be gone after any wait.
engine::Task<> Game::MapStartCoroutine(Self _self) {
    Game* self = _self.Get();
    GeneralRoot* root = Root();
    if (self == nullptr || root == nullptr || self->m_board == nullptr) {
        co_return;
    }
    self->m_starting = true;
    root->SetForeMostRayCast(true);
    SaveData::Parameter& param = root->UserData().GetSaveData().Param();
    // Seeded before the board is started, as the board was given this generator in Bind and the
    // saved seed has to decide what it draws. ApplyNewRun follows before the map id and the
    // opening scenario are read, so both come from the parameters as it leaves them. param points
    // into the save and is not used after the first wait.
    root->Random().Seed(param.m_randomSeed);
    GameBoard::ApplyNewRun(param, root->MasterData());
    const MapData* maps = root->MasterData().MapData();
    if (const MapData::Table* map = maps != nullptr ? maps->Find(param.m_mapId) : nullptr) {
        root->SoundSystem().PlayBGM(map->BgmCueId());
    }
    engine::WeakRef<GameUi> ui = self->m_gameUi;
    if (GameUi* shown = ui.Get()) {
        shown->Setup(true, true);
    }
    const int32_t opening = OpeningScenarioId();
    if (opening >= 0 && self->GetEnableScenario(opening)) {
        // The player has to read and answer the scenario, so the ray cast setting made above is
        // taken back before it opens. The other branch frees the input only after the display is
        // in.
        root->SetForeMostRayCast(false);
        auto open = [_self, opening](std::function<void()> _done) {
            if (Game* game = _self.Get()) {
                game->OpenScenario(opening, std::move(_done));
            }
        };
        // OpenScenario hands this callback on to the display's SetupIn once the dialog is removed,
        // so the wait lasts past the closing of the dialog. After the ending scenario it is not
        // called, as EndingCoroutine then leaves for the title.
        co_await WaitFor(open);
        // A script that ends with its board set-up closes the wipe behind it; the map is
        // played in view.
        if (GameUi* shown = ui.Get(); shown != nullptr && shown->WipeCovers()) {
            co_await shown->RowImage(RowImage::FIXED_IN);
        }
    } else {
        if (GameUi* shown = ui.Get()) {
            co_await shown->Out();
        }
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
        // The board reports in two stages. The first signal lets the wipe open on the map, the
        // second lets the display come in. If the second is set while the wipe still runs, the
        // later wait simply passes.
        const engine::Signal first;
        const engine::Signal second;
        self->m_board->StartMap(first.Setter(), second.Setter());
        co_await engine::Until(first);
        if (GameUi* shown = ui.Get()) {
            co_await shown->RowImage(RowImage::FIXED_IN);
        }
        co_await engine::Until(second);
        if (GameUi* shown = ui.Get()) {
            co_await shown->In();
        }
        BlockInput(false);
    }
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    if (GameUi* shown = ui.Get()) {
        shown->SetupMapName();
    }
    self->m_board->Core().SetupAutoMode(self->m_isAuto);
    // Cleared last, so IsStarting() covers the waits and animations above.
    self->m_starting = false;
}

void Game::SetupNextMap(int32_t _id, int32_t _startIndex) {
    // The turn engine has already moved the save to the new map.
    (void)_id;
    (void)_startIndex;
    m_starting = true;
    ReleaseHeldMove();
    Start(NextMapCoroutine(Self(this)));
}

engine::Task<> Game::NextMapCoroutine(Self _self) {
    GeneralRoot* root = Root();
    if (root == nullptr) {
        co_return;
    }
    // Saved before MapStartCoroutine seeds the generator and applies the run's parameters, so the
    // stored state is the new map as the turn engine left it, not one that is half started.
    co_await root->UserData().Save({});
    Game* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    engine::WeakRef<GameUi> ui = self->m_gameUi;
    if (GameUi* shown = ui.Get()) {
        co_await shown->RowImage(RowImage::FIXED_OUT);
    }
    if (GameUi* shown = ui.Get()) {
        co_await shown->Out();
    }
    co_await MapStartCoroutine(_self);
}

// A scenario needs a row in the scenario table, found by its id padded to five digits: 42 is
// looked up as "00042". A replayable one can be played every time, any other one only until its id
// is among the save's SCENARIO memories.
bool Game::GetEnableScenario(int32_t _scenarioId) const {
    GeneralRoot* root = Root();
    const ScenarioInfoData* infos =
        root != nullptr ? root->MasterData().ScenarioInfoData() : nullptr;
    if (infos == nullptr) {
        return false;
    }
    const ScenarioInfoData::Table* row = infos->Find(engine::Format("{0:D5}", _scenarioId));
    if (row == nullptr) {
        return false;
    }
    if (row->IsReplay()) {
        return true;
    }
    // root needs no test here: infos is null whenever root is, and that case has already returned.
    for (const auto& memory : root->UserData().GetSaveData().Param().m_memories) {
        if (memory.m_type == SaveData::Parameter::Memory::Type::SCENARIO) {
            for (const int32_t id : memory.m_ids) {
                if (id == _scenarioId) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Works through two callbacks. The first fills the dialog with the handlers its script calls, the
// second records the scenario as played and lets the caller go on. The dialog is opened by a task,
// so _callback comes later, not before this returns.
void Game::OpenScenario(int32_t _scenarioId, Callback _callback) {
    Self self(this);
    auto added = [self, _scenarioId](engine::Component* _dialog) {
        Game* game = self.Get();
        // The callback receives a plain component. If it is not a ScenarioDialog, the cast gives
        // null and nothing is initialized.
        auto* dialog = dynamic_cast<ScenarioDialog*>(_dialog);
        if (game == nullptr || dialog == nullptr || game->m_board == nullptr) {
            return;
        }
        GameCore* core = &game->m_board->Core();
        // The core and the display are held weakly on their own. When one has gone, its handlers
        // below call _done at once, so a script step does not wait for an answer that cannot come.
        engine::WeakRef<GameCore> coreRef(core);
        engine::WeakRef<GameUi> ui = game->m_gameUi;
        dialog->Initialize(
            _scenarioId,
            [self](const std::string& _word, ScenarioDialog::Done _done) {
                if (Game* g = self.Get()) {
                    g->SetupScenarioStart(_word, std::move(_done));
                }
            },
            [self](const std::string& _word, ScenarioDialog::Done _done) {
                if (Game* g = self.Get()) {
                    g->SetupScenarioEnd(_word, std::move(_done));
                }
            },
            [coreRef](const std::vector<std::string>& _params, ScenarioDialog::Done _done) {
                if (GameCore* c = coreRef.Get()) {
                    c->SetupScenarioCore(_params, std::move(_done));
                } else {
                    engine::Invoke(_done);
                }
            },
            [ui](int32_t _number, bool _flag, engine::Node* _mask, ScenarioDialog::Done _done) {
                if (GameUi* u = ui.Get()) {
                    u->SetupScenarioUI(_number, _flag, _mask, std::move(_done));
                } else {
                    engine::Invoke(_done);
                }
            },
            [coreRef](const std::vector<std::string>& _params, ScenarioDialog::Done _done) {
                if (GameCore* c = coreRef.Get()) {
                    c->SetupScenarioCamera(_params, std::move(_done));
                } else {
                    engine::Invoke(_done);
                }
            });
    };
    auto removed = [self, _scenarioId, _callback](engine::Component*) {
        GeneralRoot* root = Root();
        Game* game = self.Get();
        if (root == nullptr || game == nullptr) {
            return;
        }
        SaveData& save = root->UserData().GetSaveData();
        // Recorded when the dialog is removed, not when it opens. OpenDialogCoroutine also calls
        // this with null when no dialog was built, so such a scenario counts as played too and a
        // map start waiting for it still goes on.
        save.Param().AddMemory(SaveData::Parameter::Memory::Type::SCENARIO, _scenarioId);
        const int32_t ending =
            CommonSettingData::IntSetting(root->MasterData().CommonSettingData(),
                                          CommonSettingData::KeyEndingScenarioId, "Game", -1);
        // The ending is compared only when it is not negative, so the fallback -1 for an absent
        // setting cannot match an id. In this branch _callback is dropped on purpose, because the
        // run ends here and the map must not continue.
        if (_scenarioId == ending && ending >= 0) {
            game->Start(EndingCoroutine(self));
            return;
        }
        if (GameUi* ui = game->m_gameUi.Get()) {
            // OpenDialogCoroutine has already told the display to come in just before this. The
            // call is repeated to hand over _callback.
            ui->SetupIn(_callback);
        } else {
            engine::Invoke(_callback);
        }
    };
    OpenDialog(GameDialogs::kScenarioDialog, std::move(added), std::move(removed));
}

// Retires the run in memory first, then saves, and changes the scene only after the save, so the
// title finds the retired run. The screen itself is needed only for its flag, so the save and the
// change go ahead even when it has gone.
engine::Task<> Game::EndingCoroutine(Self _self) {
    GeneralRoot* root = Root();
    if (root == nullptr) {
        co_return;
    }
    Game* self = _self.Get();
    if (self != nullptr) {
        self->m_starting = true;
    }
    root->UserData().GetSaveData().SetupRetire(1, 1);
    co_await root->UserData().Save({});
    if (SceneRoot* stack = SceneRoot::TryInstance()) {
        stack->ChangeScene(TitleScene::kName);
    }
}

// Only the word "setup" starts the board; other words finish at once so the script goes on. The
// first of StartMap's two callbacks is left empty, because here the wipe opens only after the
// second.
void Game::SetupScenarioStart(const std::string& _command, Callback _callback) {
    if (_command != "setup" || m_board == nullptr) {
        engine::Invoke(_callback);
        return;
    }
    engine::WeakRef<GameUi> ui = m_gameUi;
    m_board->StartMap(nullptr, [ui, _callback] {
        if (GameUi* shown = ui.Get()) {
            shown->SetupRowImageAnimation(RowImage::FIXED_IN, _callback);
        } else {
            engine::Invoke(_callback);
        }
    });
}

// The counterpart of SetupScenarioStart: "setup" closes the wipe over the board again. That is why
// MapStartCoroutine looks at WipeCovers after the scenario and opens it if needed.
void Game::SetupScenarioEnd(const std::string& _command, Callback _callback) {
    GameUi* ui = m_gameUi.Get();
    if (_command != "setup" || ui == nullptr) {
        engine::Invoke(_callback);
        return;
    }
    ui->SetupRowImageAnimation(RowImage::FIXED_OUT, std::move(_callback));
}

void Game::OpenDialog(const std::string& _name, DialogCallback _added, DialogCallback _removed) {
    Start(OpenDialogCoroutine(Self(this), _name, std::move(_added), std::move(_removed)));
}

engine::Task<> Game::OpenDialogCoroutine(Self _self, std::string _name, DialogCallback _added,
                                         DialogCallback _removed) {
    Game* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Input is held back while the display leaves, so a tap on it cannot start something else, and
    // freed before the dialog opens, since the dialog needs it.
    BlockInput(true);
    engine::WeakRef<GameUi> ui = self->m_gameUi;
    if (GameUi* shown = ui.Get()) {
        co_await shown->Out();
    }
    BlockInput(false);
    // Copies of a signal share one state, so what the removed callback sets in its copy is seen
    // here after the wait. It tells a dialog that was closed from one that was never built, and so
    // keeps _removed from being called twice.
    const engine::Signal removedSeen;
    auto added = [_added](SceneBase* _scene) { engine::Invoke(_added, _scene); };
    auto removed = [ui, _removed, removedSeen](SceneBase* _scene) {
        removedSeen.Set();
        if (GameUi* shown = ui.Get()) {
            shown->SetupIn({});
        }
        engine::Invoke(_removed, _scene);
    };
    co_await ShowDialog(_name, std::move(added), std::move(removed));
    if (!removedSeen()) {
        // Nothing was built: the board hears of a dialog closed with no answer.
        if (GameUi* shown = ui.Get()) {
            shown->SetupIn({});
        }
        engine::Invoke(_removed, nullptr);
    }
}

engine::Task<> Game::ShowDialog(std::string _name, SceneRoot::AddedCallback _added,
                                SceneRoot::RemovedCallback _removed) {
    SceneRoot* stack = SceneRoot::TryInstance();
    // Returning without a word is enough: OpenDialogCoroutine finds its signal unset and reports
    // the dialog as closed with null.
    if (stack == nullptr) {
        co_return;
    }
    const engine::Signal built;
    const engine::Signal closed;
    engine::WeakRef<SceneRoot> stackRef(stack);
    stack->AddScene(
        std::move(_name),
        [built, _added](SceneBase* _scene) {
            built.Set();
            engine::Invoke(_added, _scene);
        },
        [closed, _removed](SceneBase* _scene) {
            closed.Set();
            engine::Invoke(_removed, _scene);
        });
    // The request is taken at the stack's next update; until then it counts as changing.
    co_await engine::NextFrame{};
    // The wait ends in three cases: the dialog was removed, the stack itself has gone, or the
    // stack is at rest and nothing was built. For an unknown unit, built stays false and the wait
    // ends as soon as IsChanging() turns false. For a real dialog, built is true, which rules out
    // the last case, so the wait lasts until closed is set.
    auto settled = [built, closed, stackRef] {
        SceneRoot* root = stackRef.Get();
        return closed() || root == nullptr || (!built() && !root->IsChanging());
    };
    co_await engine::Until(settled);
}

// Opens the page for what was chosen on the board: the player's own page, or the document page for
// an enemy or an item. Other object types are ignored. go and close are shared by both pages and
// play the matching wipes, without a callback of their own.
void Game::OnInfo(int32_t _objectType, int32_t _id, int32_t _param) {
    Self self(this);
    auto go = [self] {
        if (Game* g = self.Get()) {
            if (GameUi* ui = g->m_gameUi.Get()) {
                ui->SetupRowImageAnimation(RowImage::DIALOG_OUT, {});
            }
        }
    };
    auto close = [self] {
        if (Game* g = self.Get()) {
            if (GameUi* ui = g->m_gameUi.Get()) {
                ui->SetupRowImageAnimation(RowImage::DIALOG_IN, {});
            }
        }
    };
    const auto type = static_cast<ObjectType>(_objectType);
    if (type == ObjectType::PLAYER) {
        auto autoToggle = [self] {
            // Takes effect at the next map start.
            if (Game* g = self.Get()) {
                g->m_isAuto = !g->m_isAuto;
            }
        };
        OpenDialog(GameDialogs::kPlayerInfoDialog,
                   [go, close, autoToggle, _id](engine::Component* _dialog) {
                       // The face is a class of its own beside the component, so it takes a
                       // dynamic_cast to reach it from the component pointer. A dialog that lacks
                       // the face gives null and is shown without being filled.
                       if (auto* face = dynamic_cast<GameDialogs::PlayerInfo*>(_dialog)) {
                           face->Initialize(go, _id, autoToggle, close);
                       }
                   },
                   {});
        return;
    }
    if (type != ObjectType::ENEMY && type != ObjectType::ITEM) {
        return;
    }
    const auto document = type == ObjectType::ENEMY
                              ? GameDialogs::DocumentDirect::DocumentType::ENEMY
                              : GameDialogs::DocumentDirect::DocumentType::ITEM;
    OpenDialog(BoardDialog::kDocumentDialog,
               [go, close, document, _id, _param](engine::Component* _dialog) {
                   if (auto* face = dynamic_cast<GameDialogs::DocumentDirect*>(_dialog)) {
                       // The last three callbacks, for evolving, dropping and eating an item, are
                       // empty, so a page opened from the board shows the entry without offering
                       // these actions.
                       face->Initialize(go, document, _id, _param, close, {}, {}, {});
                   }
               },
               {});
}

void Game::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Game", [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<Game>();
        // Names the part by the same constant that Bind uses to find the display, so the
        // requirement and the lookup stay in step.
        RequireParts(_o, {std::string(kHudPath)});
    });
}

}  // namespace kw
