// The title's rules (which scenarios play, which trophies show) and the set-up of its backdrop,
// tiles and campfire.
#include <algorithm>
#include <optional>

#include "app/BundleData.h"
#include "app/GeneralRoot.h"
#include "app/TitleScene.h"
#include "board/GameCommonFunc.h"
#include "data/GimmickData.h"
#include "data/IntText.h"
#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "data/MasterData.h"
#include "data/ScenarioInfoData.h"
#include "data/TableRow.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/text/Format.h"
#include "map/MapTile.h"
#include "save/UserData.h"
#include "spriteanim/SpriteAnimObject.h"

namespace kw {

namespace {

using Memory = SaveData::Parameter::Memory;

constexpr const char* kLightPart = "Light";

// The result points into _save, so it holds only as long as the save's memories stay unchanged.
// The first SCENARIO memory wins. Null means the save has none, which both rules below treat as no
// scenario seen.
const std::vector<int32_t>* ScenarioMemory(const SaveData& _save) {
    for (const Memory& memory : _save.Param().m_memories) {
        if (memory.m_type == Memory::Type::SCENARIO) {
            return &memory.m_ids;
        }
    }
    return nullptr;
}

// Accepts a null list and finds nothing in it, so the result of ScenarioMemory can be passed on
// unchecked.
bool Contains(const std::vector<int32_t>* _ids, int32_t _id) {
    return _ids != nullptr && std::find(_ids->begin(), _ids->end(), _id) != _ids->end();
}

std::optional<int32_t> Number(std::string_view _text) {
    return ParseInt32(_text);
}

}  // namespace

// Walks the table once, so the scenarios come out in table order. Without a scenario memory no
// condition is met and the list stays empty.
std::vector<int32_t> TitleScene::TitleScenarios(const ScenarioInfoData& _infos,
                                                const SaveData& _save) {
    const std::vector<int32_t>* seen = ScenarioMemory(_save);
    std::vector<int32_t> list;
    for (const ScenarioInfoData::Table& row : _infos.Tables()) {
        // The mark "-1" takes a row out before its texts are parsed, so such a row is skipped
        // silently even when its name is no number.
        if (row.ConditionTitleScenarioName() == "-1") {
            continue;
        }
        const std::optional<int32_t> condition = Number(row.ConditionTitleScenarioName());
        const std::optional<int32_t> own = Number(row.Name());
        // A malformed row costs only itself: it is logged and the rows after it are still judged.
        if (!condition || !own) {
            engine::Log::Error("ScenarioInfoData " + row.Name() + ": the name and the condition " +
                               "must be scenario numbers");
            continue;
        }
        // A row named 12 with condition 11 is listed once 11 has been seen. As soon as 12 has been
        // seen too, it stays on the list only if it is a replay row.
        if (Contains(seen, *condition) && (row.IsReplay() || !Contains(seen, *own))) {
            list.push_back(*own);
        }
    }
    return list;
}

std::vector<int32_t> TitleScene::TrophyIds(const ScenarioInfoData& _infos, const SaveData& _save) {
    std::vector<int32_t> trophies;
    if (const std::vector<int32_t>* seen = ScenarioMemory(_save)) {
        for (const int32_t id : *seen) {
            // Rows are found by name, not by number: the id is padded to five digits, so 12 is
            // looked up as "00012".
            const ScenarioInfoData::Table* row = _infos.Find(engine::Format("{0:D5}", id));
            // Ids without a row and rows with a negative trophy id add nothing. Two scenarios that
            // share trophy 3 add it once.
            if (row != nullptr && row->TrophyId() >= 0 &&
                std::find(trophies.begin(), trophies.end(), row->TrophyId()) == trophies.end()) {
                trophies.push_back(row->TrophyId());
            }
        }
    }
    // The memory's order is that of its ids, so the sort is what gives the trophies a fixed order.
    std::sort(trophies.begin(), trophies.end());
    return trophies;
}

// The saved map id and random index choose the layout, and the layout chooses the background. If
// either is missing, the method returns before it creates a piece.
void TitleScene::SetupBackdrop() {
    GeneralRoot* root = GeneralRoot::Instance();
    const MasterData& master = root->MasterData();
    const SaveData::Parameter& param = root->UserData().GetSaveData().Param();
    const MapRandomData::Table::Map* layout =
        master.MapLayout(param.m_mapId, param.m_mapRandomIndex);
    if (layout == nullptr) {
        return;
    }
    const MapBgData::Data* background = root->BundleData().MapBg().Find(layout->BgDataId());
    if (background == nullptr) {
        return;
    }
    // Handles one piece. An empty template name, a missing parent or a failed instantiation leaves
    // the weak reference in _piece as it was.
    auto place = [&](const std::string& _template, engine::Node* _parent,
                     engine::WeakRef<engine::Node>* _piece) {
        if (_template.empty() || _parent == nullptr) {
            return;
        }
        if (engine::Node* node = root->Templates().Instantiate(_template, *_parent)) {
            // The shift is added to the position the template brings along: a piece at (0, 0) ends
            // at minus the offset in x and plus the offset in y, with its z kept.
            const engine::Vector3 local = node->LocalPosition();
            node->SetLocalPosition(local.x - kCenterPieceOffset, local.y + kCenterPieceOffset,
                                   local.z);
            *_piece = engine::WeakRef<engine::Node>(node);
        }
    };
    place(background->CenterPiece(), m_centerParent, &m_centerPieceObject);
    place(background->Center2Piece(), m_center2Parent, &m_center2PieceObject);
}

void TitleScene::SetupTiles() {
    GeneralRoot* root = GeneralRoot::Instance();
    const MasterData& master = root->MasterData();
    const SaveData::Parameter& param = root->UserData().GetSaveData().Param();
    const MapRandomData::Table::Map* layout =
        master.MapLayout(param.m_mapId, param.m_mapRandomIndex);
    // Without a layout the tiles are still set up, with texture id -1.
    const int32_t tileTextureId = layout != nullptr ? layout->TileTextureId() : -1;
    const float cell = static_cast<float>(GameCommonFunc::GridSize);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        MapTile* tile = m_tiles[i];
        tile->SetMapTileSprite(root->BundleData().MapTile().get());
        // m_tiles may hold more tiles than the constant tables describe. This test keeps the index
        // inside the tables; a surplus tile gets id -1 and goes to the origin.
        const bool placed = i < kTileCount;
        tile->Setup(tileTextureId, placed ? kTileIds[i] : -1);
        // The tables count in cells, so a table x of 2 becomes two grid sizes. The z of the node
        // is kept.
        tile->GetNode().SetLocalPosition(placed ? static_cast<float>(kTileX[i]) * cell : 0.0f,
                                         placed ? static_cast<float>(kTileY[i]) * cell : 0.0f,
                                         tile->GetNode().LocalPosition().z);
    }
}

