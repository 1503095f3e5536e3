#pragma once

#include "data/Analytics.h"
#include "data/GameServices.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"

namespace kwtest {

// Installs a fresh shared generator, save data and a silent analytics sink for one test of the
// board, and removes them again at the end.
class BoardServices {
public:
    BoardServices() {
        kw::GameServices::SetRandom(&m_random);
        kw::GameServices::SetSave(&m_save);
        kw::GameServices::SetAnalytics(&m_analytics);
    }
    ~BoardServices() {
        kw::GameServices::SetRandom(nullptr);
        kw::GameServices::SetSave(nullptr);
        kw::GameServices::SetAnalytics(nullptr);
    }
    BoardServices(const BoardServices&) = delete;
    BoardServices& operator=(const BoardServices&) = delete;

    engine::Random& Random() { return m_random; }
    kw::SaveData& Save() { return m_save; }

private:
    engine::Random m_random;
    kw::SaveData m_save;
    kw::NoAnalytics m_analytics;
};

}  // namespace kwtest
