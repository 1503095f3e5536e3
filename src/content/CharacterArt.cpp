/*
 * Turns one recipe into an ArtDocument: an atlas of images drawn from glyphs, a tree of parts that
 * show them, and named animations that move the parts. Build draws and packs the images, adds the
 * parts, and then passes a Rig to WideSet, CharacterSet or PropSet, depending on the kind. Those
 * call the motion helpers, which add keys to parts by name, so the names used in Build and in the
 * helpers have to agree. Animations are numbered by the order in which they are added, as the
 * trailing comments show, so moving a call renumbers those after it.
 */
#include "content/CharacterArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/AtlasPacker.h"
#include "content/ContentError.h"
#include "content/EmojiArt.h"

namespace kw {

namespace {

constexpr float kPi = 3.14159265f;
// Negative because y grows upwards here: adding to this value raises a part.
constexpr float kFeet = -34.0f;  // where feet stand, below the cell's centre
constexpr int kDirections = 8;
// The order must match the table in CharacterArt::Direction: entry 4 is "ur" here and (0.707,
// 0.707) there. The words become endings of animation names, such as "move_ur".
const char* const kDirNames[kDirections] = {"up", "down", "right", "left", "ur", "dr", "dl", "ul"};

// Everything drawn for the body hangs under these parts, so motion, facing and flashes
// compose: root > Body (bob, lunge, lean) > Facing (mirror) > Sprite, Overlay, Flash.
struct Rig {
    // Both members are references, so a Rig must not outlive the recipe and the animation data it
    // was made from.
    const CharacterArt::Recipe& recipe;
    ArtAnim& anim;
    float hover = 0.0f;  // height above the feet for floating characters
    // Build replaces this with the recipe's size. Held items and the moves of the wide boss scale
    // with it.
    float height = 72.0f;

    // Tells whether the glyph must be mirrored to look along _dir. A glyph that faces left is
    // flipped for directions with a rightward part, and the others for those with a leftward part.
    // Straight up and down have x = 0 and stay unflipped. "front" takes the same path as "right",
    // so it too is mirrored when heading left.
    bool Flipped(int _dir) const {
        float x, y;
        CharacterArt::Direction(_dir, x, y);
        if (recipe.faces == "left") {
            return x > 0.1f;
        }
        return x < -0.1f;
    }
};

// The 8 extra pixels leave a margin of 4 on each side of the ellipse. A width of 44 gives a height
// of 14 and a canvas of 52 by 22; narrow shadows keep a height of at least 8.
ArtCanvas ShadowImage(int _width) {
    const int h = std::max(8, _width / 3);
    ArtCanvas c(_width + 8, h + 8);
    c.FillEllipse(c.Width() * 0.5f, c.Height() * 0.5f, _width * 0.5f, h * 0.5f,
                  ArtColor{0.05f, 0.04f, 0.08f, 0.42f}, 6.0f);
    return c;
}

// Works on a copy, since the coloured sprite is still needed. The copy keeps the sprite's size, so
// Flash can lie exactly over Sprite.
ArtCanvas Silhouette(const ArtCanvas& _sprite) {
    ArtCanvas flash = _sprite;
    flash.Flatten(ArtColor{1.0f, 1.0f, 0.96f, 1.0f}, 1.0f);
    return flash;
}

ArtCanvas GaugeImage(int _filled) {
    ArtCanvas c(64, 14);
    c.FillRect(1, 1, 62, 12, ArtColor::Rgb(30, 24, 30, 220));
    for (int i = 0; i < 9; ++i) {
        const float x = 3.0f + i * 6.6f;
        const ArtColor on = ArtColor::Rgb(255, 120 + i * 12, 60);
        c.FillRect(x, 3, 5.2f, 8, i < _filled ? on : ArtColor::Rgb(80, 70, 80));
    }
    return c;
}

// A soft glow the size of the body, in a dark shade of the boss's tint, so a boss stands out
// from the floor and from ordinary enemies.
ArtCanvas AuraImage(const ArtCanvas& _body, const ArtColor& _tint) {
    // A quarter larger than the longer side plus 16, so the glow shows around the body: 200 pixels
    // give 266.
    const int size = std::max(_body.Width(), _body.Height()) * 5 / 4 + 16;
    ArtCanvas c(size, size);
    const ArtColor deep = ArtColor{0.62f, 0.12f, 0.32f, 0.8f}.Mix(_tint.WithAlpha(0.8f), 0.35f);
    c.FillGlow(size * 0.5f, size * 0.5f, size * 0.5f, deep);
    return c;
}

// True for both kinds that get an Aura part in Build, which WindUp and WideSet animate.
bool IsBoss(const std::string& _kind) {
    return _kind == "boss" || _kind == "boss_wide";
}

// ---- motion helpers --------------------------------------------------------------------

void Stand(Rig& _rig, ArtAnim::Animation& _a, int _dir) {
    // The mirror goes on Facing and not on Body, so the helpers can squash Body through its own
    // scaleX without undoing it.
    const bool flip = _rig.Flipped(_dir);
    _a.Number("Facing", "scaleX", 0, flip ? -1.0 : 1.0, true);
}

// One sine wave over 24 frames, keyed every 3; the key at 24 equals the one at 0, so the loop
// closes without a jump. A walker uses the absolute value, which gives two steps per loop that
// never sink below the feet line. A floating character uses the plain wave and drifts 6 pixels
// above and below its hover height.
void MoveLoop(Rig& _rig, int _dir) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(std::string("move_") + kDirNames[_dir], 24);
    float dx, dy;
    CharacterArt::Direction(_dir, dx, dy);
    Stand(_rig, a, _dir);
    const float base = kFeet + _rig.hover;
    const float bob = _rig.recipe.floating ? 6.0f : 3.0f;
    const float lean = -dx * 5.0f;
    for (int f = 0; f <= 24; f += 3) {
        const float t = static_cast<float>(f) / 24.0f;
        const float s = std::sin(t * 2.0f * kPi);
        const float up = _rig.recipe.floating ? s : std::fabs(s);
        a.Number("Body", "y", f, base + bob * up);
        // Only the horizontal part of the direction causes a lean, so straight up and down have
        // none. The factor runs from 0.2 to 1.0, so the lean pulses but never changes side.
        a.Number("Body", "rotation", f, lean * (0.6f + 0.4f * std::cos(t * 4.0f * kPi)));
        if (!_rig.recipe.floating) {
            // At the low point of a step s is 0, and the body is 4 percent shorter and 3 percent
            // wider. At the top both scales are back at 1.
            a.Number("Body", "scaleY", f, 1.0 - 0.04 * (1.0 - std::fabs(s)));
            a.Number("Body", "scaleX", f, 1.0 + 0.03 * (1.0 - std::fabs(s)));
        } else {
            // The shadow shrinks as the body rises, down to 0.88 at the top of the wave.
            a.Number("Shadow", "scaleX", f, 1.0 - 0.12 * s);
        }
    }
    // Facing away from the viewer reads a little darker.
    if (dy > 0.5f) {
        // The threshold takes in "up" and both upper diagonals, whose dy is 0.707.
        a.Tint("Sprite", 0, "#d8d8e0");
    }
}

// A lunge towards the facing with the hit moment at its peak: the text "Action" for the
// behaviours and a "break" command for listeners that wait on commands.
void Attack(Rig& _rig, int _dir, const std::string& _name, bool _withItem) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name + "_" + kDirNames[_dir], 18);
    float dx, dy;
    CharacterArt::Direction(_dir, dx, dy);
    Stand(_rig, a, _dir);
    const float base = kFeet + _rig.hover;
    // Keys one pose: _d pixels along the facing, and a squash that widens the body by as much as
    // it flattens it. Facing right, a distance of 24 with a squash of -0.08 gives x = 24, scaleX
    // 0.92 and scaleY 1.08.
    auto at = [&](int _f, float _d, float _squash) {
        a.Number("Body", "x", _f, dx * _d);
        a.Number("Body", "y", _f, base + dy * _d);
        a.Number("Body", "scaleX", _f, 1.0 + _squash);
        a.Number("Body", "scaleY", _f, 1.0 - _squash);
    };
    // Draws back 7 pixels by frame 5, strikes out to 24 at frame 9, and is back at rest on 17, the
    // last of the 18 frames.
    at(0, 0, 0);
    at(5, -7, 0.08f);
    at(9, 24, -0.08f);
    at(12, 20, 0.0f);
    at(17, 0, 0);
    a.Number("Body", "rotation", 0, 0);
    a.Number("Body", "rotation", 9, -dx * 12.0f);
    a.Number("Body", "rotation", 17, 0);
    // Only the player's set asks for this, as only the player has an Item part. The item starts
    // above the head, is 26 pixels ahead at half height on the hit frame, and then fades. The
    // alpha key at 9 keeps the fade from starting earlier.
    if (_withItem) {
        a.Visible("Item", 0, true);
        a.Number("Item", "x", 0, 0);
        a.Number("Item", "y", 0, _rig.height + 6);
        a.Number("Item", "x", 9, dx * 26);
        a.Number("Item", "y", 9, _rig.height * 0.5f + dy * 26);
        a.Number("Item", "alpha", 9, 1.0);
        a.Number("Item", "alpha", 13, 0.0);
        a.Visible("Item", 14, false);
    }
    // Both signals sit on the frame where the lunge peaks; if the peak moves, they have to move
    // with it.
    a.ActionText(9);
    a.Command(9, "break");
}

