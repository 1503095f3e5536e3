/*
 * Makes one of two linked nodes active and the other inactive whenever the state changes, passing
 * over a link that yields no node. The registered factory creates the component and links both
 * nodes from its template fields.
 */
#include "game/Switch.h"

#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"

namespace kw {

void Switch::Setup(bool _isEnable) {
    if (_isEnable == m_isEnable) {
        return;
    }
    m_isEnable = _isEnable;
    if (engine::Node* on = m_onObject.Get()) {
        on->SetActive(_isEnable);
    }
    if (engine::Node* off = m_offObject.Get()) {
        off->SetActive(!_isEnable);
    }
}

void Switch::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Switch", [](engine::Node& _node, const engine::TemplateObject& _o) {
        auto& widget = _node.AddComponent<Switch>();
        widget.SetOnObject(_o.NodeAt("on"));
        widget.SetOffObject(_o.NodeAt("off"));
    });
}

}  // namespace kw
