/*
 * Does the arithmetic on life and maximum life directly in the save data's parameters, so a change
 * holds at once and a later IsDefeated reads its result.
 */
#include "actors/player/PlayerLife.h"

#include <algorithm>

#include "actors/player/PlayerStatus.h"
#include "board/BoardContext.h"
#include "save/SaveData.h"

namespace kw {

void PlayerLife::Damage(const BoardContext& _context, int32_t _amount) {
    SaveData::Parameter& param = _context.Save().Param();
    if (_amount > 0) {
        param.m_life -= _amount;
        if (param.m_life < 0) {
            // With 3 life left, a hit of 5 gives -2 and ends at 1 or 0, while a hit of 3 gives
            // exactly 0 and does not get here.
            param.m_life = PlayerStatus::Has(_context, StatusData::Type::SPRIRIT) ? 1 : 0;
        }
    } else if (_amount < 0) {
        param.m_life = std::min(param.m_life - _amount, param.m_lifeMax);
    }
}

int32_t PlayerLife::ChangeLifeMax(const BoardContext& _context, int32_t _amount) {
    SaveData::Parameter& param = _context.Save().Param();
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
    // From 990 of 995, growing by 10 gives 1000 of 999, cut here to 999.
    param.m_life = std::min(param.m_life, param.m_lifeMax);
    return before;
}

bool PlayerLife::IsDefeated(const BoardContext& _context) {
    return _context.Save().Param().m_life <= 0;
}

}  // namespace kw