// The body is knocked 12 pixels against its facing by frame 3 and has returned by 15, the last
// frame.
void Damage(Rig& _rig, int _dir) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(std::string("damage_") + kDirNames[_dir], 16);
    float dx, dy;
    CharacterArt::Direction(_dir, dx, dy);
    Stand(_rig, a, _dir);
    const float base = kFeet + _rig.hover;
    a.Number("Body", "x", 0, 0);
    a.Number("Body", "y", 0, base);
    a.Number("Body", "x", 3, -dx * 12);
    a.Number("Body", "y", 3, base - dy * 12);
    a.Number("Body", "x", 15, 0);
    a.Number("Body", "y", 15, base);
    a.Number("Body", "rotation", 0, 0);
    a.Number("Body", "rotation", 3, dx * 10);
    a.Number("Body", "rotation", 15, 0);
    // f / 2 is even on frames 0, 4 and 8 and odd on 2, 6 and 10, so the body flashes three times.
    for (int f = 0; f < 12; f += 2) {
        a.Number("Flash", "alpha", f, (f / 2) % 2 == 0 ? 0.9 : 0.0, true);
    }
    a.Number("Flash", "alpha", 12, 0.0, true);
    a.Tint("Sprite", 0, "#ff8080");
    // White ends the red tint on the frame where the flashing stops.
    a.Tint("Sprite", 12, "#ffffff");
}

// The body grows past its size to 1.15 at frame 9 and settles at 1.0 on the last frame. Direction
// 1 is "down", towards the viewer, and the other helpers without a direction of their own that
// call Stand use it too.
void Appear(Rig& _rig) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation("appear", 15);
    Stand(_rig, a, 1);
    const float base = kFeet + _rig.hover;
    a.Number("Body", "y", 0, base);
    a.Number("Body", "alpha", 0, 0.0);
    a.Number("Body", "alpha", 8, 1.0);
    a.Number("Body", "scaleX", 0, 0.2);
    a.Number("Body", "scaleY", 0, 0.2);
    a.Number("Body", "scaleX", 9, 1.15);
    a.Number("Body", "scaleY", 9, 1.15);
    a.Number("Body", "scaleX", 14, 1.0);
    a.Number("Body", "scaleY", 14, 1.0);
    a.Number("Shadow", "scaleX", 0, 0.0);
    a.Number("Shadow", "scaleX", 10, 1.0);
    a.Number("Flash", "alpha", 0, 0.8);
    a.Number("Flash", "alpha", 10, 0.0);
}

