/*
 * Runs the title screen from set-up to the change into the game scene. Ready finds the scene's
 * parts once, fills them from the master data and the save, and plays the opening animations; Go
 * then plays the pending scenarios one by one, saves, and only at its end sets m_interactive,
 * which the button handlers check first. Both run as coroutines that hold the scene weakly and
 * fetch the pointer again after a wait, because the scene may be gone by then. The handlers leave
 * through SceneRoot, either by changing the scene or by putting a dialog on top whose closing
 * reports back here.
 */
#include "app/TitleScene.h"

#include <algorithm>
#include <optional>

#include "app/BundleData.h"
#include "app/GeneralRoot.h"
#include "app/SceneInput.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "board/GameCommonFunc.h"
#include "data/CommonSettingData.h"
#include "data/GimmickData.h"
#include "data/ItemData.h"
#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "data/MasterData.h"
#include "data/ScenarioInfoData.h"
#include "data/SoundFiles.h"
#include "data/TableRow.h"
#include "dialogs/SettingDialog.h"
#include "engine/base/Log.h"
#include "engine/render/RenderMask.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/AnimatorWait.h"
#include "engine/scene/Button.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Until.h"
#include "engine/text/Format.h"
#include "engine/text/TextLabel.h"
#include "game/Icon.h"
#include "game/ScenarioDialog.h"
#include "map/MapTile.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

// Paths from the scene's node. Bind and RegisterWidget share them, so a renamed part needs
// changing in one place only.
constexpr const char* kCenterParent = "World/CenterParent";
constexpr const char* kCenter2Parent = "World/Center2Parent";
constexpr const char* kTiles = "World/Tiles";
constexpr const char* kFirewood = "World/Firewood";
constexpr const char* kFirewoodLight = "World/Firewood/LightMask";
constexpr const char* kRenderMask = "World/RenderMask";
constexpr const char* kUi = "UI";
constexpr const char* kTitleSS = "UI/TitleSS";
constexpr const char* kVersionText = "UI/VersionText";
constexpr const char* kTrophies = "UI/Trophies";
constexpr const char* kStartButton = "UI/StartButton";
constexpr const char* kSettingButton = "UI/SettingButton";
constexpr const char* kSoundRoomButton = "UI/SoundRoomButton";

}  // namespace

// The guard matters because the tile and trophy lists are appended to: a second pass would enter
// each part twice.
void TitleScene::Bind() {
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_startButton = Part(kStartButton).GetComponent<engine::Button>();
    m_settingButton = Part(kSettingButton).GetComponent<engine::Button>();
    m_soundRoomButton = Part(kSoundRoomButton).GetComponent<engine::Button>();
    m_versionText = Part(kVersionText).GetComponent<engine::TextLabel>();
    m_titleSS = Part(kTitleSS).GetComponent<SpriteAnimObject>();
    m_centerParent = &Part(kCenterParent);
    m_center2Parent = &Part(kCenter2Parent);
    // The darkening overlay is optional: its mask art may be left out of a bundle.
    engine::Node* mask = GetNode().Find(kRenderMask);
    m_renderMask = mask != nullptr ? mask->GetComponent<engine::RenderMask>() : nullptr;
    m_firewoodSS = Part(kFirewood).GetComponent<SpriteAnimObject>();
    m_firewoodLightTransform = &Part(kFirewoodLight);
    m_animator = Part(kUi).GetComponent<engine::AnimatorController>();
    engine::Node& tiles = Part(kTiles);
    for (std::size_t i = 0; i < tiles.ChildCount(); ++i) {
        engine::Node& tile = *tiles.Child(i);
        MapTile* component = tile.GetComponent<MapTile>();
        // A tile node without a MapTile gets one here, so m_tiles has an entry for every child, in
        // child order.
        m_tiles.push_back(component != nullptr ? component : &MapTile::Create(tile));
    }
    engine::Node& trophies = Part(kTrophies);
    for (std::size_t i = 0; i < trophies.ChildCount(); ++i) {
        // Children without an Icon are skipped, so an index into the list counts icons, not child
        // nodes.
        if (Icon* icon = trophies.Child(i)->GetComponent<Icon>()) {
            m_trophyIconList.push_back(icon);
        }
    }
}

// Bind has to come before the coroutine, which uses the part pointers without checking them, apart
// from the optional mask.
void TitleScene::Ready(FinishEvent _finishEvent, Callback _callback) {
    Bind();
    Start(ReadyCoroutine(Self(this), std::move(_finishEvent), std::move(_callback)));
}

