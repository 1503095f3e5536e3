/*
 * Tests the audio system from its JSON files to the gain of a single playback, along with sound
 * templates and the WAV reader. Most tests use the SILENT backend and a loop stepped by hand:
 * LoadConfiguration reads the cue sheets, CreateSource gives a source for one sheet, Play returns
 * a playback handle, and running frames moves fades and endings on. The system also records its
 * calls as text, which the tests compare to see order and side effects. Two tests open the DEVICE
 * backend through SDL's environment variables, which must be set before the system is constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundObject.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"
#include "engine/tasks/FrameLoop.h"
#include "support/TempDir.h"

namespace {

using engine::AudioSystem;
using engine::PlaybackStatus;

// _seconds of silence at 1000 Hz, so lengths are exact.
std::string Wav(double _seconds) {
    // One sample lasts 1 ms, and adding 0.5 rounds to the nearest sample: 0.25 s gives 250
    // samples.
    return engine::WavFile::Encode(
        std::vector<std::int16_t>(static_cast<size_t>(_seconds * 1000.0 + 0.5), 0), 1000, 1);
}

// Four voices are few enough for a test to fill them. The order of the sheets gives them their
// index in JSON paths: BGM is 0 and SE is 1.
const char* kConfig = R"({"name": "Test", "voices": 4, "cueSheets": [
    {"name": "BGM", "file": "BGM.json"}, {"name": "SE", "file": "SE.json"}]})";

// Cue 2 leaves out volume and loop, so it plays once and ends by itself, while cue 1 repeats.
const char* kBgm = R"({"name": "BGM", "cues": [
    {"id": 1, "file": "theme.wav", "kind": "music", "volume": 0.8, "loop": true},
    {"id": 2, "file": "jingle.wav", "kind": "music"}]})";

const char* kSe = R"({"name": "SE", "cues": [
    {"id": 5, "name": "press", "file": "press.wav", "kind": "effect", "volume": 0.5},
    {"id": 6, "file": "missing.wav", "kind": "effect"},
    {"id": 7, "file": "broken.wav", "kind": "effect"}]})";

// Writes a full configuration to a temporary folder and opens one source for each sheet. The
// system is held by pointer so that a test can destroy it while its sources are still there.
class AudioSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.Write("Audio.json", kConfig);
        m_dir.Write("BGM.json", kBgm);
        m_dir.Write("SE.json", kSe);
        m_dir.Write("theme.wav", Wav(3.0));
        m_dir.Write("jingle.wav", Wav(1.0));
        m_dir.Write("press.wav", Wav(0.5));
        // Starts like a WAV file, but the four bytes after WAVE are too short for a chunk header
        // of eight.
        m_dir.Write("broken.wav", "RIFF....WAVEjunk");
        std::string error;
        ASSERT_TRUE(m_audio->LoadConfiguration(m_dir.Path(), "Audio.json", error)) << error;
        m_bgm = m_audio->CreateSource("BGM");
        m_se = m_audio->CreateSource("SE");
        // Clearing after the sources are made and a frame has run lets each test compare the
        // recorded calls from an empty list.
        m_loop.RunFrame();
        m_audio->ClearCalls();
    }

    void Run(int _frames) {
        for (int i = 0; i < _frames; ++i) {
            m_loop.RunFrame();
        }
    }

    std::vector<std::string> CallTexts() const {
        std::vector<std::string> texts;
        for (const auto& call : m_audio->Calls()) {
            texts.push_back(call.Text());
        }
        return texts;
    }

    kwtest::TempDir m_dir;
    // Virtual time: a frame counts as 1/60 s however long it really takes, so the frame counts
    // below are exact.
    engine::FrameLoop m_loop{engine::FrameLoop::Mode::VIRTUAL, 60};
    std::unique_ptr<AudioSystem> m_audio =
        std::make_unique<AudioSystem>(m_loop, AudioSystem::Backend::SILENT);
    std::unique_ptr<engine::SoundSource> m_bgm;
    std::unique_ptr<engine::SoundSource> m_se;
};

TEST_F(AudioSystemTest, LoadsTheConfiguredSheetsAndFindsCuesById) {
    ASSERT_NE(m_audio->FindSheet("SE"), nullptr);
    EXPECT_EQ(m_audio->FindSheet("Voice"), nullptr);
    EXPECT_EQ(m_audio->Configuration().voices, 4);
    const auto* press = m_audio->FindSheet("SE")->Find(5);
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->name, "press");
    EXPECT_EQ(press->file, "press.wav");
    EXPECT_DOUBLE_EQ(press->volume, 0.5);
    EXPECT_FALSE(press->loop);
    EXPECT_TRUE(m_audio->FindSheet("BGM")->Find(1)->loop);
    EXPECT_EQ(m_audio->FindSheet("BGM")->Find(5), nullptr);
}

TEST_F(AudioSystemTest, AnEffectEndsAfterItsSoundsDurationInFrameTime) {
    const auto playback = m_se->Play(5);
    ASSERT_TRUE(playback.IsValid());
    EXPECT_EQ(playback.CueId(), 5);
    EXPECT_EQ(playback.Status(), PlaybackStatus::PLAYING);
    EXPECT_FLOAT_EQ(playback.Gain(), 0.5f);
    // The 0.5 s sound spans 30 frames, so it still plays after 29 and ends on the next.
    Run(29);  // 0.4833 s
    EXPECT_TRUE(playback.IsPlaying());
    Run(1);  // 0.5 s
    EXPECT_EQ(playback.Status(), PlaybackStatus::ENDED);
    // An ended playback reports gain 0 and gives its voice back. Its natural end adds no call to
    // the record, which holds the play alone.
    EXPECT_EQ(playback.Gain(), 0.0f);
    EXPECT_EQ(m_audio->ActiveVoices(), 0u);
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"play SE 5"}));
}

TEST_F(AudioSystemTest, EffectsOverlapAndANewOneCutsTheOldestWhenEveryVoiceIsBusy) {
    const auto first = m_se->Play(5);
    const auto second = m_se->Play(5);
    const auto third = m_se->Play(5);
    // The music takes the fourth and last voice, so the next effect has to displace something.
    const auto music = m_bgm->Play(1);
    EXPECT_EQ(m_audio->ActiveVoices(), 4u);
    const auto fourth = m_se->Play(5);  // four voices: the oldest effect gives way
    EXPECT_EQ(first.Status(), PlaybackStatus::ENDED);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_TRUE(third.IsPlaying());
    EXPECT_TRUE(fourth.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(m_audio->Calls().back().Text(), "play SE 5");
    // The cut is recorded before the play that caused it.
    EXPECT_EQ(m_audio->Calls()[m_audio->Calls().size() - 2].Text(), "cut SE 5");
}

TEST_F(AudioSystemTest, MusicIsNeverCutForAnEffect) {
    std::vector<engine::AudioPlayback> tracks;
    // Fills all four voices with music. Effects may displace effects but not music, so the Play
    // below is refused with an empty handle and one log line.
    for (int i = 0; i < 4; ++i) {
        tracks.push_back(m_bgm->Play(1));
    }
    engine::LogCapture log;
    EXPECT_FALSE(m_se->Play(5).IsValid());
    EXPECT_EQ(log.Count("No free voice for cue id = 5 (cue sheet SE)"), 1);
    for (const auto& track : tracks) {
        EXPECT_TRUE(track.IsPlaying());
    }
}

TEST_F(AudioSystemTest, AttackFadesInAndStopReleasesFromTheLevelReached) {
    // Times are in milliseconds: the attack takes 120 frames and the release 60.
    m_bgm->SetAttackTime(2000);
    m_bgm->SetReleaseTime(1000);
    const auto music = m_bgm->Play(1);
    EXPECT_FLOAT_EQ(music.Gain(), 0.0f);
    Run(60);  // half the attack
    // The gain is the cue's volume times the part of the attack done: 0.8 * 60 / 120 = 0.4.
    EXPECT_NEAR(music.Gain(), 0.8f * 0.5f, 1e-5);
    Run(60);
    EXPECT_NEAR(music.Gain(), 0.8f, 1e-5);
    Run(600);  // a looping cue outlives its 3 s sound
    EXPECT_EQ(music.Status(), PlaybackStatus::PLAYING);

    music.Stop();
    EXPECT_EQ(music.Status(), PlaybackStatus::RELEASING);
    // Half of the 60-frame release brings 0.8 down to 0.4. A releasing playback still counts as
    // playing.
    Run(30);
    EXPECT_NEAR(music.Gain(), 0.4f, 1e-5);
    EXPECT_TRUE(music.IsPlaying());
    music.Stop();  // a second stop does not restart the release
    // These 30 frames complete the 60 of the first stop. Had the second stop begun a new release,
    // the playback would still be sounding.
    Run(30);
    EXPECT_EQ(music.Status(), PlaybackStatus::ENDED);
    // Setting the fade times is recorded too, and the second Stop leaves no entry.
    EXPECT_EQ(CallTexts(), (std::vector<std::string>{"attack BGM 2000", "release BGM 1000",
                                                     "play BGM 1", "stop BGM 1 1000"}));
}

TEST_F(AudioSystemTest, StopDuringTheAttackFadesOutFromThePartialLevel) {
    m_bgm->SetAttackTime(1000);
    m_bgm->SetReleaseTime(1000);
    const auto music = m_bgm->Play(1);
    // Half of the 60-frame attack: 0.8 * 0.5 = 0.4. Stop keeps that level and fades from it, so
    // there is no jump to 0.8 first.
    Run(30);
    music.Stop();
    EXPECT_NEAR(music.Gain(), 0.4f, 1e-5);
    Run(30);
    // Half of the release is over, so half of 0.4 is left. The release takes its full second even
    // from a partial level.
    EXPECT_NEAR(music.Gain(), 0.2f, 1e-5);
    Run(30);
    EXPECT_EQ(music.Status(), PlaybackStatus::ENDED);
}

TEST_F(AudioSystemTest, StopWithoutReleaseEndsAtOnceAndANonLoopingTrackEndsByItself) {
    const auto effect = m_se->Play(5);
    // No release time was set on this source, so the status goes straight to ENDED without a frame
    // being run.
    effect.Stop();
    EXPECT_EQ(effect.Status(), PlaybackStatus::ENDED);
    const auto jingle = m_bgm->Play(2);
    // The jingle lasts 1 s, which is 60 frames.
    Run(59);
    EXPECT_TRUE(jingle.IsPlaying());
    Run(1);
    EXPECT_FALSE(jingle.IsPlaying());
}

TEST_F(AudioSystemTest, VolumeIsClampedAndAppliesToPlaybacksAlreadySounding) {
    const auto effect = m_se->Play(5);
    m_se->SetVolume(0.5f);
    // The cue's volume times the source's: 0.5 * 0.5 = 0.25. It is seen at once by a playback that
    // started earlier.
    EXPECT_FLOAT_EQ(effect.Gain(), 0.25f);
    m_se->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(m_se->Volume(), 1.0f);
    m_se->SetVolume(-0.2f);
    EXPECT_FLOAT_EQ(m_se->Volume(), 0.0f);
    EXPECT_FLOAT_EQ(effect.Gain(), 0.0f);
    EXPECT_TRUE(effect.IsPlaying());  // silent, yet still running its course
    EXPECT_FLOAT_EQ(m_bgm->Volume(), 1.0f);
    // The record holds the clamped 0, not the -0.2 that was asked for.
    EXPECT_EQ(m_audio->Calls().back().Text(), "volume SE 0");
}

TEST_F(AudioSystemTest, UnknownCuesAndUnreadableSoundsLogAndGiveAnEmptyHandle) {
    engine::LogCapture log;
    auto unknown = m_se->Play(42);
    EXPECT_FALSE(unknown.IsValid());
    // An empty handle still answers: its status is ENDED, its cue id is -1 and Stop does nothing
    // to the system.
    EXPECT_EQ(unknown.Status(), PlaybackStatus::ENDED);
    EXPECT_EQ(unknown.CueId(), -1);
    unknown.Stop();
    EXPECT_EQ(log.Count("Not Found:cue id = 42 (cue sheet SE)"), 1);

    EXPECT_FALSE(m_se->Play(6).IsValid());
    EXPECT_TRUE(log.Contains("missing.wav: cannot be read"));
    EXPECT_FALSE(m_se->Play(7).IsValid());
    EXPECT_TRUE(log.Contains("broken.wav: WAV"));
    // Clears the lines of the first failures, so that the count of 0 shows the next Play of cue 6
    // fails without logging again.
    log.Clear();
    EXPECT_FALSE(m_se->Play(6).IsValid());  // a failed file is not read again
    EXPECT_EQ(log.Lines().size(), 0u);

    // A source can be made for a sheet that does not exist; the miss shows up at Play, as a log
    // line and an empty handle.
    auto other = m_audio->CreateSource("Voice");
    EXPECT_FALSE(other->Play(1).IsValid());
    EXPECT_TRUE(log.Contains("Not Found:cue sheet = Voice"));
    // None of the failed plays above reached the record of calls.
    EXPECT_TRUE(m_audio->Calls().empty());
}

TEST_F(AudioSystemTest, SoundsMayComeFromAReaderInsteadOfTheFolder) {
    std::vector<std::string> asked;
    // With a reader set, cue 6 plays although its file is not in the folder. The reader fills
    // _bytes and returns true for success. The list is captured by reference, so it must be alive
    // whenever a sound is read.
    m_audio->SetSoundReader([&](const std::string& _file, std::string& _bytes, std::string&) {
        asked.push_back(_file);
        _bytes = Wav(0.25);
        return true;
    });
    const auto effect = m_se->Play(6);
    ASSERT_TRUE(effect.IsValid());
    // The reader's sound lasts 0.25 s, which is 15 frames.
    Run(15);
    EXPECT_FALSE(effect.IsPlaying());
    m_se->Play(6);
    // The second Play uses the sound read for the first, so the reader was asked just once.
    EXPECT_EQ(asked, (std::vector<std::string>{"missing.wav"}));
}

TEST_F(AudioSystemTest, DestroyingASourceOrTheSystemEndsItsPlaybacks) {
    const auto music = m_bgm->Play(1);
    const auto effect = m_se->Play(5);
    // Destroying a source cuts its own playbacks at once and leaves those of the other source
    // running.
    m_se.reset();
    EXPECT_EQ(effect.Status(), PlaybackStatus::ENDED);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(m_audio->Calls().back().Text(), "cut SE 5");
    // Destroys the system before the source and the handle made from it. Both must go on
    // answering: the handle reports ENDED and Play gives an empty handle.
    m_audio.reset();
    EXPECT_EQ(music.Status(), PlaybackStatus::ENDED);
    EXPECT_FALSE(m_bgm->Play(1).IsValid());
    m_bgm->SetVolume(0.3f);  // a source of a gone system only keeps its settings
    EXPECT_FLOAT_EQ(m_bgm->Volume(), 0.3f);
    // Runs frames after the system is gone, so a callback it had left in the loop would show up
    // here.
    Run(2);
}

TEST_F(AudioSystemTest, ANewConfigurationCutsPlaybacksAndReplacesTheSheets) {
    const auto music = m_bgm->Play(1);
    // Lists SE alone and leaves out voices, so the BGM sheet must disappear and the voice count
    // must go back to the default.
    m_dir.Write("Other.json",
                R"({"name": "Other", "cueSheets": [{"name": "SE", "file": "SE2.json"}]})");
    m_dir.Write("SE2.json",
                R"({"name": "SE", "cues": [{"id": 9, "file": "press.wav", "kind": "effect"}]})");
    std::string error;
    ASSERT_TRUE(m_audio->LoadConfiguration(m_dir.Path(), "Other.json", error)) << error;
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(m_audio->FindSheet("BGM"), nullptr);
    EXPECT_EQ(m_audio->Configuration().voices, engine::AudioConfig::kDefaultVoices);
    // The source was made under the old configuration but looks its sheet up by name, so it now
    // finds cue 9 and no longer cue 5.
    EXPECT_TRUE(m_se->Play(9).IsValid());
    EXPECT_FALSE(m_se->Play(5).IsValid());
}

// One case: the file to overwrite, its new text and the whole error message expected.
struct BadFile {
    const char* file;
    const char* text;
    const char* error;
};

class AudioSystemBadFile : public ::testing::TestWithParam<BadFile> {};

// Loads a good configuration first, then overwrites one file and loads again. The second load must
// fail without touching the sheets and the voice count of the first.
TEST_P(AudioSystemBadFile, NamesTheFileAndTheJsonPathAndKeepsWhatWasLoaded) {
    kwtest::TempDir dir;
    dir.Write("Audio.json", kConfig);
    dir.Write("BGM.json", kBgm);
    dir.Write("SE.json", kSe);
    engine::FrameLoop loop;
    AudioSystem audio(loop, AudioSystem::Backend::SILENT);
    std::string error;
    ASSERT_TRUE(audio.LoadConfiguration(dir.Path(), "Audio.json", error)) << error;

    dir.Write(GetParam().file, GetParam().text);
    EXPECT_FALSE(audio.LoadConfiguration(dir.Path(), "Audio.json", error));
    // Compares the whole message, so a change of wording in the loader has to be repeated in the
    // cases below.
    EXPECT_EQ(error, GetParam().error);
    EXPECT_NE(audio.FindSheet("SE"), nullptr);
    EXPECT_EQ(audio.Configuration().voices, 4);
}

// Paths count from 0, so /cues/1 is the second cue. The cut-off JSON is 14 bytes long and its
// error is at byte 15, just past the end. A sheet's own name must match the name under which the
// configuration lists it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioSystemBadFile,
    ::testing::Values(
        BadFile{"SE.json",
                R"({"name": "SE", "cues": [{"id": 1, "file": "a.wav", "kind": "effect"},
                    {"id": 2, "file": "b.wav", "kind": "effect", "volume": 1.5}]})",
                "SE.json: /cues/1/volume: expected a number from 0 to 1, found 1.5"},
        BadFile{"SE.json", R"({"name": "SE", "cues": [{"id": 1, "kind": "effect"}]})",
                "SE.json: /cues/0: missing \"file\""},
        BadFile{"SE.json", R"({"name": "SE", "cues": [{"id": 1, "file": "a", "kind": "voice"}]})",
                "SE.json: /cues/0/kind: expected \"music\" or \"effect\", found \"voice\""},
        BadFile{"SE.json",
                R"({"name": "SE", "cues": [{"id": 1, "file": "a", "kind": "effect", "loop": 1}]})",
                "SE.json: /cues/0/loop: expected true or false, found 1"},
        BadFile{"SE.json",
                R"({"name": "SE", "cues": [{"id": 3, "file": "a", "kind": "effect"},
                                           {"id": 3, "file": "b", "kind": "effect"}]})",
                "SE.json: /cues/1/id: cue id 3 is used twice"},
        BadFile{"SE.json", R"({"name": "SE", "cues": [{"id": -1, "file": "a", "kind": "effect"}]})",
                "SE.json: /cues/0/id: expected an integer from 0 to 2147483647, found -1"},
        BadFile{"SE.json", R"({"name": "SE", "cues": {}})",
                "SE.json: /cues: expected an array, found object"},
        BadFile{"SE.json", R"({"name": "Voice", "cues": []})",
                "SE.json: /name: the sheet is named \"Voice\" but Audio.json lists it as \"SE\""},
        BadFile{"SE.json", "{\"name\": \"SE\",", "SE.json: not valid JSON (byte 15)"},
        BadFile{"Audio.json", R"({"name": "Test", "cueSheets": [{"name": "BGM"}]})",
                "Audio.json: /cueSheets/0: missing \"file\""},
        BadFile{"Audio.json", R"({"name": "Test", "voices": 0, "cueSheets": []})",
                "Audio.json: /voices: expected an integer from 1 to 256, found 0"},
        BadFile{"Audio.json", R"([1, 2])", "Audio.json: /: expected an object, found array"},
        BadFile{"Audio.json", R"({"cueSheets": []})", "Audio.json: /: missing \"name\""}));

// SE.json is not written here. The error starts with the configuration entry that asked for it,
// /cueSheets/1/file, and then gives the full path. When the configuration itself cannot be read
// there is no entry to name, so its path comes first.
TEST(AudioSystemFiles, AMissingCueSheetFileNamesTheConfigurationEntry) {
    kwtest::TempDir dir;
    dir.Write("Audio.json", kConfig);
    dir.Write("BGM.json", kBgm);
    engine::FrameLoop loop;
    AudioSystem audio(loop, AudioSystem::Backend::SILENT);
    std::string error;
    EXPECT_FALSE(audio.LoadConfiguration(dir.Path(), "Audio.json", error));
    EXPECT_EQ(error, "Audio.json: /cueSheets/1/file: " + (dir.Path() / "SE.json").string() +
                         ": cannot be read");
    EXPECT_FALSE(audio.LoadConfiguration(dir.Path(), "None.json", error));
    EXPECT_EQ(error, (dir.Path() / "None.json").string() + ": cannot be read");
}

TEST(AudioSystemDevice, FallsBackToSilentWhenNoDeviceOpensAndLogsOnce) {
    // Names a driver SDL does not have, so that opening a device fails on a machine with a sound
    // card too.
    setenv("SDL_AUDIODRIVER", "kindlewood-no-such-driver", 1);
    engine::LogCapture log;
    engine::FrameLoop loop;
    AudioSystem first(loop, AudioSystem::Backend::DEVICE);
    AudioSystem second(loop, AudioSystem::Backend::DEVICE);
    // The variable belongs to the whole process, so it is removed once both systems are built,
    // before later tests can see it.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(first.ActiveBackend(), AudioSystem::Backend::SILENT);
    EXPECT_EQ(second.ActiveBackend(), AudioSystem::Backend::SILENT);
    int warnings = 0;
    for (const auto& line : log.Lines()) {
        // Counts over both systems: the second one falls back as well but must not repeat the
        // warning.
        warnings += line.text.find("Audio device not available") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

// SDL's disk driver stands in for a sound card: what the mixer renders lands in a file.
TEST(AudioSystemDevice, TheMixerRendersACueAtItsGain) {
    kwtest::TempDir dir;
    // 13230 samples are 0.3 * 44100.
    std::vector<std::int16_t> tone(13230);  // 0.3 s at 44.1 kHz
    for (size_t i = 0; i < tone.size(); ++i) {
        // A 441 Hz tone at 44100 Hz repeats after 100 samples, so sample 25 falls on the peak of
        // 16000.
        tone[i] = static_cast<std::int16_t>(16000.0 *
                                            std::sin(i * 2.0 * 3.14159265358979 * 441.0 / 44100.0));
    }
    dir.Write("tone.wav", engine::WavFile::Encode(tone, 44100, 1));
    dir.Write("Audio.json", R"({"name": "T", "cueSheets": [{"name": "SE", "file": "SE.json"}]})");
    dir.Write(
        "SE.json",
        R"({"name": "SE", "cues": [{"id": 1, "file": "tone.wav", "kind": "effect", "volume": 0.5}]})");
    const auto output = dir.Path() / "out.raw";
    // SDL reads both variables when the device opens, so they are set before the system is built
    // and removed right after.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    {
        // Real time, as the device works at its own pace. The block ends before the output is
        // read, which destroys the system first.
        engine::FrameLoop loop(engine::FrameLoop::Mode::REAL, 60);
        AudioSystem audio(loop, AudioSystem::Backend::DEVICE);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        // SDL may be built without the disk driver; the system is then silent and writes no
        // samples to measure.
        if (audio.ActiveBackend() != AudioSystem::Backend::DEVICE) {
            GTEST_SKIP() << "SDL has no disk audio driver here";
        }
        std::string error;
        ASSERT_TRUE(audio.LoadConfiguration(dir.Path(), "Audio.json", error)) << error;
        auto source = audio.CreateSource("SE");
        const auto playback = source->Play(1);
        ASSERT_TRUE(playback.IsValid());
        EXPECT_TRUE(loop.RunUntil([&playback] { return !playback.IsPlaying(); }, 60));
        // Another 12 frames, about 0.2 s, pass with the device still open after the cue has ended.
        for (int i = 0; i < 12; ++i) {
            loop.RunFrame();
        }
    }
    std::ifstream in(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest = 0;
    // Takes two bytes at a time, low byte first, and leaves out an odd last byte. The casts to
    // unsigned char keep a byte above 127 from spreading its sign into the high half.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto value = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(value)));
    }
    // 16000 * 0.5 = 8000, with 200 allowed either way.
    EXPECT_NEAR(loudest, 8000, 200);  // the cue's volume 0.5 halves the tone
}

// No configuration is loaded here: building the object needs the sheet names in the template but
// not the sheets. Label has no SoundSource widget, so it gets no source, and asking for it gives
// null.
TEST(SoundObject, GivesEachChildWithASourceItsSheet) {
    engine::FrameLoop loop;
    AudioSystem audio(loop, AudioSystem::Backend::SILENT);
    std::string error;
    const auto object = engine::SoundObject::Instantiate(
        audio,
        R"({"name": "SoundObject", "children": [{"name": "BGM", "widgets": [{"type": "SoundSource", "cueSheet": "BGM"}]},
            {"name": "Label", "widgets": [{"type": "TextLabel"}]}, {"name": "SE", "widgets": [{"type": "SoundSource", "cueSheet": "SE"}]}]})",
        "SoundObject.json", error);
    ASSERT_TRUE(object) << error;
    EXPECT_EQ(object->Name(), "SoundObject");
    EXPECT_EQ(object->SourceNames(), (std::vector<std::string>{"BGM", "SE"}));
    ASSERT_NE(object->Child("SE"), nullptr);
    EXPECT_EQ(object->Child("SE")->SheetName(), "SE");
    EXPECT_EQ(object->Child("Label"), nullptr);
}

// T.json is just the name passed in for the messages; the template itself comes from the string.
// In the third case the children use different sheets, so it is the repeated name that is refused.
TEST(SoundObject, ABadTemplateNamesTheJsonPath) {
    engine::FrameLoop loop;
    AudioSystem audio(loop, AudioSystem::Backend::SILENT);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"children": []})", "T.json: /: missing \"name\""},
        {R"({"name": "S", "children": [{"name": "BGM", "widgets": [{"type": "SoundSource"}]}]})",
         "T.json: /children/0/widgets/0: missing \"cueSheet\""},
        {R"({"name": "S", "children": [{"name": "A", "widgets": [{"type": "SoundSource", "cueSheet": "X"}]},
             {"name": "A", "widgets": [{"type": "SoundSource", "cueSheet": "Y"}]}]})",
         "T.json: /children/1/name: a second child named \"A\""},
        {R"({"name": "S", "children": 3})", "T.json: /children: expected an array, found number"},
        {R"({"name": "S", "children": [{"name": "A", "widgets": [{"cueSheet": "X"}]}]})",
         "T.json: /children/0/widgets/0: missing \"type\""},
    };
    for (const auto& [json, expected] : cases) {
        std::string error;
        EXPECT_FALSE(engine::SoundObject::Instantiate(audio, json, "T.json", error));
        EXPECT_EQ(error, expected) << json;
    }
}

// Six samples in two channels make three frames, and 16-bit samples take 12 bytes after the
// 44-byte header.
TEST(WavFile, EncodesAndReadsBack16BitPcm) {
    const std::string bytes = engine::WavFile::Encode({1, -2, 3, -4, 5, -6}, 22050, 2);
    EXPECT_EQ(bytes.size(), 44u + 12u);
    engine::WavFile::Info info;
    std::string error;
    ASSERT_TRUE(engine::WavFile::Parse(bytes, "a.wav", info, error)) << error;
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 3u);
    // 50 bytes keep the header but only 6 of the 12 data bytes, fewer than the data chunk
    // declares.
    EXPECT_FALSE(engine::WavFile::Parse(bytes.substr(0, 50), "a.wav", info, error));
    EXPECT_EQ(error, "a.wav: WAV chunk \"data\" runs past the end of the file");
    EXPECT_FALSE(engine::WavFile::Parse("hello", "b.wav", info, error));
    EXPECT_EQ(error, "b.wav: not a WAV file (no RIFF WAVE header)");
}

}  // namespace
