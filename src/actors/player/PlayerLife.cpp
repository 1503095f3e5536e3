#include "actors/player/PlayerLife.h"

#include <algorithm>

#include "actors/player/PlayerStatus.h"
#include "data/GameServices.h"
#include "save/SaveData.h"

namespace kw {

void PlayerLife::Damage(int32_t _amount) {
    SaveData::Parameter& param = GameServices::Save().Param();
    if (_amount > 0) {
        param.m_life -= _amount;
        if (param.m_life < 0) {
            param.m_life = PlayerStatus::Has(StatusData::Type::SPRIRIT) ? 1 : 0;
        }
    } else if (_amount < 0) {
        param.m_life = std::min(param.m_life - _amount, param.m_lifeMax);
    }
}

int32_t PlayerLife::ChangeLifeMax(int32_t _amount) {
    SaveData::Parameter& param = GameServices::Save().Param();
    const int32_t before = param.m_lifeMax;
    if (_amount == 0) {
        return before;
    }
    if (_amount > 0) {
        param.m_life += _amount;
        param.m_lifeMax += _amount;
        if (param.m_lifeMax > kLifeMaxLimit) {
            param.m_lifeMax = kLifeMaxLimit;
        }
    } else {
        param.m_lifeMax += _amount;
    }
    param.m_life = std::min(param.m_life, param.m_lifeMax);
    return before;
}

bool PlayerLife::IsDefeated() {
    return GameServices::Save().Param().m_life <= 0;
}

}  // namespace kw
