/*
 * Packs JSON templates into a zip in memory, opens it as a package and loads sprite-animation data
 * from it, so a test's text takes the path through the package reader. Character writes such a
 * JSON text for a chosen number of animations and frames. InstallAsRoot puts the loaded data into
 * the global slot, and the destructor puts the earlier pointer back.
 */
#include "support/SpriteAnimFixture.h"

#include <gtest/gtest.h>

#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"

namespace kwtest {

SpriteAnimFixture::SpriteAnimFixture() : SpriteAnimFixture({{"chara", Character()}}) {}

SpriteAnimFixture::SpriteAnimFixture(const std::map<std::string, std::string>& _templates)
    : m_data(std::make_unique<kw::SpriteAnimData>()) {
    engine::ZipWriter writer;
    for (const auto& [name, text] : _templates) {
        writer.Add(std::string(kw::SpriteAnimData::kTemplateFolder) + "/" + name + ".json", text);
    }
    auto opened = engine::Package::OpenBytes(writer.ToBytes(), "ssdata");
    EXPECT_TRUE(opened.package) << opened.error;
    // Without a package there is nothing to load, and m_data stays as constructed. Both calls
    // return an empty string on success, so a failing check prints the error text itself.
    if (opened.package) {
        EXPECT_EQ(m_data->LoadNow(opened.package), "");
        EXPECT_EQ(m_data->ReadAll(), "");
    }
}

void SpriteAnimFixture::InstallAsRoot() {
    // Only the first call saves the pointer. A repeat would save m_data itself, and the destructor
    // would then reinstall data about to be freed.
    if (!m_installed) {
        m_previous = kw::SpriteAnimData::Installed();
        kw::SpriteAnimData::Install(m_data.get());
        m_installed = true;
    }
}

SpriteAnimFixture::~SpriteAnimFixture() {
    // Members are destroyed after this body, so m_data is still alive while the global pointer is
    // moved off it.
    if (m_installed) {
        kw::SpriteAnimData::Install(m_previous);
    }
}

std::string SpriteAnimFixture::Character(int _animations, int _frames) {
    std::string parts = R"({"name": "root"},
        {"name": "Shadow", "parent": "root", "cell": "shadow", "order": 0},
        {"name": "Body", "parent": "root", "cell": "body", "order": 1},
        {"name": "Light", "parent": "Body", "cell": "light", "order": 2},
        {"name": "TextParent", "parent": "root", "y": 60},
        {"name": "part_1", "parent": "Body", "cell": "item", "material": 1, "order": 3})";
    for (int i = 0; i < 10; ++i) {
        // The step of 8 equals the gauge cell's width, so the ten parts sit side by side: Gauge03
        // is at x 24.
        parts += R"(, {"name": "Gauge0)" + std::to_string(i) +
                 R"(", "parent": "root", "cell": "gauge", "x": )" + std::to_string(i * 8) + "}";
    }
    std::string animations;
    for (int i = 0; i < _animations; ++i) {
        // Frames count from 0, so _frames must be at least 1 for this to be a valid index.
        const std::string last = std::to_string(_frames - 1);
        // Body's y goes from 0 on the first frame to the animation's number on the last: with 6
        // frames, anim4 reaches 4 at frame 5. "Action" falls on frame 1, or on 0 when there is
        // just one frame, and the break on _frames / 2, here frame 3.
        animations += std::string(i == 0 ? "" : ",") + R"({"name": "anim)" + std::to_string(i) +
                      R"(", "fps": 30, "frames": )" + std::to_string(_frames) +
                      R"(, "tracks": {"Body": {"y": [{"frame": 0, "value": 0}, {"frame": )" + last +
                      R"(, "value": )" + std::to_string(i) + R"(}]}},
            "userData": [{"frame": )" +
                      std::to_string(_frames > 1 ? 1 : 0) +
                      R"(, "part": "Body", "text": "Action"},
                         {"frame": )" +
                      std::to_string(_frames / 2) +
                      R"(, "part": "root", "text": {"m_commandList": [{"m_type": "break"}]}}]})";
    }
    return R"({"atlas": "chara_atlas", "materials": ["chara_atlas", "item_blank"],
        "cells": [{"name": "body", "x": 0, "y": 0, "w": 96, "h": 96, "pivot": [0.5, 1]},
                  {"name": "shadow", "x": 96, "y": 0, "w": 64, "h": 16},
                  {"name": "light", "x": 96, "y": 16, "w": 32, "h": 32},
                  {"name": "item", "x": 128, "y": 16, "w": 32, "h": 32},
                  {"name": "gauge", "x": 160, "y": 0, "w": 8, "h": 8}],
        "parts": [)" +
           parts + R"(], "animations": [)" + animations + "]}";
}

}  // namespace kwtest
