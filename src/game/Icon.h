#pragma once

#include <cstdint>
#include <vector>

#include "data/SpriteRef.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/tasks/WeakRef.h"
#include "engine/text/TextLabel.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// An icon with an optional parameter area below it: rank marks for a level or a number.
class Icon final : public engine::Component {
public:
    class Data {
    public:
        enum class ParamType : int32_t { NONE = 0, LEVEL = 1, TEXT = 2 };

        Data() = default;
        Data(ParamType _type, SpriteRef _iconSprite, int32_t _param)
            : m_type(_type), m_iconSprite(std::move(_iconSprite)), m_param(_param) {}

        ParamType m_type = ParamType::NONE;
        SpriteRef m_iconSprite;  // empty: no sprite
        int32_t m_param = 0;
    };

    Icon() = default;

    // The image is hidden without a sprite. NONE hides the parameter area. LEVEL hides the
    // text and shows the first m_param rank icons (the area hidden for 0 or less, or when the
    // icon has no rank icons). TEXT hides the rank icons and shows m_param as a number when
    // above 0 (the area hidden otherwise, or when the icon has no text).
    void Setup(const Data& _data);

    void SetIconImage(engine::Image* _image);
    void SetParamParent(engine::Node* _node) { m_paramParent = engine::NodeRef(_node); }
    void SetTextParent(engine::Node* _node) { m_textParent = engine::NodeRef(_node); }
    void SetText(engine::TextLabel* _text);
    // The rank icons are taken from _node's children, in order, unless set.
    void SetRankIconParent(engine::Node* _node);
    void SetRankIconList(std::vector<engine::Node*> _icons);

    engine::Image* IconImage() const noexcept { return m_iconImage.Get(); }
    engine::TextLabel* Text() const noexcept { return m_text.Get(); }
    std::size_t RankIconCount() const noexcept { return m_rankIconList.size(); }

    // Template widget "Icon": {"type": "Icon", "image": "Image", "paramParent": "Param",
    // "textParent": "Param/Text", "text": "Param/Text", "rankIconParent": "Param/Rank"}
    // (node paths; "image" and "text" name nodes with an Image and a TextLabel; the rank
    // icons are the children of the rank parent).
    static void RegisterWidget(engine::TemplateLibrary& _library);

private:
    engine::WeakRef<engine::Image> m_iconImage;
    engine::NodeRef m_paramParent;
    engine::NodeRef m_textParent;
    engine::WeakRef<engine::TextLabel> m_text;
    engine::NodeRef m_rankIconParent;
    std::vector<engine::NodeRef> m_rankIconList;
};

}  // namespace kw
