#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/TemplateError.h"
#include "engine/scene/TemplateObject.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// For template widget factories: hands _widget the T on the node that field _key names
// (from the template's root), once every widget of the instance exists. Without the field
// the widget's own node is used when _ownByDefault is set, else nothing is linked. A chosen
// node without a T (named _typeName in the message) fails the template with the field's path.
template <class T, class W>
void LinkComponent(const engine::TemplateObject& _o, std::string_view _key, W& _widget,
                   void (W::*_set)(T*), bool _ownByDefault, std::string_view _typeName) {
    engine::Node* node = _o.Has(_key) ? _o.NodeAt(_key) : nullptr;
    if (node == nullptr && _ownByDefault) {
        node = &_o.GetNode();
    }
    if (node == nullptr) {
        return;
    }
    const std::string error = _o.ErrorText(_key, "the node has no " + std::string(_typeName));
    engine::WeakRef<W> target(&_widget);
    _o.Later([target, node, error, _set] {
        W* widget = target.Get();
        if (widget == nullptr) {
            return;
        }
        T* component = node->GetComponent<T>();
        if (component == nullptr) {
            throw engine::TemplateError(error);
        }
        (widget->*_set)(component);
    });
}

}  // namespace kw
