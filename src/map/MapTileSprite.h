#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/spriteanim/SpriteAtlas.h"

namespace kw {

// The board's tile sets, delivered with the bundle package: for each tile-set
// id the sprite of every tile number (index = number).
//
// The bundle entry "tile/MapTileSprite.json" describes them:
//
//   {"tileSize": 96, "tileSets": [{"id": 1, "name": "1", "texture":
//   "MapTile_1",
//     "sprites": [{"number": 0, "x": 2, "y": 2, "w": 96, "h": 96}, ...]}]}
//
// with sprites listed by number from 0 without gaps, and one atlas picture per
// set
// ("tile/MapTile_<id>.png"). A sprite is drawn as the cell "tile_<id>_<number>"
// of the atlas named after the set's texture ("MapTile_<id>"); Parse gives
// those atlases, which the bundle loader registers with the scene renderer
// after putting the set's picture into the renderer's texture cache under the
// texture name.
class MapTileSprite {
public:
  // What an image shows for one tile number.
  struct Sprite {
    std::string m_atlas;
    std::string m_cell;
    bool operator==(const Sprite &) const = default;
  };

  class TileList {
  public:
    TileList(int32_t _id, std::string _name, std::vector<Sprite> _sprites)
        : m_name(std::move(_name)), m_id(_id), m_sprites(std::move(_sprites)) {}

    const std::string &Name() const { return m_name; }
    int32_t Id() const { return m_id; }
    // Indexed by tile number.
    const std::vector<Sprite> &Sprites() const { return m_sprites; }

  private:
    std::string m_name;
    int32_t m_id = 0;
    std::vector<Sprite> m_sprites;
  };

  struct ParseResult {
    bool ok = false;
    // Names the entry and what is wrong where ("tile/MapTileSprite.json:
    // tileSets[0] sprites[3]: expected number 3, found 4").
    std::string error;
    std::shared_ptr<const MapTileSprite> value;
    // One atlas per tile set, keyed by atlas name.
    std::vector<std::pair<std::string, engine::SpriteAtlas>> atlases;
  };

  MapTileSprite() = default;
  explicit MapTileSprite(std::vector<TileList> _mapTiles)
      : m_mapTiles(std::move(_mapTiles)) {}

  const std::vector<TileList> &MapTiles() const { return m_mapTiles; }
  // The first tile set with _id, or null.
  const TileList *Find(int32_t _id) const;

  static ParseResult Parse(std::string_view _json, const std::string &_name);

  // The cell name of a tile number in its set's atlas: "tile_<id>_<number>".
  static std::string CellName(int32_t _tileSetId, int32_t _number);

private:
  std::vector<TileList> m_mapTiles;
};

} // namespace kw
