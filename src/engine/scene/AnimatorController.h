#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/AnimationClip.h"
#include "engine/scene/Component.h"
#include "engine/tasks/WeakRef.h"

namespace engine {

class CanvasGroup;
class Image;
class Node;
class TextLabel;

// Plays named tween clips (its states) on its node's subtree, advancing in
// frame time.
//
// Play(name, callback) starts the state from time 0 and reports its end once:
// when the state is current and its normalised time has reached 1, the machine
// stops there (holding the last pose) and one frame later the callback runs. A
// Play of a state it does not have never reports. Each Play waits on its own: a
// later Play of another state leaves an earlier wait pending until its state is
// played to its end again.
class AnimatorController final : public Component {
public:
    using Callback = std::function<void()>;

    // A track whose node or target component is missing.
    struct BindError {
        std::string clip;
        std::size_t track = 0;
        bool missingNode = false;  // else the node lacks the component the track drives
        std::string message;
    };

    AnimatorController();

    // Adds (or replaces) state _name.
    void AddClip(std::string _name, std::shared_ptr<const AnimationClip> _clip);
    bool HasClip(std::string_view _name) const { return IndexOf(_name) >= 0; }
    std::size_t ClipCount() const noexcept { return m_states.size(); }

    // Resolves every track's node and target now; the first failure, or nothing.
    // Play binds a state on its first use when this was not called (failures are
    // logged and skipped).
    std::optional<BindError> Bind();

    void Play(std::string_view _name, Callback _callback = {});
    // Plays the state from its start, repeating, with no end report.
    void PlayLoop(std::string_view _name);
    // Freezes the machine where it is.
    void Stop() noexcept { m_enabled = false; }

    bool IsEnabled() const noexcept { return m_enabled; }
    // The current state's name, empty before the first Play.
    const std::string& CurrentState() const;
    bool IsCurrentState(std::string_view _name) const;
    // Time in the current state over its length (1 for a zero-length state); a
    // looping state keeps counting past 1.
    float NormalizedTime() const;
    double StateTime() const noexcept { return m_time; }
    bool IsLooping() const noexcept { return m_loop; }
    // Pending end reports (for diagnostics and tests).
    std::size_t PendingCount() const noexcept { return m_pending.size(); }

    // Busy while a clip plays to its end or an end report waits; a looping clip is ambient.
    Activity CurrentActivity() const override;

protected:
    void Update(double _deltaTime) override;

private:
    struct Binding {
        WeakRef<Node> node;
        CanvasGroup* group = nullptr;
        Image* image = nullptr;
        TextLabel* label = nullptr;
        bool valid = false;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        std::vector<Binding> bindings;
        bool bound = false;
    };
    struct Pending {
        int state = -1;
        Callback callback;
        bool ended = false;
    };

    int IndexOf(std::string_view _name) const;
    std::optional<BindError> BindState(State& _state);
    void Start(int _state, bool _loop);
    void Apply();

    std::vector<State> m_states;
    std::vector<Pending> m_pending;
    std::vector<Callback> m_firing;
    int m_current = -1;
    double m_time = 0.0;
    bool m_enabled = false;
    bool m_loop = false;
};

}  // namespace engine
