#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SpriteRef.h"

namespace kw {

// One icon list of the bundle (enemy, item, status or trophy icons). Rows of the master
// tables address an icon by its zero-based position here (their icon-index column).
class IconData {
public:
    // One icon in its two forms: a sprite for interface images and a texture for sprite
    // animation materials (an item held on the board).
    class Data {
    public:
        Data(SpriteRef _sprite, std::string _texture)
            : m_iconSprite(std::move(_sprite)), m_iconTexture(std::move(_texture)) {}

        const SpriteRef& IconSprite() const noexcept { return m_iconSprite; }
        const std::string& IconTexture() const noexcept { return m_iconTexture; }

    private:
        SpriteRef m_iconSprite;
        std::string m_iconTexture;
    };

    IconData() = default;
    explicit IconData(std::vector<Data> _datas) : m_datas(std::move(_datas)) {}

    const std::vector<Data>& Datas() const noexcept { return m_datas; }
    // The icon at _index; nullptr after logging "Not Found:index = <index>".
    const Data* At(int32_t _index) const;

private:
    std::vector<Data> m_datas;
};

}  // namespace kw
