#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/SceneBase.h"
#include "data/CodeSoundCues.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class AnimatorController;
class Button;
class Node;
class RenderMask;
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

class Icon;
class MapTile;
class SaveData;
class ScenarioInfoData;
class SpriteAnimObject;

// The title screen: the saved map's backdrop with a campfire on a few of its tiles, the title
// animation, the version, the trophies earned, and the start, settings and sound-room buttons.
// Before the player gets the controls it plays the story scenarios that have become available at
// the title, then saves.
//
// The unit "TitleScene": the widget "TitleScene" on the root; World (board layer) with
// CenterParent, Center2Parent, Tiles (nine children), Firewood (SpriteAnimObject) with
// Firewood/LightMask, and RenderMask (RenderMask); UI (a screen canvas, Animator with "Ready" and
// "In") with TitleSS (SpriteAnimObject), VersionText (TextLabel), Trophies (children with Icon),
// StartButton, SettingButton and SoundRoomButton (Button).
class TitleScene final : public SceneBase {
public:
    static constexpr const char* kName = "TitleScene";
    static constexpr const char* kTitleAnimation = "other_title";
    static constexpr int32_t kFirewoodGimmickId = 36;
    static constexpr int32_t kTitleBgmCueId = CodeSoundCues::kTitleBgm;
    static constexpr const char* kGameScene = "Game";
    static constexpr float kCenterPieceOffset = 1488.0f;
    static constexpr std::size_t kTileCount = 9;
    // The nine tiles around the campfire: tile ids and cells.
    static constexpr std::array<int32_t, kTileCount> kTileIds = {4, 11, 5, 12, 0, 13, 2, 10, 3};
    static constexpr std::array<int32_t, kTileCount> kTileX = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
    static constexpr std::array<int32_t, kTileCount> kTileY = {0, 0, 0, -1, -1, -1, -2, -2, -2};

    TitleScene() = default;

    void Ready(FinishEvent _finishEvent, Callback _callback) override;
    void Go() override;
    bool OnKeyCommand(engine::KeyCommand _command) override;
    void Setup();

    void OnStartButtonPressed();
    void OnSettingButtonPressed();
    void OnSoundRoomButtonPressed();
    void OpenScenarioDialog(int32_t _scenarioId, Callback _callback);
    // What closing the settings dialog does: clear the cache and start over, or show the title
    // again in the new language, or nothing.
    void OnSettingDialogClosed(bool _cacheCleared, bool _languageChanged);

    // The scenarios of this visit, in play order (a pure rule, for tests).
    static std::vector<int32_t> TitleScenarios(const ScenarioInfoData& _infos,
                                               const SaveData& _save);
    // Trophy ids of the scenarios seen, ascending, each once.
    static std::vector<int32_t> TrophyIds(const ScenarioInfoData& _infos, const SaveData& _save);
    const std::vector<int32_t>& ScenarioIdList() const { return m_scenarioIdList; }
    bool IsSoundRoomShown() const;
    int ShownTrophyCount() const;
    // True from the end of Go on: the screen takes touches.
    bool IsInteractive() const { return m_interactive; }

    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    using Self = engine::WeakRef<TitleScene>;

    void Bind();
    void SetupBackdrop();
    void SetupTiles();
    void SetupFirewood();
    static engine::Task<> ReadyCoroutine(Self _self, FinishEvent _finishEvent, Callback _callback);
    static engine::Task<> GoCoroutine(Self _self);
    static engine::Task<> PlayOnce(engine::WeakRef<SpriteAnimObject> _ss, int _id);

    engine::Button* m_startButton = nullptr;
    engine::Button* m_settingButton = nullptr;
    engine::Button* m_soundRoomButton = nullptr;
    engine::TextLabel* m_versionText = nullptr;
    SpriteAnimObject* m_titleSS = nullptr;
    engine::Node* m_centerParent = nullptr;
    engine::Node* m_center2Parent = nullptr;
    engine::RenderMask* m_renderMask = nullptr;
    std::vector<MapTile*> m_tiles;
    SpriteAnimObject* m_firewoodSS = nullptr;
    engine::Node* m_firewoodLightTransform = nullptr;
    engine::AnimatorController* m_animator = nullptr;
    std::vector<Icon*> m_trophyIconList;
    engine::WeakRef<engine::Node> m_centerPieceObject;
    engine::WeakRef<engine::Node> m_center2PieceObject;
    std::vector<int32_t> m_scenarioIdList;
    bool m_bound = false;
    bool m_interactive = false;
};

}  // namespace kw
