#pragma once

#include <cstdint>
#include <vector>

#include "actors/minor/MinorBase.h"
#include "board/CharaManager.h"

namespace engine {
class TemplateLibrary;
}

namespace kw {

// The manager of the friendly characters (kind MINOR). They come only from the map's minor
// rows: there is no minor drop table, so a drop places nothing and lets the caller go on.
class MinorManager final : public CharaManager<MinorBase> {
public:
    // Minors stand on the ground.
    static constexpr Attribute kAttributes[] = {Attribute::GROUND};

    MinorManager() : CharaManager(ObjectType::MINOR) {}

    // Registers the template widgets "MinorBase" and "MinorManager".
    static void RegisterWidgets(engine::TemplateLibrary& _library);

    // The minors on the board, in the order they were placed.
    const std::vector<MinorBase*>& Minors() const { return CharaList(); }

    // A MINOR_BASIC row places minor values[0] at (values[1], values[2]); a MINOR_RANDOM row
    // places nothing.
    void AddMapOption(const MapOptionRow& _data, FinishCallback _firstFinish,
                      FinishCallback _secondFinish) override;
    void AddBasic(int32_t _id, Grid _grid, int32_t _param, FinishCallback _firstFinish,
                  FinishCallback _secondFinish) override;
    // Creates nothing; both callbacks at once.
    void AddDrop(int32_t _id, Grid _grid, FinishCallback _firstFinish,
                 FinishCallback _secondFinish) override;

    // Takes the minor at list position _index off the board; nothing when there is no such
    // position.
    void Delete(int32_t _index);
};

}  // namespace kw
