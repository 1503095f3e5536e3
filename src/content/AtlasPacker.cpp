/*
 * Lays named images out in rows, called shelves, on one canvas. Add only stores copies; Pack
 * chooses a width, places the cells and then copies the pixels, without changing the packer.
 * Placement follows height, but each cell is stored at its image's index of addition, which is
 * what lets the final copy pair images and cells by index.
 */
#include "content/AtlasPacker.h"

#include <algorithm>
#include <numeric>

#include "content/ContentError.h"

namespace kw {

const AtlasPacker::Cell* AtlasPacker::Result::Find(const std::string& _name) const {
    for (const Cell& cell : cells) {
        if (cell.name == _name) {
            return &cell;
        }
    }
    return nullptr;
}

void AtlasPacker::Add(const std::string& _name, const ArtCanvas& _image, float _pivotX,
                      float _pivotY) {
    for (const Item& item : m_items) {
        if (item.name == _name) {
            throw ContentError("atlas: the cell name \"" + _name + "\" is used twice");
        }
    }
    m_items.push_back({_name, _image, _pivotX, _pivotY});
}

AtlasPacker::Result AtlasPacker::Pack() const {
    Result result;
    result.cells.resize(m_items.size());
    std::vector<size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first; ties keep the order of addition (stable), so placement is reproducible.
    std::stable_sort(order.begin(), order.end(), [&](size_t _a, size_t _b) {
        return m_items[_a].image.Height() > m_items[_b].image.Height();
    });
    // Two images of 100 by 50 with padding 2 give an area of 2 * 102 * 52 = 10608 and a widest of
    // 104. Width 64 is too small on both counts, and 128 satisfies both.
    long area = 0;
    int widest = 1;
    for (const Item& item : m_items) {
        area +=
            static_cast<long>(item.image.Width() + m_padding) * (item.image.Height() + m_padding);
        widest = std::max(widest, item.image.Width() + 2 * m_padding);
    }
    int width = 64;
    while (width < 4096 && (static_cast<long>(width) * width < area || width < widest)) {
        width *= 2;
    }
    // The loop may stop at 4096 with an image still too wide.
    if (widest > width) {
        throw ContentError("atlas: an image of " + std::to_string(widest) +
                           " pixels does not fit the widest atlas");
    }
    int x = m_padding;
    int y = m_padding;
    int shelf = 0;
    for (size_t index : order) {
        const Item& item = m_items[index];
        const int w = item.image.Width();
        const int h = item.image.Height();
        // Starts a new shelf when the image and its right padding would cross the edge. The
        // shelf's tallest image sets the step down.
        if (x + w + m_padding > width) {
            x = m_padding;
            y += shelf + m_padding;
            shelf = 0;
        }
        result.cells[index] = {item.name, x, y, w, h, item.pivotX, item.pivotY};
        x += w + m_padding;
        shelf = std::max(shelf, h);
    }
    const int height = y + shelf + m_padding;
    // Height rounded up to a multiple of 4 keeps rows aligned for any texture upload.
    result.atlas = ArtCanvas(width, (height + 3) / 4 * 4);
    for (size_t i = 0; i < m_items.size(); ++i) {
        result.atlas.Blit(m_items[i].image, result.cells[i].x, result.cells[i].y);
    }
    return result;
}

}  // namespace kw
