/*
 * Advances one animation's time in frames, fires its user-data keys and play-end handler, and
 * turns its tracks into part poses. Play resets the play state; each Update moves m_time, walks
 * the passes it covers and hands over to FinishPlay after the last counted one. Poses are lazy:
 * moving the time sets m_posesStale, and the next PartStates call runs Evaluate. Handlers run in
 * the middle of Update and may call Play, Stop or Resume, so Update compares generation counters
 * after each user-data call and leaves its loop when they changed.
 */
#include "engine/spriteanim/SpriteAnimInstance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A long stall on an endless loop of a short animation would otherwise replay
// thousands of passes in one Update; past this many the rest are skipped
// without their user data.
constexpr int kMaxPassesPerUpdate = 64;
// Frame positions this close to a whole frame count as that frame, so that sums
// of 1/60 s steps reach frame boundaries exactly.
constexpr double kFrameSnap = 1e-6;

float Lerp(float _a, float _b, float _t) {
    return _a + (_b - _a) * _t;
}
Color Lerp(const Color& _a, const Color& _b, float _t) {
    return Color{Lerp(_a.r, _b.r, _t), Lerp(_a.g, _b.g, _t), Lerp(_a.b, _b.b, _t),
                 Lerp(_a.a, _b.a, _t)};
}
// Integers and bools do not blend: the earlier key's value holds until the next key is reached.
// These overloads let Sample use one code path for every track type.
int Lerp(int _a, int, float) {
    return _a;
}
bool Lerp(bool _a, bool, float) {
    return _a;
}

// Needs the keys sorted by frame, since it searches them by halves. Times before the first key
// take that key's value, and times after the last key take the last one's. With keys 0 at frame 10
// and 8 at frame 14, not STEP, frame 11 gives t = 1 / 4 and a value of 2.
template <class T>
T Sample(const std::vector<SpriteAnimKey<T>>& _keys, double _time, const T& _rest) {
    if (_keys.empty()) {
        return _rest;
    }
    // The last key at or before _time.
    auto after =
        std::upper_bound(_keys.begin(), _keys.end(), _time,
                         [](double _t, const SpriteAnimKey<T>& _key) { return _t < _key.frame; });
    if (after == _keys.begin()) {
        return _keys.front().value;
    }
    const SpriteAnimKey<T>& key = *(after - 1);
    if (after == _keys.end() || key.interp == SpriteAnimInterpolation::STEP) {
        return key.value;
    }
    // The key after is strictly later than _time and this key is not, so the divisor is above zero
    // even when several keys share a frame.
    const float t = static_cast<float>((_time - key.frame) / (after->frame - key.frame));
    return Lerp(key.value, after->value, t);
}

// Scales first, then rotates, then moves by the pose's position, and applies the parent's matrix
// last. With scaleX 2 and a rotation of 90 degrees, a is about 0 and b is 2, so the part's x axis
// points along its parent's y axis at double length.
SpriteAnimMatrix Compose(const SpriteAnimMatrix& _parent, const SpriteAnimPose& _pose) {
    float cosine = 1.0f;
    float sine = 0.0f;
    if (_pose.rotation != 0.0f) {
        const float radians = _pose.rotation * static_cast<float>(std::numbers::pi / 180.0);
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    const float a = cosine * _pose.scaleX;
    const float b = sine * _pose.scaleX;
    const float c = -sine * _pose.scaleY;
    const float d = cosine * _pose.scaleY;
    SpriteAnimMatrix world;
    world.a = _parent.a * a + _parent.c * b;
    world.b = _parent.b * a + _parent.d * b;
    world.c = _parent.a * c + _parent.c * d;
    world.d = _parent.b * c + _parent.d * d;
    world.tx = _parent.a * _pose.x + _parent.c * _pose.y + _parent.tx;
    world.ty = _parent.b * _pose.x + _parent.d * _pose.y + _parent.ty;
    return world;
}

}  // namespace

