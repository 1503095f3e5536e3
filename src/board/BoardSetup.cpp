/*
 * Builds the board for the map named in the save data, as one task on the host's node. It looks up
 * the map's rows, swaps the backdrop if needed, sets up the managers and hands them the option
 * rows, then waits on two shared counters that the managers' callbacks bring down. The first
 * counter releases the camera placement and _firstFinish, the second releases _secondFinish. The
 * order matters: the backdrop and the option rows both depend on the layout found first, and the
 * camera depends on the placed player.
 */
#include "board/BoardSetup.h"

#include <utility>
#include <vector>

#include "board/BoardCamera.h"
#include "board/BoardContext.h"
#include "board/BoardObjects.h"
#include "board/ObjectManagerBase.h"
#include "board/TurnEngine.h"
#include "data/MapOptionData.h"
#include "data/MasterData.h"
#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/Invoke.h"
#include "save/SaveData.h"

namespace kw {

namespace {

using FormatType = MapOptionData::Table::Data::FormatType;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;

// The manager a map-option row goes to; nothing for the rows the board does not hand out.
std::optional<ObjectType> OptionObjectType(FormatType _format) {
    // Several row formats share one manager, and both scenario formats go to the player's manager.
    // MAP_ROOM leaves the switch and yields nothing.
    switch (_format) {
        case FormatType::MAP_CONNECT:
            return ObjectType::MAP;
        case FormatType::PLAYER_BASIC:
        case FormatType::SCENARIO:
        case FormatType::SCENARIO_2:
            return ObjectType::PLAYER;
        case FormatType::MINOR_BASIC:
        case FormatType::MINOR_RANDOM:
            return ObjectType::MINOR;
        case FormatType::ENEMY_BASIC:
        case FormatType::ENEMY_RANDOM:
            return ObjectType::ENEMY;
        case FormatType::GIMMICK_BASIC:
        case FormatType::GIMMICK_RANDOM:
            return ObjectType::GIMMICK;
        case FormatType::ITEM_BASIC:
        case FormatType::ITEM_RANDOM:
            return ObjectType::ITEM;
        case FormatType::MAP_ROOM:
            break;
    }
    return std::nullopt;
}

}  // namespace

BoardSetup::BoardSetup(engine::Component& _host, BoardObjects& _objects, BoardCamera& _camera,
                       TurnEngine& _turn)
    : m_host(_host), m_objects(_objects), m_camera(_camera), m_turn(_turn) {}

void BoardSetup::SetBackdropParents(engine::Node* _centerParent, engine::Node* _center2Parent) {
    m_centerParent = engine::WeakRef<engine::Node>(_centerParent);
    m_center2Parent = engine::WeakRef<engine::Node>(_center2Parent);
}

void BoardSetup::SetBackdropLookup(BackdropLookup _lookup) {
    m_backdropLookup = std::move(_lookup);
}

void BoardSetup::SetRenderMaskRefresh(FinishCallback _refresh) {
    m_renderMaskRefresh = std::move(_refresh);
}

// Returns once the task has been started; completion is reported through the two callbacks.
void BoardSetup::Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) {
    m_host.GetNode().StartTask(SetupCoroutine(std::move(_firstFinish), std::move(_secondFinish)));
}

engine::Task<> BoardSetup::SetupCoroutine(FinishCallback _firstFinish,
                                          FinishCallback _secondFinish) {
    m_turn.Reset();

    // Copied before SetupMapMasterData resets the member, because SetupBackdrop needs the old
    // backdrop id for its comparison.
    const std::optional<MapRandomData::Table::Map> previous = m_mapRandomMasterTable;
    SetupMapMasterData();
    SetupBackdrop(previous);

    // All managers are set up before the first option row is handed out, so no manager receives a
    // row while another still holds the previous map's state. Kinds without a manager are skipped.
    for (const ObjectType type : {ObjectType::MAP, ObjectType::PLAYER, ObjectType::MINOR,
                                  ObjectType::ENEMY, ObjectType::GIMMICK, ObjectType::ITEM}) {
        if (ObjectManagerBase* manager = m_objects.GetManager(type)) {
            manager->Setup();
        }
    }

    // Shared ownership, because the managers keep callbacks that count down and may call them
    // after this coroutine's frame has gone.
    const auto counters = std::make_shared<SetupCounters>();
    SetupMapOptions(counters);

    // SetupMapOptions has counted all its rows by now, so the sum is complete. With three rows
    // handed out the wait ends at the third placement callback; with none the condition holds from
    // the start.
    const auto placed = [counters] { return counters->first <= 0; };
    co_await engine::Until(placed);

    // Facing and cell are read only after the placement wait. Before that the player may not stand
    // yet, and the lookups would give DOWN and the no-cell marker.
    m_turn.SetMoveParam(m_objects.MakeMoveParam(m_objects.PlayerDir(), SpeedType::STOP));
    m_camera.Place(BoardCamera::GetCorePosition(m_objects.PlayerGrid()),
                   BoardCamera::kDefaultCameraSize);
    if (_firstFinish) {
        engine::Log::Debug("_firstFinish");
        _firstFinish();
    }

    // Puts at least one frame between the two callbacks, even when every entrance has already
    // finished.
    co_await engine::NextFrame{};
    const auto entered = [counters] { return counters->second <= 0; };
    co_await engine::Until(entered);
    if (_secondFinish) {
        engine::Log::Debug("_secondFinish");
        _secondFinish();
    }
}