// The body falls 70 pixels in 7 frames, flattens to 0.82 at frame 9 and recovers by 13. The shadow
// reaches full size on the landing frame.
void DropIn(Rig& _rig) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation("drop_in", 14);
    Stand(_rig, a, 1);
    const float base = kFeet + _rig.hover;
    a.Number("Body", "y", 0, base + 70);
    a.Number("Body", "alpha", 0, 0.0);
    a.Number("Body", "alpha", 4, 1.0);
    a.Number("Body", "y", 7, base);
    // Holds the full height until landing, so the squash does not begin in the air.
    a.Number("Body", "scaleY", 7, 1.0);
    a.Number("Body", "scaleY", 9, 0.82);
    a.Number("Body", "scaleX", 9, 1.14);
    a.Number("Body", "scaleY", 13, 1.0);
    a.Number("Body", "scaleX", 13, 1.0);
    a.Number("Body", "y", 13, base);
    a.Number("Shadow", "scaleX", 0, 0.4);
    a.Number("Shadow", "scaleX", 7, 1.0);
}

// Ten frames of flashing come first, then the body topples by 90 degrees, shrinks to 0.3 and fades
// by frame 25. The keys at frame 10 repeat the starting values, because without them these changes
// would already run during the flashing. Only the slow rise of 18 pixels spans the whole
// animation.
void Defeat(Rig& _rig, const std::string& _name) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, 26);
    Stand(_rig, a, 1);
    const float base = kFeet + _rig.hover;
    for (int f = 0; f < 10; f += 2) {
        a.Number("Flash", "alpha", f, (f / 2) % 2 == 0 ? 1.0 : 0.2, true);
    }
    a.Number("Flash", "alpha", 10, 0.6);
    a.Number("Flash", "alpha", 25, 0.0);
    a.Number("Body", "y", 0, base);
    a.Number("Body", "y", 25, base + 18);
    a.Number("Body", "rotation", 10, 0);
    a.Number("Body", "rotation", 25, 90);
    a.Number("Body", "scaleX", 10, 1.0);
    a.Number("Body", "scaleY", 10, 1.0);
    a.Number("Body", "scaleX", 25, 0.3);
    a.Number("Body", "scaleY", 25, 0.3);
    a.Number("Body", "alpha", 10, 1.0);
    a.Number("Body", "alpha", 25, 0.0);
    a.Number("Shadow", "alpha", 10, 1.0);
    a.Number("Shadow", "alpha", 25, 0.0);
}

// The cosine takes Facing through two full turns, with negative widths showing the mirrored side.
// With _in set, the height goes from 1.0 to 0.4 while the flash rises from 0 to 1; without it both
// run backwards. So "transform_out" starts in the pose where "transform_in" ends, and the two
// formulas have to change together.
void Spin(Rig& _rig, const std::string& _name, bool _in) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, 24);
    Stand(_rig, a, 1);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    for (int f = 0; f <= 24; f += 3) {
        const float t = static_cast<float>(f) / 24.0f;
        a.Number("Facing", "scaleX", f, std::cos(t * 4.0f * kPi));
        const float grow = _in ? 1.0f - t * 0.6f : 0.4f + t * 0.6f;
        a.Number("Body", "scaleY", f, grow);
        a.Number("Flash", "alpha", f, _in ? t : 1.0f - t);
    }
}

// Each hop takes 14 frames with its peak of 22 pixels at the seventh. Four more frames let the
// body settle: one hop lasts 18 frames and two last 32, with the closing key on frame 17 or 31.
void Hop(Rig& _rig, const std::string& _name, int _hops, bool _showItem) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, 14 * _hops + 4);
    Stand(_rig, a, 1);
    const float base = kFeet + _rig.hover;
    for (int h = 0; h < _hops; ++h) {
        const int f = h * 14;
        a.Number("Body", "y", f, base);
        a.Number("Body", "scaleY", f, 0.86);
        a.Number("Body", "scaleY", f + 3, 1.08);
        a.Number("Body", "y", f + 7, base + 22);
        // The next hop begins one frame later at this same height, so the body touches the ground
        // between hops.
        a.Number("Body", "y", f + 13, base);
        a.Number("Body", "scaleY", f + 13, 0.9);
    }
    a.Number("Body", "scaleY", 14 * _hops + 3, 1.0);
    // The item pops out above the head by frame 8, stays through the hops and fades in the last
    // three frames.
    if (_showItem) {
        a.Visible("Item", 0, true);
        a.Number("Item", "y", 0, _rig.height + 4);
        a.Number("Item", "scaleX", 0, 0.1);
        a.Number("Item", "scaleY", 0, 0.1);
        a.Number("Item", "y", 8, _rig.height + 22);
        a.Number("Item", "scaleX", 8, 0.45);
        a.Number("Item", "scaleY", 8, 0.45);
        a.Number("Item", "alpha", 14 * _hops, 1.0);
        a.Number("Item", "alpha", 14 * _hops + 3, 0.0);
    }
}

// Three bites of 10 frames each. A fourth start key would fall on frame 30, past the end, so the
// keys on 29 close the last bite.
void Munch(Rig& _rig) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation("item_eat", 30);
    Stand(_rig, a, 1);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    for (int i = 0; i < 3; ++i) {
        a.Number("Body", "scaleY", i * 10, 1.0);
        a.Number("Body", "scaleX", i * 10, 1.0);
        a.Number("Body", "scaleY", i * 10 + 5, 0.88);
        a.Number("Body", "scaleX", i * 10 + 5, 1.1);
    }
    a.Number("Body", "scaleY", 29, 1.0);
    a.Number("Body", "scaleX", 29, 1.0);
}

// Holds one still pose. With _visible false both body and shadow are gone, as the shadow hangs
// under root and would not fade with Body.
void Wait(Rig& _rig, const std::string& _name, int _frames, bool _visible) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, _frames);
    Stand(_rig, a, 1);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    a.Number("Body", "alpha", 0, _visible ? 1.0 : 0.0, true);
    a.Number("Shadow", "alpha", 0, _visible ? 1.0 : 0.0, true);
}

