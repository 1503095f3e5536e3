#include "save/UserDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/NextFrame.h"

namespace kwtest {

namespace {

const std::string kMaps =
    "Id,IsDungeon,RandomId,BgmCueId,NameId\n"
    "1,false,1,0,0\n"
    "5,true,5,0,0\n";

}  // namespace

engine::Task<> RecordingIndicator::Play(std::string _state) {
    m_events.push_back(_state + " starts");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    m_events.push_back(_state + " ends");
}

UserDataFixture::UserDataFixture() : m_master({{"MapData", kMaps}}) {}

int UserDataFixture::Run(engine::Task<> _task) {
    bool done = false;
    auto body = [](engine::Task<> _inner, bool* _done) -> engine::Task<> {
        co_await std::move(_inner);
        *_done = true;
    };
    const int64_t start = m_loop.FrameCount();
    m_loop.Start(m_owner, body(std::move(_task), &done));
    EXPECT_TRUE(m_loop.RunUntil([&] { return done; }, 200)) << "the task did not end";
    return static_cast<int>(m_loop.FrameCount() - start);
}

int UserDataFixture::Save(kw::UserData& _userData) {
    int calls = 0;
    const int frames = Run(_userData.Save([&calls] { ++calls; }));
    EXPECT_EQ(calls, 1) << "the callback runs once";
    return frames;
}

void UserDataFixture::Load(kw::UserData& _userData) {
    Run(_userData.Load());
}

std::string UserDataFixture::Read(const std::filesystem::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::filesystem::path> UserDataFixture::DamagedFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        if (entry.path().filename().string().rfind("userdata.damaged-", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

kw::SaveData UserDataFixture::FullModel() {
    using Parameter = kw::SaveData::Parameter;
    kw::SaveData save;
    Parameter& param = save.m_param;
    param.m_mapId = 5;
    param.m_mapRandomIndex = 2;
    param.m_mapStartId = 3;
    param.m_playerStatuses = {{5, 8}, {50, -1}};
    param.m_life = 17;
    param.m_lifeMax = 30;
    param.m_userItems = {{0, 101, 7, -1, 0}, {3, 102, 0, -1, -1}};
    param.m_specialItems = {{1, 0}, {2, 1}};
    param.m_memories = {Parameter::Memory(Parameter::Memory::Type::SCENARIO),
                        Parameter::Memory(Parameter::Memory::Type::ENEMY)};
    param.m_memories[1].m_ids = {3, 7, 40};
    param.m_dungeonRecode = {std::numeric_limits<int32_t>::min(), -1, 0,
                             std::numeric_limits<int32_t>::max()};
    param.m_callProgress = 4;
    param.m_randomSeed = 999;
    param.m_language = kw::LocalizeData::LanguageType::EN;
    param.m_moveInterface = Parameter::MoveInterfaceType::TypeB;
    param.m_frameRate = Parameter::FrameRateType::F30;
    param.m_bgmVolume = 0;
    param.m_seVolume = 100;
    return save;
}

}  // namespace kwtest
