#pragma once

#include <string>

#include "board/GameCommonFunc.h"
#include "data/Analytics.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "save/SaveData.h"

namespace kwtest {

// A board to play on in tests: a frame loop on the virtual clock (60 frames a second), a scene,
// a template library with the board's widgets, the board's shared service with the shipped
// priority offsets (installed as the instance), and a fresh shared generator and save data.
// Everything installed is removed again at the end.
class BoardScene {
public:
    BoardScene();
    ~BoardScene();
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    engine::FrameLoop& Loop() { return m_loop; }
    engine::Scene& Scene() { return m_scene; }
    engine::TemplateLibrary& Templates() { return m_templates; }
    kw::GameCommonFunc& Common() { return m_common; }
    engine::Random& Random() { return m_random; }
    kw::SaveData& Save() { return m_save; }

    void Frames(int _count);
    // Adds template _name from content/ui/<_name>.json; a template that does not load fails
    // the test.
    void AddContentTemplate(const std::string& _name);
    // Adds a template written in the test; one that does not load fails the test.
    void AddTemplate(const std::string& _name, const std::string& _json);
    // The text of a file of the repository's content folder ("ui/Character.json").
    static std::string ContentText(const std::string& _relativePath);

private:
    engine::Random m_random;
    kw::SaveData m_save;
    kw::NoAnalytics m_analytics;
    engine::FrameLoop m_loop;
    engine::Scene m_scene;
    engine::TemplateLibrary m_templates;
    kw::GameCommonFunc m_common;
};

}  // namespace kwtest