// Returns a reference, so a bad slot needs a string that outlives the call; hence the static one.
const std::string& SpriteAnimMaterialTable::Texture(int _slot) const {
    static const std::string kNone;
    return _slot >= 0 && _slot < Count() ? m_textures[static_cast<size_t>(_slot)] : kNone;
}

bool SpriteAnimMaterialTable::SetTexture(int _slot, std::string _texture) {
    if (_slot < 0 || _slot >= Count()) {
        return false;
    }
    m_textures[static_cast<size_t>(_slot)] = std::move(_texture);
    return true;
}

// The document must not be null, as it is read at once. m_materials is built from m_document
// rather than the moved-from parameter, which relies on m_document being declared first in the
// class.
SpriteAnimInstance::SpriteAnimInstance(std::shared_ptr<const SpriteAnimDocument> _document)
    : m_document(std::move(_document)), m_materials(m_document->Materials()) {
    const auto& parts = m_document->Parts();
    m_states.resize(parts.size());
    m_shown.assign(parts.size(), 1);
    m_drawOrder.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        m_drawOrder[i] = static_cast<int>(i);
    }
    // Stable, so parts with equal order keep their document order: orders 2, 0, 2 give the drawing
    // order 1, 0, 2.
    std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                     [&parts](int _a, int _b) { return parts[_a].order < parts[_b].order; });
    m_posesStale = true;
}

// Both checks come before any change, so a refused call leaves the current play running as it was.
bool SpriteAnimInstance::Play(int _index, int _times) {
    if (_index < 0 || _index >= AnimationCount()) {
        Log::Error("SpriteAnim: " + m_document->FileName() + " has no animation " +
                   std::to_string(_index) + " (" + std::to_string(AnimationCount()) +
                   " animations)");
        return false;
    }
    if (_times < 0) {
        Log::Error("SpriteAnim: " + m_document->FileName() + ": play count " +
                   std::to_string(_times) + " is below 0");
        return false;
    }
    // Raising both counters tells an Update that is still inside a handler to drop its old play
    // without touching the new m_time.
    ++m_generation;
    ++m_playGeneration;
    m_animation = _index;
    m_times = _times;
    m_passes = 0;
    m_time = 0.0;
    m_nextUserData = 0;
    m_playing = true;
    m_ended = false;
    m_posesStale = true;
    return true;
}

// Time, passes and the user-data cursor are kept, so keys that already fired in this pass do not
// fire again.
bool SpriteAnimInstance::Resume() {
    if (m_animation < 0 || m_ended) {
        return false;
    }
    ++m_generation;
    m_playing = true;
    return true;
}

// Leaves m_ended alone, which is what lets Resume tell a halted play from a finished one.
void SpriteAnimInstance::Stop() {
    ++m_generation;
    m_playing = false;
}

void SpriteAnimInstance::SetPlayEndHandler(PlayEndHandler _handler) {
    m_playEndHandler = std::move(_handler);
    // Tells FinishPlay not to put the running handler back over the new one; this also holds when
    // the new one is empty. m_userDataHandlerReplaced does the same for Update.
    m_playEndHandlerReplaced = true;
}

void SpriteAnimInstance::SetUserDataHandler(UserDataHandler _handler) {
    m_userDataHandler = std::move(_handler);
    m_userDataHandlerReplaced = true;
}

