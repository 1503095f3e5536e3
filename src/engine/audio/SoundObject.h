#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/SoundSource.h"

namespace engine {

class AudioSystem;

// A live instance of a sound object template: a named object whose children carry sound
// sources. The template is a node tree in the scene graph's template form; a child with a
// "SoundSource" widget gets a source playing the widget's cue sheet, other widgets and
// children without one are left alone:
//   {"name": "SoundObject", "children": [
//       {"name": "BGM", "widgets": [{"type": "SoundSource", "cueSheet": "BGM"}]},
//       {"name": "SE", "widgets": [{"type": "SoundSource", "cueSheet": "SE"}]}]}
// Destroying the instance destroys its sources, which cuts what they play.
class SoundObject {
public:
    // Null with "<label>: <JSON path>: <what is wrong>" in _error.
    static std::unique_ptr<SoundObject> Instantiate(AudioSystem& _audio, std::string_view _json,
                                                    const std::string& _label, std::string& _error);

    const std::string& Name() const { return m_name; }
    // The source of the child named _name; null when no child of that name carries one.
    SoundSource* Child(const std::string& _name) const;
    // Names of the children that carry a source, in template order.
    std::vector<std::string> SourceNames() const;

private:
    SoundObject() = default;

    std::string m_name;
    std::vector<std::pair<std::string, std::unique_ptr<SoundSource>>> m_children;
};

}  // namespace engine
