/*
 * Parses a small sprite animation document and checks both the values read from it and the errors
 * reported for damaged copies. The fixture is valid as it stands; the failing cases replace one
 * piece of its text and parse the result. Parse gives either a document or an error text, so tests
 * look at the document first and print the error when it is absent. Names in the JSON, such as
 * parents, cells and parts, are expected back as indices into the document's lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/spriteanim/SpriteAnimDocument.h"

namespace {

using engine::SpriteAnimDocument;
using engine::SpriteAnimInterpolation;

// Small but complete: every section, one track of each kind of value, user
// data.
const std::string kDocument = R"({
  "atlas": "atlas_a",
  "materials": ["atlas_a", "icon"],
  "cells": [{"name": "c", "x": 0, "y": 0, "w": 4, "h": 4},
            {"name": "d", "x": 4, "y": 0, "w": 4, "h": 8, "pivot": [0.5, 1]}],
  "parts": [{"name": "root"},
            {"name": "Body", "parent": "root", "cell": "c", "order": 5, "y": 3},
            {"name": "part_1", "parent": "Body", "material": 1}],
  "animations": [{"name": "n", "fps": 10, "frames": 10,
    "tracks": {"Body": {"x": [{"frame": 0, "value": 0}, {"frame": 5, "value": 1, "interp": "step"}],
                        "cell": [{"frame": 0, "value": "c"}],
                        "tint": [{"frame": 0, "value": "#ff8000"}]}},
    "userData": [{"frame": 7, "part": "root", "text": {"m_commandList": [{"m_type": "break"}]}},
                 {"frame": 2, "part": "Body", "text": "Action"}]},
    {"name": "m", "fps": 30, "frames": 1}]
})";

// The text to replace must occur exactly once. With a second match the edit might land in another
// section, and a case would then test something other than what its error describes.
std::string Replaced(const std::string& _from, const std::string& _to) {
    std::string text = kDocument;
    const size_t at = text.find(_from);
    EXPECT_NE(at, std::string::npos) << _from;
    EXPECT_EQ(text.find(_from, at + 1), std::string::npos) << "not unique: " << _from;
    text.replace(at, _from.size(), _to);
    return text;
}

TEST(SpriteAnimDocument, ReadsEverySection) {
    auto parsed = SpriteAnimDocument::Parse(kDocument, "anim/fixture.json");
    ASSERT_TRUE(parsed.document) << parsed.error;
    const SpriteAnimDocument& doc = *parsed.document;
    EXPECT_EQ(doc.FileName(), "anim/fixture.json");
    EXPECT_EQ(doc.Atlas(), "atlas_a");
    EXPECT_EQ(doc.Materials(), (std::vector<std::string>{"atlas_a", "icon"}));
    ASSERT_EQ(doc.Cells().size(), 2u);
    EXPECT_FLOAT_EQ(doc.Cells()[1].pivotY, 1.0f);
    // Cell "c" gives no pivot, so 0.5 is the default here, while cell "d" sets its own pivot to
    // [0.5, 1].
    EXPECT_FLOAT_EQ(doc.Cells()[0].pivotX, 0.5f);
    ASSERT_EQ(doc.Parts().size(), 3u);
    // A parent is an index into the parts, with -1 for none: root has no parent, and part_1 points
    // to Body at index 1.
    EXPECT_EQ(doc.Parts()[0].parent, -1);
    EXPECT_EQ(doc.Parts()[2].parent, 1);
    EXPECT_EQ(doc.Parts()[2].material, 1);
    EXPECT_EQ(doc.Parts()[1].order, 5);
    EXPECT_EQ(doc.Parts()[2].order, 2);  // default: the index
    EXPECT_EQ(doc.Parts()[1].rest.cell, 0);
    EXPECT_FLOAT_EQ(doc.Parts()[1].rest.y, 3.0f);
    ASSERT_EQ(doc.Animations().size(), 2u);
    const auto& animation = doc.Animations()[0];
    // Ten frames at 10 fps last one second.
    EXPECT_DOUBLE_EQ(animation.Duration(), 1.0);
    // One entry per part, holding an index into tracks or -1 when the part is not animated. Only
    // Body, part 1, has a track, and it is track 0.
    EXPECT_EQ(animation.partTracks, (std::vector<int>{-1, 0, -1}));
    const auto& track = animation.tracks[0];
    ASSERT_EQ(track.x.size(), 2u);
    // The first key names no interpolation and so gets linear; the second asks for step.
    EXPECT_EQ(track.x[0].interp, SpriteAnimInterpolation::LINEAR);
    EXPECT_EQ(track.x[1].interp, SpriteAnimInterpolation::STEP);
    // The middle byte of "#ff8000" is 0x80, so green must come back as 128.
    EXPECT_EQ(track.tint[0].value.G8(), 128);
    // User data is sorted by frame; a JSON value arrives as its compact text.
    ASSERT_EQ(animation.userData.size(), 2u);
    // The JSON lists the frame 7 entry before the frame 2 one, so finding "Action" first shows
    // that the entries were reordered.
    EXPECT_EQ(animation.userData[0].text, "Action");
    EXPECT_EQ(animation.userData[0].part, 1);
    EXPECT_EQ(animation.userData[1].text, R"({"m_commandList":[{"m_type":"break"}]})");
    EXPECT_EQ(doc.FindAnimation("m"), 1);
    EXPECT_EQ(doc.FindPart("Ghost"), -1);
}

TEST(SpriteAnimDocument, MaterialsDefaultToTheAtlasAlone) {
    std::string text = Replaced(R"("materials": ["atlas_a", "icon"],)", "");
    // part_1 still names slot 1, which no longer exists.
    auto parsed = SpriteAnimDocument::Parse(text, "a.json");
    EXPECT_EQ(parsed.error, "a.json: parts[2].material: no material slot 1 (1 slots)");
    // The searched text is 15 characters long, its leading comma included, so the object stays
    // valid JSON once it is cut out.
    text.erase(text.find(R"(, "material": 1)"), 15);
    parsed = SpriteAnimDocument::Parse(text, "a.json");
    ASSERT_TRUE(parsed.document) << parsed.error;
    EXPECT_EQ(parsed.document->Materials(), (std::vector<std::string>{"atlas_a"}));
}

TEST(SpriteAnimDocument, ErrorsNameTheFileAndTheJsonPath) {
    struct Case {
        std::string from;
        std::string to;
        std::string error;
    };
    // Each row makes one edit, and its error path counts from zero in file order: the frame 7 user
    // data is userData[0], although a parsed document would hold it second. Ten frames give the
    // range 0..9, so a key at frame 10 is refused, and a second key at frame 0 fails because
    // frames must strictly increase. Renaming root to "Body" also removes the parent that the next
    // part asks for, so that row fixes that a repeated name is reported ahead of a missing parent.
    const Case cases[] = {
        {R"("atlas": "atlas_a",)", "", "f.json: atlas: missing field"},
        {R"("fps": 10)", R"("fps": "fast")",
         "f.json: animations[0].fps: expected a number, found a string"},
        {R"("frames": 10,)", R"("frames": 0,)",
         "f.json: animations[0].frames: expected at least 1 frame"},
        {R"("tracks": {"Body")", R"("tracks": {"Ghost")",
         R"(f.json: animations[0].tracks.Ghost: no part "Ghost")"},
        {R"([{"frame": 0, "value": "c"}])", R"([{"frame": 0, "value": "nope"}])",
         R"(f.json: animations[0].tracks.Body.cell[0].value: no cell "nope")"},
        {R"({"frame": 5, "value": 1, "interp": "step"})", R"({"frame": 10, "value": 1})",
         "f.json: animations[0].tracks.Body.x[1].frame: frame 10 is outside the "
         "animation "
         "(0..9)"},
        {R"({"frame": 5, "value": 1, "interp": "step"})", R"({"frame": 0, "value": 1})",
         "f.json: animations[0].tracks.Body.x[1].frame: keyframes must be in "
         "increasing frame "
         "order (frame 0 after frame 0)"},
        {R"("interp": "step")", R"("interp": "smooth")",
         R"(f.json: animations[0].tracks.Body.x[1].interp: expected "linear" or "step", found "smooth")"},
        {R"({"frame": 7, "part": "root")", R"({"frame": -1, "part": "root")",
         "f.json: animations[0].userData[0].frame: frame -1 is outside the "
         "animation (0..9)"},
        {R"("part": "Body", "text")", R"("part": "Head", "text")",
         R"(f.json: animations[0].userData[1].part: no part "Head")"},
        {R"("cell": [{"frame": 0, "value": "c"}])",
         R"("cell": [{"frame": 0, "value": "c", "interp": "step"}])",
         "f.json: animations[0].tracks.Body.cell[0].interp: unknown field"},
        {R"("x": [)", R"("scalex": [)", "f.json: animations[0].tracks.Body.scalex: unknown field"},
        {R"("name": "part_1", "parent": "Body")", R"("name": "part_1", "parent": "Tail")",
         R"(f.json: parts[2].parent: no part "Tail" before this one)"},
        {R"({"name": "root"})", R"({"name": "Body"})",
         R"(f.json: parts[1].name: a second part named "Body")"},
        {R"(["atlas_a", "icon"])", R"(["icon", "atlas_a"])",
         R"(f.json: materials[0]: slot 0 must be the atlas "atlas_a", found "icon")"},
        {R"("w": 4, "h": 8)", R"("w": 4.5, "h": 8)",
         "f.json: cells[1].w: expected an integer, found a number"},
        {R"("#ff8000")", R"("orange")",
         R"(f.json: animations[0].tracks.Body.tint[0].value: expected a colour "#rrggbb" or "#rrggbbaa", found "orange")"},
        {R"("pivot": [0.5, 1])", R"("pivot": 0.5)",
         "f.json: cells[1].pivot: expected [x, y], found a number"},
        {R"({"name": "m", "fps": 30, "frames": 1})", R"(7)",
         "f.json: animations[1]: expected an object, found a number"},
        {R"("frames": 1}])", R"("frames": 1})", "f.json: not JSON ("},
    };
    for (const Case& c : cases) {
        auto parsed = SpriteAnimDocument::Parse(Replaced(c.from, c.to), "f.json");
        // A failed parse must leave no document at all, not a partly filled one.
        EXPECT_FALSE(parsed.document) << c.error;
        // Only the start is compared, cut to the expected length, so the "not JSON (" row need not
        // repeat the detail that follows the bracket. An error shorter than expected still fails.
        EXPECT_EQ(parsed.error.substr(0, c.error.size()), c.error);
    }
}

}  // namespace
