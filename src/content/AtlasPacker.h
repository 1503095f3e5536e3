#pragma once

#include <string>
#include <vector>

#include "content/ArtCanvas.h"

namespace kw {

// Packs named images into one atlas texture. Placement depends only on the images and their
// order of addition, so the same art always gives the same atlas.
class AtlasPacker {
public:
    struct Cell {
        std::string name;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        float pivotX = 0.5f;  // fractions of the cell from its top-left corner
        float pivotY = 0.5f;
    };
    struct Result {
        ArtCanvas atlas;
        std::vector<Cell> cells;  // in the order of addition

        const Cell* Find(const std::string& _name) const;
    };

    // _padding transparent pixels are kept between cells (and around the atlas) so that
    // filtered sampling never bleeds one cell into the next.
    explicit AtlasPacker(int _padding = 2) : m_padding(_padding) {}

    // Names must be unique: throws ContentError on a repeated name.
    void Add(const std::string& _name, const ArtCanvas& _image, float _pivotX = 0.5f,
             float _pivotY = 0.5f);
    size_t Count() const { return m_items.size(); }

    // Shelf packing, tallest images first, into the narrowest power-of-two width (at least
    // 64, at most 4096) that keeps the atlas roughly square.
    Result Pack() const;

private:
    struct Item {
        std::string name;
        ArtCanvas image;
        float pivotX;
        float pivotY;
    };
    int m_padding;
    std::vector<Item> m_items;
};

}  // namespace kw
