#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CodeSoundCues.h"
#include "engine/audio/AudioPlayback.h"
#include "engine/tasks/Task.h"

namespace engine {
class AudioSystem;
class Package;
class SoundObject;
class SoundSource;
}  // namespace engine

namespace kw {

// Plays one music track at a time and any number of sound effects, by cue id, from the sound
// package: the audio configuration, the cue sheets "BGM" and "SE" and the sound object template
// whose children "BGM" and "SE" are the two players.
class SoundSystem {
public:
    // The effect cue ids the game's own code plays.
    using SEType = CodeSoundCues::Se;

    // The package's entries and the files Load writes are those of SoundFiles.
    // Music fades in and out over two seconds.
    static constexpr int kBgmEnvelopeMilliseconds = 2000;

    // _dataFolder is the persistent data folder the audio configuration is written to.
    SoundSystem(engine::AudioSystem& _audio, std::filesystem::path _dataFolder);
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;
    ~SoundSystem();

    // Installs the sound content of _package (each read awaited) and calls _success, or logs the
    // error and calls _failed. Either may be empty. The task uses this object until it ends, so
    // its owner must not outlive the sound system.
    engine::Task<> Load(std::shared_ptr<engine::Package> _package, std::function<void()> _success,
                        std::function<void()> _failed);
    // Releases the held package and everything read from it; the players stay.
    void Unload();

    // Starts music _cueID, fading out the track before it; the track already asked for keeps
    // playing without a restart.
    void PlayBGM(int32_t _cueID);
    // Fades out the music when it still plays; a track that ended by itself is left as it was,
    // so asking for it again does not restart it.
    void StopBGM();
    // Starts effect _cueID; effects overlap.
    void PlaySE(int32_t _cueID);
    void PlaySE(SEType _type) { PlaySE(static_cast<int32_t>(_type)); }
    // 0 to 1; nothing without the player.
    void SetBGMVolume(float _volume);
    void SetSEVolume(float _volume);

    int32_t BgmCueId() const { return m_bgmCueId; }
    const engine::AudioPlayback& PlayingBgm() const { return m_playingBgm; }
    engine::SoundSource* BgmSource() const { return m_bgmSource; }
    engine::SoundSource* SeSource() const { return m_seSource; }
    const engine::SoundObject* SoundObject() const { return m_soundObject.get(); }
    const std::shared_ptr<engine::Package>& Package() const { return m_package; }
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }

private:
    void Fail(const std::string& _error, const std::function<void()>& _failed) const;
    // Copies the package entry of _fileName into the data folder; "" or the error.
    engine::Task<std::string> CopyEntry(std::string _fileName);

    engine::SoundSource* m_bgmSource = nullptr;
    engine::SoundSource* m_seSource = nullptr;
    std::shared_ptr<engine::Package> m_package;
    std::unique_ptr<engine::SoundObject> m_soundObject;
    engine::AudioPlayback m_playingBgm;
    int32_t m_bgmCueId = -1;

    engine::AudioSystem& m_audio;
    std::filesystem::path m_dataFolder;
};

}  // namespace kw
