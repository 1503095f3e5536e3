/*
 * Fills an icon from a small data record: a picture, and below it either a row of marks or a
 * number. The setters store weak links to the parts, normally when a template is built, and Setup
 * later works through those links, so a part that no longer resolves is skipped. The link setters
 * change nothing on screen, so Setup has to run after them.
 */
#include "game/Icon.h"

#include <string>

#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/TemplateObject.h"
#include "game/WidgetLink.h"

namespace kw {

namespace {

// A reference that yields no node is passed over, so Setup can name parts that a template leaves
// out.
void Show(const engine::NodeRef& _node, bool _active) {
    if (engine::Node* node = _node.Get()) {
        node->SetActive(_active);
    }
}

}  // namespace

void Icon::Setup(const Data& _data) {
    if (engine::Image* image = m_iconImage.Get()) {
        _data.m_iconSprite.ApplyTo(*image);
        // The component, not its node: the image may sit on the icon's own node.
        image->SetEnabled(!_data.m_iconSprite.IsEmpty());
    }
    // The same icon can be set up again with another type, so the cases that show the area also
    // hide the other type's part.
    switch (_data.m_type) {
        case Data::ParamType::NONE:
            Show(m_paramParent, false);
            break;
        case Data::ParamType::LEVEL:
            Show(m_textParent, false);
            if (!m_rankIconList.empty() && _data.m_param > 0) {
                Show(m_paramParent, true);
                Show(m_rankIconParent, true);
                for (std::size_t i = 0; i < m_rankIconList.size(); ++i) {
                    // With five marks, a parameter of 3 shows indices 0 to 2 and hides 3 and 4; a
                    // parameter of 7 shows all five.
                    Show(m_rankIconList[i], static_cast<int32_t>(i) < _data.m_param);
                }
            } else {
                Show(m_paramParent, false);
            }
            break;
        case Data::ParamType::TEXT:
            Show(m_rankIconParent, false);
            if (engine::TextLabel* text = m_text.Get(); text != nullptr && _data.m_param > 0) {
                Show(m_paramParent, true);
                Show(m_textParent, true);
                text->SetText(std::to_string(_data.m_param));
            } else {
                Show(m_paramParent, false);
            }
            break;
    }
}

void Icon::SetIconImage(engine::Image* _image) {
    m_iconImage = _image != nullptr ? engine::WeakRef<engine::Image>(_image)
                                    : engine::WeakRef<engine::Image>();
}

void Icon::SetText(engine::TextLabel* _text) {
    m_text = _text != nullptr ? engine::WeakRef<engine::TextLabel>(_text)
                              : engine::WeakRef<engine::TextLabel>();
}

void Icon::SetRankIconParent(engine::Node* _node) {
    m_rankIconParent = engine::NodeRef(_node);
    // A filled list wins: one set earlier is kept, and a second call with another parent does not
    // replace the first one's children.
    if (_node != nullptr && m_rankIconList.empty()) {
        for (std::size_t i = 0; i < _node->ChildCount(); ++i) {
            m_rankIconList.emplace_back(_node->Child(i));
        }
    }
}

// A null entry still takes a place in the list, so it uses up one level in Setup.
void Icon::SetRankIconList(std::vector<engine::Node*> _icons) {
    m_rankIconList.clear();
    for (engine::Node* icon : _icons) {
        m_rankIconList.emplace_back(icon);
    }
}

void Icon::RegisterWidget(engine::TemplateLibrary& _library) {
    _library.RegisterComponent("Icon", [](engine::Node& _node, const engine::TemplateObject& _o) {
        auto& icon = _node.AddComponent<Icon>();
        LinkComponent<engine::Image>(_o, "image", icon, &Icon::SetIconImage, false, "Image");
        icon.SetParamParent(_o.NodeAt("paramParent"));
        icon.SetTextParent(_o.NodeAt("textParent"));
        LinkComponent<engine::TextLabel>(_o, "text", icon, &Icon::SetText, false, "TextLabel");
        // The rank marks may come from a nested template: take the children once all exist.
        if (engine::Node* rank = _o.NodeAt("rankIconParent")) {
            engine::WeakRef<Icon> target(&icon);
            _o.Later([target, rank] {
                if (Icon* widget = target.Get()) {
                    widget->SetRankIconParent(rank);
                }
            });
        }
    });
}

}  // namespace kw
