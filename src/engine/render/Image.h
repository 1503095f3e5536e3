#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class Texture;

// A picture to draw: a cell of a texture atlas, or a whole texture, tinted by a
// colour (whose alpha is the image's opacity). What the renderer reads; the
// image loads nothing itself.
class Image final : public Component {
public:
    static constexpr Kind kKind = Kind::IMAGE;

    // How much of the picture shows: all, or a part growing from the left or the
    // bottom.
    enum class FillMethod { NONE, HORIZONTAL, VERTICAL };
    // Nine-slice insets in pixels of the source (all zero: stretched whole).
    struct Border {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        bool IsZero() const {
            return left == 0.0f && bottom == 0.0f && right == 0.0f && top == 0.0f;
        }
        bool operator==(const Border&) const = default;
    };

    Image() = default;

    const std::string& Atlas() const noexcept { return m_atlas; }
    const std::string& Cell() const noexcept { return m_cell; }
    const std::string& Texture() const noexcept { return m_texture; }
    // A cell of an atlas (clears the texture).
    void SetSprite(std::string _atlas, std::string _cell);
    // A whole texture (clears the atlas cell).
    void SetTexture(std::string _texture);
    void ClearPicture();
    bool HasPicture() const noexcept { return !m_cell.empty() || !m_texture.empty(); }

    const Color& GetColor() const noexcept { return m_color; }
    void SetColor(const Color& _color) noexcept { m_color = _color; }
    float Alpha() const noexcept { return m_color.a; }
    void SetAlpha(float _alpha) noexcept { m_color.a = _alpha; }

    // The drawn size: the size set here, else the node's rect size.
    Vector2 Size() const;
    void SetSize(Vector2 _size) noexcept { m_size = _size; }

    FillMethod GetFillMethod() const noexcept { return m_fillMethod; }
    void SetFillMethod(FillMethod _method) noexcept { m_fillMethod = _method; }
    float FillAmount() const noexcept { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float _amount);
    const Border& GetBorder() const noexcept { return m_border; }
    void SetBorder(const Border& _border) noexcept { m_border = _border; }

    bool RaycastTarget() const noexcept { return m_raycastTarget; }
    void SetRaycastTarget(bool _target) noexcept { m_raycastTarget = _target; }
    bool IsRaycastTarget() const override { return m_raycastTarget; }

    // Bumped on every change of the picture, so a renderer can cache what it
    // looked up.
    unsigned Revision() const noexcept { return m_revision; }

    // What the scene renderer found for the picture (its atlas cell or texture), kept with the
    // image while nothing it came from changes: looking the names up again every frame was a
    // good part of a board frame's own work. Only the scene renderer reads and writes it.
    struct PictureCache {
        unsigned revision = 0;
        std::uint64_t atlases = 0;  // generations of what the look-up read, never reused
        std::uint64_t textures = 0;
        // Null: nothing kept. Not owned: the renderer's cache holds it, and the renderer's
        // texture generation changes before anything there goes.
        const engine::Texture* texture = nullptr;
        int source[4] = {0, 0, 0, 0};
    };
    PictureCache& Cache() const noexcept { return m_cache; }

private:
    std::string m_atlas;
    std::string m_cell;
    std::string m_texture;
    Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 m_size;
    FillMethod m_fillMethod = FillMethod::NONE;
    float m_fillAmount = 1.0f;
    Border m_border;
    bool m_raycastTarget = true;
    unsigned m_revision = 0;
    mutable PictureCache m_cache;
};

}  // namespace engine
