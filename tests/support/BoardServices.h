#pragma once

#include <memory>

#include "board/BoardContext.h"
#include "board/BoardSound.h"
#include "board/GameCommonFunc.h"
#include "data/Analytics.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimData.h"
#include "support/SoundRecorder.h"

namespace kw {
class MasterData;
}

namespace kwtest {

// The context of one board in a test, and the services it holds that a test owns: a fresh
// generator, save data, a silent analytics sink, a sound recorder, the shipped priority offsets
// and no sprite animations. The master data and the sprite animations of the test's own fixtures
// are handed in with UseMaster and UseSprites before the context is first taken; the clock gives
// 417 every time. The icon lists are empty unless a test hands its own in (UseIcons). Nothing is
// installed anywhere: two of these are two boards' worlds.
class BoardServices {
public:
    BoardServices();
    // With the master data of a test's own fixture.
    explicit BoardServices(kw::MasterData& _master);
    ~BoardServices();
    BoardServices(const BoardServices&) = delete;
    BoardServices& operator=(const BoardServices&) = delete;

    static constexpr int32_t kClock = 417;

    engine::Random& Random() { return m_random; }
    kw::SaveData& Save() { return m_save; }
    kw::GameCommonFunc& Common() { return m_common; }
    SoundRecorder& Sound() { return m_sound; }

    // Only before Context() is first called (the context is built then).
    void UseMaster(kw::MasterData& _master);
    void UseSprites(const kw::SpriteAnimData& _sprites);
    void UseIcons(kw::IconLists::Kind _kind, const kw::IconData& _icons);
    // The services the context will hold, for a test that leaves one out (only before
    // Context() is first called).
    kw::BoardContext::Services& Parts() {
        Change();
        return m_services;
    }

    const kw::BoardContext& Context();

private:
    void Change();

    engine::Random m_random;
    kw::SaveData m_save;
    kw::NoAnalytics m_analytics;
    SoundRecorder m_sound;
    kw::SpriteAnimData m_noSprites;
    kw::IconData m_noIcons;
    kw::GameCommonFunc m_common;
    kw::BoardContext::Services m_services;
    std::unique_ptr<kw::BoardContext> m_context;
};

}  // namespace kwtest
