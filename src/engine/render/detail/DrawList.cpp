/*
 * Compares the drawing calls of two frames and works out the few pixel boxes where the pictures
 * can differ, and issues single calls to SDL. Each call can be compared with another, folded into
 * a 64-bit key, reduced to the pixels it may touch, or sent to the renderer. The finder strips the
 * calls alike at both ends, pairs up what is left, gathers the bounds of the unpaired calls and
 * merges them until the boxes are disjoint. It reads the bounds and the exact-cut flag stored in
 * each entry, so both must be filled in before the search. Its member vectors are scratch space
 * overwritten by later searches.
 */
#include "engine/render/detail/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::detail {

namespace {

// The running hash enters through its own shifts, so the order of the values counts: the same
// calls folded in another order are meant to give another key, as they may leave another picture.
std::uint64_t Mix(std::uint64_t _hash, std::uint64_t _value) {
    // splitmix64's finaliser over the running hash and the next value
    std::uint64_t z = _hash ^ (_value + 0x9e3779b97f4a7c15ull + (_hash << 6) + (_hash >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Copies the bit pattern instead of converting the number. The upper 32 bits stay zero, which lets
// Hash pack two floats into one word.
std::uint64_t Bits(float _value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &_value, sizeof bits);
    return bits;
}

std::uint64_t Bits(double _value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &_value, sizeof bits);
    return bits;
}

// Packs the low 16 bits of each field, so {1, 2, 3, 4} becomes 0x0001000200030004. The cast to
// uint16_t comes first because a negative x or y would otherwise extend its sign over the
// neighbouring fields.
std::uint64_t RectBits(const SDL_Rect& _rect) {
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(_rect.x)) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(_rect.y)) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(_rect.w)) << 16) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(_rect.h));
}

bool SameRect(const SDL_Rect& _a, const SDL_Rect& _b) {
    return _a.x == _b.x && _a.y == _b.y && _a.w == _b.w && _a.h == _b.h;
}

bool Whole(float _value) {
    return _value == std::floor(_value);
}

}  // namespace

// The comparisons are strict because x1 and y1 lie outside the box: {0, 0, 10, 10} and {10, 0, 20,
// 10} share an edge but no pixel, so they do not intersect.
bool PixelBox::Intersects(const PixelBox& _other) const {
    return !Empty() && !_other.Empty() && x0 < _other.x1 && _other.x0 < x1 && y0 < _other.y1 &&
           _other.y0 < y1;
}

bool PixelBox::Contains(const PixelBox& _other) const {
    return _other.Empty() ||
           (x0 <= _other.x0 && y0 <= _other.y0 && _other.x1 <= x1 && _other.y1 <= y1);
}

// Boxes that do not meet give an inverted result, such as x0 = 6 and x1 = 4 for columns 0..4 and
// 6..9. Empty() recognises that, so test it before using the corners.
PixelBox PixelBox::Intersect(const PixelBox& _other) const {
    return PixelBox{std::max(x0, _other.x0), std::max(y0, _other.y0), std::min(x1, _other.x1),
                    std::min(y1, _other.y1)};
}

PixelBox PixelBox::Union(const PixelBox& _other) const {
    // An empty box must not contribute its corners: a default one would stretch the result to the
    // origin.
    if (Empty()) {
        return _other;
    }
    if (_other.Empty()) {
        return *this;
    }
    return PixelBox{std::min(x0, _other.x0), std::min(y0, _other.y0), std::max(x1, _other.x1),
                    std::max(y1, _other.y1)};
}

