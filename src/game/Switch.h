#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// A two-state marker (a page dot, a settings choice): an "on" object and an "off" object,
// one of them shown.
class Switch final : public engine::Component {
public:
    Switch() = default;

    // Changes only when _isEnable differs from the current state (a new switch is off and
    // leaves its objects as authored until then): shows the on object and hides the off
    // object, or the reverse.
    void Setup(bool _isEnable);
    bool IsEnable() const noexcept { return m_isEnable; }

    void SetOnObject(engine::Node* _node) { m_onObject = engine::NodeRef(_node); }
    void SetOffObject(engine::Node* _node) { m_offObject = engine::NodeRef(_node); }

    // Template widget "Switch": {"type": "Switch", "on": "On", "off": "Off"} (node paths).
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    bool m_isEnable = false;
    engine::NodeRef m_onObject;
    engine::NodeRef m_offObject;
};

}  // namespace kw
