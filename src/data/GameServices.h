#pragma once

namespace engine {
class Random;
}

namespace kw {

class Analytics;
class MasterData;
class SaveData;

// The root's single-instance lookups for the screens, dialogs and HUD above the board (and the
// save model's forms for them): the master tables, the current save data, the shared random
// generator and analytics, as the root services installed them at start-up. The board never
// reads these: it is handed a BoardContext (board/BoardContext.h) by its owner, and the layer
// check refuses this header in board/, map/, actors/ and behaviour/. Every accessor expects its
// service to be installed; a missing one stops the program naming it.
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