// A prop sways gently on the spot (trees, flowers, idle gimmicks).
void Sway(Rig& _rig, const std::string& _name, int _frames, float _degrees) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, _frames);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    for (int f = 0; f <= _frames; f += _frames / 8) {
        const float t = static_cast<float>(f) / static_cast<float>(_frames);
        a.Number("Body", "rotation", f, _degrees * std::sin(t * 2.0f * kPi));
        a.Number("Body", "scaleY", f, 1.0 + 0.02 * std::sin(t * 4.0f * kPi));
    }
}

// Rotation alternates between -7 and 7 degrees every two frames up to 16, then settles by 21. The
// flash peaks on frame 11, the same frame that carries the action when _withAction is set.
void Shake(Rig& _rig, const std::string& _name, bool _withAction) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, 22);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    for (int f = 0; f <= 16; f += 2) {
        a.Number("Body", "rotation", f, (f / 2) % 2 == 0 ? -7.0 : 7.0);
    }
    a.Number("Body", "rotation", 21, 0);
    a.Number("Body", "scaleY", 0, 1.0);
    a.Number("Body", "scaleY", 10, 1.12);
    a.Number("Body", "scaleY", 21, 1.0);
    a.Number("Flash", "alpha", 8, 0.0);
    a.Number("Flash", "alpha", 11, 0.7);
    a.Number("Flash", "alpha", 16, 0.0);
    if (_withAction) {
        a.ActionText(11);
        a.Command(11, "break");
    }
}

// A short swell to 1.2 at frame 4, then the body narrows, rises 26 pixels and fades. The alpha key
// at 4 keeps it opaque during the swell, and the action falls on frame 6, early in the fade.
void Vanish(Rig& _rig, const std::string& _name) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(_name, 16);
    a.Number("Body", "y", 0, kFeet + _rig.hover);
    a.Number("Body", "y", 15, kFeet + _rig.hover + 26);
    a.Number("Body", "scaleX", 0, 1.0);
    a.Number("Body", "scaleX", 4, 1.2);
    a.Number("Body", "scaleX", 15, 0.2);
    a.Number("Body", "alpha", 4, 1.0);
    a.Number("Body", "alpha", 15, 0.0);
    a.Number("Flash", "alpha", 0, 0.0);
    a.Number("Flash", "alpha", 4, 0.9);
    a.Number("Flash", "alpha", 15, 0.0);
    a.Number("Shadow", "alpha", 0, 1.0);
    a.Number("Shadow", "alpha", 15, 0.0);
    a.ActionText(6);
}

// A boss gathering itself for a blow: crouched low towards the facing, trembling, its aura
// pulsing. It loops until the blow comes.
void WindUp(Rig& _rig, int _dir) {
    ArtAnim::Animation& a = _rig.anim.AddAnimation(std::string("windup_") + kDirNames[_dir], 16);
    float dx, dy;
    CharacterArt::Direction(_dir, dx, dy);
    Stand(_rig, a, _dir);
    const float base = kFeet + _rig.hover;
    for (int f = 0; f <= 16; f += 2) {
        const float jitter = (f / 2) % 2 == 0 ? -2.0f : 2.0f;
        // Facing right, x alternates between -10 and -6: 8 pixels back from the blow, with a
        // tremble of 2. Frames 0 and 16 share the same jitter, so the loop closes.
        a.Number("Body", "x", f, -dx * 8.0f + jitter);
        a.Number("Body", "y", f, base - dy * 6.0f);
        a.Number("Body", "rotation", f, dx * 6.0f);
        a.Number("Body", "scaleX", f, 1.08);
        a.Number("Body", "scaleY", f, 0.9);
    }
    // Two pulses per loop: the aura is faint on frames 0, 8 and 16 and at its widest on 4 and 12.
    for (int f = 0; f <= 16; f += 4) {
        a.Number("Aura", "alpha", f, f % 8 == 0 ? 0.45 : 1.0);
        a.Number("Aura", "scaleX", f, f % 8 == 0 ? 1.0 : 1.2);
        a.Number("Aura", "scaleY", f, f % 8 == 0 ? 1.0 : 1.2);
        a.Number("Flash", "alpha", f, f % 8 == 0 ? 0.0 : 0.35);
    }
    a.Tint("Sprite", 0, "#ffb0a0");
}

