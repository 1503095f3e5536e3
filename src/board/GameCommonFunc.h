#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/Vector3.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "engine/base/Curve.h"
#include "engine/files/Csv.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class Node;
class Random;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class BoardContext;
class DropTableData;
class SpriteAnimData;
class GameEffect;

// The board's shared service: cell geometry, the priority offsets around a cell, the effect
// pool and the random rolls of drops and effect amounts. The board's owner makes one per board
// and hands it in with the board's context; the geometry needs no instance and is static, the
// rolls draw from the generator they are given.
class GameCommonFunc {
public:
    // One step of motion: how fast, along which easing, towards which direction.
    class MoveParam {
    public:
        enum class SpeedType : int32_t {
            STOP = 0,  // turn in place, no step
            LOW = 1,   // normal step
            HIGH = 2,  // fast step
        };

        MoveParam(SpeedType _moveSpeedType, std::shared_ptr<const engine::Curve> _curve,
                  DirType _dir)
            : m_moveSpeedType(_moveSpeedType), m_curve(std::move(_curve)), m_dir(_dir) {}

        SpeedType MoveSpeedType() const { return m_moveSpeedType; }
        // Null for STOP.
        const std::shared_ptr<const engine::Curve>& Curve() const { return m_curve; }
        DirType Dir() const { return m_dir; }
        // Seconds per move: 0 for STOP, 0.4 for LOW, 0.1 for HIGH.
        float GetSpeedValue() const;

    private:
        SpeedType m_moveSpeedType;
        std::shared_ptr<const engine::Curve> m_curve;
        DirType m_dir;
    };

    // One greedy best-first search on the board towards a goal cell, and the path it found.
    // From each cell it tries the eight neighbours in priority order (entries 1-8: entry 0 is
    // the cell itself), always descends into the
    // cheapest new neighbour (steps so far plus the city-block distance left), never goes back,
    // and stops at the goal, at a dead end or after kCloseListMax + 1 expansions.
    class AStarData {
    public:
        // One search node.
        class Data {
        public:
            Data(int32_t _nowScore, kw::Grid _nowGrid, kw::Grid _endGrid, kw::Grid _parentGrid);

            int32_t NowScore() const { return m_nowScore; }
            int32_t EstimateScore() const { return m_estimateScore; }
            int32_t TotalScore() const { return m_nowScore + m_estimateScore; }
            kw::Grid Grid() const { return m_grid; }
            // The no-cell marker for the start.
            kw::Grid ParentGrid() const { return m_parentGrid; }

        private:
            int32_t m_nowScore = 0;
            int32_t m_estimateScore = 0;
            kw::Grid m_grid;
            kw::Grid m_parentGrid;
        };

        // Answers how a kind occupies a cell (the board controller's GetObjectStatus).
        using GetObjectStatusFunc = std::function<ObjectStatus(ObjectType, kw::Grid)>;

        // Expansions go on while the closed list holds this many nodes or fewer.
        static constexpr int32_t kCloseListMax = 100;
        // The path walks back at most this many parents from where the search ended.
        static constexpr int32_t kRootGridMax = 100;
        // Candidate next cells: the priority offsets after the zero offset of entry 0.
        static constexpr int32_t kFirstCandidate = 1;
        static constexpr int32_t kCandidateNum = 8;

        AStarData();

        // Searches from _startGrid towards _endGrid around the cells _getObjectStatus reports
        // CLOSE for any kind (cells off the board count as blocked), with the priority offsets
        // of _common.
        static AStarData Create(const GameCommonFunc& _common, kw::Grid _startGrid,
                                kw::Grid _endGrid, const GetObjectStatusFunc& _getObjectStatus);
        // The same search into this record, reusing its buffers.
        void Search(const GameCommonFunc& _common, kw::Grid _startGrid, kw::Grid _endGrid,
                    const GetObjectStatusFunc& _getObjectStatus);

        // The path backwards: entry 0 is where the search ended (the goal when it was
        // reached), the last entry the first step; the start cell is not included.
        const std::vector<kw::Grid>& RootGrids() const { return m_rootGrids; }
        // The search ended where every neighbour was blocked or visited.
        bool IsDeadEnd() const { return m_isDeadEnd; }
        const std::vector<Data>& OpenList() const { return m_openList; }
        const std::vector<Data>& CloseList() const { return m_closeList; }