// Compares only the fields that matter to the kind of call, and a clip or source rectangle only
// when it is in use, so leftovers in unused fields do not count as a change. A new field that
// affects pixels belongs both here and in Hash.
bool DrawCommand::SameAs(const DrawCommand& _other) const {
    if (kind != _other.kind || blend != _other.blend ||
        std::memcmp(colour, _other.colour, sizeof colour) != 0 || hasClip != _other.hasClip ||
        (hasClip && !SameRect(clip, _other.clip))) {
        return false;
    }
    if (kind == Kind::CLEAR) {
        return true;  // the whole target in one colour, clip or not
    }
    if (to.x != _other.to.x || to.y != _other.to.y || to.w != _other.to.w || to.h != _other.to.h) {
        return false;
    }
    if (kind == Kind::FILL) {
        return true;
    }
    // The source size needs no test of its own, as it follows from the source rectangle or from
    // the texture.
    return textureSerial == _other.textureSerial && textureContent == _other.textureContent &&
           hasSource == _other.hasSource && (!hasSource || SameRect(source, _other.source)) &&
           flip == _other.flip && angle == _other.angle && centre.x == _other.centre.x &&
           centre.y == _other.centre.y;
}

std::uint64_t DrawCommand::Hash(std::uint64_t _seed) const {
    std::uint64_t hash = Mix(_seed, static_cast<std::uint64_t>(kind));
    hash = Mix(hash, static_cast<std::uint64_t>(blend));
    hash = Mix(hash, (static_cast<std::uint64_t>(colour[0]) << 24) |
                         (static_cast<std::uint64_t>(colour[1]) << 16) |
                         (static_cast<std::uint64_t>(colour[2]) << 8) | colour[3]);
    // The ^ 1 keeps an all-zero clip (1) apart from no clip at all (0); the source rectangle below
    // is treated likewise.
    hash = Mix(hash, hasClip ? RectBits(clip) ^ 1 : 0);
    if (kind == Kind::CLEAR) {
        return hash;
    }
    hash = Mix(hash, (Bits(to.x) << 32) | Bits(to.y));
    hash = Mix(hash, (Bits(to.w) << 32) | Bits(to.h));
    if (kind == Kind::FILL) {
        return hash;
    }
    hash = Mix(hash, textureSerial);
    hash = Mix(hash, textureContent);
    hash = Mix(hash, hasSource ? RectBits(source) ^ 1 : 0);
    hash = Mix(hash, static_cast<std::uint64_t>(flip));
    hash = Mix(hash, Bits(angle));
    return Mix(hash, (Bits(centre.x) << 32) | Bits(centre.y));
}

