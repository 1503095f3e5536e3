#pragma once

#include <map>
#include <memory>
#include <string>

#include "spriteanim/SpriteAnimData.h"

namespace kwtest {

// Sprite-animation templates written in a test, read through a real "ssdata" package. A board
// takes them through its context; a test of the sprite objects of the screens above the board
// installs them as the root's templates with InstallAsRoot, until the fixture goes (the ones
// installed before come back). Keys are template names; a template that does not load fails
// the test.
//
//   SpriteAnimFixture anims({{"chara", SpriteAnimFixture::Character()}});
class SpriteAnimFixture {
public:
    // Just "chara": Character().
    SpriteAnimFixture();
    explicit SpriteAnimFixture(const std::map<std::string, std::string>& _templates);
    ~SpriteAnimFixture();
    SpriteAnimFixture(const SpriteAnimFixture&) = delete;
    SpriteAnimFixture& operator=(const SpriteAnimFixture&) = delete;

    kw::SpriteAnimData& Data() { return *m_data; }
    void InstallAsRoot();

    // A character as the game uses them: parts "root", "Shadow", "Body", "Light" (under Body),
    // "TextParent", "part_1" (under Body, material slot 1) and "Gauge00".."Gauge09", materials
    // "chara_atlas" and "item_blank"; _animations animations (numbered from 0), each _frames
    // frames at 30 fps with the user data "Action" at frame 1 and a "break" command at the
    // middle frame.
    static std::string Character(int _animations = 20, int _frames = 6);

private:
    std::unique_ptr<kw::SpriteAnimData> m_data;
    const kw::SpriteAnimData* m_previous = nullptr;
    bool m_installed = false;
};

}  // namespace kwtest
