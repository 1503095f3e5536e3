/*
 * Drives the save code's coroutines to their end on a private frame loop, in a temporary folder
 * with a small map table. Save and Load both go through Run, which steps the loop until the task
 * has finished. The indicator appends to the fixture's event list, so a test can tell which part
 * of the animation a file write fell into.
 */
#include "save/UserDataFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/tasks/NextFrame.h"
#include "support/SaveModels.h"

namespace kwtest {

namespace {

// The tests use 77 as the unknown map, so it must stay out of this table.
const std::string kMaps =
    "Id,IsDungeon,RandomId,BgmCueId,NameId\n"
    "1,false,1,0,0\n"
    "5,true,5,0,0\n";

}  // namespace

// The state is taken by value because the coroutine outlives the call; a reference to the caller's
// temporary string would dangle after the first suspension.
engine::Task<> RecordingIndicator::Play(std::string _state) {
    m_events.push_back(_state + " starts");
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    m_events.push_back(_state + " ends");
}

UserDataFixture::UserDataFixture() : m_master({{"MapData", kMaps}}) {
    // The save file's checks run for the screens above the board, against the root's tables.
    m_master.InstallAsRoot();
}

int UserDataFixture::Run(engine::Task<> _task) {
    bool done = false;
    // The lambda captures nothing and gets its state as parameters, which live in the coroutine's
    // own frame, while captures would live in the lambda object.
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
        // Keeps a file that cannot be opened apart from an empty one, which reads as "".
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
    // Directory iteration has no defined order.
    std::sort(found.begin(), found.end());
    return found;
}

kw::SaveData UserDataFixture::FullModel() {
    return FullSaveModel();
}

}  // namespace kwtest
