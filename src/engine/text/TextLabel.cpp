/*
 * Setters for a label's text and look, with a revision counter that shows when a layout made
 * earlier is out of date. The setters that affect layout compare first and raise the counter on a
 * real change, so repeating a value leaves the revision as it was.
 */
#include "engine/text/TextLabel.h"

namespace engine {

void TextLabel::SetText(std::string _text) {
    if (m_text == _text) {
        return;
    }
    m_text = std::move(_text);
    ++m_revision;
}

void TextLabel::SetFontSize(float _size) {
    if (m_fontSize != _size) {
        m_fontSize = _size;
        ++m_revision;
    }
}

void TextLabel::SetColor(const Color& _color) {
    // The colour is applied at draw time; the layout stays valid.
    m_color = _color;
}

void TextLabel::SetAlpha(float _alpha) {
    m_color.a = _alpha;
}

void TextLabel::SetAlignment(Alignment _alignment) {
    if (m_alignment != _alignment) {
        m_alignment = _alignment;
        ++m_revision;
    }
}

void TextLabel::SetWrapWidth(float _width) {
    if (m_wrapWidth != _width) {
        m_wrapWidth = _width;
        ++m_revision;
    }
}

void TextLabel::SetLineSpacing(float _spacing) {
    if (m_lineSpacing != _spacing) {
        m_lineSpacing = _spacing;
        ++m_revision;
    }
}

}  // namespace engine