void BoardSetup::SetupMapMasterData() {
    const MasterData& master = m_objects.Context().Master();
    const SaveData::Parameter& param = m_objects.Context().Save().Param();
    m_mapMasterData = master.MapData() != nullptr ? master.MapData()->Find(param.m_mapId) : nullptr;
    // Cleared first, so that each early return below leaves no layout. SetupBackdrop and
    // SetupMapOptions then do nothing instead of working with the previous map's rows.
    m_mapRandomMasterTable.reset();
    if (m_mapMasterData == nullptr || master.MapRandomData() == nullptr) {
        return;
    }
    const MapRandomData::Table::Map* layout =
        master.MapLayout(param.m_mapId, param.m_mapRandomIndex);
    if (layout == nullptr) {
        engine::Log::Error("Not Found:mapRandomIndex = " + std::to_string(param.m_mapRandomIndex));
        return;
    }
    // Stored as a copy, which lets the next set-up compare against it after the member has been
    // replaced.
    m_mapRandomMasterTable = *layout;
}

void BoardSetup::SetupBackdrop(const std::optional<MapRandomData::Table::Map>& _previous) {
    if (!m_mapRandomMasterTable) {
        return;
    }
    const int32_t bgDataId = m_mapRandomMasterTable->BgDataId();
    // The same background as before keeps its nodes, which spares destroying and copying them
    // again.
    if (_previous && _previous->BgDataId() == bgDataId) {
        return;
    }
    const std::optional<Backdrop> backdrop =
        m_backdropLookup ? m_backdropLookup(bgDataId) : std::nullopt;
    // An unknown background leaves the old pieces standing. A found one with empty template names
    // still removes them below and puts nothing in their place.
    if (!backdrop) {
        return;
    }
    for (engine::WeakRef<engine::Node>* piece : {&m_centerPieceObject, &m_center2PieceObject}) {
        if (engine::Node* node = piece->Get()) {
            node->Destroy();
        }
        // Reset together with the destruction, so the accessors return null at once if no new
        // piece follows.
        piece->Reset();
    }
    if (backdrop->library != nullptr) {
        engine::Node* center = m_centerParent.Get();
        if (!backdrop->centerTemplate.empty() && center != nullptr) {
            if (engine::Node* node =
                    backdrop->library->Instantiate(backdrop->centerTemplate, *center)) {
                // Moves the piece from its authored position by the board-centre offset: a
                // template at (100, 50) ends up at (-1388, 1538), with z unchanged. The second
                // piece keeps its authored position.
                const engine::Vector3 local = node->LocalPosition();
                node->SetLocalPosition(local.x - kCenterPieceOffset, local.y + kCenterPieceOffset,
                                       local.z);
                m_centerPieceObject = engine::WeakRef<engine::Node>(node);
            }
        }
        engine::Node* center2 = m_center2Parent.Get();
        if (!backdrop->center2Template.empty() && center2 != nullptr) {
            if (engine::Node* node =
                    backdrop->library->Instantiate(backdrop->center2Template, *center2)) {
                m_center2PieceObject = engine::WeakRef<engine::Node>(node);
            }
        }
    }
    engine::Invoke(m_renderMaskRefresh);
}

void BoardSetup::SetupMapOptions(const std::shared_ptr<SetupCounters>& _counters) {
    if (!m_mapRandomMasterTable) {
        return;
    }
    const MasterData& master = m_objects.Context().Master();
    const SaveData::Parameter& param = m_objects.Context().Save().Param();

    // Holds the ids of the first SCENARIO memory in the save data, or stays empty if there is
    // none. They decide which table of the option sheet applies.
    std::vector<int32_t> flags;
    for (const auto& memory : param.m_memories) {
        if (memory.m_type == SaveData::Parameter::Memory::Type::SCENARIO) {
            flags = memory.m_ids;
            break;
        }
    }
    const std::string& optionName = m_mapRandomMasterTable->OptionName();
    const auto sheet = master.MapOptionDatas().find(optionName);
    if (sheet == master.MapOptionDatas().end()) {
        engine::Log::Error("Not Found:name = " + optionName);
        return;
    }
    const MapOptionData::Table* table = sheet->second.Find(flags);
    if (table == nullptr) {
        return;
    }

    // A copy: the managers may build the board while the rows are walked.
    std::vector<MapOptionData::Table::Data> rows;
    rows.reserve(table->Datas().size());
    for (const auto& row : table->Datas()) {
        if (row.Type() != FormatType::MAP_ROOM) {
            rows.push_back(row);
        }
    }

    int32_t playerBasicNumber = 0;
    for (const auto& row : rows) {
        const std::optional<ObjectType> type = OptionObjectType(row.Type());
        if (!type) {
            continue;
        }
        // Counts start positions from 1 in row order. With m_mapStartId 2 and three such rows, the
        // first and third are skipped and only the second reaches the player's manager. Scenario
        // rows do not take part in the count.
        if (row.Type() == FormatType::PLAYER_BASIC) {
            ++playerBasicNumber;
            if (playerBasicNumber != param.m_mapStartId) {
                continue;
            }
        }
        ObjectManagerBase* manager = m_objects.GetManager(*type);
        if (manager == nullptr) {
            continue;
        }
        // Both counters go up before the call, because a manager may call back from inside
        // AddMapOption. A row that is skipped above must not be counted, or the waits in
        // SetupCoroutine would never end.
        ++_counters->first;
        ++_counters->second;
        manager->AddMapOption(
            row, [_counters] { --_counters->first; }, [_counters] { --_counters->second; });
    }
}

}  // namespace kw
