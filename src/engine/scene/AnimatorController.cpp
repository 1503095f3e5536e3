/*
 * Drives nodes below its own from the clip of one current state. Play and PlayLoop go through
 * Start, which binds the tracks if needed, rewinds and shows the first pose; each Update then
 * advances m_time, applies the pose and looks for the end. Both m_current and the pending waits
 * refer to a state by its index in m_states, so entries must not be removed or reordered. An end
 * is marked in one Update, and its callback passes through m_firing in the next.
 */
#include "engine/scene/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/CanvasGroup.h"
#include "engine/scene/Node.h"
#include "engine/text/TextLabel.h"

namespace engine {

namespace {

// CurrentState returns a reference, so its no-state case needs an object that outlives the call.
const std::string kNoState;
constexpr double kTimeSlack = 1e-6;

}  // namespace

AnimatorController::AnimatorController() {
    SetWantsUpdate(true);
}

void AnimatorController::AddClip(std::string _name, std::shared_ptr<const AnimationClip> _clip) {
    // Refusing null here is what lets the other methods dereference a state's clip without a
    // check.
    if (!_clip) {
        return;
    }
    const int index = IndexOf(_name);
    if (index >= 0) {
        // Replacing in place keeps the index, so m_current and pending waits still point at this
        // state. Clearing bound makes the next Start resolve the new clip's tracks.
        m_states[static_cast<std::size_t>(index)].clip = std::move(_clip);
        m_states[static_cast<std::size_t>(index)].bound = false;
        return;
    }
    m_states.push_back(State{std::move(_name), std::move(_clip), {}, false});
}

int AnimatorController::IndexOf(std::string_view _name) const {
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        if (m_states[i].name == _name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<AnimatorController::BindError> AnimatorController::Bind() {
    // Goes on after a failure, so the remaining states are bound too, and reports just the first
    // error. States already bound are resolved again, which picks up nodes added since.
    std::optional<BindError> first;
    for (State& state : m_states) {
        auto error = BindState(state);
        if (error && !first) {
            first = std::move(error);
        }
    }
    return first;
}

std::optional<AnimatorController::BindError> AnimatorController::BindState(State& _state) {
    // Means that binding was tried, not that it succeeded: a state with a missing node logs on its
    // first Start and is not looked up again by later ones.
    _state.bound = true;
    // Clearing before the resize resets each entry, so no target from an earlier bind survives.
    // Binding i belongs to track i, and Apply pairs them by that index.
    _state.bindings.clear();
    std::optional<BindError> first;
    const auto& tracks = _state.clip->Tracks();
    _state.bindings.resize(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationClip::Track& track = tracks[i];
        Binding& binding = _state.bindings[i];
        Node* node = GetNode().Find(track.path);
        std::string problem;
        const bool missingNode = node == nullptr;
        if (node == nullptr) {
            problem = "no node \"" + track.path + "\" under \"" + GetNode().Name() + "\"";
        } else {
            binding.node = NodeRef(node);
            switch (track.property) {
                case AnimationClip::Property::OPACITY:
                    // The first component found wins, and at most one of the three pointers is
                    // set: a node with both a CanvasGroup and an Image fades through the group.
                    binding.group = node->GetComponent<CanvasGroup>();
                    if (binding.group == nullptr) {
                        binding.image = node->GetComponent<Image>();
                    }
                    if (binding.group == nullptr && binding.image == nullptr) {
                        binding.label = node->GetComponent<TextLabel>();
                    }
                    if (binding.group == nullptr && binding.image == nullptr &&
                        binding.label == nullptr) {
                        problem = "node \"" + node->Name() +
                                  "\" has no CanvasGroup, Image or TextLabel for opacity";
                    }
                    break;
                case AnimationClip::Property::COLOR:
                    binding.image = node->GetComponent<Image>();
                    if (binding.image == nullptr) {
                        binding.label = node->GetComponent<TextLabel>();
                    }
                    if (binding.image == nullptr && binding.label == nullptr) {
                        problem =
                            "node \"" + node->Name() + "\" has no Image or TextLabel for colour";
                    }
                    break;
                // These are written to the node itself, so finding the node is enough.
                case AnimationClip::Property::POSITION:
                case AnimationClip::Property::SCALE:
                case AnimationClip::Property::ROTATION:
                case AnimationClip::Property::ACTIVE:
                    break;
            }
        }
        // Must be read before problem is moved into the error below. An invalid binding makes
        // Apply skip its track while the others still play.
        binding.valid = problem.empty();
        if (!problem.empty() && !first) {
            first = BindError{_state.name, i, missingNode, std::move(problem)};
        }
    }
    return first;
}

// Expects a valid index, which both callers get from IndexOf. A bind failure is logged but does
// not stop the state from starting.
void AnimatorController::Start(int _state, bool _loop) {
    State& state = m_states[static_cast<std::size_t>(_state)];
    if (!state.bound) {
        if (auto error = BindState(state)) {
            Log::Error("AnimatorController \"" + GetNode().Path() + "\": state \"" + error->clip +
                       "\", track " + std::to_string(error->track) + ": " + error->message);
        }
    }
    m_current = _state;
    m_time = 0.0;
    m_loop = _loop;
    m_enabled = true;
    // The first pose shows at once, so the frame of the call never draws the old
    // one.
    Apply();
}

void AnimatorController::Play(std::string_view _name, Callback _callback) {
    const int index = IndexOf(_name);
    if (index < 0) {
        Log::Warn("AnimatorController \"" + GetNode().Path() + "\": no state \"" +
                  std::string(_name) + "\"");
        return;
    }
    Start(index, false);
    // Queued even with an empty callback, because the entry is also what makes Update stop the
    // machine at the end. Playing the same state twice leaves two entries, and both end together.
    m_pending.push_back(Pending{index, std::move(_callback), false});
}

void AnimatorController::PlayLoop(std::string_view _name) {
    const int index = IndexOf(_name);
    if (index < 0) {
        Log::Warn("AnimatorController \"" + GetNode().Path() + "\": no state \"" +
                  std::string(_name) + "\"");
        return;
    }
    // Adds no pending entry, so the loop itself waits for no end.
    Start(index, true);
}

const std::string& AnimatorController::CurrentState() const {
    return m_current >= 0 ? m_states[static_cast<std::size_t>(m_current)].name : kNoState;
}

bool AnimatorController::IsCurrentState(std::string_view _name) const {
    return m_current >= 0 && m_states[static_cast<std::size_t>(m_current)].name == _name;
}

float AnimatorController::NormalizedTime() const {
    if (m_current < 0) {
        return 0.0f;
    }
    const float length = m_states[static_cast<std::size_t>(m_current)].clip->Length();
    // A state without length counts as finished, so a Play of it is marked ended in the next
    // Update instead of waiting forever.
    return length > 0.0f ? static_cast<float>(m_time / length) : 1.0f;
}

Component::Activity AnimatorController::CurrentActivity() const {
    // Waits come first: even a stopped machine stays busy while a callback is owed.
    if (!m_pending.empty()) {
        return Activity::BUSY;
    }
    if (!m_enabled || m_current < 0) {
        return Activity::REST;
    }
    if (m_loop) {
        return Activity::AMBIENT;
    }
    const double length = m_states[static_cast<std::size_t>(m_current)].clip->Length();
    return m_time < length ? Activity::BUSY : Activity::REST;
}

void AnimatorController::Update(double _deltaTime) {
    // Ends seen in the previous frame report now, in the order they were played.
    m_firing.clear();
    if (!m_pending.empty()) {
        // Collected before time advances, which gives the one-frame delay. At 60 frames a second a
        // 0.5 s clip is marked ended in the 30th Update after Play, and its callback runs in the
        // 31st.
        for (Pending& pending : m_pending) {
            if (pending.ended) {
                m_firing.push_back(std::move(pending.callback));
            }
        }
        std::erase_if(m_pending, [](const Pending& _pending) { return _pending.ended; });
    }
    if (m_enabled && m_current >= 0) {
        m_time += _deltaTime;
        if (!m_loop) {
            // Frame times are sums of 1/60 or 1/30: within the slack the end is reached, so a
            // 0.5 s clip ends on frame 30, not 31.
            const double length = m_states[static_cast<std::size_t>(m_current)].clip->Length();
            if (m_time + kTimeSlack >= length) {
                // Landing exactly on the length makes NormalizedTime exactly 1, which the end test
                // below needs; a sum just short of it would wait another frame.
                m_time = length;
            }
        }
        Apply();
    }
    if (m_current >= 0 && NormalizedTime() >= 1.0f) {
        for (Pending& pending : m_pending) {
            // Matched by state, so waits for other states stay pending until theirs is current and
            // reaches its end.
            if (pending.state == m_current && !pending.ended) {
                pending.ended = true;
                // Freezes on the last pose, already applied above. A later Start enables the
                // machine again.
                m_enabled = false;
            }
        }
    }
    // Callbacks last: one may play again or destroy the node (which waits for the
    // frame end).
    for (std::size_t i = 0; i < m_firing.size(); ++i) {
        // Moved to a local so the callable stays alive while it runs. A Play made from it adds to
        // m_pending, not to m_firing, so its end cannot report in this loop.
        const Callback callback = std::move(m_firing[i]);
        if (callback) {
            callback();
        }
    }
    m_firing.clear();
}

void AnimatorController::Apply() {
    if (m_current < 0) {
        return;
    }
    const State& state = m_states[static_cast<std::size_t>(m_current)];
    const auto& tracks = state.clip->Tracks();
    const double length = state.clip->Length();
    double clipTime = m_time;
    // Wraps only the time used for sampling; m_time keeps counting so NormalizedTime can pass 1.
    // With a length of 2, time 5 samples at 1, while exactly 2 still shows the last pose.
    if (m_loop && length > 0.0 && clipTime > length) {
        clipTime = std::fmod(clipTime, length);
    }
    const float time = static_cast<float>(clipTime);
    for (std::size_t i = 0; i < tracks.size() && i < state.bindings.size(); ++i) {
        const Binding& binding = state.bindings[i];
        // The weak reference is resolved on each call, so a track whose node has gone is skipped.
        Node* node = binding.valid ? binding.node.Get() : nullptr;
        if (node == nullptr) {
            continue;
        }
        const AnimationClip::Track& track = tracks[i];
        const AnimationClip::Values v = AnimationClip::Sample(track, time);
        switch (track.property) {
            case AnimationClip::Property::OPACITY:
                if (binding.group != nullptr) {
                    binding.group->SetAlpha(v[0]);
                } else if (binding.image != nullptr) {
                    binding.image->SetAlpha(v[0]);
                } else if (binding.label != nullptr) {
                    binding.label->SetAlpha(v[0]);
                }
                break;
            case AnimationClip::Property::POSITION: {
                // Keys with two values leave the node's own z as it is, so an x, y move does not
                // change its depth.
                const float z = track.components >= 3 ? v[2] : node->LocalPosition().z;
                node->SetLocalPosition({v[0], v[1], z});
                break;
            }
            case AnimationClip::Property::SCALE:
                // A single value scales both axes alike.
                node->SetLocalScale(track.components >= 2 ? Vector2{v[0], v[1]}
                                                          : Vector2{v[0], v[0]});
                break;
            case AnimationClip::Property::ROTATION:
                node->SetLocalRotation(v[0]);
                break;
            case AnimationClip::Property::COLOR: {
                // Starts from the present colour, so a three-value track leaves alpha to whatever
                // else sets it, such as an opacity track.
                Color color = binding.image != nullptr ? binding.image->GetColor()
                                                       : binding.label->GetColor();
                color.r = v[0];
                color.g = v[1];
                color.b = v[2];
                if (track.components >= 4) {
                    color.a = v[3];
                }
                if (binding.image != nullptr) {
                    binding.image->SetColor(color);
                } else {
                    binding.label->SetColor(color);
                }
                break;
            }
            case AnimationClip::Property::ACTIVE:
                node->SetActive(v[0] > 0.5f);
                break;
        }
    }
}

}  // namespace engine
