/*
 * Builds one save model by assigning its parameters directly, with values picked so that a lost,
 * swapped or narrowed field changes the result.
 */
#include "support/SaveModels.h"

#include <cstdint>
#include <limits>

namespace kwtest {

kw::SaveData FullSaveModel() {
    using Parameter = kw::SaveData::Parameter;
    kw::SaveData save;
    Parameter& param = save.m_param;
    param.m_mapId = 5;
    param.m_mapRandomIndex = 2;
    param.m_mapStartId = 3;
    param.m_playerStatuses = {{5, 8}, {50, -1}};
    // Life differs from its maximum, so mixing up the two fields shows.
    param.m_life = 17;
    param.m_lifeMax = 30;
    param.m_userItems = {{0, 101, 7, -1, 0}, {3, 102, 0, -1, -1}};
    param.m_specialItems = {{1, 0}, {2, 1}};
    param.m_memories = {Parameter::Memory(Parameter::Memory::Type::SCENARIO),
                        Parameter::Memory(Parameter::Memory::Type::ENEMY)};
    // Only the ENEMY entry is given ids.
    param.m_memories[1].m_ids = {3, 7, 40};
    // Both ends of the 32-bit range, with -1 and 0 between them: storing these in fewer bits or
    // without the sign would alter the list.
    param.m_dungeonRecode = {std::numeric_limits<int32_t>::min(), -1, 0,
                             std::numeric_limits<int32_t>::max()};
    param.m_callProgress = 4;
    param.m_randomSeed = 999;
    param.m_language = kw::LocalizeData::LanguageType::ZH;
    param.m_moveInterface = Parameter::MoveInterfaceType::TypeB;
    param.m_frameRate = Parameter::FrameRateType::F30;
    param.m_bgmVolume = 0;
    param.m_seVolume = 100;
    return save;
}

}  // namespace kwtest
