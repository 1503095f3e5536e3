/*
 * Copies the audio data files out of a package into the data folder, builds the sound object from
 * them and plays cues through its two child players. Load must finish before anything can be
 * heard: until then both player pointers are null and the play, stop and volume calls return
 * without effect. The current track is kept as a pair, the cue id last asked for and the playback
 * it started, and Load and the music calls change the two together.
 */
#include "app/SoundSystem.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "data/SoundFiles.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundObject.h"
#include "engine/audio/SoundSource.h"
#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/tasks/Invoke.h"

namespace kw {

namespace {

// Sound files stay in the package; the audio layer asks for them by file name when a cue first
// plays. The reader holds the package weakly: once it is released, reads fail with a log line.
engine::AudioSystem::SoundReader PackageSoundReader(
    const std::shared_ptr<engine::Package>& _package) {
    // A strong pointer here would keep the package alive for as long as the audio layer keeps the
    // reader, even after Unload.
    std::weak_ptr<engine::Package> weak = _package;
    return [weak](const std::string& _file, std::string& _bytes, std::string& _error) {
        const auto package = weak.lock();
        if (!package) {
            _error = _file + ": the sound package is gone";
            return false;
        }
        const engine::PackageReadResult result =
            package->ReadNow(engine::Package::EntryName(_file), engine::Package::EntryType(_file));
        if (!result.error.empty()) {
            _error = _file + ": " + result.error;
            return false;
        }
        // An empty error with no entry means that the read worked but the package has no such
        // name, so it gets its own message.
        if (!result.entry) {
            _error = _file + ": not in " + package->Label();
            return false;
        }
        _bytes = std::string(result.entry->Bytes());
        return true;
    };
}

}  // namespace

SoundSystem::SoundSystem(engine::AudioSystem& _audio, std::filesystem::path _dataFolder)
    : m_audio(_audio), m_dataFolder(std::move(_dataFolder)) {}

SoundSystem::~SoundSystem() = default;

// Works on m_package, so Load must have set it first. The returned text is empty on success.
engine::Task<std::string> SoundSystem::CopyEntry(std::string _fileName) {
    const std::string name = engine::Package::EntryName(_fileName);
    const engine::PackageReadResult result =
        co_await m_package->Read(name, engine::Package::EntryType(_fileName));
    if (!result.error.empty()) {
        co_return "SoundSystem: reading \"" + name + "\" failed: " + result.error;
    }
    if (!result.entry) {
        co_return "SoundSystem: " + m_package->Label() + " has no entry \"" + name + "\"";
    }
    const std::string path = m_dataFolder.string() + "/" + _fileName;
    std::error_code error;
    // Removing a file that does not exist is no error for std::filesystem::remove, so a first run
    // passes; only a real failure to delete sets the code.
    std::filesystem::remove(path, error);
    if (error) {
        co_return "SoundSystem: deleting \"" + path + "\" failed: " + error.message();
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string_view bytes = result.entry->Bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point still
    // shows in the stream's state.
    out.close();
    if (!out) {
        co_return "SoundSystem: writing \"" + path + "\" failed";
    }
    co_return std::string();
}

engine::Task<> SoundSystem::Load(std::shared_ptr<engine::Package> _package,
                                 std::function<void()> _success, std::function<void()> _failed) {
    m_package = std::move(_package);
    if (!m_package) {
        Fail("SoundSystem: no package to load", _failed);
        co_return;
    }
    // The first failure ends the load; files copied before it stay in the data folder.
    for (const std::string& file : SoundFiles::DataFileNames()) {
        const std::string error = co_await CopyEntry(file);
        if (!error.empty()) {
            Fail(error, _failed);
            co_return;
        }
    }
    // The template is read before the old players are dropped, so a failure up to here leaves them
    // in place.
    const engine::PackageReadResult templateEntry =
        co_await m_package->Read(SoundFiles::kSoundObjectName, engine::PackageEntryType::JSON);
    if (!templateEntry.error.empty() || !templateEntry.entry) {
        Fail(templateEntry.error.empty()
                 ? "SoundSystem: " + m_package->Label() + " has no entry \"" +
                       SoundFiles::kSoundObjectName + "\""
                 : "SoundSystem: reading \"" + std::string(SoundFiles::kSoundObjectName) +
                       "\" failed: " + templateEntry.error,
             _failed);
        co_return;
    }

    // Both sources were obtained from the sound object, so the pointers are cleared before it
    // goes. A play call made during the frame waited here finds null and returns.
    if (m_soundObject) {
        m_bgmSource = nullptr;
        m_seSource = nullptr;
        m_soundObject.reset();
        co_await engine::NextFrame{};
    }
    // The new players play nothing yet, so nothing counts as the current track either.
    m_playingBgm = engine::AudioPlayback();
    // Without this, PlayBGM would take the cue asked for before the reload as the current one and
    // never start it on the new player.
    m_bgmCueId = -1;

    std::string error;
    if (!m_audio.LoadConfiguration(m_dataFolder, SoundFiles::kConfigFileName, error)) {
        Fail("SoundSystem: " + error, _failed);
        co_return;
    }
    m_audio.SetSoundReader(PackageSoundReader(m_package));
    m_soundObject = engine::SoundObject::Instantiate(m_audio, templateEntry.entry->Bytes(),
                                                     templateEntry.entry->Path(), error);
    if (!m_soundObject) {
        Fail("SoundSystem: " + error, _failed);
        co_return;
    }
    // A child that is missing leaves a null pointer and does not fail the load; its kind of sound
    // is then silent.
    m_bgmSource = m_soundObject->Child(SoundFiles::kBgmChildName);
    m_seSource = m_soundObject->Child(SoundFiles::kSeChildName);
    if (m_bgmSource != nullptr) {
        m_bgmSource->SetAttackTime(kBgmEnvelopeMilliseconds);
        m_bgmSource->SetReleaseTime(kBgmEnvelopeMilliseconds);
    }
    engine::Invoke(_success);
}

void SoundSystem::Fail(const std::string& _error, const std::function<void()>& _failed) const {
    engine::Log::Error(_error);
    engine::Invoke(_failed);
}

void SoundSystem::Unload() {
    if (!m_package) {
        return;
    }
    // The member is emptied before Release runs, so a second Unload returns at the check above.
    std::shared_ptr<engine::Package> package = std::move(m_package);
    m_package.reset();
    package->Release();
}

void SoundSystem::PlayBGM(int32_t _cueID) {
    // The comparison is with the last cue asked for, not with what is audible. After PlayBGM(4),
    // another PlayBGM(4) returns here, while PlayBGM(7) stops 4 and starts 7.
    if (m_bgmSource == nullptr || _cueID == m_bgmCueId) {
        return;
    }
    m_bgmCueId = _cueID;
    if (m_playingBgm.IsPlaying()) {
        m_playingBgm.Stop();
    }
    m_playingBgm = m_bgmSource->Play(_cueID);
}

void SoundSystem::StopBGM() {
    if (m_bgmSource == nullptr || !m_playingBgm.IsPlaying()) {
        return;
    }
    // Forgetting the id lets the same cue start again: PlayBGM(4), StopBGM, PlayBGM(4) plays it a
    // second time.
    m_bgmCueId = -1;
    m_playingBgm.Stop();
}

void SoundSystem::PlaySE(int32_t _cueID) {
    if (m_seSource == nullptr) {
        return;
    }
    m_seSource->Play(_cueID);
}

void SoundSystem::SetBGMVolume(float _volume) {
    // Without a player the value is dropped, not kept for later, so volumes have to be set after
    // Load.
    if (m_bgmSource != nullptr) {
        m_bgmSource->SetVolume(_volume);
    }
}

void SoundSystem::SetSEVolume(float _volume) {
    if (m_seSource != nullptr) {
        m_seSource->SetVolume(_volume);
    }
}

}  // namespace kw