// The great boss that stands for a whole stretch of the board: it faces the viewer, sways from
// side to side and swings to its right or left, so it has its own numbered set.
void WideSet(Rig& _rig) {
    // The larger moves below are fractions of h, so they keep their proportions for any size. The
    // poses also chain: "damage" ends lowered by 0.12 h, turned by 14 degrees and flattened to
    // 0.72, and "damage_wait", "damage_end" and "ded" all start there. Changing that pose means
    // changing it in all four.
    const float base = kFeet + _rig.hover;
    const float h = _rig.height;
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("wait", 48);  // 0
        for (int f = 0; f <= 48; f += 6) {
            const float s = std::sin(static_cast<float>(f) / 48.0f * 2.0f * kPi);
            a.Number("Body", "y", f, base + 4.0f * s);
            a.Number("Body", "scaleY", f, 1.0 + 0.025 * s);
            a.Number("Aura", "alpha", f, 0.75 + 0.2 * s);
        }
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("move", 18);  // 1
        a.Number("Body", "y", 0, base);
        a.Number("Body", "y", 6, base + h * 0.08f);
        a.Number("Body", "y", 12, base);
        // Repeats the ground height so the body stays down while the squash of the landing eases
        // out.
        a.Number("Body", "y", 17, base);
        a.Number("Body", "scaleY", 0, 1.0);
        a.Number("Body", "scaleY", 12, 0.92);
        a.Number("Body", "scaleX", 12, 1.06);
        a.Number("Body", "scaleY", 17, 1.0);
        a.Number("Body", "scaleX", 17, 1.0);
        a.Number("Shadow", "scaleX", 6, 0.85);
        a.Number("Shadow", "scaleX", 12, 1.05);
        // Shakes the camera on the landing frame.
        a.Command(12, "camera", {"shake", "6", "0.25"});
    }
    for (int side = 0; side < 2; ++side) {  // 2 right, 3 left
        // dx mirrors the whole swing, so both sides share one set of keys. At a height of 300 the
        // body draws back 18 pixels by frame 8 and strikes 48 pixels across at 13.
        const float dx = side == 0 ? 1.0f : -1.0f;
        ArtAnim::Animation& a =
            _rig.anim.AddAnimation(side == 0 ? "attack_right" : "attack_left", 26);
        a.Number("Body", "x", 0, 0);
        a.Number("Body", "y", 0, base);
        a.Number("Body", "rotation", 0, 0);
        a.Number("Body", "x", 8, -dx * h * 0.06f);
        a.Number("Body", "rotation", 8, dx * 10.0f);
        a.Number("Body", "x", 13, dx * h * 0.16f);
        a.Number("Body", "y", 13, base - h * 0.04f);
        a.Number("Body", "rotation", 13, -dx * 16.0f);
        a.Number("Body", "x", 25, 0);
        a.Number("Body", "y", 25, base);
        a.Number("Body", "rotation", 25, 0);
        a.Number("Flash", "alpha", 10, 0.0);
        a.Number("Flash", "alpha", 13, 0.6);
        a.Number("Flash", "alpha", 18, 0.0);
        // The action, the camera shake and the brightest flash share the frame of the strike.
        a.ActionText(13);
        a.Command(13, "camera", {"shake", "10", "0.3"});
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("damage", 24);  // 4: knocked down
        a.Number("Body", "y", 0, base);
        a.Number("Body", "y", 23, base - h * 0.12f);
        a.Number("Body", "rotation", 0, 0);
        a.Number("Body", "rotation", 8, -6);
        a.Number("Body", "rotation", 23, 14);
        a.Number("Body", "scaleY", 0, 1.0);
        a.Number("Body", "scaleY", 23, 0.72);
        a.Number("Body", "scaleX", 23, 1.1);
        for (int f = 0; f < 12; f += 2) {
            a.Number("Flash", "alpha", f, (f / 2) % 2 == 0 ? 0.9 : 0.0, true);
        }
        a.Number("Flash", "alpha", 12, 0.0, true);
        a.Tint("Sprite", 0, "#ff8080");
        // Ends on a dull grey and not on white: "damage_wait" keeps this tint, and "damage_end"
        // clears it at its frame 12.
        a.Tint("Sprite", 12, "#c8c8d8");
        a.Number("Aura", "alpha", 0, 0.8);
        a.Number("Aura", "alpha", 23, 0.15);
        a.Command(20, "camera", {"shake", "14", "0.4"});
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("damage_wait", 40);  // 5: lying, dazed
        a.Number("Body", "y", 0, base - h * 0.12f);
        a.Number("Body", "scaleY", 0, 0.72);
        a.Number("Body", "scaleX", 0, 1.1);
        a.Tint("Sprite", 0, "#c8c8d8");
        a.Number("Aura", "alpha", 0, 0.15);
        for (int f = 0; f <= 40; f += 5) {
            // Rocks 3 degrees either way around the 14 degrees of the lying pose, starting and
            // ending exactly on it.
            a.Number("Body", "rotation", f, 14.0 + 3.0 * std::sin(f / 40.0 * 2.0 * kPi));
        }
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("damage_end", 20);  // 6: rises again
        a.Number("Body", "y", 0, base - h * 0.12f);
        a.Number("Body", "y", 12, base + h * 0.05f);
        a.Number("Body", "y", 19, base);
        a.Number("Body", "rotation", 0, 14);
        a.Number("Body", "rotation", 12, -4);
        a.Number("Body", "rotation", 19, 0);
        a.Number("Body", "scaleY", 0, 0.72);
        a.Number("Body", "scaleX", 0, 1.1);
        a.Number("Body", "scaleY", 12, 1.08);
        a.Number("Body", "scaleX", 12, 0.96);
        a.Number("Body", "scaleY", 19, 1.0);
        a.Number("Body", "scaleX", 19, 1.0);
        a.Tint("Sprite", 0, "#c8c8d8");
        a.Tint("Sprite", 12, "#ffffff");
        a.Number("Aura", "alpha", 0, 0.15);
        a.Number("Aura", "alpha", 19, 0.8);
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("ready", 30);  // 7: rises out of the dark
        a.Number("Body", "y", 0, base - h * 0.3f);
        a.Number("Body", "y", 24, base);
        a.Number("Body", "alpha", 0, 0.0);
        a.Number("Body", "alpha", 18, 1.0);
        a.Number("Shadow", "scaleX", 0, 0.2);
        a.Number("Shadow", "scaleX", 24, 1.0);
        a.Number("Aura", "alpha", 0, 0.0);
        // Ends at 0.8, the resting alpha that Build gives the aura.
        a.Number("Aura", "alpha", 29, 0.8);
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("go", 30);  // 8: the roar
        a.Number("Body", "y", 0, base);
        // Trembles 4 pixels to each side from frame 4 to 24; the key at 26 brings the body back to
        // the middle.
        for (int f = 4; f <= 24; f += 2) {
            a.Number("Body", "x", f, (f / 2) % 2 == 0 ? -4.0 : 4.0);
        }
        a.Number("Body", "x", 26, 0);
        a.Number("Body", "scaleX", 0, 1.0);
        a.Number("Body", "scaleY", 0, 1.0);
        a.Number("Body", "scaleX", 6, 1.1);
        a.Number("Body", "scaleY", 6, 1.1);
        a.Number("Body", "scaleX", 26, 1.0);
        a.Number("Body", "scaleY", 26, 1.0);
        a.Number("Flash", "alpha", 4, 0.0);
        a.Number("Flash", "alpha", 6, 0.5);
        a.Number("Flash", "alpha", 16, 0.0);
        a.Number("Aura", "scaleX", 0, 1.0);
        a.Number("Aura", "scaleY", 0, 1.0);
        a.Number("Aura", "scaleX", 8, 1.35);
        a.Number("Aura", "scaleY", 8, 1.35);
        a.Number("Aura", "scaleX", 29, 1.0);
        a.Number("Aura", "scaleY", 29, 1.0);
        a.Command(6, "camera", {"shake", "12", "0.6"});
    }
    {
        ArtAnim::Animation& a = _rig.anim.AddAnimation("ded", 48);  // 9: fades away for good
        a.Number("Body", "y", 0, base - h * 0.12f);
        a.Number("Body", "y", 47, base - h * 0.2f);
        a.Number("Body", "rotation", 0, 14);
        a.Number("Body", "scaleY", 0, 0.72);
        a.Number("Body", "scaleX", 0, 1.1);
        a.Number("Body", "scaleY", 47, 0.4);
        a.Number("Body", "scaleX", 47, 1.3);
        for (int f = 0; f < 16; f += 2) {
            a.Number("Flash", "alpha", f, (f / 2) % 2 == 0 ? 1.0 : 0.2, true);
        }
        a.Number("Flash", "alpha", 16, 0.7);
        a.Number("Flash", "alpha", 40, 0.0);
        // Holds the body opaque until the flashing ends. The aura has gone by frame 30, ahead of
        // the body and shadow at 44.
        a.Number("Body", "alpha", 16, 1.0);
        a.Number("Body", "alpha", 44, 0.0);
        a.Number("Shadow", "alpha", 16, 1.0);
        a.Number("Shadow", "alpha", 44, 0.0);
        a.Number("Aura", "alpha", 0, 0.6);
        a.Number("Aura", "alpha", 30, 0.0);
    }
}

