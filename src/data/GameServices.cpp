#include "data/GameServices.h"

#include <cassert>

#include "data/Analytics.h"
#include "engine/Random.h"

namespace kw {

namespace {

engine::Random* g_random = nullptr;
MasterData* g_master = nullptr;
SaveData* g_save = nullptr;
Analytics* g_analytics = nullptr;

// Events sent while nobody listens (a tool, a test without analytics) are dropped.
class NoAnalytics final : public Analytics {
public:
    void SendEvent(const std::string&, const Values&) override {}
};

}  // namespace

engine::Random& GameServices::Random() {
    static engine::Random fallback;
    return g_random != nullptr ? *g_random : fallback;
}

MasterData& GameServices::Master() {
    assert(g_master != nullptr && "master data not installed");
    return *g_master;
}

SaveData& GameServices::Save() {
    assert(g_save != nullptr && "save data not installed");
    return *g_save;
}

Analytics& GameServices::Events() {
    static NoAnalytics none;
    return g_analytics != nullptr ? *g_analytics : none;
}

bool GameServices::HasMaster() {
    return g_master != nullptr;
}
bool GameServices::HasSave() {
    return g_save != nullptr;
}

void GameServices::SetRandom(engine::Random* _random) {
    g_random = _random;
}
void GameServices::SetMaster(MasterData* _master) {
    g_master = _master;
}
void GameServices::SetSave(SaveData* _save) {
    g_save = _save;
}
void GameServices::SetAnalytics(Analytics* _analytics) {
    g_analytics = _analytics;
}

}  // namespace kw
