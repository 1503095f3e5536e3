#include "app/GameBoard.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>

#include "actors/enemy/EnemyManager.h"
#include "actors/gimmick/GimmickManager.h"
#include "actors/item/ItemManager.h"
#include "actors/minor/MinorManager.h"
#include "actors/player/PlayerManager.h"
#include "app/AppHost.h"
#include "app/BoardContent.h"
#include "board/BoardContext.h"
#include "board/GameCommonFunc.h"
#include "board/GameCore.h"
#include "data/CommonSettingData.h"
#include "data/GameServices.h"
#include "data/MasterData.h"
#include "data/TableRow.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/FrameLoop.h"
#include "map/MapManager.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

namespace {

// The life of a new run when the content has no usable setting.
constexpr int32_t kFallbackLifeMax = 30;

// Keeps the board's GameCommonFunc (its effect pool holds board nodes) until the board's nodes
// are gone, when the board is torn down inside a frame.
class CommonKeeper final : public engine::Component {
public:
    explicit CommonKeeper(std::unique_ptr<GameCommonFunc> _common) : m_common(std::move(_common)) {}
    Activity CurrentActivity() const override { return Activity::REST; }

private:
    std::unique_ptr<GameCommonFunc> m_common;
};

}  // namespace

GameBoard::GameBoard(AppHost& _host, std::shared_ptr<BoardContent> _content, SaveData& _save,
                     engine::Random& _random, Analytics& _analytics,
                     std::function<int32_t()> _clock)
    : GameBoard(_host,
                Sources{_content->Master(), _content->Bundle(), _content->Sprites(),
                        _content->Templates(), _content->Sound()},
                _save, _random, _analytics, std::move(_clock)) {
    m_content = std::move(_content);
}