// ---- kinds ------------------------------------------------------------------------------

void CharacterSet(Rig& _rig, bool _player) {
    for (int d = 0; d < kDirections; ++d) {
        MoveLoop(_rig, d);
    }
    for (int d = 0; d < kDirections; ++d) {
        Attack(_rig, d, _player ? "punch" : "attack", false);
    }
    if (_player) {
        for (int d = 0; d < kDirections; ++d) {
            Attack(_rig, d, "item", true);
        }
        for (int d = 0; d < kDirections; ++d) {
            Damage(_rig, d);
        }
        Defeat(_rig, "ded");                       // 32
        Wait(_rig, "ded_return_wait", 20, false);  // 33
        DropIn(_rig);                              // 34
        Hop(_rig, "item_get", 1, true);            // 35
        Munch(_rig);                               // 36
        Hop(_rig, "success", 2, false);            // 37
        Spin(_rig, "transform_in", true);          // 38
        Spin(_rig, "transform_out", false);        // 39
        return;
    }
    Appear(_rig);         // 16
    DropIn(_rig);         // 17
    Defeat(_rig, "ded");  // 18
    if (_rig.recipe.kind == "boss") {
        // Bosses never evolve; 19 + facing is the wind-up before their heavy blows.
        for (int d = 0; d < kDirections; ++d) {
            WindUp(_rig, d);  // 19-26
        }
        return;
    }
    // Reached by enemies and minor characters only. Number 19 is therefore "evolve" for them but
    // the first wind-up for a boss.
    Spin(_rig, "evolve", true);  // 19
}

