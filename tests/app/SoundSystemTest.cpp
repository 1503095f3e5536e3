/*
 * Drives the sound system against small in-memory packages and checks what it asks of the audio
 * layer. A test loads a package by running a task on a frame loop, then calls the play, stop and
 * volume methods and reads back the recorded calls, the state of playback handles or the log. Time
 * moves only as frames are run, so fades and track ends are checked at exact frames. A load has to
 * finish before the players exist. The last test does the same with the package the content tool
 * builds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/SoundSystem.h"
#include "content/SoundPackage.h"
#include "data/SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "support/TempDir.h"

namespace {

using engine::PlaybackStatus;
using kw::SoundSystem;

// Silence at 1000 samples a second, so one sample lasts a millisecond. Adding 0.5 rounds to the
// nearest sample before the cast cuts the fraction: 0.2 s gives 200 samples.
std::string Wav(double _seconds) {
    return engine::WavFile::Encode(
        std::vector<std::int16_t>(static_cast<size_t>(_seconds * 1000.0 + 0.5), 0), 1000, 1);
}

const char* kConfig = R"({"name": "Test", "cueSheets": [
    {"name": "BGM", "file": "BGM.json"}, {"name": "SE", "file": "SE.json"}]})";
// Cues 5 and 7 loop, so they are still playing whenever a test looks; cue 8 does not, and gives
// the tests a track that ends by itself. Id 5 is also in the SE sheet, so an id means something
// only together with its sheet.
const char* kBgm = R"({"name": "BGM", "cues": [
    {"id": 5, "file": "bgm_005.wav", "kind": "music", "loop": true},
    {"id": 7, "file": "bgm_007.wav", "kind": "music", "loop": true},
    {"id": 8, "file": "bgm_008.wav", "kind": "music"}]})";
const char* kSe = R"({"name": "SE", "cues": [
    {"id": 5, "file": "se_005.wav", "kind": "effect"}]})";
// One child for each player, each bound to its own cue sheet. The load still succeeds when a child
// is left out, but that player is then null.
const char* kTemplate = R"({"name": "SoundObject", "children": [
    {"name": "BGM", "widgets": [{"type": "SoundSource", "cueSheet": "BGM"}]},
    {"name": "SE", "widgets": [{"type": "SoundSource", "cueSheet": "SE"}]}]})";

// The texts that go into a test package. The defaults load successfully, so a failure test changes
// one field and knows what caused the failure.
struct Entries {
    std::string config = kConfig;
    std::string bgm = kBgm;
    std::string se = kSe;
    std::string soundObject = kTemplate;
    bool withTemplate = true;
};

// Builds the package in memory, under the name "sounddata" that the expected log messages quote.
// EXPECT is used because ASSERT cannot return from a function that has a result; if opening fails,
// the caller gets whatever pointer the open left.
std::shared_ptr<engine::Package> MakePackage(const Entries& _entries = {}) {
    engine::ZipWriter writer;
    writer.Add("sound/SoundConfig.json", _entries.config);
    writer.Add("sound/BGM.json", _entries.bgm);
    writer.Add("sound/SE.json", _entries.se);
    if (_entries.withTemplate) {
        writer.Add("sound/SoundObject.json", _entries.soundObject);
    }
    writer.Add("sound/bgm/bgm_005.wav", Wav(30.0));
    writer.Add("sound/bgm/bgm_007.wav", Wav(30.0));
    writer.Add("sound/bgm/bgm_008.wav", Wav(1.0));
    writer.Add("sound/se/se_005.wav", Wav(0.2));
    auto opened = engine::Package::OpenBytes(writer.ToBytes(), "sounddata");
    EXPECT_TRUE(opened.package) << opened.error;
    return opened.package;
}

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
std::string ReadText(const std::filesystem::path& _path) {
    std::ifstream in(_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SoundSystemTest : public ::testing::Test {
protected:
    // Runs Load to its end; "success", "failed" or "running".
    std::string Load(std::shared_ptr<engine::Package> _package) {
        std::string outcome = "running";
        m_loop.Start(m_owner, m_sound.Load(
                                  std::move(_package), [&outcome] { outcome = "success"; },
                                  [&outcome] { outcome = "failed"; }));
        // If the limit is reached first, the outcome is still "running", so a load that hangs
        // fails the caller's comparison instead of blocking the test.
        m_loop.RunUntil([&outcome] { return outcome != "running"; }, 20);
        return outcome;
    }

    void LoadOrFail() { ASSERT_EQ(Load(MakePackage()), "success"); }

    // The loop runs at 60 frames a second of virtual time: 60 frames are one second, and 120 are a
    // whole 2000 ms fade.
    void Run(int _frames) {
        for (int i = 0; i < _frames; ++i) {
            m_loop.RunFrame();
        }
    }

    // The calls made to the audio layer since the last look, as text.
    std::vector<std::string> TakeCalls() {
        // The texts are copied out before the record is cleared. Tests also call this and drop the
        // result, so that calls made during the load do not show up in a later comparison.
        std::vector<std::string> texts;
        for (const auto& call : m_audio.Calls()) {
            texts.push_back(call.Text());
        }
        m_audio.ClearCalls();
        return texts;
    }

    kwtest::TempDir m_dir;
    // Declaration order matters: the audio system takes the loop, and the sound system takes the
    // audio system and the folder, so each must be constructed before its user and destroyed after
    // it.
    engine::FrameLoop m_loop{engine::FrameLoop::Mode::VIRTUAL, 60};
    engine::AudioSystem m_audio{m_loop, engine::AudioSystem::Backend::SILENT};
    SoundSystem m_sound{m_audio, m_dir.Path()};
    engine::TaskOwner m_owner;
};

TEST_F(SoundSystemTest, CallsBeforeLoadAreIgnored) {
    m_sound.PlayBGM(5);
    m_sound.StopBGM();
    m_sound.PlaySE(SoundSystem::SEType::BUTTON_PRESS);
    m_sound.SetBGMVolume(0.5f);
    m_sound.SetSEVolume(0.5f);
    m_sound.Unload();
    // The early PlayBGM(5) is not remembered for later either; the id stays at -1.
    EXPECT_EQ(m_sound.BgmCueId(), -1);
    EXPECT_EQ(m_sound.BgmSource(), nullptr);
    EXPECT_EQ(m_sound.SeSource(), nullptr);
    EXPECT_TRUE(m_audio.Calls().empty());
}

TEST_F(SoundSystemTest, LoadWritesTheConfigurationAndSheetsOverOldFilesAndSetsUpThePlayers) {
    // The old text is longer than the new one, so writing without truncating would leave its tail
    // behind and the comparison below would fail.
    m_dir.Write("SoundConfig.json", "an older configuration that is much longer than the new one");
    LoadOrFail();
    EXPECT_EQ(ReadText(m_dir.Path() / "SoundConfig.json"), kConfig);
    EXPECT_EQ(ReadText(m_dir.Path() / "BGM.json"), kBgm);
    EXPECT_EQ(ReadText(m_dir.Path() / "SE.json"), kSe);
    ASSERT_NE(m_sound.BgmSource(), nullptr);
    ASSERT_NE(m_sound.SeSource(), nullptr);
    EXPECT_EQ(m_sound.BgmSource()->AttackTime(), 2000);
    EXPECT_EQ(m_sound.BgmSource()->ReleaseTime(), 2000);
    EXPECT_EQ(m_sound.SeSource()->AttackTime(), 0);
    EXPECT_NE(m_sound.Package(), nullptr);

    m_sound.Unload();
    EXPECT_EQ(m_sound.Package(), nullptr);
    EXPECT_NE(m_sound.SoundObject(), nullptr);  // the players stay
}

TEST_F(SoundSystemTest, TheSameCueTwiceStartsOnceAndStopThenPlayRestarts) {
    LoadOrFail();
    TakeCalls();
    m_sound.PlayBGM(5);
    Run(30);
    m_sound.PlayBGM(5);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play BGM 5"}));
    EXPECT_EQ(m_sound.BgmCueId(), 5);

    m_sound.StopBGM();
    EXPECT_EQ(m_sound.BgmCueId(), -1);
    // The handle is taken before the next PlayBGM, after which PlayingBgm() returns the new
    // playback and the fading one could no longer be reached.
    const engine::AudioPlayback first = m_sound.PlayingBgm();
    EXPECT_EQ(first.Status(), PlaybackStatus::RELEASING);
    m_sound.PlayBGM(5);
    // The second play adds no further stop: the id was already -1, so there was no current track
    // to fade out.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"stop BGM 5 2000", "play BGM 5"}));
    EXPECT_EQ(m_sound.PlayingBgm().Gain(), 0.0f);  // from the start, fading in
    Run(120);
    EXPECT_EQ(first.Status(), PlaybackStatus::ENDED);
    EXPECT_FLOAT_EQ(m_sound.PlayingBgm().Gain(), 1.0f);
}

TEST_F(SoundSystemTest, ANewTrackFadesTheOldOneOutAndItselfInOverTwoSeconds) {
    LoadOrFail();
    m_sound.PlayBGM(5);
    // Three seconds, well past the two-second fade-in, so cue 5 starts its fade-out from full
    // gain.
    Run(180);
    const engine::AudioPlayback five = m_sound.PlayingBgm();
    TakeCalls();
    m_sound.PlayBGM(7);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"stop BGM 5 2000", "play BGM 7"}));
    const engine::AudioPlayback seven = m_sound.PlayingBgm();
    EXPECT_EQ(seven.CueId(), 7);
    // Halfway through the crossfade: 60 of 120 frames puts both gains at 0.5. After 59 more, frame
    // 119, the old track still plays; frame 120 ends it.
    Run(60);
    EXPECT_NEAR(five.Gain(), 0.5f, 1e-4);
    EXPECT_NEAR(seven.Gain(), 0.5f, 1e-4);
    Run(59);
    EXPECT_TRUE(five.IsPlaying());
    Run(1);
    EXPECT_FALSE(five.IsPlaying());
    EXPECT_FLOAT_EQ(seven.Gain(), 1.0f);
}

TEST_F(SoundSystemTest, StopWithNothingPlayingOrAfterTheTrackEndedLeavesTheCueId) {
    LoadOrFail();
    TakeCalls();
    m_sound.StopBGM();
    EXPECT_EQ(m_sound.BgmCueId(), -1);

    m_sound.PlayBGM(8);  // a one-second track that does not loop
    Run(60);
    EXPECT_FALSE(m_sound.PlayingBgm().IsPlaying());
    // The track has already ended, so this makes no call to the audio layer and keeps the id at 8.
    // That is why the next PlayBGM(8) starts nothing and only one play is recorded.
    m_sound.StopBGM();
    EXPECT_EQ(m_sound.BgmCueId(), 8);
    m_sound.PlayBGM(8);  // still counts as the current track: no restart
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play BGM 8"}));
}

TEST_F(SoundSystemTest, EffectsOverlapAndVolumesGoToTheirPlayers) {
    LoadOrFail();
    TakeCalls();
    m_sound.PlaySE(5);
    m_sound.PlaySE(5);
    EXPECT_EQ(m_audio.ActiveVoices(), 2u);
    m_sound.SetBGMVolume(0.25f);
    m_sound.SetSEVolume(0.75f);
    EXPECT_FLOAT_EQ(m_sound.BgmSource()->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(m_sound.SeSource()->Volume(), 0.75f);
    engine::LogCapture log;
    // An unknown cue is logged once and leaves no play entry in the list below.
    m_sound.PlaySE(99);
    EXPECT_EQ(log.Count("Not Found:cue id = 99 (cue sheet SE)"), 1);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"play SE 5", "play SE 5", "volume BGM 0.25",
                                                     "volume SE 0.75"}));
}

TEST_F(SoundSystemTest, ASecondLoadReplacesThePlayersWithNoTwoSoundObjectsAtOnce) {
    LoadOrFail();
    m_sound.PlayBGM(5);
    const engine::AudioPlayback old = m_sound.PlayingBgm();

    std::string outcome = "running";
    m_loop.Start(m_owner, m_sound.Load(
                              MakePackage(), [&outcome] { outcome = "success"; },
                              [&outcome] { outcome = "failed"; }));
    // The frames are run one at a time here, because the gap between the two sound objects would
    // go unnoticed if only the finished load were looked at.
    bool sawNone = false;
    for (int frame = 0; frame < 20 && outcome == "running"; ++frame) {
        m_loop.RunFrame();
        if (!sawNone && m_sound.SoundObject() == nullptr) {
            sawNone = true;
            EXPECT_FALSE(old.IsPlaying());  // the old instance is gone with what it played
            EXPECT_EQ(m_sound.BgmSource(), nullptr);
        }
    }
    ASSERT_EQ(outcome, "success");
    EXPECT_TRUE(sawNone);  // a frame passes between the old instance and the new one
    EXPECT_FALSE(old.IsPlaying());
    EXPECT_NE(m_sound.BgmSource(), nullptr);
    EXPECT_EQ(m_sound.BgmSource()->ReleaseTime(), 2000);
    // If the id of the old track outlived the reload, this would count as the same cue and start
    // nothing.
    m_sound.PlayBGM(5);  // the new player starts the track again
    EXPECT_TRUE(m_sound.PlayingBgm().IsPlaying());
}

TEST_F(SoundSystemTest, LoadFailuresAreLoggedAndReported) {
    Entries noTemplate;
    noTemplate.withTemplate = false;
    Entries badSheet;
    badSheet.se = R"({"name": "SE", "cues": [{"id": 1, "kind": "effect"}]})";
    Entries badTemplate;
    badTemplate.soundObject = R"({"children": []})";
    const std::vector<std::pair<Entries, std::string>> cases = {
        {noTemplate, "SoundSystem: sounddata has no entry \"SoundObject\""},
        {badSheet, "SoundSystem: SE.json: /cues/0: missing \"file\""},
        {badTemplate, "SoundSystem: sound/SoundObject.json: /: missing \"name\""},
    };
    // All cases go through the same sound system, so each load also follows the failed one before
    // it.
    for (const auto& [entries, message] : cases) {
        engine::LogCapture log;
        EXPECT_EQ(Load(MakePackage(entries)), "failed") << message;
        // The log may be empty when the count is wrong, so the first line is read only if there is
        // one.
        EXPECT_EQ(log.Count(message), 1) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(m_sound.BgmSource(), nullptr);
    }

    engine::LogCapture log;
    auto released = MakePackage();
    // The package object is still alive but can no longer be read, so the load fails at its first
    // entry, the configuration.
    released->Release();
    EXPECT_EQ(Load(released), "failed");
    EXPECT_TRUE(
        log.Contains("SoundSystem: reading \"SoundConfig\" failed: sounddata: package released"));
}

TEST_F(SoundSystemTest, AnUnwritableDataFolderFailsTheLoad) {
    kwtest::TempDir dir;
    dir.Write("file", "not a folder");
    // The data folder is a path to a regular file, so nothing can be created below it, whatever
    // the user's permissions are.
    SoundSystem sound(m_audio, dir.Path() / "file");
    std::string outcome = "running";
    engine::LogCapture log;
    m_loop.Start(m_owner, sound.Load(
                              MakePackage(), [&outcome] { outcome = "success"; },
                              [&outcome] { outcome = "failed"; }));
    m_loop.RunUntil([&outcome] { return outcome != "running"; }, 20);
    EXPECT_EQ(outcome, "failed");
    EXPECT_TRUE(log.Contains((dir.Path() / "file").string() + "/SoundConfig.json\" failed"));
}

TEST_F(SoundSystemTest, AMissingChildLeavesThatPlayerMissing) {
    Entries musicOnly;
    musicOnly.soundObject =
        R"({"name": "SoundObject", "children": [{"name": "BGM", "widgets": [{"type": "SoundSource", "cueSheet": "BGM"}]}]})";
    ASSERT_EQ(Load(MakePackage(musicOnly)), "success");
    EXPECT_NE(m_sound.BgmSource(), nullptr);
    EXPECT_EQ(m_sound.SeSource(), nullptr);
    TakeCalls();
    // With no effects player, both calls are dropped without reaching the audio layer.
    m_sound.PlaySE(5);
    m_sound.SetSEVolume(0.1f);
    EXPECT_TRUE(TakeCalls().empty());
}

}  // namespace

namespace {

// The package the content tool ships installs, and every cue in it plays.
TEST(SoundSystemShipped, InstallsTheBuiltPackageAndPlaysEveryCue) {
    kwtest::TempDir dir;
    engine::FrameLoop loop;
    engine::AudioSystem audio(loop, engine::AudioSystem::Backend::SILENT);
    SoundSystem sound(audio, dir.Path());
    engine::TaskOwner owner;
    auto opened = engine::Package::OpenBytes(kw::SoundPackage::Build(), "sounddata");
    ASSERT_TRUE(opened.package) << opened.error;
    bool loaded = false;
    // No failure callback is given; a failed load shows as the flag still being false when the
    // wait below gives up.
    loop.Start(owner, sound.Load(
                          opened.package, [&loaded] { loaded = true; }, nullptr));
    ASSERT_TRUE(loop.RunUntil([&loaded] { return loaded; }, 20));
    for (const std::string& file : kw::SoundFiles::DataFileNames()) {
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / file)) << file;
    }
    // Capturing starts after the load, so the check at the end covers only what playing the cues
    // logs.
    engine::LogCapture log;
    for (const auto& cue : kw::SoundPackage::Cues()) {
        engine::SoundSource* source = cue.sheet == "BGM" ? sound.BgmSource() : sound.SeSource();
        ASSERT_NE(source, nullptr);
        const engine::AudioPlayback playback = source->Play(cue.id);
        EXPECT_TRUE(playback.IsValid()) << cue.sheet << " " << cue.id;
        playback.Stop();
    }
    // The message is evaluated only when the check fails, and then there is a first line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
}

}  // namespace