engine::Task<> TitleScene::ReadyCoroutine(Self _self, FinishEvent _finishEvent,
                                          Callback _callback) {
    TitleScene* self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Resets what an earlier Go may have left, so input is refused until the next Go has finished.
    self->m_scenarioIdList.clear();
    self->m_interactive = false;
    const engine::Signal ready;
    self->SceneBase::Ready(std::move(_finishEvent), ready.Setter());
    // Also ends when the scene is destroyed; otherwise a signal that is never set would keep the
    // coroutine waiting forever.
    auto prepared = [ready, _self] { return ready() || !_self.IsAlive(); };
    co_await engine::Until(prepared);
    self = _self.Get();
    GeneralRoot* root = GeneralRoot::Instance();
    if (self == nullptr || root == nullptr) {
        co_return;
    }
    // Touches stay off through the opening and the scenarios; GoCoroutine turns them on again. The
    // key commands do not pass through this group, which is why m_interactive exists as well.
    if (engine::CanvasGroup* group = self->TopCanvasGroup()) {
        group->SetBlocksRaycasts(false);
    }
    self->m_versionText->SetText(engine::Format("Version {0}", GeneralRoot::ApplicationVersion()));
    self->m_titleSS->Setup(kTitleAnimation);
    // Puts the title into animation 0 while the rest is set up. Nobody waits for this call; the
    // PlayOnce further down requests the animation again and waits for its end.
    self->m_titleSS->SetAnimationOnce(0, false, {});
    self->SetupBackdrop();
    if (self->m_renderMask != nullptr) {
        self->m_renderMask->Refresh();
    }
    self->SetupTiles();
    self->SetupFirewood();
    root->SoundSystem().PlayBGM(kTitleBgmCueId);
    self->Setup();

    // The three steps run one after another: the title's animation 0, the firewood's animation 0,
    // then the animator's "Ready". The scene is looked up again between them, because the next
    // step reads a member of it.
    co_await PlayOnce(engine::WeakRef<SpriteAnimObject>(self->m_titleSS), 0);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await PlayOnce(engine::WeakRef<SpriteAnimObject>(self->m_firewoodSS), 0);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator),
                               "Ready");
    // A scene destroyed during the last animation must not report itself ready.
    if (_self.IsAlive() && _callback) {
        _callback();
    }
}

// Turns the end-of-animation callback into something a coroutine can await. A component that is
// already gone returns at once, and one destroyed while playing ends the wait too, so callers must
// check their own scene afterwards.
engine::Task<> TitleScene::PlayOnce(engine::WeakRef<SpriteAnimObject> _ss, int _id) {
    SpriteAnimObject* ss = _ss.Get();
    if (ss == nullptr) {
        co_return;
    }
    const engine::Signal done;
    ss->SetAnimationOnce(_id, false, done.Setter());
    auto ended = [done, _ss] { return done() || !_ss.IsAlive(); };
    co_await engine::Until(ended);
}

// Needs Bind to have run and GeneralRoot to exist, as neither is checked here.
void TitleScene::Setup() {
    BindClick(*m_startButton, this, &TitleScene::OnStartButtonPressed);
    BindClick(*m_settingButton, this, &TitleScene::OnSettingButtonPressed);
    GeneralRoot* root = GeneralRoot::Instance();
    const MasterData& master = root->MasterData();
    const SaveData& save = root->UserData().GetSaveData();

    // One owned item that enables the sound room is enough. Items that the master data does not
    // know are passed over.
    bool soundRoom = false;
    for (const auto& special : save.Param().m_specialItems) {
        const ItemData::Table* item =
            master.ItemData() != nullptr ? master.ItemData()->Find(special.m_itemId) : nullptr;
        soundRoom = soundRoom || (item != nullptr && item->EnableSoundRoom());
    }
    m_soundRoomButton->GetNode().SetActive(soundRoom);
    // Cleared in both cases, so a hidden button keeps no handler from an earlier Setup.
    m_soundRoomButton->ClearOnClick();
    if (soundRoom) {
        BindClick(*m_soundRoomButton, this, &TitleScene::OnSoundRoomButtonPressed);
    }

    std::vector<int32_t> trophies;
    if (master.ScenarioInfoData() != nullptr) {
        trophies = TrophyIds(*master.ScenarioInfoData(), save);
    }
    const IconData& icons = root->BundleData().TrophyIcon();
    // Slots are filled from the front and the rest hidden: with 3 trophies and 5 slots, slots 0 to
    // 2 show and 3 and 4 do not. Trophies beyond the last slot are not shown.
    for (std::size_t i = 0; i < m_trophyIconList.size(); ++i) {
        Icon* slot = m_trophyIconList[i];
        const IconData::Data* icon = i < trophies.size() ? icons.At(trophies[i]) : nullptr;
        slot->GetNode().SetActive(i < trophies.size());
        if (i < trophies.size()) {
            // A trophy without an icon record still takes its slot, with an empty sprite, so the
            // count shown stays right.
            slot->Setup(Icon::Data(Icon::Data::ParamType::NONE,
                                   icon != nullptr ? icon->IconSprite() : SpriteRef(), 0));
        }
    }
}

