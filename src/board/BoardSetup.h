#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "board/BoardCallbacks.h"
#include "data/MapData.h"
#include "data/MapRandomData.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Component;
class Node;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class BoardCamera;
class BoardObjects;
class TurnEngine;

// The set-up of a map: the map's rows from the save data, its backdrop, every manager emptied and
// handed the map's option rows, then the view on the player once everything stands.
class BoardSetup {
public:
    // A map backdrop as the bundle's background list describes it: the templates copied under the
    // two backdrop parents (an empty name for none).
    struct Backdrop {
        engine::TemplateLibrary* library = nullptr;
        std::string centerTemplate;
        std::string center2Template;
    };
    using BackdropLookup = std::function<std::optional<Backdrop>(int32_t _bgDataId)>;

    // Map backdrops are authored around the board's centre: 15.5 cells of 96.
    static constexpr float kCenterPieceOffset = 1488.0f;

    BoardSetup(engine::Component& _host, BoardObjects& _objects, BoardCamera& _camera,
               TurnEngine& _turn);

    void SetBackdropParents(engine::Node* _centerParent, engine::Node* _center2Parent);
    // The bundle's background list; with none every map has the backdrop it had.
    void SetBackdropLookup(BackdropLookup _lookup);
    // Refreshes the full-screen mask after the backdrop changed.
    void SetRenderMaskRefresh(FinishCallback _refresh);

    // Builds the board of the save data's map: _firstFinish once every object is in place,
    // _secondFinish once every entrance has played.
    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish);

    const MapData::Table* MapMasterData() const { return m_mapMasterData; }
    const std::optional<MapRandomData::Table::Map>& MapRandomMasterTable() const {
        return m_mapRandomMasterTable;
    }
    engine::Node* CenterPieceObject() const { return m_centerPieceObject.Get(); }
    engine::Node* Center2PieceObject() const { return m_center2PieceObject.Get(); }

private:
    // Objects still to be placed, entrances still to play.
    struct SetupCounters {
        int32_t first = 0;
        int32_t second = 0;
    };

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    void SetupMapMasterData();
    void SetupBackdrop(const std::optional<MapRandomData::Table::Map>& _previous);
    void SetupMapOptions(const std::shared_ptr<SetupCounters>& _counters);

    engine::Component& m_host;
    BoardObjects& m_objects;
    BoardCamera& m_camera;
    TurnEngine& m_turn;
    engine::WeakRef<engine::Node> m_centerParent;
    engine::WeakRef<engine::Node> m_center2Parent;
    BackdropLookup m_backdropLookup;
    FinishCallback m_renderMaskRefresh;
    const MapData::Table* m_mapMasterData = nullptr;
    std::optional<MapRandomData::Table::Map> m_mapRandomMasterTable;
    engine::WeakRef<engine::Node> m_centerPieceObject;
    engine::WeakRef<engine::Node> m_center2PieceObject;
};

}  // namespace kw