void TitleScene::SetupFirewood() {
    const MasterData& master = GeneralRoot::Instance()->MasterData();
    const float cell = static_cast<float>(GameCommonFunc::GridSize);
    engine::Node& firewood = m_firewoodSS->GetNode();
    // The light is a child of the campfire until it hangs on the animation's part.
    if (m_firewoodLightTransform->Parent() != &firewood) {
        m_firewoodLightTransform->SetParent(&firewood, engine::Node::ParentMode::KEEP_LOCAL);
    }
    firewood.SetLocalPosition(0.0f, -cell, firewood.LocalPosition().z);
    const GimmickData::Table* row =
        master.GimmickData() != nullptr ? master.GimmickData()->Find(kFirewoodGimmickId) : nullptr;
    if (row != nullptr) {
        m_firewoodSS->Setup(row->SSName());
    }
    // Set before the light changes its parent: KEEP_LOCAL carries this scale over to the
    // animation's part.
    m_firewoodLightTransform->SetLocalScale({96.0f, 96.0f});
    // The part is looked up after Setup because it belongs to the animation chosen there. An
    // animation without it leaves the light switched off.
    if (engine::Node* light = m_firewoodSS->GetPartsTransform(kLightPart)) {
        m_firewoodLightTransform->SetActive(true);
        m_firewoodLightTransform->SetParent(light, engine::Node::ParentMode::KEEP_LOCAL);
        // KEEP_LOCAL also carries over the old offset, so the position is set again after the
        // change of parent.
        m_firewoodLightTransform->SetLocalPosition(0.0f, 0.0f, -1.0f);
    } else {
        m_firewoodLightTransform->SetActive(false);
    }
}

}  // namespace kw
