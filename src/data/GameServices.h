#pragma once

namespace engine {
class Random;
}

namespace kw {

class Analytics;
class MasterData;
class SaveData;

// The services that the board, the actors and the save model reach without knowing the
// application frame that owns them: the master tables, the current save data, the one shared
// random generator and analytics. The root services install them at start-up; tests install
// their own fixtures. Every accessor expects its service to be installed.
class GameServices {
public:
    static engine::Random& Random();
    static MasterData& Master();
    static SaveData& Save();
    static Analytics& Events();

    static bool HasMaster();
    static bool HasSave();

    static void SetRandom(engine::Random* _random);
    static void SetMaster(MasterData* _master);
    static void SetSave(SaveData* _save);
    static void SetAnalytics(Analytics* _analytics);

    // What is installed now, so that a board built inside the running game can install its own
    // services and put the application's back when it goes.
    struct Installed {
        engine::Random* random = nullptr;
        MasterData* master = nullptr;
        SaveData* save = nullptr;
        Analytics* analytics = nullptr;
    };
    static Installed Current();
    static void Restore(const Installed& _installed);
};

}  // namespace kw
