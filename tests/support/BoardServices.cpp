#include "support/BoardServices.h"

#include <gtest/gtest.h>

#include "engine/files/Csv.h"
#include "support/BoardScene.h"

namespace kwtest {

namespace {

std::vector<kw::Grid> ShippedPriorityGrid() {
    const std::string text = BoardScene::ContentText("board/PriorityGrid.csv");
    engine::CsvResult parsed = engine::Csv::Parse(text, "PriorityGrid");
    EXPECT_TRUE(parsed.ok) << parsed.error;
    return kw::GameCommonFunc::LoadPriorityGrid(parsed.sheet);
}

}  // namespace

BoardServices::BoardServices() : m_common(ShippedPriorityGrid()) {
    m_services.save = &m_save;
    m_services.random = &m_random;
    m_services.analytics = &m_analytics;
    m_services.common = &m_common;
    m_services.sound = &m_sound;
    m_services.sprites = &m_noSprites;
    m_services.icons.fill(&m_noIcons);
    m_services.clock = [] { return kClock; };
}

BoardServices::BoardServices(kw::MasterData& _master) : BoardServices() {
    m_services.master = &_master;
}

BoardServices::~BoardServices() = default;

void BoardServices::Change() {
    // Whoever took the context keeps a reference to it: it cannot change under them.
    EXPECT_EQ(m_context, nullptr) << "a board service changed after the context was handed out";
}

void BoardServices::UseMaster(kw::MasterData& _master) {
    Change();
    m_services.master = &_master;
}

void BoardServices::UseSprites(const kw::SpriteAnimData& _sprites) {
    Change();
    m_services.sprites = &_sprites;
}

void BoardServices::UseIcons(kw::IconLists::Kind _kind, const kw::IconData& _icons) {
    Change();
    m_services.icons[static_cast<std::size_t>(_kind)] = &_icons;
}

const kw::BoardContext& BoardServices::Context() {
    if (!m_context) {
        m_context = std::make_unique<kw::BoardContext>(m_services);
    }
    return *m_context;
}

}  // namespace kwtest
