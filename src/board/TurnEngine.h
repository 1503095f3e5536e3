#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "engine/tasks/Signal.h"
#include "engine/tasks/Task.h"

namespace engine {
class Component;
}  // namespace engine

namespace kw {

class AutoMode;
class BoardCamera;
class BoardObjects;
class BoardScreen;
class BoardSetup;
class EffectResolver;

// The turns of the board. A turn is one sequence: every kind of a phase is asked to act at once,
// the sequence waits until each has reported once, then works the ordered request queue one
// request at a time (the effect resolver), plays the follow-up actions that are wanted, goes on
// to the next phase and after the last one ends the turn. Reports that come back within the call
// that asked for them cost no frame; a report from a later frame goes on inside that report.
class TurnEngine {
public:
    using MoveParam = GameCommonFunc::MoveParam;
    using ValueType = ActionEffectData::ValueType;

    // The turns a command (or the auto mode) plays.
    enum class TurnType { STEP, TURN_IN_PLACE, ATTACK };

    // A request paired with its position in the queue before sorting.
    class ObjectActionIndexData {
    public:
        ObjectActionIndexData(int32_t _index, ObjectActionData _objectActionData)
            : m_index(_index), m_objectActionData(std::move(_objectActionData)) {}

        int32_t Index() const { return m_index; }
        const kw::ObjectActionData& ObjectActionData() const { return m_objectActionData; }
        kw::ObjectActionData& ObjectActionData() { return m_objectActionData; }

    private:
        int32_t m_index = 0;
        kw::ObjectActionData m_objectActionData;
    };

    // The highest map id a map change may name; beyond it the run starts over on that map's first
    // start position.
    static constexpr int32_t kMapIdMax = 999;
    // Kinds resolved before all others (the later in the list, the earlier), and after all others.
    static constexpr std::array<ValueType, 3> highPriorityValueTypes = {
        ValueType::OPEN_DIALOG, ValueType::MAP_NEXT, ValueType::MAP_NEXT_CONFIRMATION};
    static constexpr std::array<ValueType, 1> lowPriorityValueTypes = {ValueType::OPEN_DIALOG_2};

    TurnEngine(engine::Component& _host, BoardObjects& _objects, BoardScreen& _screen,
               BoardCamera& _camera, const BoardSetup& _setup);
    void Connect(EffectResolver& _resolver, AutoMode& _autoMode);

    int32_t PhaseIndex() const { return m_phaseIndex; }
    bool IsTurnRunning() const { return m_phaseIndex >= 0; }
    const std::vector<std::vector<ObjectType>>& PhaseActionObjects() const {
        return m_phaseActionObjects;
    }
    const std::vector<ObjectActionData>& ObjectActionDatas() const { return m_objectActionDatas; }
    const std::optional<MoveParam>& GetMoveParam() const { return m_moveParam; }
    void SetMoveParam(MoveParam _moveParam) { m_moveParam = std::move(_moveParam); }
    // The running turn's move parameter; the player's facing at speed STOP before any.
    MoveParam CurrentMoveParam() const;
    // A map set-up begins: no turn, no phases, no requests.
    void Reset();

    // One kind reports the requests of its action or reaction. The requests always join the queue;
    // the report counts only when the running phase still awaits the kind.
    void ActionFinish(ObjectType _objectType, std::vector<ObjectActionData> _objectActionDatas);
    void TurnFinish(TurnFinishType _type, int32_t _id, int32_t _value);

    // A command's turn, as a task of the board.
    void StartTurn(TurnType _type, std::vector<int32_t> _attackIndexes);
    // The same turn for a sequence to await (the auto mode): true when it ended normally, false
    // when a request ended it with a map change or a retirement.
    engine::Task<bool> PlayTurn(TurnType _type, std::vector<int32_t> _attackIndexes);
    // An item command's turn: one PLAYER phase that _playerPhase plays and reports itself; the
    // queue is kept and no display switch is raised.
    void StartPlayerTurn(engine::Task<> _playerPhase);

    // For the effect resolver: the running phase's kinds still awaited (null outside a turn), a
    // signal set when the last of them has reported, the queue and its order.
    std::vector<ObjectType>* RunningPhase();
    engine::Signal ExpectReports();
    // The camera phase: the view follows the player, then CORE_CAMERA reports.
    void StartCoreCamera();
    void OrderQueue();
    void InsertFront(std::vector<ObjectActionData> _objectActionDatas);
    void PushBack(ObjectActionData _objectActionData);

    // Orders a queue: high-priority kinds first, OPEN_DIALOG_2 last, within a kind the larger
    // action parameter and then the smaller common parameter first, otherwise queue order.
    static void SortObjectActionDatas(std::vector<ObjectActionData>& _objectActionDatas);
    // The comparison of two entries (negative: _a goes first).
    static int32_t CompareObjectActionIndexData(const ObjectActionIndexData& _a,
                                                const ObjectActionIndexData& _b);

private:
    engine::Task<bool> TurnCoroutine(std::vector<std::vector<ObjectType>> _phases,
                                     std::optional<std::vector<int32_t>> _attackIndexes,
                                     engine::Task<> _playerPhase);
    // Every kind of _kinds acts; the sequence goes on when the running phase has reported.
    engine::Task<> ActPhase(std::vector<ObjectType> _kinds,
                            std::optional<std::vector<int32_t>> _attackIndexes,
                            bool _isSetupIndexes);
    void StartPhase(const std::vector<ObjectType>& _objectTypes,
                    const std::optional<std::vector<int32_t>>& _attackIndexes,
                    bool _isSetupIndexes);
    // The first kind that wants to act again: the player, then the enemies, then the gimmicks.
    std::optional<ObjectType> FollowUpKind() const;

    engine::Component& m_host;
    BoardObjects& m_objects;
    BoardScreen& m_screen;
    BoardCamera& m_camera;
    const BoardSetup& m_setup;
    EffectResolver* m_resolver = nullptr;
    AutoMode* m_autoMode = nullptr;

    int32_t m_phaseIndex = -1;
    std::vector<std::vector<ObjectType>> m_phaseActionObjects;
    std::vector<ObjectActionData> m_objectActionDatas;
    std::optional<MoveParam> m_moveParam;
    // Set when the running phase's last awaited kind has reported.
    engine::Signal m_phaseReported;
};

}  // namespace kw