void TitleScene::Go() {
    Start(GoCoroutine(Self(this)));
}

engine::Task<> TitleScene::GoCoroutine(Self _self) {
    TitleScene* self = _self.Get();
    GeneralRoot* root = GeneralRoot::Instance();
    if (self == nullptr || root == nullptr) {
        co_return;
    }
    if (const ScenarioInfoData* infos = root->MasterData().ScenarioInfoData()) {
        self->m_scenarioIdList = TitleScenarios(*infos, root->UserData().GetSaveData());
    }
    // A local copy, because the loop waits between entries and the member belongs to a scene that
    // may be destroyed or made ready again meanwhile.
    const std::vector<int32_t> scenarios = self->m_scenarioIdList;
    for (const int32_t id : scenarios) {
        // A fresh signal for each scenario makes the loop wait for this dialog to close before the
        // next one opens.
        const engine::Signal closed;
        self->OpenScenarioDialog(id, closed.Setter());
        auto over = [closed, _self] { return closed() || !_self.IsAlive(); };
        co_await engine::Until(over);
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
    }
    // Closing each dialog has recorded its scenario in the save data, so one save after the loop
    // covers them all. With no scenarios nothing has changed here and the save is skipped.
    if (!scenarios.empty()) {
        root = GeneralRoot::Instance();
        if (root == nullptr) {
            co_return;
        }
        co_await root->UserData().Save({});
        self = _self.Get();
        if (self == nullptr) {
            co_return;
        }
    }
    co_await PlayOnce(engine::WeakRef<SpriteAnimObject>(self->m_titleSS), 1);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    co_await PlayOnce(engine::WeakRef<SpriteAnimObject>(self->m_firewoodSS), 1);
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    // Animation 1 has played once by now; animation 2 keeps looping while the player is on the
    // title.
    self->m_titleSS->SetAnimationLoop(2);
    co_await engine::PlayToEnd(engine::WeakRef<engine::AnimatorController>(self->m_animator), "In");
    self = _self.Get();
    if (self == nullptr) {
        co_return;
    }
    if (engine::CanvasGroup* group = self->TopCanvasGroup()) {
        group->SetBlocksRaycasts(true);
    }
    // Set last, after "In" has ended, so neither a touch nor a key can leave the screen halfway
    // through its entrance.
    self->m_interactive = true;
}

// Goes through the same handlers as the buttons, so m_interactive is checked there. ATTACK and
// MENU count as handled even when the handler ignores them.
bool TitleScene::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::ATTACK) {
        OnStartButtonPressed();
        return true;
    }
    if (_command == engine::KeyCommand::MENU) {
        OnSettingButtonPressed();
        return true;
    }
    return false;
}

// The first function hands the dialog its scenario id, the second runs when the dialog closes.
void TitleScene::OpenScenarioDialog(int32_t _scenarioId, Callback _callback) {
    SceneRoot* stack = SceneRoot::Instance();
    if (stack == nullptr) {
        return;
    }
    stack->AddScene(
        ScenarioDialog::kName,
        [_scenarioId](SceneBase* _scene) {
            if (auto* dialog = dynamic_cast<ScenarioDialog*>(_scene)) {
                dialog->Initialize(_scenarioId);
            }
        },
        [_scenarioId, _callback](SceneBase*) {
            // Seen now: a scenario that does not replay stays away from the next visits, and
            // the save after the title scenarios keeps it so.
            if (GeneralRoot* root = GeneralRoot::TryInstance()) {
                root->UserData().GetSaveData().Param().AddMemory(
                    SaveData::Parameter::Memory::Type::SCENARIO, _scenarioId);
            }
            // Must follow AddMemory: this releases GoCoroutine, which may go straight on to the
            // save.
            if (_callback) {
                _callback();
            }
        });
}

void TitleScene::OnStartButtonPressed() {
    if (!m_interactive) {
        return;
    }
    // Cleared before anything else, so a second tap or key press cannot request another scene
    // change.
    m_interactive = false;
    GeneralRoot* root = GeneralRoot::Instance();
    PlaySE(Cue(SoundSystem::SEType::TITLE_TAP));
    root->SoundSystem().StopBGM();
    SceneRoot::Instance()->ChangeScene(kGameScene);
}