// Gives each kind its own short list, numbered from 0 again: two animations for an item and three
// for the others. A kind without a branch of its own gets the set at the end.
void PropSet(Rig& _rig) {
    const std::string& kind = _rig.recipe.kind;
    if (kind == "tree") {
        Sway(_rig, "idle", 60, 2.0f);       // 0
        Shake(_rig, "gift", false);         // 1
        Sway(_rig, "idle_loop", 60, 2.0f);  // 2
    } else if (kind == "exit") {
        Appear(_rig);                                                   // 0
        ArtAnim::Animation& open = _rig.anim.AddAnimation("open", 20);  // 1
        open.Number("Body", "y", 0, kFeet + _rig.hover);
        open.Number("Body", "rotation", 0, 0);
        open.Number("Body", "rotation", 19, -360);
        open.Number("Body", "scaleX", 0, 0.7);
        open.Number("Body", "scaleX", 19, 1.0);
        open.Number("Body", "scaleY", 0, 0.7);
        open.Number("Body", "scaleY", 19, 1.0);
        open.Number("Flash", "alpha", 14, 0.0);
        open.Number("Flash", "alpha", 17, 0.8);
        open.Number("Flash", "alpha", 19, 0.0);
        ArtAnim::Animation& loop = _rig.anim.AddAnimation("open_loop", 60);  // 2
        loop.Number("Body", "y", 0, kFeet + _rig.hover);
        loop.Number("Body", "rotation", 0, 0);
        // 354 degrees over 59 frames is 6 per frame, so the step from the last frame back to 0
        // completes the circle at the same speed.
        loop.Number("Body", "rotation", 59, -354);
        for (int f = 0; f <= 60; f += 15) {
            loop.Number("Body", "scaleX", f, f % 30 == 0 ? 1.0 : 1.08);
            loop.Number("Body", "scaleY", f, f % 30 == 0 ? 1.0 : 1.08);
        }
    } else if (kind == "flower") {
        Appear(_rig);                  // 0
        Sway(_rig, "idle", 48, 4.0f);  // 1
        Vanish(_rig, "bloom");         // 2
    } else if (kind == "thorn") {
        Sway(_rig, "active", 36, 2.5f);                                 // 0
        ArtAnim::Animation& wilt = _rig.anim.AddAnimation("wilt", 12);  // 1
        wilt.Number("Body", "y", 0, kFeet);
        wilt.Number("Body", "scaleY", 0, 1.0);
        // Ends at the height where "dormant" begins.
        wilt.Number("Body", "scaleY", 11, 0.6);
        ArtAnim::Animation& dormant = _rig.anim.AddAnimation("dormant", 36);  // 2
        dormant.Number("Body", "y", 0, kFeet);
        dormant.Number("Body", "scaleY", 0, 0.6);
        dormant.Tint("Sprite", 0, "#a8c8ff");
    } else if (kind == "fire") {
        DropIn(_rig);                                                       // 0
        ArtAnim::Animation& ignite = _rig.anim.AddAnimation("ignite", 18);  // 1
        ignite.Number("Body", "y", 0, kFeet);
        // Only the overlay grows here, slightly past its full size at frame 12, while the body
        // stands still.
        ignite.Number("Overlay", "scaleX", 0, 0.0);
        ignite.Number("Overlay", "scaleY", 0, 0.0);
        ignite.Number("Overlay", "scaleX", 12, 1.1);
        ignite.Number("Overlay", "scaleY", 12, 1.2);
        ignite.Number("Overlay", "scaleX", 17, 1.0);
        ignite.Number("Overlay", "scaleY", 17, 1.0);
        ArtAnim::Animation& burn = _rig.anim.AddAnimation("burn", 24);  // 2
        burn.Number("Body", "y", 0, kFeet);
        for (int f = 0; f <= 24; f += 4) {
            const float t = static_cast<float>(f) / 24.0f;
            // The waves run two, three and one times in 24 frames. The different rates keep the
            // flicker uneven, and whole numbers of waves make the loop meet its start.
            burn.Number("Overlay", "scaleY", f, 1.0 + 0.1 * std::sin(t * 4.0f * kPi));
            burn.Number("Overlay", "scaleX", f, 1.0 - 0.05 * std::sin(t * 6.0f * kPi));
            burn.Number("Overlay", "rotation", f, 3.0 * std::sin(t * 2.0f * kPi));
        }
    } else if (kind == "item") {
        ArtAnim::Animation& drop = _rig.anim.AddAnimation("drop", 16);  // 0
        // Items have no Body or Facing, so their motion is keyed on part_1, measured from root and
        // not from the feet line. It falls 80 pixels, bounces to 10 and comes to rest.
        drop.Number("part_1", "y", 0, 80);
        drop.Number("part_1", "alpha", 0, 0.0);
        drop.Number("part_1", "alpha", 4, 1.0);
        drop.Number("part_1", "y", 8, 0);
        drop.Number("part_1", "y", 11, 10);
        drop.Number("part_1", "y", 15, 0);
        drop.Number("Shadow", "scaleX", 0, 0.3);
        drop.Number("Shadow", "scaleX", 8, 1.0);
        ArtAnim::Animation& bob = _rig.anim.AddAnimation("float", 40);  // 1
        for (int f = 0; f <= 40; f += 5) {
            const float s = std::sin(static_cast<float>(f) / 40.0f * 2.0f * kPi);
            // The offset keeps y between 0 and 8, so the item never dips below its resting place.
            bob.Number("part_1", "y", f, 4.0 + 4.0 * s);
            bob.Number("Shadow", "scaleX", f, 1.0 - 0.1 * s);
            // The glint shows only in the upper half of the bob, as negative values are cut to 0.
            bob.Number("Glint", "alpha", f, std::max(0.0f, s));
        }
    } else if (kind == "gacha") {
        Appear(_rig);               // 0: the dialog opens
        Shake(_rig, "draw", true);  // 1: a draw
        Vanish(_rig, "close");      // 2: the dialog closes
    } else if (kind == "title") {
        DropIn(_rig);                       // 0
        Shake(_rig, "glow", false);         // 1
        Sway(_rig, "idle_loop", 72, 2.0f);  // 2
    } else {
        Sway(_rig, "idle", 48, 1.5f);  // 0
        Shake(_rig, "react", true);    // 1
        Sway(_rig, "idle_loop", 48, 1.5f);
    }
}

}  // namespace

// Writes both outputs for any integer. The diagonals use 0.707 to keep a length of about 1, so a
// lunge covers the same distance in all eight directions.
void CharacterArt::Direction(int _dir, float& _x, float& _y) {
    static const float kDirs[kDirections][2] = {{0, 1},
                                                {0, -1},
                                                {1, 0},
                                                {-1, 0},
                                                {0.707f, 0.707f},
                                                {0.707f, -0.707f},
                                                {-0.707f, -0.707f},
                                                {-0.707f, 0.707f}};
    // In C++ the remainder of a negative number is negative, so 8 is added and the remainder taken
    // again: -1 becomes 7, and 9 becomes 1.
    const int d = ((_dir % kDirections) + kDirections) % kDirections;
    _x = kDirs[d][0];
    _y = kDirs[d][1];
}

