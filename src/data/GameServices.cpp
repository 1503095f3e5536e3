#include "data/GameServices.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/Analytics.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace kw {

namespace {

engine::Random* g_random = nullptr;
MasterData* g_master = nullptr;
SaveData* g_save = nullptr;
Analytics* g_analytics = nullptr;

// A service reached before it is installed is a wiring fault: a quiet stand-in (an unseeded
// generator, a dropped event) would make a run irreproducible without anyone noticing, so the
// program stops and says which service was missing, in release builds too.
[[noreturn]] void MissingService(const char* _name) {
    const std::string text = std::string("game service not installed: ") + _name;
    engine::Log::Error(text);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::abort();
}

template <typename T>
T& Require(T* _service, const char* _name) {
    if (_service == nullptr) {
        MissingService(_name);
    }
    return *_service;
}

}  // namespace

engine::Random& GameServices::Random() {
    return Require(g_random, "random generator");
}

MasterData& GameServices::Master() {
    return Require(g_master, "master data");
}

SaveData& GameServices::Save() {
    return Require(g_save, "save data");
}

Analytics& GameServices::Events() {
    return Require(g_analytics, "analytics");
}

GameServices::Installed GameServices::Current() {
    return Installed{g_random, g_master, g_save, g_analytics};
}

void GameServices::Restore(const Installed& _installed) {
    g_random = _installed.random;
    g_master = _installed.master;
    g_save = _installed.save;
    g_analytics = _installed.analytics;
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
