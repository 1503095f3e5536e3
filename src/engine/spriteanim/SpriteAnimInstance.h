#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/spriteanim/SpriteAnimDocument.h"

namespace engine {

// The textures of an instance by material slot (slot 0 is the atlas). A plain
// value: copies are deep, so changing a copy changes nothing until it is
// applied back to an instance.
class SpriteAnimMaterialTable {
public:
    SpriteAnimMaterialTable() = default;
    explicit SpriteAnimMaterialTable(std::vector<std::string> _textures)
        : m_textures(std::move(_textures)) {}

    int Count() const { return static_cast<int>(m_textures.size()); }
    // The texture name of the slot; empty for a slot that does not exist.
    const std::string& Texture(int _slot) const;
    // False (and no change) for a slot that does not exist.
    bool SetTexture(int _slot, std::string _texture);
    const std::vector<std::string>& Textures() const { return m_textures; }

private:
    std::vector<std::string> m_textures;
};

// A 2D placement: (x, y) maps to (a x + c y + tx, b x + d y + ty).
struct SpriteAnimMatrix {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
};

// What a renderer reads for one part after Update.
struct SpriteAnimPartState {
    // The evaluated values, relative to the parent part (alpha before the
    // parents').
    SpriteAnimPose local;
    // The part's placement in the instance's own space (the instance origin),
    // parents applied.
    SpriteAnimMatrix world;
    // local.alpha times the parents' alpha.
    float alpha = 1.0f;
    // Whether the part is drawn: shown (SetPartVisible) and visible in the
    // animation.
    bool drawn = true;
};

struct SpriteAnimUserDataEvent {
    const std::string& partName;
    int partIndex;  // 0-based index of the part in the document
    int frame;
    const std::string& text;
};

// One playing copy of a sprite-animation document. It knows nothing of
// rendering: it keeps the play state and evaluates every part's pose, so a
// headless run times exactly like a window.
//
// Time runs in frames of the current animation (fps of the animation); a pass
// of N frames lasts N / fps seconds. Each user-data key fires exactly once per
// pass, when its frame is reached, even when one Update skips over it. After
// the last pass of a counted play the pose holds the last frame and the
// play-end handler runs once.
//
// Handlers run inside Update. They may play, stop, show or hide parts and
// replace the handlers, but must not destroy the instance: the play-end handler
// returns false instead, and the owner destroys the instance once
// WantsDestroy() is true.
class SpriteAnimInstance {
public:
    // Returns whether the instance stays; false asks the owner to destroy it.
    using PlayEndHandler = std::function<bool(SpriteAnimInstance&)>;
    using UserDataHandler =
        std::function<void(SpriteAnimInstance&, const SpriteAnimUserDataEvent&)>;

    explicit SpriteAnimInstance(std::shared_ptr<const SpriteAnimDocument> _document);
    SpriteAnimInstance(const SpriteAnimInstance&) = delete;
    SpriteAnimInstance& operator=(const SpriteAnimInstance&) = delete;

    const SpriteAnimDocument& Document() const { return *m_document; }
    const std::shared_ptr<const SpriteAnimDocument>& DocumentPointer() const { return m_document; }
    int AnimationCount() const { return static_cast<int>(m_document->Animations().size()); }

    // Plays animation _index (0-based) from its first frame, _times passes (0 =
    // endlessly). False, with a log line, for an animation that does not exist or
    // a negative count.
    bool Play(int _index, int _times);
    // Continues a stopped play where it stopped, with the same animation and
    // count. False when there is nothing to continue (never played, or the play
    // has ended).
    bool Resume();
    // Halts the play; the pose stays where it is.
    void Stop();
    // Advances the play by _deltaSeconds of frame time and evaluates the pose.
    void Update(double _deltaSeconds);

    int CurrentAnimation() const { return m_animation; }
    int Times() const { return m_times; }
    bool IsPlaying() const { return m_playing; }
    // True once a counted play has run all its passes (until the next Play).
    bool IsEnded() const { return m_ended; }
    // Position in the current pass, in frames (fractional).
    double FrameTime() const { return m_time; }
    // Passes completed since the last Play.
    int Passes() const { return m_passes; }

    void SetPlayEndHandler(PlayEndHandler _handler);
    void SetUserDataHandler(UserDataHandler _handler);
    // True once the play-end handler returned false.
    bool WantsDestroy() const { return m_wantsDestroy; }

    // Part ids are the part index plus 1; an id of 0 or less means "no such
    // part".
    int PartId(std::string_view _name) const { return m_document->FindPart(_name) + 1; }
    // Shows or hides a part, and with _withChildren every part below it. False
    // for a bad id.
    bool SetPartVisible(int _partId, bool _visible, bool _withChildren);
    bool IsPartShown(int _partId) const;
    // Poses by part index, valid after construction, Play and every Update. They are worked
    // out when first asked for after an Update: a run that draws nothing never evaluates a
    // pose, and its timing and events are the same.
    const std::vector<SpriteAnimPartState>& PartStates() const {
        if (m_posesStale) {
            Evaluate();
        }
        return m_states;
    }
    // Part indices in drawing order, back to front.
    const std::vector<int>& DrawOrder() const { return m_drawOrder; }

    const SpriteAnimMaterialTable& Materials() const { return m_materials; }
    SpriteAnimMaterialTable CopyMaterials() const { return m_materials; }
    // Installs a table taken from CopyMaterials; false (and no change) when its
    // slot count differs from the document's.
    bool ApplyMaterials(SpriteAnimMaterialTable _materials);

private:
    void Evaluate() const;
    void FinishPlay();

    std::shared_ptr<const SpriteAnimDocument> m_document;
    SpriteAnimMaterialTable m_materials;
    mutable std::vector<SpriteAnimPartState> m_states;
    mutable bool m_posesStale = false;
    std::vector<char> m_shown;
    std::vector<int> m_drawOrder;
    PlayEndHandler m_playEndHandler;
    UserDataHandler m_userDataHandler;
    int m_animation = -1;
    int m_times = 0;
    int m_passes = 0;
    double m_time = 0.0;
    size_t m_nextUserData = 0;
    // Bumped by every Play, Resume and Stop, so Update notices a handler that
    // changed the play.
    std::uint32_t m_generation = 0;
    std::uint32_t m_playGeneration = 0;  // bumped by Play only
    bool m_playing = false;
    bool m_ended = false;
    bool m_wantsDestroy = false;
    bool m_playEndHandlerReplaced = false;
    bool m_userDataHandlerReplaced = false;
};

}  // namespace engine
