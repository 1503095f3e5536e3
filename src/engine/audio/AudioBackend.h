#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What renders the audio system's voices. The audio system keeps all timing (starts, ends,
// envelopes) on the frame clock and only tells the backend which sound each voice channel plays
// and at what gain, so every backend plays the same frames. Engine-internal.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Whether the audio system should keep a record of every call (the silent backend's tests).
    virtual bool RecordsCalls() const = 0;
    // Voice channels 0 .. _count - 1 become usable; every sound playing is cut.
    virtual void SetChannelCount(int _count) = 0;
    // Prepares a sound from the bytes of a 16-bit PCM WAV file; the number names it in later
    // calls. -1 with _error when the backend refuses it.
    virtual int LoadSound(std::string_view _wav, const std::string& _label,
                          std::string& _error) = 0;
    virtual void FreeSound(int _sound) = 0;
    // Starts a sound on a channel (cutting what the channel played), from its start, at _gain
    // (0 to 1). False with _error when it cannot play.
    virtual bool Start(int _channel, int _sound, bool _loop, float _gain, std::string& _error) = 0;
    virtual void SetGain(int _channel, float _gain) = 0;
    virtual void Halt(int _channel) = 0;
};

// A backend that renders nothing: the audio system's timing alone decides what "plays".
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// The sound device through SDL2_mixer, which this opens on its first call; null with _error when
// the mixer library cannot be loaded or no device can be opened.
std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& _error);

}  // namespace engine