void SpriteAnimInstance::Update(double _deltaSeconds) {
    if (!m_playing || m_wantsDestroy) {
        return;
    }
    const std::uint32_t generation = m_generation;
    const std::uint32_t playGeneration = m_playGeneration;
    // The index is valid here: m_playing is set only by Play, after its range check, and by
    // Resume, which refuses a negative animation.
    const SpriteAnimAnimation& animation =
        m_document->Animations()[static_cast<size_t>(m_animation)];
    const double frames = animation.frameCount;
    // Negative deltas count as zero, so time never runs backwards. Half a second at 30 fps adds 15
    // frames.
    m_time += std::max(0.0, _deltaSeconds) * animation.fps;
    const double whole = std::round(m_time);
    // A sum such as 2.9999999 becomes 3, so a key on frame 3 fires now and not one Update later.
    if (std::abs(m_time - whole) < kFrameSnap) {
        m_time = whole;
    }
    int passesThisUpdate = 0;
    // Each turn handles one pass. In an endless 10-frame animation, a time of 23 fires the keys
    // left up to frame 9, then all up to 9 again at time 13, then those up to 3, and adds 2 to
    // m_passes.
    for (;;) {
        // Every key up to the frame reached in this pass fires, in order.
        const double reached = std::min(std::floor(m_time), frames - 1.0);
        // m_nextUserData is a cursor into keys that must be sorted by frame: the first key beyond
        // the reached frame ends the scan.
        while (m_nextUserData < animation.userData.size() &&
               animation.userData[m_nextUserData].frame <= reached) {
            // The cursor moves on before the handler runs, so a Stop followed by Resume does not
            // repeat this key. Keys met without a handler are used up as well.
            const SpriteAnimUserData& data = animation.userData[m_nextUserData++];
            if (!m_userDataHandler) {
                continue;
            }
            // The handler is moved out while it runs so that it may replace itself
            // safely.
            UserDataHandler handler = std::move(m_userDataHandler);
            m_userDataHandlerReplaced = false;
            handler(*this, SpriteAnimUserDataEvent{
                               m_document->Parts()[static_cast<size_t>(data.part)].name, data.part,
                               data.frame, data.text});
            if (!m_userDataHandlerReplaced) {
                m_userDataHandler = std::move(handler);
            }
            if (m_generation != generation) {
                // The handler changed the play. A new play starts from its own first frame; a
                // stop halts this one on the frame of the key, the later keys still to come.
                if (m_playGeneration == playGeneration) {
                    // If time had reached 7 and the handler of a key on frame 4 stops the play,
                    // time goes back to 4, and a key on frame 6 fires after Resume.
                    m_time = data.frame;
                }
                m_posesStale = true;
                return;
            }
        }
        if (m_time < frames) {
            break;
        }
        ++m_passes;
        if (m_times != 0 && m_passes >= m_times) {
            FinishPlay();
            return;
        }
        m_time -= frames;
        m_nextUserData = 0;
        // Drops the whole passes that remain and keeps the position within the pass. For 2 frames
        // and a time of 1001, 64 passes leave 873, which becomes 1.
        if (++passesThisUpdate >= kMaxPassesPerUpdate) {
            m_time = std::fmod(m_time, frames);
        }
    }
    m_posesStale = true;
}

void SpriteAnimInstance::FinishPlay() {
    const SpriteAnimAnimation& animation =
        m_document->Animations()[static_cast<size_t>(m_animation)];
    // Time has run to frameCount or beyond; the last frame is one less, so a 10-frame animation
    // rests on 9.
    m_time = animation.frameCount - 1;
    m_playing = false;
    m_ended = true;
    m_posesStale = true;
    if (!m_playEndHandler) {
        return;
    }
    PlayEndHandler handler = std::move(m_playEndHandler);
    m_playEndHandlerReplaced = false;
    // The ended state is complete before this call, so a handler may call Play to restart and
    // nothing below overwrites the new play.
    const bool stays = handler(*this);
    if (!m_playEndHandlerReplaced) {
        m_playEndHandler = std::move(handler);
    }
    if (!stays) {
        // Nothing here clears this flag, and Update does nothing from then on, even if the handler
        // started a new play.
        m_wantsDestroy = true;
    }
}