    private:
        static constexpr int32_t kBoardCells = kBoardSize * kBoardSize;

        bool IsBlocked(kw::Grid _grid, const GetObjectStatusFunc& _getObjectStatus);
        void BuildRootGrids(const Data& _last);

        std::vector<Data> m_openList;
        std::vector<Data> m_closeList;
        std::vector<kw::Grid> m_rootGrids;
        bool m_isDeadEnd = false;
        // Position in the closed list of each board cell, -1 when not closed: the closed test
        // and the walk back along the parents without scanning the list.
        std::array<int16_t, kBoardCells> m_closeIndex;
        // What the kinds answered for each cell during this search (nothing moves meanwhile), so
        // the neighbours shared by consecutive expansions are asked about once.
        enum class CellState : uint8_t { UNKNOWN, FREE, BLOCKED };
        std::array<CellState, kBoardCells> m_cellState;
    };

    // Width and height of one cell in scene units.
    static constexpr int32_t GridSize = 96;
    // Depth of effect animations: in front of every character.
    static constexpr float kEffectDepth = -200.0f;

    // Takes the priority offsets in trial order; entry 0 is expected to be (0, 0).
    explicit GameCommonFunc(std::vector<Grid> _priorityGrid);
    ~GameCommonFunc();
    GameCommonFunc(const GameCommonFunc&) = delete;
    GameCommonFunc& operator=(const GameCommonFunc&) = delete;

    // Reads the priority offsets from a sheet with the columns x, y (PriorityGridData::Read).
    // Throws TableError when a cell is not an integer or the first entry is not the zero offset.
    static std::vector<Grid> LoadPriorityGrid(const engine::CsvSheet& _csv);

    // _grid moved _count steps towards _dir (any count, off the board allowed); a direction
    // outside UP..UL leaves the cell as it is.
    static Grid GetGrid(Grid _grid, DirType _dir, int32_t _count);
    // _dir and its two neighbours on the compass.
    static std::array<DirType, 3> GetNearDir(DirType _dir);
    // King moves between two cells.
    static int32_t GetDistanceCount(Grid _gridA, Grid _gridB);
    // Direction from one cell towards another; equal cells give DOWN.
    static DirType GetDir(Grid _nowGrid, Grid _nextGrid);
    // Direction of a scene-space vector, by 45-degree sectors around straight up.
    static DirType GetDir(const Vector3& _vector);
    // The opposite direction; UP and values outside DOWN..UL give DOWN.
    static DirType GetReverseDir(DirType _dir);
    static Vector3 GetPosition(Grid _grid);
    static bool IsEnableGrid(Grid _grid);
    // Whether a character may stand on _grid: on the board and CLOSE for none of the kinds that
    // block it there (a floating one passes over the map's walls). _getManager answers for each
    // kind (an absent one blocks nothing); _passKind never blocks this character (the player
    // is the only one of its kind, so its own cell list says nothing about a step), or nothing.
    static bool GetIsEnableWalk(Grid _grid, bool _floats, const GetManagerFunc& _getManager,
                                std::optional<ObjectType> _passKind = std::nullopt);

    // _grid plus priority offset _index; an index past the list gives _grid itself.
    Grid GetPriorityGrid(Grid _grid, int32_t _index) const;
    int32_t GetPriorityGridNum() const { return static_cast<int32_t>(m_priorityGrid.size()); }

    // The managers asked whether a cell is free for a ground object, and for a floating one
    // (which ignores the floor tiles).
    static const std::array<ObjectType, 6>& GroundObjectTypes() { return kGroundObjectTypes; }
    static const std::array<ObjectType, 5>& FloatObjectTypes() { return kFloatObjectTypes; }

    // Drop rolls over the drop table row _id: the drawn ids in draw order, or nothing (after
    // the table logs the miss) when there is no such row. A positive _addCount adds draws. The
    // tables and the generator are the board's (_context).
    static std::optional<std::vector<int32_t>> DropEnemy(const BoardContext& _context, int32_t _id,
                                                         int32_t _addCount);
    static std::optional<std::vector<int32_t>> DropGimmick(const BoardContext& _context,
                                                           int32_t _id, int32_t _addCount);
    static std::optional<std::vector<int32_t>> DropItem(const BoardContext& _context, int32_t _id,
                                                        int32_t _addCount);
    // A drop roll over row _id of a drop table with draws from _random: the drawn ids in draw
    // order, or nothing (after the table logs the miss) when there is no such row. A positive
    // _addCount adds draws.
    static std::optional<std::vector<int32_t>> Drop(const DropTableData& _table,
                                                    engine::Random& _random, int32_t _id,
                                                    int32_t _addCount);

