#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskOwner.h"
#include "save/SaveData.h"
#include "save/SavingIndicator.h"
#include "save/UserData.h"
#include "support/Command.h"
#include "support/MasterFixture.h"
#include "support/TempDir.h"

namespace kwtest {

// A saving sign whose animations take a few frames each and which records what happened when.
class RecordingIndicator final : public kw::SavingIndicator {
public:
    explicit RecordingIndicator(std::vector<std::string>& _events) : m_events(_events) {}
    engine::Task<> SetSavingView() override { return Play("In"); }
    engine::Task<> SetSavedView() override { return Play("Out"); }

private:
    engine::Task<> Play(std::string _state);
    std::vector<std::string>& m_events;
};

// A data folder, a map table with maps 1 and 5, a frame loop, and helpers that run the save
// file's step sequences to their end.
class UserDataFixture {
public:
    UserDataFixture();

    const std::filesystem::path& Folder() const { return m_dir.Path(); }
    std::filesystem::path FilePath() const { return m_dir.Path() / "userdata"; }
    engine::FrameLoop& Loop() { return m_loop; }
    std::vector<std::string>& Events() { return m_events; }
    kw::SavingIndicator& Indicator() { return m_indicator; }

    // Runs the task until it ends; the number of frames it took.
    int Run(engine::Task<> _task);
    int Save(kw::UserData& _userData);
    void Load(kw::UserData& _userData);

    // The file's bytes, or "<missing>".
    static std::string Read(const std::filesystem::path& _path);
    // Files in the folder whose name starts with "userdata.damaged-".
    std::vector<std::filesystem::path> DamagedFiles() const;

    // Every field away from its default, lists of several entries, negative records.
    static kw::SaveData FullModel();

private:
    TempDir m_dir;
    MasterFixture m_master;
    engine::FrameLoop m_loop;
    std::vector<std::string> m_events;
    RecordingIndicator m_indicator{m_events};
    engine::TaskOwner m_owner;
};

}  // namespace kwtest