// Without _withChildren the children stay drawn, because a part's drawn flag does not look at its
// parent. With it, flags set earlier on single descendants are overwritten.
bool SpriteAnimInstance::SetPartVisible(int _partId, bool _visible, bool _withChildren) {
    const auto& parts = m_document->Parts();
    const int index = _partId - 1;
    if (index < 0 || index >= static_cast<int>(parts.size())) {
        return false;
    }
    m_shown[static_cast<size_t>(index)] = _visible ? 1 : 0;
    if (_withChildren) {
        // Parents come before their children, so descendants all follow the part.
        for (size_t i = static_cast<size_t>(index) + 1; i < parts.size(); ++i) {
            // Climbs from each later part towards the root. Parents have smaller indices, so the
            // climb can stop once it is below index: with parents 5 to 3 to 1, part 5 is found
            // under 1 but not under 2.
            for (int up = parts[i].parent; up >= index;
                 up = parts[static_cast<size_t>(up)].parent) {
                if (up == index) {
                    m_shown[i] = _visible ? 1 : 0;
                    break;
                }
            }
        }
    }
    // Visibility changes no pose, so fresh states only need their drawn flags redone.
    if (!m_posesStale) {  // else the next evaluation takes it in
        for (size_t i = 0; i < parts.size(); ++i) {
            m_states[i].drawn = m_shown[i] != 0 && m_states[i].local.visible;
        }
    }
    return true;
}

// Reports the SetPartVisible flag alone; the animation may still hide the part.
bool SpriteAnimInstance::IsPartShown(int _partId) const {
    const int index = _partId - 1;
    return index >= 0 && index < static_cast<int>(m_shown.size()) &&
           m_shown[static_cast<size_t>(index)] != 0;
}

bool SpriteAnimInstance::ApplyMaterials(SpriteAnimMaterialTable _materials) {
    if (_materials.Count() != m_materials.Count()) {
        Log::Error("SpriteAnim: " + m_document->FileName() + ": a material table of " +
                   std::to_string(_materials.Count()) + " slots does not fit " +
                   std::to_string(m_materials.Count()));
        return false;
    }
    m_materials = std::move(_materials);
    return true;
}

// Const because PartStates calls it on demand; it writes only the mutable cache.
void SpriteAnimInstance::Evaluate() const {
    m_posesStale = false;
    const auto& parts = m_document->Parts();
    const SpriteAnimAnimation* animation =
        m_animation >= 0 ? &m_document->Animations()[static_cast<size_t>(m_animation)] : nullptr;
    // One forward pass is enough because parents come first: a parent's world and alpha are
    // already fresh when a child reads them.
    for (size_t i = 0; i < parts.size(); ++i) {
        const SpriteAnimPart& part = parts[i];
        SpriteAnimPartState& state = m_states[i];
        // Starting from the rest pose keeps values of an earlier animation from lingering on parts
        // that have no track in this one.
        state.local = part.rest;
        const int trackIndex = animation != nullptr ? animation->partTracks[i] : -1;
        if (trackIndex >= 0) {
            const SpriteAnimTrack& track = animation->tracks[static_cast<size_t>(trackIndex)];
            const SpriteAnimPose& rest = part.rest;
            SpriteAnimPose& pose = state.local;
            pose.x = Sample(track.x, m_time, rest.x);
            pose.y = Sample(track.y, m_time, rest.y);
            pose.scaleX = Sample(track.scaleX, m_time, rest.scaleX);
            pose.scaleY = Sample(track.scaleY, m_time, rest.scaleY);
            pose.rotation = Sample(track.rotation, m_time, rest.rotation);
            pose.alpha = Sample(track.alpha, m_time, rest.alpha);
            pose.tint = Sample(track.tint, m_time, rest.tint);
            pose.cell = Sample(track.cell, m_time, rest.cell);
            pose.visible = Sample(track.visible, m_time, rest.visible);
        }
        if (part.parent >= 0) {
            const SpriteAnimPartState& parent = m_states[static_cast<size_t>(part.parent)];
            state.world = Compose(parent.world, state.local);
            state.alpha = parent.alpha * state.local.alpha;
        } else {
            state.world = Compose(SpriteAnimMatrix{}, state.local);
            state.alpha = state.local.alpha;
        }
        state.drawn = m_shown[i] != 0 && state.local.visible;
    }
}

}  // namespace engine
