#pragma once

#include <memory>
#include <string>

#include "app/BundleData.h"
#include "data/MasterData.h"
#include "engine/scene/TemplateLibrary.h"
#include "spriteanim/SpriteAnimData.h"

namespace kw {

class AppBoardSound;
class BoardSound;
class NoBoardSound;
class AppHost;
class SoundSystem;

// The shipped content a board is built from, loaded from the host's shipped folder: the master
// data, the bundle (templates with every widget of the game, textures, atlases), the sprite
// animations and, when present, the sound (the boards' sound). Its
// textures and atlases live in the host's renderer, so it serves boards on that host only; boards
// made there one after another may share it instead of loading it each time.
class BoardContent {
public:
    // Null with *_error naming the package and entry.
    static std::shared_ptr<BoardContent> Load(AppHost& _host, std::string* _error);

    BoardContent();
    ~BoardContent();
    BoardContent(const BoardContent&) = delete;
    BoardContent& operator=(const BoardContent&) = delete;

    MasterData& Master() { return m_master; }
    BundleData& Bundle() { return m_bundle; }
    SpriteAnimData& Sprites() { return m_sprites; }
    engine::TemplateLibrary& Templates() { return m_templates; }
    // The sound system's board sound, or a silent one when the content has no sound.
    BoardSound& Sound();

private:
    std::string LoadFrom(AppHost& _host);

    MasterData m_master;
    BundleData m_bundle;
    SpriteAnimData m_sprites;
    engine::TemplateLibrary m_templates;
    std::unique_ptr<SoundSystem> m_sound;
    std::unique_ptr<AppBoardSound> m_boardSound;
    std::unique_ptr<NoBoardSound> m_silence;
};

}  // namespace kw
