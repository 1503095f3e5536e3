/*
 * Plays cues on a limited number of voice channels and works out their ends and fades from the
 * frame loop's time. Play finds the cue, loads its sound, claims a channel and adds a voice; from
 * then on status and gain are computed from the voice's stored times whenever they are asked for.
 * Once a frame the pump runs Update, which sends changed gains to the backend and drops ended
 * voices, and that is what frees their channels. Sounds are cached by file name until the next
 * configuration is loaded.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/audio/AudioCore.h"
#include "engine/audio/WavFile.h"
#include "engine/base/Log.h"
#include "engine/tasks/FrameLoop.h"

namespace engine {

namespace {

// Frame times are sums of 1/rate steps; a playback due to end at t must count as ended in the
// frame whose time rounds to t.
constexpr double kTimeEpsilon = 1e-9;

bool ReadFile(const std::filesystem::path& _path, std::string& _bytes, std::string& _error) {
    std::ifstream in(_path, std::ios::binary);
    if (!in) {
        _error = _path.string() + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        _error = _path.string() + ": read failed";
        return false;
    }
    _bytes = std::move(text).str();
    return true;
}

// The audio layer's own frame: one update at the start of every frame, before the game's tasks
// that were started later look at playbacks.
Task<> Pump(std::weak_ptr<detail::AudioCore> _core) {
    while (true) {
        co_await NextFrame{};
        // The lock lasts for this pass only. Held across the wait, it would keep the core alive
        // after the AudioSystem is gone; as it is, the pump ends itself once the core has expired.
        const auto core = _core.lock();
        if (!core) {
            co_return;
        }
        core->Update();
    }
}

std::string FormatValue(double _value) {
    std::ostringstream text;
    text << _value;
    return text.str();
}

}  // namespace

namespace detail {

double AudioCore::Now() const {
    return loop.Time();
}

PlaybackStatus AudioCore::Status(const AudioVoice& _voice) const {
    const double now = Now();
    // The sound's own end comes before the release: a 3 s effect stopped at 2.5 s with a 2 s
    // release is ENDED at 3 s, not at 4.5 s. A looping voice ignores its duration and ends only by
    // a stop or a cut.
    if (_voice.cut || (!_voice.loop && now >= _voice.start + _voice.duration - kTimeEpsilon)) {
        return PlaybackStatus::ENDED;
    }
    if (_voice.stopping) {
        return now >= _voice.stopTime + _voice.release - kTimeEpsilon ? PlaybackStatus::ENDED
                                                                      : PlaybackStatus::RELEASING;
    }
    return PlaybackStatus::PLAYING;
}

// The level rises from 0 to 1 over the attack and falls from stopLevel to 0 over the release. With
// an attack of 2 s, a stop at 0.5 s sets stopLevel to 0.25; 0.4 s into a 1 s release the level is
// 0.25 x 0.6 = 0.15.
double AudioCore::EnvelopeLevel(const AudioVoice& _voice) const {
    if (Status(_voice) == PlaybackStatus::ENDED) {
        return 0.0;
    }
    const double now = Now();
    if (_voice.stopping) {
        if (_voice.release <= 0.0) {
            return 0.0;
        }
        return _voice.stopLevel *
               std::clamp(1.0 - (now - _voice.stopTime) / _voice.release, 0.0, 1.0);
    }
    if (_voice.attack <= 0.0) {
        return 1.0;
    }
    return std::clamp((now - _voice.start) / _voice.attack, 0.0, 1.0);
}

float AudioCore::Gain(const AudioVoice& _voice) const {
    // The source's volume is read afresh, so a change to it reaches sounding voices at the next
    // Update. Attack and release are copied into the voice instead, at its start and its stop.
    const double gain = _voice.cueVolume * _voice.source->volume * EnvelopeLevel(_voice);
    return static_cast<float>(std::clamp(gain, 0.0, 1.0));
}

AudioPlayback AudioCore::Play(const std::shared_ptr<AudioSourceState>& _source, int _cueId) {
    const auto sheet = std::find_if(sheets.begin(), sheets.end(), [&](const CueSheet& _sheet) {
        return _sheet.Name() == _source->sheet;
    });
    if (sheet == sheets.end()) {
        Log::Error("Not Found:cue sheet = " + _source->sheet + " (cue id " +
                   std::to_string(_cueId) + ")");
        return {};
    }
    const CueSheet::Cue* cue = sheet->Find(_cueId);
    if (cue == nullptr) {
        Log::Error("Not Found:cue id = " + std::to_string(_cueId) + " (cue sheet " +
                   _source->sheet + ")");
        return {};
    }
    const Sound* sound = LoadSound(cue->file);
    if (sound == nullptr) {
        return {};
    }
    // Ended voices keep their channel until Update removes them. Without this call a voice that
    // has just ended would still count as busy, and a sounding effect could be cut needlessly.
    Update();
    int channel = FreeChannel();
    if (channel < 0) {
        // A new effect matters more than the oldest one still sounding; music is never cut.
        std::shared_ptr<AudioVoice> oldest;
        // serial grows with each start, so the lowest is the oldest: of effects 4, 6 and 9, number
        // 4 gives way. Voices in their release count as well.
        for (const auto& voice : voices) {
            if (voice->kind == CueSheet::Kind::EFFECT &&
                (!oldest || voice->serial < oldest->serial)) {
                oldest = voice;
            }
        }
        if (oldest) {
            Cut(*oldest, "cut");
            Update();
            channel = FreeChannel();
        }
    }
    if (channel < 0) {
        Log::Error("No free voice for cue id = " + std::to_string(_cueId) + " (cue sheet " +
                   _source->sheet + ")");
        return {};
    }
    auto voice = std::make_shared<AudioVoice>();
    voice->serial = nextSerial++;
    voice->source = _source;
    voice->cueId = _cueId;
    voice->kind = cue->kind;
    voice->cueVolume = cue->volume;
    voice->loop = cue->loop;
    voice->channel = channel;
    voice->start = Now();
    voice->duration = sound->duration;
    voice->attack = _source->attackMs / 1000.0;
    // Must come after the fields above are filled, since Gain reads them. With cue volume 0.8,
    // source volume 0.5 and no attack it is 0.4; with an attack it is 0, and later updates raise
    // it.
    const float gain = Gain(*voice);
    std::string error;
    if (!backend->Start(channel, sound->backendId, voice->loop, gain, error)) {
        Log::Error(cue->file + ": cannot play: " + error);
        return {};
    }
    voice->sentGain = gain;
    voices.push_back(voice);
    Record("play", _source->sheet, _cueId, 0.0);
    return AudioPlayback(self, voice, _cueId);
}

void AudioCore::Stop(AudioVoice& _voice) {
    if (_voice.stopping || Status(_voice) == PlaybackStatus::ENDED) {
        return;
    }
    // The level has to be read before stopping is set. Afterwards the voice, with stopTime and
    // release still 0, would count as ENDED and give level 0, so the sound would drop at once
    // instead of fading.
    _voice.stopLevel = EnvelopeLevel(_voice);
    _voice.stopping = true;
    _voice.stopTime = Now();
    _voice.release = _voice.source->releaseMs / 1000.0;
    Record("stop", _voice.source->sheet, _voice.cueId, _voice.source->releaseMs);
    // With no release there is no fade to wait for. The voice itself stays listed until the next
    // Update, because StopSource may be looping over voices at this moment.
    if (_voice.release <= 0.0) {
        backend->Halt(_voice.channel);
    }
}

void AudioCore::StopSource(const AudioSourceState* _source) {
    for (const auto& voice : voices) {
        if (voice->source.get() == _source) {
            Stop(*voice);
        }
    }
}

void AudioCore::CutSource(const AudioSourceState* _source) {
    for (const auto& voice : voices) {
        if (voice->source.get() == _source) {
            Cut(*voice, "cut");
        }
    }
    // Update erases from voices, so it has to wait until the loop is over; inside, it would
    // invalidate the loop's iterators.
    Update();
}

void AudioCore::Cut(AudioVoice& _voice, const char* _reason) {
    if (_voice.cut) {
        return;
    }
    // Taken before cut is set, because Status gives ENDED for a cut voice. A voice that had
    // already run out is still halted, but not recorded as a cut.
    const bool sounding = Status(_voice) != PlaybackStatus::ENDED;
    _voice.cut = true;
    backend->Halt(_voice.channel);
    if (sounding) {
        Record(_reason, _voice.source->sheet, _voice.cueId, 0.0);
    }
}

void AudioCore::CutAll() {
    for (const auto& voice : voices) {
        Cut(*voice, "cut");
    }
    Update();
}

void AudioCore::Record(const char* _what, const std::string& _sheet, int _cueId, double _value) {
    if (backend->RecordsCalls()) {
        calls.push_back(AudioSystem::Call{Now(), _what, _sheet, _cueId, _value});
    }
}

void AudioCore::Update() {
    std::erase_if(voices, [this](const std::shared_ptr<AudioVoice>& _voice) {
        if (Status(*_voice) == PlaybackStatus::ENDED) {
            // Cut has already halted its own channel. A voice that ended by the clock is halted
            // here, since Start tells the backend no duration.
            if (!_voice->cut) {
                backend->Halt(_voice->channel);
            }
            return true;
        }
        SendGain(*_voice);
        return false;
    });
}

void AudioCore::SendGain(AudioVoice& _voice) {
    const float gain = Gain(_voice);
    if (gain != _voice.sentGain) {
        backend->SetGain(_voice.channel, gain);
        _voice.sentGain = gain;
    }
}

const AudioCore::Sound* AudioCore::LoadSound(const std::string& _file) {
    auto found = sounds.find(_file);
    if (found != sounds.end()) {
        return found->second.failed ? nullptr : &found->second;
    }
    // The entry exists before the read, so a failure is remembered too and later plays of the file
    // return null without logging again. std::map does not move its elements, which keeps the
    // returned pointer valid until FreeSounds.
    Sound& sound = sounds[_file];
    std::string bytes;
    std::string error;
    const bool read = reader ? reader(_file, bytes, error) : ReadFile(folder / _file, bytes, error);
    WavFile::Info info;
    if (read && WavFile::Parse(bytes, _file, info, error)) {
        sound.backendId = backend->LoadSound(bytes, _file, error);
    }
    if (sound.backendId < 0) {
        sound.failed = true;
        Log::Error("Sound file not loaded: " + (error.empty() ? _file : error));
        return nullptr;
    }
    sound.duration = info.Duration();
    return &sound;
}

void AudioCore::FreeSounds() {
    for (const auto& [file, sound] : sounds) {
        if (sound.backendId >= 0) {
            backend->FreeSound(sound.backendId);
        }
    }
    sounds.clear();
}

// Gives the lowest channel that no listed voice holds, or -1 when all are taken: with 4 voices and
// channels 0, 1 and 3 in use it is 2.
int AudioCore::FreeChannel() {
    std::vector<bool> used(static_cast<size_t>(config.voices), false);
    for (const auto& voice : voices) {
        if (voice->channel >= 0 && voice->channel < config.voices) {
            used[static_cast<size_t>(voice->channel)] = true;
        }
    }
    const auto free = std::find(used.begin(), used.end(), false);
    return free == used.end() ? -1 : static_cast<int>(free - used.begin());
}

}  // namespace detail

std::string AudioSystem::Call::Text() const {
    std::string text = what;
    if (!sheet.empty()) {
        text += " " + sheet;
    }
    if (cueId >= 0) {
        text += " " + std::to_string(cueId);
    }
    if (what != "play" && what != "cut") {
        text += " " + FormatValue(value);
    }
    return text;
}

AudioSystem::AudioSystem(FrameLoop& _loop, Backend _backend) {
    std::unique_ptr<AudioBackend> backend;
    Backend active = Backend::SILENT;
    if (_backend == Backend::DEVICE) {
        std::string error;
        backend = MakeDeviceAudioBackend(error);
        if (backend) {
            active = Backend::DEVICE;
        } else {
            static bool warned = false;
            if (!warned) {
                warned = true;
                Log::Warn("Audio device not available (" + error + "); sound is silent");
            }
        }
    }
    if (!backend) {
        backend = MakeSilentAudioBackend();
    }
    m_core = std::make_shared<detail::AudioCore>(_loop, std::move(backend), active);
    // Play builds its handles from this weak pointer. It can be set only once the shared_ptr
    // exists, hence here and not in AudioCore's constructor.
    m_core->self = m_core;
    m_core->backend->SetChannelCount(m_core->config.voices);
    // The mixer plays on its own thread; the pump only steps fades and ends, which a window at
    // rest may do at its low frame rate.
    _loop.Start(m_tasks, Pump(m_core)).SetBackground();
}

AudioSystem::~AudioSystem() {
    // Handles and sources may outlive this; they find the core gone and report ENDED.
    m_core->CutAll();
}

AudioSystem::Backend AudioSystem::ActiveBackend() const {
    return m_core->backendKind;
}

bool AudioSystem::LoadConfiguration(const std::filesystem::path& _folder,
                                    const std::string& _fileName, std::string& _error) {
    std::string text;
    if (!ReadFile(_folder / _fileName, text, _error)) {
        return false;
    }
    AudioConfig config;
    if (!AudioConfig::Parse(text, _fileName, config, _error)) {
        return false;
    }
    std::vector<CueSheet> sheets;
    for (size_t i = 0; i < config.cueSheets.size(); ++i) {
        const AudioConfig::SheetFile& listed = config.cueSheets[i];
        if (!ReadFile(_folder / listed.file, text, _error)) {
            _error = _fileName + ": /cueSheets/" + std::to_string(i) + "/file: " + _error;
            return false;
        }
        CueSheet sheet;
        if (!CueSheet::Parse(text, listed.file, sheet, _error)) {
            return false;
        }
        if (sheet.Name() != listed.name) {
            _error = listed.file + ": /name: the sheet is named \"" + sheet.Name() + "\" but " +
                     _fileName + " lists it as \"" + listed.name + "\"";
            return false;
        }
        sheets.push_back(std::move(sheet));
    }
    // The core is untouched up to here, so each earlier return leaves the old setup playing.
    // Voices are cut before their sounds are freed, and the channel count is sent once the new
    // config is in place.
    m_core->CutAll();
    m_core->FreeSounds();
    m_core->config = std::move(config);
    m_core->sheets = std::move(sheets);
    m_core->folder = _folder;
    m_core->reader = nullptr;
    m_core->backend->SetChannelCount(m_core->config.voices);
    m_core->Record("load", "", -1, m_core->config.voices);
    return true;
}

void AudioSystem::SetSoundReader(SoundReader _reader) {
    m_core->reader = std::move(_reader);
}

const AudioConfig& AudioSystem::Configuration() const {
    return m_core->config;
}

const CueSheet* AudioSystem::FindSheet(const std::string& _name) const {
    for (const CueSheet& sheet : m_core->sheets) {
        if (sheet.Name() == _name) {
            return &sheet;
        }
    }
    return nullptr;
}

std::unique_ptr<SoundSource> AudioSystem::CreateSource(std::string _sheetName) {
    return std::unique_ptr<SoundSource>(new SoundSource(m_core, std::move(_sheetName)));
}

std::size_t AudioSystem::ActiveVoices() const {
    // Counts by Status and not by list size, since a voice that has ended stays listed until the
    // next Update.
    return static_cast<std::size_t>(std::count_if(
        m_core->voices.begin(), m_core->voices.end(),
        [this](const auto& _voice) { return m_core->Status(*_voice) != PlaybackStatus::ENDED; }));
}

const std::vector<AudioSystem::Call>& AudioSystem::Calls() const {
    return m_core->calls;
}

void AudioSystem::ClearCalls() {
    m_core->calls.clear();
}

}  // namespace engine
