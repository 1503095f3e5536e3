#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/GameCore.h"
#include "data/Grid.h"
#include "data/IconData.h"
#include "data/IconLists.h"
#include "data/MapBgData.h"
#include "engine/tasks/Task.h"

namespace engine {
class Package;
class Renderer;
class SceneRenderer;
class SpriteAtlas;
class TemplateLibrary;
}  // namespace engine

namespace kw {

class MapTileSprite;
class SpriteAnimData;

// What the "bundledata" package gives the game: the four icon lists, the board's tile sets, the
// interface templates "ui/<Name>.json" and the board's priority offsets
// "board/PriorityGrid.csv". Loading puts every picture of the package into the renderer's
// texture cache, registers the icon and tile atlases with the scene drawer and installs the icon
// lists (IconLists) until Unload.
//
// An icon list entry "icon/<List>.json":
//   {"texture": "ItemIconData", "size": 128,
//    "icons": [{"index": 0, "x": 2, "y": 2, "w": 128, "h": 128, "single": "ItemIconData_000"}]}
// Icon n is the cell named by its "single" texture in the atlas named by "texture", and the single
// texture itself for sprite materials.
class BundleData {
public:
    static constexpr const char* kPackageName = "bundledata";
    static constexpr const char* kSpritePackageName = "ssdata";
    static constexpr std::array<const char*, IconLists::kKindCount> kIconEntries = {
        "EnemyIconData", "ItemIconData", "StatusIconData", "TrophyIconData"};
    static constexpr const char* kTileEntry = "MapTileSprite";
    static constexpr const char* kPriorityGridEntry = "PriorityGrid";
    static constexpr const char* kMapBgEntry = "MapBgData";
    static constexpr const char* kTemplateFolder = "ui";

    BundleData();
    ~BundleData();
    BundleData(const BundleData&) = delete;
    BundleData& operator=(const BundleData&) = delete;

    // Reads everything at once. The templates go into _templates (which should have every widget
    // registered, AppWidgets::Register). Returns the first error ("bundledata:
    // icon/ItemIconData.json: icons[2]: ..."), or empty. A missing icon list or tile set entry
    // leaves it empty; a missing priority grid is an error, the board cannot place anything without
    // it.
    std::string LoadNow(std::shared_ptr<engine::Package> _package, engine::Renderer& _renderer,
                        engine::SceneRenderer& _drawer, engine::TemplateLibrary& _templates);
    // The same as a step sequence: one frame after it starts, the package is read and _success
    // (or, after the log line, _failed) is called. The renderer, drawer and library must outlive
    // the task.
    engine::Task<> Load(std::shared_ptr<engine::Package> _package, engine::Renderer& _renderer,
                        engine::SceneRenderer& _drawer, engine::TemplateLibrary& _templates,
                        std::function<void()> _success, std::function<void()> _failed);
    // Adds the interface templates "ui/<Name>.json" of _package to _templates, in package order,
    // each read and checked when first built; their names go to *_names when given. The first
    // error (an entry that cannot be read, two entries of one name), or empty.
    static std::string AddTemplates(const engine::Package& _package,
                                    engine::TemplateLibrary& _templates,
                                    std::vector<std::string>* _names);
    // Removes the installed icon lists, the atlases and the textures of the package, and releases
    // it. The renderer and drawer of the load must still be alive.
    void Unload();

    const IconData& EnemyIcon() const { return m_icons[0]; }
    const IconData& ItemIcon() const { return m_icons[1]; }
    const IconData& StatusIcon() const { return m_icons[2]; }
    const IconData& TrophyIcon() const { return m_icons[3]; }
    const IconData& Icons(IconLists::Kind _kind) const {
        return m_icons[static_cast<std::size_t>(_kind)];
    }
    const std::shared_ptr<const MapTileSprite>& MapTile() const { return m_mapTile; }
    // The map backgrounds; empty when the package has none.
    const MapBgData& MapBg() const { return m_mapBg; }
    // The board's way to its backdrops (GameCore::SetBackdropLookup): the pieces of a background
    // id as templates of _templates, or nothing for an id the list lacks. The bundle must
    // outlive the lookup.
    GameCore::BackdropLookup BackdropLookup(engine::TemplateLibrary& _templates) const;
    const std::vector<Grid>& PriorityGrid() const { return m_priorityGrid; }
    // Names of the templates added, in package order.
    const std::vector<std::string>& TemplateNames() const { return m_templateNames; }
    const std::shared_ptr<engine::Package>& Package() const { return m_package; }

    // Parses one icon list entry; the error names _label and the place, or is empty. The atlas
    // comes back in *_atlas with its name in *_atlasName.
    static std::string ParseIconList(std::string_view _json, const std::string& _label,
                                     IconData* _list, std::string* _atlasName,
                                     engine::SpriteAtlas* _atlas);

    // The sprite animations of an "ssdata" package into _data, and its pictures into the
    // texture cache: the first error, or empty.
    static std::string LoadSprites(std::shared_ptr<engine::Package> _package,
                                   engine::Renderer& _renderer, SpriteAnimData& _data);

private:
    std::array<IconData, IconLists::kKindCount> m_icons;
    MapBgData m_mapBg;
    std::shared_ptr<const MapTileSprite> m_mapTile;
    std::vector<Grid> m_priorityGrid;
    std::vector<std::string> m_templateNames;
    std::shared_ptr<engine::Package> m_package;
    engine::Renderer* m_renderer = nullptr;
    engine::SceneRenderer* m_drawer = nullptr;
    std::vector<std::string> m_textures;
    std::vector<std::string> m_atlases;
    bool m_installed = false;
};

}  // namespace kw
