#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {
class Image;
class Node;
} // namespace engine

namespace kw {

class MapTileSprite;

// One board tile: the sprite of its tile number from its tile set, and the same
// sprite again on a second layer, the highlight, shown only while the cell is
// highlighted. The tile layer is an image on the tile's own node, the highlight
// an image on its child "Flare" drawn over it.
class MapTile final : public engine::Component {
public:
  // What Setup could draw.
  enum class SetupResult {
    SHOWN,       // the number's sprite is on both layers
    HIDDEN,      // a negative number or tile set: nothing to draw
    NO_TILE_SET, // the tile-sprite asset lacks the tile set (or none is
                 // installed)
    NO_SPRITE,   // the tile set has no sprite for the number
  };

  static constexpr const char *kFlareName = "Flare";

  MapTile() = default;

  // Gives _node the two image layers and a MapTile bound to them; both layers
  // start off.
  static MapTile &Create(engine::Node &_node);

  // The tile number; -1 until one is given.
  int32_t Id() const { return m_id; }
  // The tile set in use; -1 until one is given.
  int32_t TileTextureId() const { return m_tileTextureId; }

  // Where the sprites come from; null draws nothing. The asset must outlive the
  // tile.
  void SetMapTileSprite(const MapTileSprite *_mapTileSprite) {
    m_mapTileSprite = _mapTileSprite;
  }

  // Takes number _id and draws its sprite on both layers; when there is nothing
  // to draw both layers are switched off. The highlight's own visibility
  // (SetFlare) is left alone.
  SetupResult Setup(int32_t _id);
  // Takes tile set _tileTextureId, then Setup(_id), then hides the highlight.
  SetupResult Setup(int32_t _tileTextureId, int32_t _id);
  // The same, drawing sprite _sprite for number _id (a corner wall's variant,
  // MapBoard::SpriteNumber); the number's own sprite when the set lacks it.
  SetupResult Setup(int32_t _tileTextureId, int32_t _id, int32_t _sprite);
  // The sprite number drawn; -1 until one is given.
  int32_t Sprite() const { return m_sprite; }
  // Shows or hides the highlight.
  void SetFlare(bool _value);
  bool IsFlare() const;

  engine::Image &TileImage() const { return *m_tileImage; }
  engine::Image &FlareImage() const { return *m_flareImage; }

private:
  void SetLayers(bool _enabled);
  SetupResult Draw(int32_t _sprite);

  engine::Image *m_tileImage = nullptr;
  engine::Image *m_flareImage = nullptr;
  engine::Node *m_flareNode = nullptr;
  int32_t m_tileTextureId = -1;
  int32_t m_id = -1;
  int32_t m_sprite = -1;
  const MapTileSprite *m_mapTileSprite = nullptr;
};

} // namespace kw