ArtDocument CharacterArt::Build(const Recipe& _r, EmojiArt& _emoji) {
    ArtDocument doc;
    doc.name = _r.ssName;
    ArtAnim& anim = doc.anim;
    anim.atlas = _r.ssName + "_atlas";
    const bool isItem = _r.kind == "item";
    const bool player = _r.kind == "player";
    const bool boss = IsBoss(_r.kind);

    AtlasPacker packer;
    ArtCanvas body;
    if (_r.emoji != 0) {
        body = EmojiArt::Sprite(_emoji.Glyph(_r.emoji, _r.where), _r.size, _r.tint);
        // The cell's pivot is the feet: the bottom of the inked glyph, inside the border.
        const float pivotY = static_cast<float>(body.Height() - 8) / body.Height();
        // A body 88 pixels high gets a pivot of 80 / 88, about 0.91 from the top. The flash must
        // share it to cover the body exactly.
        packer.Add("body", body, 0.5f, pivotY);
        packer.Add("flash", Silhouette(body), 0.5f, pivotY);
    }
    ArtCanvas overlay;
    if (_r.overlay != 0) {
        // Drawn at three quarters of the body's size and with plain white, so the recipe's tint
        // colours only the body.
        overlay = EmojiArt::Sprite(_emoji.Glyph(_r.overlay, _r.where), _r.size * 3 / 4,
                                   ArtColor{1, 1, 1, 1});
        packer.Add("overlay", overlay, 0.5f, 1.0f);
    }
    // Three quarters of the body's width, which is first capped at 110, or 400 for a boss, with a
    // minimum of 36. A body 200 wide gets 82, a boss of that width 150, and a body 40 wide is
    // raised from 30 to 36.
    const int shadowWidth =
        isItem ? 44 : std::max(36, std::min(body.Width(), boss ? 400 : 110) * 3 / 4);
    packer.Add("shadow", ShadowImage(shadowWidth));
    if (boss) {
        packer.Add("aura", AuraImage(body, _r.tint), 0.5f, 0.5f);
    }
    if (isItem) {
        ArtCanvas glint(24, 24);
        glint.FillGlow(12, 12, 12, ArtColor{1, 1, 0.85f, 0.9f});
        glint.StrokeLine(12, 2, 12, 22, 1.6f, ArtColor{1, 1, 1, 0.9f});
        glint.StrokeLine(2, 12, 22, 12, 1.6f, ArtColor{1, 1, 1, 0.9f});
        packer.Add("glint", glint);
    }
    if (_r.gauge) {
        for (int i = 0; i < 10; ++i) {
            packer.Add("gauge_" + std::to_string(i), GaugeImage(i));
        }
    }
    // All images have to be added by now, as later ones would have no place in the atlas.
    AtlasPacker::Result packed = packer.Pack();
    doc.atlas = std::move(packed.atlas);
    anim.cells = packed.cells;
    if (player) {
        // The held item is drawn from material slot 1, which the game repaints with the
        // item's icon; the cell covers the whole icon texture.
        anim.materials = {anim.atlas, "ss_held_item"};
        // Appended after packing because it describes a separate texture, so its position of 0, 0
        // is not a place in the atlas.
        anim.cells.push_back({"held_item", 0, 0, 128, 128, 0.5f, 0.5f});
    }

    Rig rig{_r, anim};
    rig.hover = _r.floating ? 16.0f : 0.0f;
    rig.height = static_cast<float>(_r.size);
    anim.AddPart("root", "", "", 0);
    // Hangs under root and not under Body, so it stays on the ground while the body bobs, lunges
    // or falls.
    anim.AddPart("Shadow", "root", "shadow", 1).rest = {{"y", kFeet - 2.0}};
    if (isItem) {
        anim.AddPart("part_1", "root", "", 2);
        // Invisible at rest; the "float" animation brings it up.
        anim.AddPart("Glint", "part_1", "glint", 3).rest = {{"x", 18}, {"y", 18}, {"alpha", 0}};
    } else {
        anim.AddPart("Body", "root", "", 2).rest = {{"y", kFeet + rig.hover}};
        if (boss) {
            // The aura glows behind the body, centred on it.
            anim.AddPart("Aura", "Body", "aura", 3).rest = {{"y", _r.size * 0.5}, {"alpha", 0.8}};
        }
        // Sprite, Overlay and Flash go under this part and are mirrored together. Item, Aura and
        // Light hang directly under Body, since the item's keys already use the true direction and
        // a mirror would reverse them.
        anim.AddPart("Facing", "Body", "", 3);
        // Without a glyph the atlas has no "body" or "flash" cell, so the parts that show them are
        // left out as well.
        if (!body.Empty()) {
            anim.AddPart("Sprite", "Facing", "body", 4);
        }
        if (!overlay.Empty()) {
            anim.AddPart("Overlay", "Facing", "overlay", 5).rest = {{"y", _r.size * 0.35}};
        }
        if (!body.Empty()) {
            anim.AddPart("Flash", "Facing", "flash", 6).rest = {{"alpha", 0}};
        }
    }
    if (player) {
        ArtAnim::Part& item = anim.AddPart("Item", "Body", "held_item", 7);
        // Index 1 selects the second name in anim.materials, the held item's texture. At a scale
        // of 0.4 its 128 pixels show as about 51.
        item.material = 1;
        item.rest = {{"y", _r.size + 6.0}, {"scaleX", 0.4}, {"scaleY", 0.4}};
        item.hidden = true;
    }
    if (_r.light) {
        const float y = _r.kind == "fire" ? kFeet + _r.size * 0.55f : _r.size * 0.5f;
        // Has no image of its own. It hangs under the part that moves, so the light follows the
        // motion.
        anim.AddPart("Light", isItem ? "part_1" : "Body", "", 8).rest = {{"y", isItem ? 0.0f : y}};
    }
    // Under root, so text does not tilt or squash with the body. For a size of 72 without hover it
    // sits at -34 + 72 + 16 = 54.
    anim.AddPart("TextParent", "root", "", 9).rest = {{"y", kFeet + rig.hover + _r.size + 16.0}};
    if (_r.gauge) {
        for (int i = 0; i < 10; ++i) {
            char name[16];
            std::snprintf(name, sizeof(name), "Gauge%02d", i);
            ArtAnim::Part& part = anim.AddPart(name, "root", "gauge_" + std::to_string(i), 10 + i);
            part.rest = {{"y", kFeet + rig.hover + _r.size + 8.0}};
            // All ten gauge parts share one spot, and only the empty one is visible at first.
            part.hidden = i != 0;
        }
    }
    if (_r.kind == "boss_wide") {
        WideSet(rig);
    } else if (player || _r.kind == "enemy" || _r.kind == "minor" || _r.kind == "boss") {
        CharacterSet(rig, player);
    } else {
        PropSet(rig);
    }
    // Has to run after CharacterSet, because it searches the finished tracks. Any track on Item
    // counts as showing it, so the throws and "item_get" are left alone and the rest get a key
    // that hides it from frame 0.
    if (player) {
        // The held item shows only while an animation shows it.
        for (ArtAnim::Animation& a : anim.animations) {
            bool shown = false;
            for (const ArtAnim::Track& t : a.tracks) {
                shown = shown || t.part == "Item";
            }
            if (!shown) {
                a.Visible("Item", 0, false);
            }
        }
    }
    return doc;
}

}  // namespace kw
