#include "support/BoardScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "actors/BoardWidgets.h"
#include "engine/files/Csv.h"

namespace kwtest {

BoardScene::BoardScene() : m_scene(m_loop) {
    kw::BoardWidgets::Register(m_templates);
}

BoardScene::~BoardScene() = default;

void BoardScene::Frames(int _count) {
    for (int i = 0; i < _count; ++i) {
        m_loop.RunFrame();
    }
}

void BoardScene::AddContentTemplate(const std::string& _name) {
    std::string error;
    EXPECT_TRUE(m_templates.Add(_name, ContentText("ui/" + _name + ".json"), &error)) << error;
}

void BoardScene::AddTemplate(const std::string& _name, const std::string& _json) {
    std::string error;
    EXPECT_TRUE(m_templates.Add(_name, _json, &error)) << error;
}

std::string BoardScene::ContentText(const std::string& _relativePath) {
    const auto path = std::filesystem::path(KW_SOURCE_DIR) / "content" / _relativePath;
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace kwtest
