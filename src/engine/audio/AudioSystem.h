#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioConfig.h"
#include "engine/audio/CueSheet.h"
#include "engine/audio/SoundSource.h"
#include "engine/tasks/TaskOwner.h"

namespace engine {

class FrameLoop;

namespace detail {
struct AudioCore;
}

// The cue-sheet audio layer: a configuration file names the cue sheets to load, sources play
// their cues by id, and every start, end and fade is timed on the frame loop's clock, so a
// headless run on the virtual clock plays exactly the same frames as a run with sound.
class AudioSystem {
public:
    enum class Backend {
        DEVICE,  // the sound device; falls back to SILENT (logging once) when it cannot open
        SILENT,  // renders nothing, keeps the timing, records every call
    };

    // One call made to the audio system, as the silent backend records it.
    struct Call {
        double time = 0.0;   // frame time of the call
        std::string what;    // "play", "stop", "cut", "volume", "attack", "release", "load"
        std::string sheet;   // the source's cue sheet ("" for "load")
        int cueId = -1;      // "play", "stop", "cut"; -1 otherwise
        double value = 0.0;  // volume 0..1; attack or release in ms; stop: the release in ms
        // "play SE 5", "volume BGM 0.5", "stop BGM 7 2000"; for tests' messages.
        std::string Text() const;
    };

    // Reads a sound file's bytes by the file name a cue gives. False with _error on failure.
    using SoundReader =
        std::function<bool(const std::string& _file, std::string& _bytes, std::string& _error)>;

    // The loop's clock times every playback; the loop must outlive the audio system.
    AudioSystem(FrameLoop& _loop, Backend _backend);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem();

    // The backend in use: SILENT after a fallback.
    Backend ActiveBackend() const;

    // Reads the configuration file _folder/_fileName and every cue sheet it lists (files in the
    // same folder). On success the new sheets replace the old ones, every playback is cut, and
    // sound files are read from the same folder until SetSoundReader says otherwise. On failure
    // nothing changes and _error names the file and, inside it, the JSON path.
    bool LoadConfiguration(const std::filesystem::path& _folder, const std::string& _fileName,
                           std::string& _error);
    // Where sound files come from (a content package, say). Sounds already read stay.
    void SetSoundReader(SoundReader _reader);

    const AudioConfig& Configuration() const;
    // Null when no sheet of that name was loaded.
    const CueSheet* FindSheet(const std::string& _name) const;

    // A source for the cues of sheet _sheetName (which may be loaded later: the sheet is looked
    // up at each Play).
    std::unique_ptr<SoundSource> CreateSource(std::string _sheetName);

    // Voices still sounding.
    std::size_t ActiveVoices() const;

    // Every call since the start or the last ClearCalls (silent backend; empty otherwise).
    const std::vector<Call>& Calls() const;
    void ClearCalls();

private:
    std::shared_ptr<detail::AudioCore> m_core;
    TaskOwner m_tasks;  // the per-frame update; last, so it stops before the rest goes
};

}  // namespace engine