// Errs on the large side, since a pixel left out here would keep its old colour when only the
// damage is redrawn. The floor and ceil take in partly covered pixels before the margin is added.
PixelBox DrawCommand::Bounds(int _width, int _height) const {
    const PixelBox target{0, 0, _width, _height};
    if (kind == Kind::CLEAR) {
        return target;
    }
    float minX = to.x;
    float minY = to.y;
    float maxX = to.x + to.w;
    float maxY = to.y + to.h;
    int margin = 1;
    if (kind == Kind::COPY && angle != 0.0) {
        // The corners turned about the centre (clockwise on screen, as SDL turns them).
        const double radians = angle * 3.14159265358979323846 / 180.0;
        const double cosine = std::cos(radians);
        const double sine = std::sin(radians);
        const double cx = to.x + centre.x;
        const double cy = to.y + centre.y;
        minX = minY = std::numeric_limits<float>::max();
        maxX = maxY = std::numeric_limits<float>::lowest();
        for (const auto& [px, py] :
             {std::pair{to.x, to.y}, std::pair{to.x + to.w, to.y}, std::pair{to.x, to.y + to.h},
              std::pair{to.x + to.w, to.y + to.h}}) {
            // Example: a 20x10 copy at (10, 10) with centre (10, 5) turns about (20, 15). At 90
            // degrees its corner (10, 10) goes to (25, 5) and (30, 20) to (15, 25), so the picture
            // spans x 15..25 and y 5..25 before the margin.
            const double dx = px - cx;
            const double dy = py - cy;
            const auto x = static_cast<float>(cx + dx * cosine - dy * sine);
            const auto y = static_cast<float>(cy + dx * sine + dy * cosine);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        margin = 2;  // a turned picture is made on its own and placed to the nearest pixel
    }
    // Far outside the target counts as at its edge (and keeps the conversion in range).
    auto edge = [](float _value, int _limit) {
        // The limits sit one pixel outside the target so that a far-off call still ends up empty:
        // with width 540 and margin 1, a left edge at 1e12 becomes 541 - 1 = 540, and nothing
        // remains after the cut to the target.
        return static_cast<int>(std::clamp(_value, -1.0f, static_cast<float>(_limit) + 1.0f));
    };
    PixelBox box{edge(std::floor(minX), _width) - margin, edge(std::floor(minY), _height) - margin,
                 edge(std::ceil(maxX), _width) + margin, edge(std::ceil(maxY), _height) + margin};
    box = box.Intersect(target);
    if (hasClip) {
        box = box.Intersect(PixelBox::FromRect(clip));
    }
    // Any empty outcome, inverted ones included, becomes the all-zero box.
    return box.Empty() ? PixelBox{} : box;
}

bool DrawCommand::CutExactly() const {
    if (kind != Kind::COPY) {
        return true;
    }
    // A 16x16 source drawn 16x16 at (3, 4) qualifies; at (3.5, 4), or drawn 32x32, it does not.
    return angle == 0.0 && flip == 0 && to.w == static_cast<float>(sourceWidth) &&
           to.h == static_cast<float>(sourceHeight) && Whole(to.x) && Whole(to.y);
}

// Colour, blend mode and texture modulation persist in SDL between calls, so each case sets what
// it depends on rather than relying on the call before. The clip is left to the caller.
void Run(SDL_Renderer* _renderer, const DrawCommand& _command, const SDL_Rect* _clearOnly) {
    switch (_command.kind) {
        case DrawCommand::Kind::CLEAR:
            SDL_SetRenderDrawColor(_renderer, _command.colour[0], _command.colour[1],
                                   _command.colour[2], _command.colour[3]);
            if (_clearOnly != nullptr) {
                // A clear ignores the clip; a fill of the part writes the same colour there.
                SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(_renderer, _clearOnly);
            } else {
                SDL_RenderClear(_renderer);
            }
            return;
        case DrawCommand::Kind::FILL:
            SDL_SetRenderDrawBlendMode(_renderer, _command.blend);
            SDL_SetRenderDrawColor(_renderer, _command.colour[0], _command.colour[1],
                                   _command.colour[2], _command.colour[3]);
            SDL_RenderFillRectF(_renderer, &_command.to);
            return;
        case DrawCommand::Kind::COPY: {
            SDL_Texture* texture = _command.texture;
            SDL_SetTextureColorMod(texture, _command.colour[0], _command.colour[1],
                                   _command.colour[2]);
            SDL_SetTextureAlphaMod(texture, _command.colour[3]);
            SDL_SetTextureBlendMode(texture, _command.blend);
            const SDL_Rect* source = _command.hasSource ? &_command.source : nullptr;
            if (_command.angle == 0.0 && _command.flip == 0) {
                SDL_RenderCopyF(_renderer, texture, source, &_command.to);
            } else {
                SDL_RenderCopyExF(_renderer, texture, source, &_command.to, _command.angle,
                                  &_command.centre, static_cast<SDL_RendererFlip>(_command.flip));
            }
            return;
        }
    }
}

// A pixel outside all the collected boxes receives the same calls in the same order in both
// frames, so it can be kept. Every step below may enlarge the boxes but must not drop any part of
// them.
std::vector<PixelBox> DamageFinder::Find(const std::vector<DrawEntry>& _last,
                                         const std::vector<DrawEntry>& _now,
                                         bool _cutsAlwaysExact) {
    m_boxes.clear();
    const std::size_t shorter = std::min(_last.size(), _now.size());
    std::size_t from = 0;
    while (from < shorter && _last[from].command.SameAs(_now[from].command)) {
        ++from;
    }
    std::size_t same = 0;  // calls alike at the end
    // The limit shorter - from stops a call from being counted at both ends. With A A before and A
    // now, the front takes the one pair, nothing is left for the end, and the second A counts as
    // gone.
    while (same < shorter - from &&
           _last[_last.size() - 1 - same].command.SameAs(_now[_now.size() - 1 - same].command)) {
        ++same;
    }
    const std::size_t lastEnd = _last.size() - same;
    const std::size_t nowEnd = _now.size() - same;
    if (lastEnd - from == nowEnd - from) {
        // As many calls as before: the usual frame, where some pictures moved or turned to
        // their next cell.
        for (std::size_t i = from; i < lastEnd; ++i) {
            if (!_last[i].command.SameAs(_now[i].command)) {
                // Both places are needed: the old one to uncover what lay beneath, the new one to
                // show the call there.
                Add(_last[i].bounds);
                Add(_now[i].bounds);
            }
        }
    } else if (Match(_last, _now, from, lastEnd, nowEnd)) {
        for (std::size_t i = from; i < lastEnd; ++i) {
            if (m_lastChanged[i - from] != 0) {
                Add(_last[i].bounds);
            }
        }
        for (std::size_t i = from; i < nowEnd; ++i) {
            if (m_nowChanged[i - from] != 0) {
                Add(_now[i].bounds);
            }
        }
    } else {
        // Too many edits to pair the calls, so both middles count as changed in full. That costs
        // drawing time but keeps the result correct.
        for (std::size_t i = from; i < lastEnd; ++i) {
            Add(_last[i].bounds);
        }
        for (std::size_t i = from; i < nowEnd; ++i) {
            Add(_now[i].bounds);
        }
    }
    Merge();
    if (_cutsAlwaysExact) {
        return m_boxes;
    }
    // A box takes in whole every call it would cut inexactly, which may make boxes meet.
    for (bool grown = true; grown;) {
        grown = false;
        for (PixelBox& box : m_boxes) {
            for (const DrawEntry& entry : _now) {
                // Only calls of the new frame matter, because only they are drawn again. A box
                // that grows may now cut another such call, so passes repeat until none grows; the
                // last pass changes nothing, which leaves the boxes disjoint as Merge made them.
                if (!entry.cutExactly && box.Intersects(entry.bounds) &&
                    !box.Contains(entry.bounds)) {
                    box = box.Union(entry.bounds);
                    grown = true;
                }
            }
        }
        if (grown) {
            Merge();
        }
    }
    return m_boxes;
}

void DamageFinder::Add(const PixelBox& _box) {
    if (!_box.Empty()) {
        m_boxes.push_back(_box);
    }
}

// On return no two boxes overlap and there are at most kMaxBoxes.
void DamageFinder::Merge() {
    for (;;) {
        bool merged = false;
        for (std::size_t i = 0; i < m_boxes.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < m_boxes.size(); ++j) {
                if (m_boxes[i].Intersects(m_boxes[j])) {
                    m_boxes[i] = m_boxes[i].Union(m_boxes[j]);
                    m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
        // The enlarged box may now overlap one already compared, so the scan starts afresh.
        if (merged) {
            continue;
        }
        if (m_boxes.size() <= static_cast<std::size_t>(kMaxBoxes)) {
            return;
        }
        // Too many: the pair whose common box adds the fewest pixels becomes one.
        std::size_t bestI = 0;
        std::size_t bestJ = 1;
        std::int64_t bestWaste = std::numeric_limits<std::int64_t>::max();
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < m_boxes.size(); ++j) {
                // The boxes are disjoint by now, so this is the number of extra pixels: two 10x10
                // boxes with a gap of 10 between them share a 30x10 box, and the waste is 300 -
                // 200 = 100.
                const std::int64_t waste =
                    m_boxes[i].Union(m_boxes[j]).Area() - m_boxes[i].Area() - m_boxes[j].Area();
                if (waste < bestWaste) {
                    bestWaste = waste;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        // bestJ is greater than bestI, so the erase leaves the joined box in place. The outer loop
        // then runs again, as the joined box may overlap a third.
        m_boxes[bestI] = m_boxes[bestI].Union(m_boxes[bestJ]);
        m_boxes.erase(m_boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

// Example: with B C D before and C E now, the shortest edit takes 3 steps and pairs only C, so
// m_lastChanged becomes 1 0 1 and m_nowChanged 0 1. The flags are counted from _from and are valid
// only when this returns true.
bool DamageFinder::Match(const std::vector<DrawEntry>& _last, const std::vector<DrawEntry>& _now,
                         std::size_t _from, std::size_t _lastEnd, std::size_t _nowEnd) {
    // The shortest edit between the two middles (Myers), searched only up to kMaxEdits steps.
    const int n = static_cast<int>(_lastEnd - _from);
    const int m = static_cast<int>(_nowEnd - _from);
    const int maxSteps = std::min(n + m, kMaxEdits);
    // Diagonals k = x - y can be negative, so they are stored shifted. The spare slot at either
    // end covers the neighbour k + 1 read at step 0, whose initial zero starts the search at x =
    // 0, y = 0.
    const int offset = maxSteps + 1;
    const int size = 2 * maxSteps + 3;
    auto same = [&](int _x, int _y) {
        return _last[_from + static_cast<std::size_t>(_x)].command.SameAs(
            _now[_from + static_cast<std::size_t>(_y)].command);
    };
    std::vector<int> frontier(static_cast<std::size_t>(size), 0);
    m_trace.clear();
    int steps = -1;
    for (int d = 0; d <= maxSteps && steps < 0; ++d) {
        // Saved before the step overwrites it, since the walk back needs the values each step
        // started from. Step d begins at d * size in m_trace.
        m_trace.insert(m_trace.end(), frontier.begin(), frontier.end());
        // A step touches every second diagonal and reads only those between, so updating the
        // frontier in place does not disturb values still to be read.
        for (int k = -d; k <= d; k += 2) {
            // Coming from k + 1 keeps x and takes one call of _now as added; coming from k - 1
            // advances x and takes one call of _last as gone. The neighbour that got further is
            // preferred.
            int x = (k == -d || (k != d && frontier[offset + k - 1] < frontier[offset + k + 1]))
                        ? frontier[offset + k + 1]
                        : frontier[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            frontier[offset + k] = x;
            if (x >= n && y >= m) {
                steps = d;
                break;
            }
        }
    }
    if (steps < 0) {
        return false;
    }
    // Everything starts as changed; the walk back from the end clears the calls that were paired.
    m_lastChanged.assign(static_cast<std::size_t>(n), 1);
    m_nowChanged.assign(static_cast<std::size_t>(m), 1);
    int x = n;
    int y = m;
    for (int d = steps; d >= 0; --d) {
        const int* before = &m_trace[static_cast<std::size_t>(d) * static_cast<std::size_t>(size)];
        const int k = x - y;
        // Must make the same choice as the forward search, ties included, or the walk would leave
        // the path that was found.
        const int previousK =
            (k == -d || (k != d && before[offset + k - 1] < before[offset + k + 1])) ? k + 1
                                                                                     : k - 1;
        const int previousX = before[offset + previousK];
        const int previousY = previousX - previousK;
        // Undoes the run of equal calls after the step's edit. The added or gone call itself is
        // passed over by the jump to previousX and previousY, so its flag stays 1.
        while (x > previousX && y > previousY) {
            --x;
            --y;
            m_lastChanged[static_cast<std::size_t>(x)] = 0;
            m_nowChanged[static_cast<std::size_t>(y)] = 0;
        }
        x = previousX;
        y = previousY;
    }
    return true;
}

}  // namespace engine::detail