    // The two easing curves of character steps (the game screen's content brings them; until
    // then a normal step eases in and out and a fast one is linear).
    void SetMoveCurves(engine::Curve _normal, engine::Curve _fast);
    const std::shared_ptr<const engine::Curve>& ObjectMoveNormalCurve() const {
        return m_objectMoveNormalCurve;
    }
    const std::shared_ptr<const engine::Curve>& ObjectMoveFastCurve() const {
        return m_objectMoveFastCurve;
    }
    // A move towards _dir at _speedType with its curve; nothing for a speed type outside 0..2.
    std::optional<MoveParam> GetMoveParam(DirType _dir, MoveParam::SpeedType _speedType) const;
    // The same towards the direction of a screen vector (its depth ignored).
    std::optional<MoveParam> GetMoveParam(const Vector3& _vector,
                                          MoveParam::SpeedType _speedType) const;

    // The effect pool: the GameEffects under _parent, in child order. When every one is busy,
    // CreateEffect adds an entry made from template _templateName of _library; without a
    // template it shows nothing and calls the callback at once. Either way no caller waits for
    // an effect that never comes.
    // The effects are made from the templates of _sprites.
    void SetupEffectPool(engine::Node& _parent, const SpriteAnimData& _sprites,
                         engine::TemplateLibrary* _library = nullptr,
                         std::string _templateName = {});
    // Alive entries of the pool, in pool order.
    std::vector<GameEffect*> EffectList() const;
    // Shows effect animation _animId of _ssName on _grid, in front of the characters; _callback
    // runs once, at the animation's "break" command or else at its end.
    void CreateEffect(const std::string& _ssName, int32_t _animId, Grid _grid,
                      CameraActionEvent _cameraActionEvent, FinishCallback _callback);

    // The amount of one effect value: one of the '|'-separated alternatives chosen at random
    // (no draw from _random when there is only one), as a decimal integer. A piece that is no
    // integer logs an error and counts as 0.
    static int32_t DropActionValueParam(engine::Random& _random, std::string_view _paramString);

private:
    static constexpr std::array<ObjectType, 6> kGroundObjectTypes = {
        ObjectType::MAP,   ObjectType::PLAYER,  ObjectType::MINOR,
        ObjectType::ENEMY, ObjectType::GIMMICK, ObjectType::ITEM};
    static constexpr std::array<ObjectType, 5> kFloatObjectTypes = {
        ObjectType::PLAYER, ObjectType::MINOR, ObjectType::ENEMY, ObjectType::GIMMICK,
        ObjectType::ITEM};

    // For each direction: itself, then its two compass neighbours.
    static constexpr std::array<std::array<DirType, 3>, 8> m_nearDirs = {{
        {DirType::UP, DirType::UR, DirType::UL},
        {DirType::DOWN, DirType::DL, DirType::DR},
        {DirType::RIGHT, DirType::DR, DirType::UR},
        {DirType::LEFT, DirType::UL, DirType::DL},
        {DirType::UR, DirType::RIGHT, DirType::UP},
        {DirType::DR, DirType::DOWN, DirType::RIGHT},
        {DirType::DL, DirType::LEFT, DirType::DOWN},
        {DirType::UL, DirType::UP, DirType::LEFT},
    }};

    std::vector<Grid> m_priorityGrid;
    std::shared_ptr<const engine::Curve> m_objectMoveNormalCurve;
    std::shared_ptr<const engine::Curve> m_objectMoveFastCurve;
    std::vector<engine::WeakRef<GameEffect>> m_effectList;
    engine::WeakRef<engine::Node> m_effectParent;
    engine::TemplateLibrary* m_effectLibrary = nullptr;
    const SpriteAnimData* m_effectSprites = nullptr;
    std::string m_effectTemplate;
};

}  // namespace kw
