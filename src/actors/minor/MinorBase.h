#pragma once

#include <cstdint>
#include <vector>

#include "board/CharaBase.h"
#include "data/MinorData.h"
#include "engine/tasks/Task.h"

namespace kw {

// A friendly, stationary character: the gacha tree, a big tree leading to another map, a
// guide. The player talks to it by turning on the spot to face it; it then answers once with
// a dialog or a map change, and answers again only after the player did something else. It
// never reacts to effects.
class MinorBase final : public CharaBase {
public:
    enum class Type : int32_t {
        GACHA = 1,
        BIGTREE = 10,
        BIGTREE_MAX = 19,
        GUIDE = 30,
        STORAGE_BOX = 40,  // the camp's chest: facing it opens the storage box
        TUTORIAL_GUIDE = 100,
        TUTORIAL_GUIDE_MAX = 199,
        SOUND_GUIDE = 300,
        SOUND_GUIDE_MAX = 399,
    };

    // The guide's entrance and walking animations: the guide lets the player through while
    // one of them plays.
    static constexpr int kGuideEntranceAnimation = 16;
    static constexpr int kGuideWalkAnimation = 18;
    static constexpr int kSoundGuideEntranceAnimation = 17;
    // The big tree whose map is shown after an advertisement unless the player bought it off.
    static constexpr int32_t kAdvertisementMapId = 300;
    // Tutorial guides stand in their second pose once the scenario id minus this was seen.
    static constexpr int32_t kTutorialScenarioOffset = 30;

    MinorBase() = default;

    void Setup(FinishCallback _firstFinish, FinishCallback _secondFinish) override;
    // CLOSE on its own cell, except the guide while it walks in (OPEN); NOT_EXIST elsewhere.
    ObjectStatus GetObjectStatus(Grid _grid) override;
    void Action(const MoveParam& _moveParam) override;
    // Minors take no effects: an empty report at once.
    void Receive(const ObjectActionData& _objectActionData) override;

    const MinorData::Table* MinorMasterData() const { return m_minorMasterData; }
    // Whether it has answered the player facing it and waits for the player to move on.
    bool ActionFlag() const { return m_actionFlag; }
    // The animation the sprite plays now (-1 without one).
    int AnimId() const;

    static bool IsBigTree(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::BIGTREE) &&
               _id <= static_cast<int32_t>(Type::BIGTREE_MAX);
    }
    static bool IsTutorialGuide(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::TUTORIAL_GUIDE) &&
               _id <= static_cast<int32_t>(Type::TUTORIAL_GUIDE_MAX);
    }
    static bool IsSoundGuide(int32_t _id) {
        return _id >= static_cast<int32_t>(Type::SOUND_GUIDE) &&
               _id <= static_cast<int32_t>(Type::SOUND_GUIDE_MAX);
    }

protected:
    Vector3 GetOffset() override;

private:
    engine::Task<> SetupCoroutine(FinishCallback _firstFinish, FinishCallback _secondFinish);
    engine::Task<> ActionCoroutine(MoveParam _moveParam);
    engine::Task<> PlayOnce(int _id);
    void PlayLoop(int _id);
    // The request the minor answers with when faced; none for plain minors.
    std::vector<ObjectActionData> Answer();

    const MinorData::Table* m_minorMasterData = nullptr;
    bool m_actionFlag = false;
};

}  // namespace kw