GameBoard::GameBoard(AppHost& _host, Sources _sources, SaveData& _save, engine::Random& _random,
                     Analytics& _analytics, std::function<int32_t()> _clock)
    : m_host(_host), m_sources(_sources), m_save(_save) {
    BundleData& bundle = m_sources.bundle;
    engine::TemplateLibrary& templates = m_sources.templates;
    m_common = std::make_unique<GameCommonFunc>(bundle.PriorityGrid());
    BoardContext::Services services;
    services.master = &m_sources.master;
    services.save = &m_save;
    services.random = &_random;
    services.analytics = &_analytics;
    services.common = m_common.get();
    services.sound = &m_sources.sound;
    services.sprites = &m_sources.sprites;
    for (int kind = 0; kind < IconLists::kKindCount; ++kind) {
        services.icons[static_cast<std::size_t>(kind)] =
            &bundle.Icons(static_cast<IconLists::Kind>(kind));
    }
    services.clock =
        _clock ? std::move(_clock) : BoardContext::Clock(SaveData::LocalClockMilliseconds);
    m_context = std::make_unique<BoardContext>(std::move(services));
    // The save model reads the master tables and sends its analytics through the root's
    // lookups; while this board lives they are its own, and the ones before it come back after.
    m_previousServices = GameServices::Current();
    GameServices::SetMaster(&m_sources.master);
    GameServices::SetAnalytics(&_analytics);

    engine::Scene& scene = m_host.GetScene();
    m_root = &scene.CreateNode("GameBoard");
    for (const int layer : {engine::Layers::MAIN_CENTER, engine::Layers::MAIN_MASK_LAYER,
                            engine::Layers::MAIN_MASK}) {
        engine::Node& node = scene.CreateNode("Camera" + std::to_string(layer), m_root);
        auto& camera = node.AddComponent<engine::Camera>();
        camera.SetCullingMask(engine::Layers::Mask(layer));
        camera.SetDepth(static_cast<float>(layer));
        camera.SetOrthographicSize(GameCore::kDefaultCameraSize);
        // Only the bottom camera clears; the others draw over it.
        camera.SetClearsBackground(layer == engine::Layers::MAIN_CENTER);
        // Past the board's edges there is nothing to see: the view stops at them, as the
        // camera follows the player up to an edge.
        const Vector3 first = GameCommonFunc::GetPosition(Grid(0, 0));
        const Vector3 last = GameCommonFunc::GetPosition(Grid(kBoardSize - 1, kBoardSize - 1));
        const float half = 0.5f * static_cast<float>(GameCommonFunc::GridSize);
        camera.SetViewBounds(engine::Camera::Bounds{
            std::min(first.x, last.x) - half, std::min(first.y, last.y) - half,
            std::max(first.x, last.x) + half, std::max(first.y, last.y) + half});
        if (layer == engine::Layers::MAIN_MASK_LAYER) {
            // The lights of the mask layer are a mask's input, never a picture on the board.
            camera.SetTargetTexture("MainMaskLayer");
        }
    }
    auto boardNode = [&](const std::string& _name) -> engine::Node& {
        engine::Node& node = scene.CreateNode(_name, m_root);
        node.SetLayer(engine::Layers::MAIN_CENTER);
        return node;
    };
    engine::Node& front = boardNode("Front");
    engine::Node& center = boardNode("Center");
    engine::Node& center2 = boardNode("Center2");
    // Effects come from the bundle's "GameEffect" template, one more whenever all are busy.
    m_common->SetupEffectPool(boardNode("Effects"), m_sources.sprites, &templates, "GameEffect");

    m_map = &boardNode("Map").AddComponent<MapManager>();
    m_map->SetMapTileSprite(bundle.MapTile());
    // Of two pictures at the same depth the later sibling is drawn on top: things lying on the
    // floor and the gimmicks set in it come first, the characters standing on them after, and
    // every overlay (numbers, marks) above all pictures.
    const std::array<std::string, 5> kinds = {"Item", "Gimmick", "Minor", "Enemy", "Player"};
    std::map<std::string, std::pair<engine::Node*, engine::Node*>> content;
    for (const std::string& kind : kinds) {
        content[kind].first = &boardNode(kind + "SS");
    }
    for (const std::string& kind : kinds) {
        content[kind].second = &boardNode(kind + "UI");
    }
    const auto contentOf = [&content](ObjectManagerBase& _manager, const std::string& _kind) {
        _manager.SetContentTransforms(content[_kind].first, content[_kind].second);
    };
    m_player = &boardNode("Player").AddComponent<PlayerManager>();
    m_player->SetObjectTemplate(templates, "Player");
    contentOf(*m_player, "Player");
    m_items = &boardNode("Item").AddComponent<ItemManager>();
    m_items->SetObjectTemplate(templates, "Item");
    contentOf(*m_items, "Item");
    auto* minor = &boardNode("Minor").AddComponent<MinorManager>();
    minor->SetObjectTemplate(templates, "Minor");
    contentOf(*minor, "Minor");
    m_enemies = &boardNode("Enemy").AddComponent<EnemyManager>();
    m_enemies->SetObjectTemplate(templates, "Enemy");
    contentOf(*m_enemies, "Enemy");
    auto* gimmick = &boardNode("Gimmick").AddComponent<GimmickManager>();
    gimmick->SetObjectTemplate(templates, "Gimmick");
    contentOf(*gimmick, "Gimmick");

    m_core = &scene.CreateNode("GameCore", m_root).AddComponent<GameCore>();
    m_core->SetContext(*m_context);
    m_core->SetManager(ObjectType::MAP, m_map);
    m_core->SetManager(ObjectType::PLAYER, m_player);
    m_core->SetManager(ObjectType::MINOR, minor);
    m_core->SetManager(ObjectType::ENEMY, m_enemies);
    m_core->SetManager(ObjectType::GIMMICK, gimmick);
    m_core->SetManager(ObjectType::ITEM, m_items);
    m_core->SetContentTransforms(&front, &center, &center2);
    m_core->SetBackdropLookup(bundle.BackdropLookup(templates));
}

GameBoard::~GameBoard() {
    m_root->SetActive(false);
    if (m_deferredTeardown) {
        m_root->AddComponent<CommonKeeper>(std::move(m_common));
    }
    m_root->Destroy();
    if (!m_deferredTeardown) {
        // The board's nodes go at the end of the frame; they must not outlive the services.
        m_host.Loop().RunFrame();
    }
    GameServices::Restore(m_previousServices);
}

void GameBoard::ApplyNewRun(SaveData::Parameter& _param, const MasterData& _master) {
    if (_param.m_lifeMax >= 0) {
        return;
    }
    int32_t lifeMax = CommonSettingData::IntSetting(_master.CommonSettingData(),
                                                    CommonSettingData::KeyDefaultPlayerLifeMax,
                                                    "GameBoard", kFallbackLifeMax);
    if (lifeMax < 1) {
        // A cap of no life would retire the run at its first turn.
        lifeMax = kFallbackLifeMax;
    }
    _param.m_lifeMax = lifeMax;
    _param.m_life = lifeMax;
}

void GameBoard::StartMap(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    ApplyNewRun(m_save.Param(), m_sources.master);
    m_core->Setup(std::move(_firstFinish), std::move(_secondFinish));
}

}  // namespace kw
