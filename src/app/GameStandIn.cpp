/*
 * Puts the name of the save's current map on the screen, plays that map's music and returns to the
 * title. Ready finds the parts, sets text and music and wires the button; Go plays the entry
 * animation. The button and the BACK and ATTACK keys all end in OnBackButtonPressed, where
 * m_leaving lets a single scene change through. RegisterWidget ties the component to its widget
 * name and lists the parts that the lookups rely on.
 */
#include "app/GameStandIn.h"

#include "app/GeneralRoot.h"
#include "app/SceneRoot.h"
#include "app/SoundSystem.h"
#include "app/TitleScene.h"
#include "data/LocalizeText.h"
#include "data/MapData.h"
#include "data/MasterData.h"
#include "engine/scene/AnimatorController.h"
#include "engine/scene/Button.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "save/UserData.h"

namespace kw {

namespace {

constexpr const char* kBody = "Body";
constexpr const char* kMapName = "Body/MapName";
constexpr const char* kBackButton = "Body/BackButton";

}  // namespace

void GameStandIn::Ready(FinishEvent _finishEvent, Callback _callback) {
    m_backButton = Part(kBackButton).GetComponent<engine::Button>();
    m_mapName = Part(kMapName).GetComponent<LocalizeText>();
    if (GeneralRoot* root = GeneralRoot::Instance()) {
        const int32_t mapId = root->UserData().GetSaveData().Param().m_mapId;
        const MapData* maps = root->MasterData().MapData();
        const MapData::Table* map = maps != nullptr ? maps->Find(mapId) : nullptr;
        if (map != nullptr) {
            m_mapName->SetText(map->NameId(), root->Language());
        } else {
            // The save's map id may have no row in the master data, or there may be no map table
            // at all. The number is shown then, so id 7 reads "map 7", and the title music plays
            // below.
            m_mapName->SetRawText("map " + std::to_string(mapId));
        }
        root->SoundSystem().PlayBGM(map != nullptr ? map->BgmCueId() : TitleScene::kTitleBgmCueId);
    }
    // The handler keeps a weak reference instead of this, so a click that arrives after the scene
    // is gone does nothing.
    engine::WeakRef<GameStandIn> self(this);
    m_backButton->AddOnClick([self] {
        if (GameStandIn* scene = self.Get()) {
            scene->OnBackButtonPressed();
        }
    });
    SceneBase::Ready(std::move(_finishEvent), std::move(_callback));
}

void GameStandIn::Go() {
    Part(kBody).GetComponent<engine::AnimatorController>()->Play("In", {});
}

bool GameStandIn::OnKeyCommand(engine::KeyCommand _command) {
    if (_command == engine::KeyCommand::BACK || _command == engine::KeyCommand::ATTACK) {
        OnBackButtonPressed();
        return true;
    }
    return false;
}

void GameStandIn::OnBackButtonPressed() {
    if (m_leaving) {
        return;
    }
    // Set before the change is requested and not cleared here, so a second press while the screen
    // is closing is dropped by the test above.
    m_leaving = true;
    PlaySE(static_cast<int32_t>(SoundSystem::SEType::BUTTON_PRESS));
    if (GeneralRoot* root = GeneralRoot::Instance()) {
        root->SoundSystem().StopBGM();
    }
    SceneRoot::Instance()->ChangeScene(TitleScene::kName);
}

void GameStandIn::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent(kWidget, [](engine::Node& _node, const engine::TemplateObject& _o) {
        _node.AddComponent<GameStandIn>();
        RequireParts(_o, {std::string(kBody) + ":Animator", std::string(kMapName) + ":LocalizeText",
                          std::string(kBackButton) + ":Button"});
    });
}

}  // namespace kw
