#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/CharaBase.h"
#include "board/ObjectActionData.h"
#include "data/PlayerData.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/WeakRef.h"

namespace engine {
class TemplateLibrary;
class TextLabel;
}  // namespace engine

namespace kw {

// The player's character on the board: walks, punches or uses items of the item bar, shows
// damage and healing, is pushed, warped or transformed, drops its items, and asks for the run
// to be retired when its life runs out. Its numbers (life, items, statuses) live in the save
// data; the character is made anew on every map.
class PlayerBase final : public CharaBase {
public:
    // Animation numbers of the player's sprite; an _8 entry is the first of eight, one per
    // facing, added to the DirType value.
    enum class AnimType : int32_t {
        MOVE_8 = 0,
        ATTACK_PANCH_8 = 8,
        ATTACK_ITEM_8 = 16,
        DAMAGE_8 = 24,
        DED = 32,
        DED_RETURN_WAIT = 33,
        DED_RETURN = 34,
        ITEM_GET = 35,
        ITEM_EAT = 36,
        SUCCESS = 37,
        TRANSFORM_IN = 38,
        TRANSFROM_OUT = 39,
    };

    // The held-item material's empty picture: a fully transparent texture shipped with the
    // sprite animations.
    static constexpr const char* kNullItemIconTexture = "ss_held_item";

    // Registers the widget "PlayerBase" (the character parts of CharaBase::RegisterWidget).
    static void RegisterWidget(engine::TemplateLibrary& _library);

    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) override;
    // CLOSE on the player's own cell.
    ObjectStatus GetObjectStatus(Grid _grid) override;
    // A step to the neighbouring cell, or a turn on the spot for STOP.
    void Action(const MoveParam& _moveParam) override;
    void Receive(const ObjectActionData& _action) override;

    // An attack with the item of bar slot _index, or bare-handed for -1.
    void AttackAction(int32_t _index);
    // Shows item _itemId in the player's hand, remembers the item as seen and plays ITEM_GET
    // once, then calls _callback.
    void SetupItemGetAnimation(int32_t _itemId, FinishCallback _callback);
    // Whether the player may stand on _grid: on the board and not closed by another kind (the
    // floor tiles only count for a player on the ground).
    bool GetIsEnableWalk(Grid _grid);
    // Whether _action reaches the player's cell and current attributes.
    bool IsReceive(const ObjectActionData& _action);
    // The form's attributes as the statuses make them now.
    const std::vector<Attribute>& GetAttribute();

    // Plays animation _type (plus the facing for the sets of eight) once, then _callback.
    void PlayAnimationOnce(AnimType _type, FinishCallback _callback);
    // Loops the standing animation of the facing.
    void PlayFacingLoop();

    // The current form's row; null before the set-up.
    const PlayerData::Table* MasterData() const { return m_masterData; }
    int32_t SSItemId() const { return m_ssItemId; }
    int32_t PlayerMaterialIndex() const { return m_playerMaterialIndex; }
    // The overlay's number text, or null.
    engine::TextLabel* DamageAnimText() const { return m_damageAnimText.Get(); }

protected:
    // Depth -5 per row, so that a character lower on the board is drawn in front.
    Vector3 GetOffset() override;

private:
    // The handlers of the reactions work on the character as its own part.
    friend class PlayerReaction;

    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    engine::Task<> AttackActionColoutine(int32_t _index);
    engine::Task<> ReceiveColoutine(ObjectActionData _action);
    engine::Task<> SetupTransform(int32_t _id);
    // The noted requests' sounds and effect animations at the hit moment, one after another.
    engine::Task<> ShowActions(std::vector<ObjectActionData> _shownActions);

    // Starts a step sequence owned by the character's node.
    void StartSequence(engine::Task<> _task);
    // One report of the current action or reaction with m_actions.
    void Report();
    // An overlay animation; one the overlay does not have ends at once.
    void PlayUI(const std::string& _name, FinishCallback _callback);
    void ShowNumber(const std::string& _text);
    // Ends a number still showing from the last turn (a light hit does not hold the turn up,
    // so its number may still be fading when the next turn starts).
    void EndNumber();
    // Paints texture _texture into the held-item material.
    void PaintItemTexture(const std::string& _texture);
    // Paints the icon of item _itemId into the held-item material, unless it is there.
    void ShowItem(int32_t _itemId);
    int AnimId(AnimType _type, bool _withFacing) const;

    engine::WeakRef<engine::TextLabel> m_damageAnimText;
    std::vector<ObjectActionData> m_actions;
    const PlayerData::Table* m_masterData = nullptr;
    std::vector<Attribute> m_attributes;
    int32_t m_ssItemId = -1;
    int32_t m_playerMaterialIndex = -1;
    // The light flinch the running reaction left playing (an animation number), or -1.
    int m_flinchAnimId = -1;
    std::string m_nullItemIconTexture = kNullItemIconTexture;
};

}  // namespace kw
