#pragma once

#include <string>

#include "board/GameCommonFunc.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/tasks/FrameLoop.h"
#include "save/SaveData.h"
#include "support/BoardServices.h"

namespace kwtest {

// A board to play on in tests: a frame loop on the virtual clock (60 frames a second), a scene,
// a template library with the board's widgets, and the board's context with its services
// (BoardServices: the shipped priority offsets, a fresh generator and save data, a sound
// recorder). Managers made in a test get Context() before their characters are made.
class BoardScene {
public:
    BoardScene();
    ~BoardScene();
    BoardScene(const BoardScene&) = delete;
    BoardScene& operator=(const BoardScene&) = delete;

    engine::FrameLoop& Loop() { return m_loop; }
    engine::Scene& Scene() { return m_scene; }
    engine::TemplateLibrary& Templates() { return m_templates; }
    kw::GameCommonFunc& Common() { return m_services.Common(); }
    engine::Random& Random() { return m_services.Random(); }
    kw::SaveData& Save() { return m_services.Save(); }
    SoundRecorder& Sound() { return m_services.Sound(); }
    BoardServices& Services() { return m_services; }
    void UseMaster(kw::MasterData& _master) { m_services.UseMaster(_master); }
    void UseSprites(const kw::SpriteAnimData& _sprites) { m_services.UseSprites(_sprites); }
    const kw::BoardContext& Context() { return m_services.Context(); }

    void Frames(int _count);
    // Adds template _name from content/ui/<_name>.json; a template that does not load fails
    // the test.
    void AddContentTemplate(const std::string& _name);
    // Adds a template written in the test; one that does not load fails the test.
    void AddTemplate(const std::string& _name, const std::string& _json);
    // The text of a file of the repository's content folder ("ui/Character.json").
    static std::string ContentText(const std::string& _relativePath);

private:
    BoardServices m_services;
    engine::FrameLoop m_loop;
    engine::Scene m_scene;
    engine::TemplateLibrary m_templates;
};

}  // namespace kwtest
