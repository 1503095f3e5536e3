/*
 * An audio backend without output: loads and starts succeed, the other commands do nothing, and
 * RecordsCalls answers true.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

namespace {

class SilentAudioBackend final : public AudioBackend {
public:
    bool RecordsCalls() const override { return true; }
    void SetChannelCount(int) override {}
    int LoadSound(std::string_view, const std::string&, std::string&) override {
        // The bytes are not looked at, so bad sound data passes here; ids still count up from 0,
        // one per load.
        return m_nextSound++;
    }
    void FreeSound(int) override {}
    bool Start(int, int, bool, float, std::string&) override { return true; }
    void SetGain(int, float) override {}
    void Halt(int) override {}

private:
    int m_nextSound = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

}  // namespace engine
