/*
 * Builds a board tile from two image layers that share one sprite, and picks that sprite from the
 * installed tile sets. Create wires the layers to the tile; every Setup then stores its numbers
 * and goes through Draw, which looks the sprite up and switches both layers together. Whether the
 * images are enabled depends on there being a sprite, while the active state of the highlight node
 * is a separate switch, so a highlighted tile without a sprite shows nothing.
 */
#include "map/MapTile.h"

#include "board/GameCommonFunc.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "map/MapTileSprite.h"

namespace kw {

namespace {

// The highlight brightens the tile with a warm copy of its own sprite.
constexpr engine::Color kFlareColor{1.0f, 0.9f, 0.5f, 0.55f};

} // namespace

MapTile &MapTile::Create(engine::Node &_node) {
  const engine::Vector2 size(static_cast<float>(GameCommonFunc::GridSize),
                             static_cast<float>(GameCommonFunc::GridSize));
  engine::Image &tileImage = _node.AddComponent<engine::Image>();
  tileImage.SetSize(size);
  tileImage.SetRaycastTarget(false);
  engine::Node *flareNode = _node.CreateChild(kFlareName);
  flareNode->SetLayer(_node.Layer());
  engine::Image &flareImage = flareNode->AddComponent<engine::Image>();
  flareImage.SetSize(size);
  flareImage.SetRaycastTarget(false);
  flareImage.SetColor(kFlareColor);

  MapTile &tile = _node.AddComponent<MapTile>();
  tile.m_tileImage = &tileImage;
  tile.m_flareImage = &flareImage;
  tile.m_flareNode = flareNode;
  tile.SetLayers(false);
  flareNode->SetActive(false);
  return tile;
}

MapTile::SetupResult MapTile::Setup(int32_t _id) {
  m_id = _id;
  return Draw(_id);
}

MapTile::SetupResult MapTile::Draw(int32_t _sprite) {
  m_sprite = _sprite;
  // Tested before the lookup, so a tile without a number reports HIDDEN even when no asset is
  // installed, and the cast below never sees a negative value.
  if (_sprite < 0 || m_tileTextureId < 0) {
    SetLayers(false);
    return SetupResult::HIDDEN;
  }
  const MapTileSprite::TileList *tiles =
      m_mapTileSprite != nullptr ? m_mapTileSprite->Find(m_tileTextureId)
                                 : nullptr;
  if (tiles == nullptr) {
    SetLayers(false);
    return SetupResult::NO_TILE_SET;
  }
  if (static_cast<size_t>(_sprite) >= tiles->Sprites().size()) {
    SetLayers(false);
    return SetupResult::NO_SPRITE;
  }
  const MapTileSprite::Sprite &sprite =
      tiles->Sprites()[static_cast<size_t>(_sprite)];
  m_tileImage->SetSprite(sprite.m_atlas, sprite.m_cell);
  m_flareImage->SetSprite(sprite.m_atlas, sprite.m_cell);
  SetLayers(true);
  return SetupResult::SHOWN;
}

MapTile::SetupResult MapTile::Setup(int32_t _tileTextureId, int32_t _id) {
  return Setup(_tileTextureId, _id, _id);
}

MapTile::SetupResult MapTile::Setup(int32_t _tileTextureId, int32_t _id,
                                    int32_t _sprite) {
  m_tileTextureId = _tileTextureId;
  m_id = _id;
  SetupResult result = Draw(_sprite);
  // Number 5 with variant 40 in a set of 30 sprites fails the first Draw and then shows sprite 5,
  // which Sprite() returns from then on. Equal numbers skip the second try because it would fail
  // the same way.
  if (result == SetupResult::NO_SPRITE && _sprite != _id) {
    result = Draw(_id);
  }
  SetFlare(false);
  return result;
}

void MapTile::SetFlare(bool _value) { m_flareNode->SetActive(_value); }

bool MapTile::IsFlare() const { return m_flareNode->ActiveSelf(); }

void MapTile::SetLayers(bool _enabled) {
  m_tileImage->SetEnabled(_enabled);
  m_flareImage->SetEnabled(_enabled);
}

} // namespace kw
