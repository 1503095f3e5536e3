#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/BoardCallbacks.h"
#include "board/EntranceOrder.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "data/ActionEffectData.h"
#include "data/BoardTypes.h"
#include "data/Grid.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

class BoardContext;
class CharaBase;

// What an enemy or a summoned gimmick decides and does: its life, its two attacks, its AI
// parameters and its target, with the target search, the next-cell strategies and the shared
// reaction to effects. The owner creates it in its set-up (Create) and forwards the appearance,
// its turns and the effects that reach it; each of the three is a step sequence that the owner
// runs on its own node, so the owner must outlive every sequence it starts.
class ActionBase {
public:
    using MoveParam = GameCommonFunc::MoveParam;
    // Moves the owner to a cell with an animated move; the callback comes when the move ends.
    using MoveFunc =
        std::function<void(Grid _grid, const MoveParam& _moveParam, FinishCallback _callback)>;
    // Shows a text over the owner with a reaction animation; the callback comes when it is over.
    using UIAnimation = std::function<void(const std::string& _text, const std::string& _animName,
                                           FinishCallback _callback)>;

    // The index of each AI parameter field.
    static constexpr size_t kTargetTypeField = 0;
    static constexpr size_t kIdleMoveField = 1;
    static constexpr size_t kClassField = 2;
    static constexpr size_t kNoticeDistanceField = 3;
    // From this notice distance on the reactions are not shown.
    static constexpr int32_t kSilentNoticeDistance = 99;
    // Sprite animations: stand/move facing 0..7, attack 8 + facing, the two appearance steps,
    // the defeat.
    static constexpr int kAttackAnimation = 8;
    static constexpr int kAppearAnimation1 = 16;
    static constexpr int kAppearAnimation2 = 17;
    static constexpr int kDefeatAnimation = 18;
    // Damage from which the number shows as a heavy hit.
    static constexpr int32_t kWeakDamage = 50;

    virtual ~ActionBase();
    ActionBase(const ActionBase&) = delete;
    ActionBase& operator=(const ActionBase&) = delete;

    // The behaviour of an enemy (_objectType ENEMY) or a gimmick (GIMMICK), chosen by field 2 of
    // its row's AI type and initialised from the row. Nothing (after one log line) when the row
    // is missing or the AI type has fewer than three fields.
    static std::unique_ptr<ActionBase> Create(ObjectType _objectType, CharaBase& _myChara,
                                              MoveFunc _moveFunc, GetManagerFunc _getManagerFunc,
                                              CameraActionEvent _cameraActionEvent);

    // The context of the board the behaviour's object stands on.
    const BoardContext& Context() const;

    void Initialize(std::vector<std::string> _aiParams, int32_t _hp, int32_t _normalActionEffectId,
                    int32_t _specialActionEffectId, MoveFunc _moveFunc,
                    GetManagerFunc _getManagerFunc, CameraActionEvent _cameraActionEvent,
                    CharaBase& _myChara, std::vector<Attribute> _attributes, int32_t _itemDropId,
                    int32_t _gimmickDropId);

    // The appearance when the object enters the board: _firstFinish once it has visibly
    // appeared, _secondFinish once it is ready (either may be absent).
    virtual engine::Task<> SetupCoroutine(FinishCallback _firstFinish,
                                          FinishCallback _secondFinish) = 0;
    // One turn; _moveParam is none when the object must not move. Ends with exactly one call of
    // _actionFinishEvent.
    virtual engine::Task<> ActionCoroutine(std::optional<MoveParam> _moveParam,
                                           ActionFinishFunc _actionFinishEvent) = 0;
    // Takes one effect; ends with exactly one call of _actionFinishEvent (the drops of a defeat).
    virtual engine::Task<> ReceiveCoroutine(ObjectActionData _objectActionData,
                                            UIAnimation _uiAnimation,
                                            ActionFinishFunc _actionFinishEvent) = 0;

    // The candidate of kind _targetType ("P" the player, "E" the nearest enemy) when it is at
    // most _distance cells away; none otherwise.
    CharaBase* GetTarget(const std::string& _targetType, int32_t _distance) const;
    // The cell to move to this turn by movement code _moveAiType; the own cell to stay.
    Grid GetNextGrid(const std::string& _moveAiType) const;
    Grid GetNextGridChase(Grid _myGrid, Grid _targetGrid, int32_t _count) const;
    Grid GetNextGridRandom(Grid _myGrid, int32_t _count) const;
    Grid GetNextGridWarp(Grid _myGrid, Grid _targetGrid, int32_t _targetRand) const;
    Grid GetNextGridWarp(Grid _myGrid, Grid _targetGrid) const;
    Grid GetNextGridRandomWarp(Grid _myGrid) const;
    Grid GetNextGridSpecial01(Grid _myGrid, Grid _targetGrid, DirType _dir) const;
    // Whether this object may stand on _grid: on the board and CLOSE for no blocking kind (a
    // floating object ignores the map).
    bool GetIsEnableWalk(Grid _grid) const;

