#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class SpriteAnimPlayer;
}

namespace kw {

class SpriteAnimData;

// One playing sprite animation of the game: the component of its attachment point (the node
// it sits on). The instance is made from a named template of the installed SpriteAnimData, as
// a child node of the attachment point carrying an engine::SpriteAnimPlayer; the attachment
// point's activity is the object's visibility.
class SpriteAnimObject final : public engine::Component {
public:
    struct JsonUserDataResult;

    // The user-data command list an animation carries at chosen frames (any text but "Action").
    struct JsonUserData {
        struct Command {
            std::string m_type;
            std::vector<std::string> m_param;
        };

        // Missing fields take their defaults (no commands, no parameters); fields of the wrong
        // type and text that is not a JSON object are errors.
        static JsonUserDataResult Parse(const std::string& _text);

        std::vector<Command> m_commandList;
    };

    struct JsonUserDataResult {
        bool ok = false;
        // Names the field at fault: "m_commandList[1].m_param[0]: expected a string, ...".
        std::string error;
        JsonUserData data;
    };

    // The user-data text that marks an action frame and carries no commands.
    static constexpr const char* kActionUserData = "Action";

    SpriteAnimObject() = default;

    // Makes an instance of the named template. False, with the log line
    // "指定の名前のSSデータが見つかりません:FILENAME = <name>", when there is no such template (the
    // current instance stays as it is). Setting up the name already loaded changes nothing.
    bool Setup(const std::string& _fileName);
    // The same from the templates of _data: a board hands in its own sprite animations.
    bool Setup(const SpriteAnimData& _data, const std::string& _fileName);
    // Destroys the instance, when there is one.
    void Clear();

    // Plays animation _id once; at its end the instance is destroyed when _isAutoDelete is set
    // (FileName then empty, AnimId -1), then _endCallback runs. Without an instance or with an
    // animation that does not exist the end comes at once, with a log line, so no caller waits
    // forever.
    void SetAnimationOnce(int _id, bool _isAutoDelete, std::function<void()> _endCallback);
    void SetAnimationLoop(int _id);
    // Every user-data text of the current instance goes to _userDataCallback.
    void SetUserDataCallback(std::function<void(const std::string&)> _userDataCallback);

    // Shows or hides the whole object; showing resumes the animation, hiding stops it.
    void SetActive(bool _value);
    // Shows or hides a part with its children; a part that cannot be found is logged.
    void SetActiveParts(const std::string& _partsName, bool _active, bool _activeChildren);
    void SetActiveEffectParts(const std::string& _partsName, bool _active);
    // The node that follows the named part, or null.
    engine::Node* GetPartsTransform(const std::string& _partsName);
    // Replaces the texture of material _index on this instance only.
    void ChangeMaterialTexture(int _index, const std::string& _texture);
    // Number of animations of the instance, or -1 without one.
    int GetAnimCount() const;

    const std::string& FileName() const { return m_fileName; }
    int AnimId() const { return m_animId; }
    bool IsLoop() const { return m_isLoop; }

    // The attachment point and the instance's player (null without an instance).
    engine::Node& SsParent() const { return GetNode(); }
    engine::SpriteAnimPlayer* Player() const;

private:
    bool Setup(const SpriteAnimData* _data, const std::string& _fileName);
    void FinishOnce(bool _isAutoDelete, const std::function<void()>& _endCallback);

    engine::NodeRef m_ssr;
    std::string m_fileName;
    int m_animId = -1;
    bool m_isLoop = false;
};

}  // namespace kw
