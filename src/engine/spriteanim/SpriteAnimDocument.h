#pragma once

// Sprite animations: the document format.
//
// A sprite-animation file is one JSON object. Fields not marked optional are required; unknown
// fields are errors, so a misspelt key never goes unnoticed. An example:
//
//   {
//     "atlas": "chara_atlas",
//     "materials": ["chara_atlas", "item_blank"],
//     "cells": [
//       {"name": "body", "x": 0, "y": 0, "w": 96, "h": 96, "pivot": [0.5, 1.0]},
//       {"name": "shadow", "x": 96, "y": 0, "w": 64, "h": 16}
//     ],
//     "parts": [
//       {"name": "root"},
//       {"name": "Shadow", "parent": "root", "cell": "shadow", "order": 0},
//       {"name": "Body", "parent": "root", "cell": "body", "order": 1},
//       {"name": "part_1", "parent": "Body", "material": 1, "y": 40}
//     ],
//     "animations": [
//       {"name": "wait", "fps": 30, "frames": 60,
//        "tracks": {"Body": {"y": [{"frame": 0, "value": 0},
//                                  {"frame": 30, "value": 8, "interp": "step"}]}},
//        "userData": [{"frame": 12, "part": "root", "text": "Action"}]}
//     ]
//   }
//
// "atlas": the texture name of the atlas. "materials" (optional): texture names by material
// slot; slot 0 is the atlas, so when given its first entry must be the atlas; when absent the
// table is just [atlas].
//
// "cells": rectangles of the atlas in pixels (x, y from the top-left, w, h above 0). "pivot"
// (optional, default [0.5, 0.5]) is the point of the cell placed on the part's origin, as
// fractions of the cell from its top-left corner ([0.5, 1.0] is the middle of the bottom edge).
//
// "parts": the part tree, a parent always listed before its children. "parent" (optional; absent
// for a top-level part), "cell" (optional; a part without a cell draws nothing), "material"
// (optional slot, default 0), "order" (optional draw order, higher in front, default the part's
// index) and, optionally, rest values of the animated properties below.
//
// "animations": numbered from 0 in file order. "fps" (above 0), "frames" (at least 1), "tracks"
// (optional: per part name, per property, a list of keyframes) and "userData" (optional: texts
// handed to the listener when the frame is reached; "text" is a string, or any JSON value, which
// is then passed on as its compact JSON text).
//
// Properties: "x", "y" (scene units, relative to the parent part, y up), "scaleX", "scaleY",
// "rotation" (degrees, counter-clockwise), "alpha" (0..1, multiplied down the tree), "tint" (an
// HTML colour "#rrggbb" or "#rrggbbaa" that multiplies the cell's colours; not inherited), "cell"
// (a cell name, or "" for none) and "visible" (true or false). Position, scale and rotation are
// inherited down the tree: a child is placed in its parent's space. A part draws its cell's
// rectangle from the texture of its material slot, so a slot that the game replaces per instance
// (an item icon on "part_1") wants a cell covering that whole texture.
//
// Keyframes: {"frame": n, "value": v, "interp": "linear" or "step"}. Frames count from 0, lie
// inside the animation (0 .. frames-1) and increase along a track. "interp" (default "linear")
// says how the value moves from this key to the next; "cell" and "visible" always step and take
// no "interp". Before the first key a track holds the first key's value, after the last key the
// last one; a property without a track keeps the part's rest value. One pass of an animation
// lasts frames / fps seconds.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

enum class SpriteAnimInterpolation { LINEAR, STEP };

struct SpriteAnimCell {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
};

// The animated values of one part. Also the rest pose of a part.
struct SpriteAnimPose {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
    Color tint{1.0f, 1.0f, 1.0f, 1.0f};
    int cell = -1;  // index into the cells, -1 for none
    bool visible = true;
};

struct SpriteAnimPart {
    std::string name;
    int parent = -1;  // part index, -1 for a top-level part; always below this part's index
    int material = 0;
    int order = 0;
    SpriteAnimPose rest;
};

template <class T>
struct SpriteAnimKey {
    int frame = 0;
    T value{};
    SpriteAnimInterpolation interp = SpriteAnimInterpolation::LINEAR;
};

struct SpriteAnimTrack {
    int part = 0;
    std::vector<SpriteAnimKey<float>> x;
    std::vector<SpriteAnimKey<float>> y;
    std::vector<SpriteAnimKey<float>> scaleX;
    std::vector<SpriteAnimKey<float>> scaleY;
    std::vector<SpriteAnimKey<float>> rotation;
    std::vector<SpriteAnimKey<float>> alpha;
    std::vector<SpriteAnimKey<Color>> tint;
    std::vector<SpriteAnimKey<int>> cell;
    std::vector<SpriteAnimKey<bool>> visible;
};

struct SpriteAnimUserData {
    int frame = 0;
    int part = 0;
    std::string text;
};

struct SpriteAnimAnimation {
    std::string name;
    double fps = 30.0;
    int frameCount = 1;
    std::vector<SpriteAnimTrack> tracks;
    // Track index of each part, -1 for a part without a track.
    std::vector<int> partTracks;
    // Sorted by frame; keys of one frame keep their file order.
    std::vector<SpriteAnimUserData> userData;

    // Seconds of one pass.
    double Duration() const { return frameCount / fps; }
};

class SpriteAnimDocument;

struct SpriteAnimParseResult {
    // Null when the text is not a valid document; error then says why, naming the
    // file and the JSON path ("anim/player.json:
    // animations[1].tracks.Body.x[2].frame: ...").
    std::shared_ptr<const SpriteAnimDocument> document;
    std::string error;
};

class SpriteAnimDocument {
public:
    static SpriteAnimParseResult Parse(std::string_view _text, const std::string& _fileName);

    const std::string& FileName() const { return m_fileName; }
    const std::string& Atlas() const { return m_atlas; }
    const std::vector<SpriteAnimCell>& Cells() const { return m_cells; }
    const std::vector<std::string>& Materials() const { return m_materials; }
    const std::vector<SpriteAnimPart>& Parts() const { return m_parts; }
    const std::vector<SpriteAnimAnimation>& Animations() const { return m_animations; }

    // Index of the named part or cell, -1 when there is none.
    int FindPart(std::string_view _name) const;
    int FindCell(std::string_view _name) const;
    // Index of the animation, -1 when there is none.
    int FindAnimation(std::string_view _name) const;

private:
    friend class SpriteAnimReader;

    std::string m_fileName;
    std::string m_atlas;
    std::vector<SpriteAnimCell> m_cells;
    std::vector<std::string> m_materials;
    std::vector<SpriteAnimPart> m_parts;
    std::vector<SpriteAnimAnimation> m_animations;
};

}  // namespace engine