    const std::vector<std::string>& AIParams() const { return m_aiParams; }
    int32_t HP() const { return m_hp; }
    int32_t HPMax() const { return m_hpMax; }
    bool ContractAttack() const { return m_contractAttack; }
    const ActionEffectData::Table* NormalActionEffectTable() const {
        return m_normalActionEffectTable;
    }
    const ActionEffectData::Table* SpecialActionEffectTable() const {
        return m_specialActionEffectTable;
    }
    const MoveFunc& GetMoveFunc() const { return m_moveFunc; }
    const GetManagerFunc& GetGetManagerFunc() const { return m_getManagerFunc; }
    CharaBase* TargetChara() const { return m_targetChara.Get(); }
    const std::vector<Attribute>& Attributes() const { return m_attributes; }

protected:
    ActionBase() = default;

    // The shared reaction: damage, healing, push, warp, evolution, change (a handler per kind in
    // ActionReceive); at defeat the drop requests go to m_actions and the defeat animation plays.
    engine::Task<> CommonReceiveCoroutine(ObjectActionData _objectActionData,
                                          UIAnimation _uiAnimation);

    // Field 3 of the AI parameters; none (logged once) when it is missing or no decimal
    // integer, and such an object never notices anything.
    std::optional<int32_t> NoticeDistance();

    // Step pieces the behaviours share.
    // The search of an object without a target: a candidate within the notice distance
    // becomes the target, is faced (FaceIfChanged) and, unless the distance is silent, the
    // reaction "ReactionHit" plays.
    engine::Task<> NoticeTarget();
    // The report of a turn that produced nothing.
    static void FinishEmpty(const ActionFinishFunc& _actionFinishEvent);
    // Plays sprite animation _anim once and waits for its end (at once without a sprite).
    engine::Task<> PlayOnce(int _anim);
    // The first turn of an entrance (no move): once every object that entered before has taken
    // its own, then _ticket is released. Directly co_awaited (it holds the caller's ticket).
    engine::Task<> EntranceAction(EntranceTicket& _ticket);
    // Plays _state on the UI animator and waits for its end; nothing when the animator lacks it.
    engine::Task<> PlayReaction(const char* _state);
    // Moves with the owner's move function and waits for the end of the move.
    engine::Task<> MoveTo(Grid _grid, MoveParam _moveParam);
    // The shadow shows unless the map blocks the cell (a floating object over a wall).
    void UpdateShadow(Grid _grid);
    // Faces _dir and starts looping animation _loopAnim, only when _dir is not the facing.
    void FaceIfChanged(DirType _dir, int _loopAnim);
    // The requests of effect _table built for the own cell facing _dir (none without a table).
    std::vector<ObjectActionData> BuildActions(const ActionEffectData::Table* _table,
                                               DirType _dir) const;
    // Whether the first request's cells contain _grid.
    static bool Reaches(const std::vector<ObjectActionData>& _datas, Grid _grid);
    // The requests of effect _table for the own cell facing _dir, when the first reaches
    // _targetGrid.
    std::optional<std::vector<ObjectActionData>> ReachingActions(
        const ActionEffectData::Table* _table, DirType _dir, Grid _targetGrid) const;
    // The attack with m_actions: animation 8 + facing, the first request's effect at the hit
    // moment (user data "Action" or the animation's end), then the facing's loop again.
    engine::Task<> StrikeSequence(bool _playSound);

    ObjectManagerBase* Manager(ObjectType _type) const;
    Grid MyGrid() const;
    // The AI field _index, or an empty text when the row has fewer fields.
    const std::string& AIParam(size_t _index) const;
    // Every kind reports NOT_EXIST for _grid.
    bool IsEmptyCell(Grid _grid) const;
    // The common setting _key as an integer; 0, after one log line from _owner, when the
    // settings lack it or it is not an integer.
    int32_t SettingInt(std::string_view _key, std::string_view _owner) const;

    std::vector<std::string> m_aiParams;
    int32_t m_hp = 0;
    int32_t m_hpMax = 0;
    bool m_contractAttack = false;
    const ActionEffectData::Table* m_normalActionEffectTable = nullptr;
    const ActionEffectData::Table* m_specialActionEffectTable = nullptr;
    MoveFunc m_moveFunc;
    GetManagerFunc m_getManagerFunc;
    std::vector<ObjectActionData> m_actions;
    CharaBase* m_myChara = nullptr;
    // Weak: a target leaves the board on its own schedule.
    engine::WeakRef<CharaBase> m_targetChara;
    int32_t m_value = 0;
    std::vector<Attribute> m_attributes;
    CameraActionEvent m_cameraActionEvent;
    int32_t m_itemDropId = -1;
    int32_t m_gimmickDropId = -1;

private:
    // The handlers of the shared reaction work on the behaviour as its own part.
    friend class ActionReceive;

    bool m_isNoticeDistanceRead = false;
    std::optional<int32_t> m_noticeDistance;
};

}  // namespace kw