void TitleScene::OnSoundRoomButtonPressed() {
    if (!m_interactive) {
        return;
    }
    m_interactive = false;
    GeneralRoot* root = GeneralRoot::Instance();
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    root->SoundSystem().StopBGM();
    SaveData::Parameter& param = root->UserData().GetSaveData().Param();
    const CommonSettingData* settings = root->MasterData().CommonSettingData();
    // When the setting is absent, the map id already in the save stays; the start id is set to 1
    // either way.
    if (const auto map = CommonSettingData::IntSetting(settings, CommonSettingData::KeySoundMapId,
                                                       "TitleScene")) {
        param.m_mapId = *map;
    }
    param.m_mapStartId = 1;
    SceneRoot::Instance()->ChangeScene(kGameScene);
}

// Unlike the other two handlers this one leaves m_interactive set, because the dialog can close
// with nothing changed and no later step would set it again.
void TitleScene::OnSettingButtonPressed() {
    if (!m_interactive) {
        return;
    }
    PlaySE(Cue(SoundSystem::SEType::BUTTON_PRESS));
    // Shared by both functions below: the dialog gets the setter, and the closing function reads
    // whether it was used.
    const engine::Signal cacheCleared;
    // Held weakly, since the closing function may run after the title scene is gone.
    Self self(this);
    SceneRoot::Instance()->AddScene(
        SettingDialog::kName,
        [cacheCleared](SceneBase* _scene) {
            if (auto* dialog = dynamic_cast<SettingDialog*>(_scene)) {
                dialog->Initialize(cacheCleared.Setter());
            }
        },
        [self, cacheCleared](SceneBase* _scene) {
            const auto* dialog = dynamic_cast<const SettingDialog*>(_scene);
            if (TitleScene* title = self.Get()) {
                title->OnSettingDialogClosed(cacheCleared(),
                                             dialog != nullptr && dialog->IsChangeLanguage());
            }
        });
}

void TitleScene::OnSettingDialogClosed(bool _cacheCleared, bool _languageChanged) {
    GeneralRoot* root = GeneralRoot::Instance();
    SceneRoot* stack = SceneRoot::Instance();
    if (root == nullptr || stack == nullptr) {
        return;
    }
    // Clearing the cache takes precedence: if the language changed too, only the return to the
    // first scene happens.
    if (_cacheCleared) {
        root->SoundSystem().StopBGM();
        // The version record goes together with the packages it describes. Without a cached
        // record, Splash::Choose picks only the shipped package or the storage, never a cache file
        // deleted here.
        for (const char* name : {GeneralRoot::kVersionDataName, GeneralRoot::kBundleDataName,
                                 GeneralRoot::kMasterDataName, GeneralRoot::kSSDataName,
                                 GeneralRoot::kSoundDataName}) {
            GeneralRoot::DeleteCache(root->CachePath(name));
        }
        for (const std::string& file : SoundFiles::DataFileNames()) {
            GeneralRoot::DeleteCache(root->CachePath(file));
        }
        stack->ChangeScene(SceneRoot::kFirstScene);
    } else if (_languageChanged) {
        // Changing to the title scene itself sets the screen up anew.
        stack->ChangeScene(kName);
    }
}

// Reads the state that Setup gave the button's node; before Bind there is no button and the answer
// is false.
bool TitleScene::IsSoundRoomShown() const {
    return m_soundRoomButton != nullptr && m_soundRoomButton->GetNode().ActiveSelf();
}

// Counts active slots rather than trophies earned, so the result cannot exceed the number of
// icons.
int TitleScene::ShownTrophyCount() const {
    return static_cast<int>(
        std::count_if(m_trophyIconList.begin(), m_trophyIconList.end(),
                      [](Icon* _icon) { return _icon->GetNode().ActiveSelf(); }));
}

void TitleScene::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kName, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<TitleScene>();
        // A suffix such as ":Button" names the component a part must carry; Bind relies on these
        // when it stores the pointers. The render mask is not listed, because Bind accepts a scene
        // without it.
        RequireParts(
            _o,
            {kCenterParent, kCenter2Parent, kTiles, std::string(kFirewood) + ":SpriteAnimObject",
             kFirewoodLight, std::string(kUi) + ":Animator",
             std::string(kTitleSS) + ":SpriteAnimObject", std::string(kVersionText) + ":TextLabel",
             kTrophies, std::string(kStartButton) + ":Button",
             std::string(kSettingButton) + ":Button", std::string(kSoundRoomButton) + ":Button"});
    });
}

}  // namespace kw
