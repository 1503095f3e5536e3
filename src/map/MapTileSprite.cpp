/*
 * Turns the JSON description of the tile sets into a lookup from tile set and number to sprite,
 * plus the atlases those sprites are cut from. Parse walks the document through Member and
 * Integer, which throw a ParseError naming the place as soon as a value is missing or of the wrong
 * kind. Parse catches it and hands back the text, so a caller sees either a complete result or an
 * error. CellName links the two outputs: the same name is given to the atlas cell and to the
 * sprite that refers to it.
 */
#include "map/MapTileSprite.h"

#include <cmath>
#include <limits>

#include "engine/files/JsonValue.h"

namespace kw {

namespace {

// Thrown inside Parse only, with the place and what is wrong.
struct ParseError {
  std::string message;
};

// The result refers into _object, so it is usable only while the parsed document is alive.
const engine::JsonValue &Member(const engine::JsonValue &_object,
                                std::string_view _key,
                                engine::JsonValue::Type _type,
                                const std::string &_where) {
  const engine::JsonValue *value = _object.Find(_key);
  if (value == nullptr) {
    throw ParseError{_where + ": \"" + std::string(_key) + "\" is missing"};
  }
  if (value->GetType() != _type) {
    throw ParseError{_where + ": \"" + std::string(_key) + "\" is " +
                     value->Describe()};
  }
  return *value;
}

int32_t Integer(const engine::JsonValue &_object, std::string_view _key,
                const std::string &_where) {
  const double number =
      Member(_object, _key, engine::JsonValue::Type::NUMBER, _where).Number();
  // The range is tested on the double, because casting a value that does not fit an int32_t is
  // undefined. 2.5 fails the first test and 2147483648 the last.
  if (number != std::floor(number) ||
      number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    throw ParseError{_where + ": \"" + std::string(_key) +
                     "\" is not a 32-bit integer"};
  }
  return static_cast<int32_t>(number);
}

} // namespace

const MapTileSprite::TileList *MapTileSprite::Find(int32_t _id) const {
  for (const TileList &list : m_mapTiles) {
    if (list.Id() == _id) {
      return &list;
    }
  }
  return nullptr;
}

std::string MapTileSprite::CellName(int32_t _tileSetId, int32_t _number) {
  return "tile_" + std::to_string(_tileSetId) + "_" + std::to_string(_number);
}

MapTileSprite::ParseResult MapTileSprite::Parse(std::string_view _json,
                                                const std::string &_name) {
  ParseResult result;
  const engine::JsonParseResult json = engine::JsonValue::Parse(_json, _name);
  if (!json.ok) {
    result.error = json.error;
    return result;
  }
  try {
    if (!json.value->IsObject()) {
      throw ParseError{_name + ": expected an object, found " +
                       json.value->Describe()};
    }
    const auto &sets =
        Member(*json.value, "tileSets", engine::JsonValue::Type::ARRAY, _name);
    std::vector<TileList> lists;
    for (size_t s = 0; s < sets.Items().size(); ++s) {
      const std::string where = _name + ": tileSets[" + std::to_string(s) + "]";
      const engine::JsonValue &set = sets.Items()[s];
      if (!set.IsObject()) {
        throw ParseError{where + " is " + set.Describe()};
      }
      const int32_t id = Integer(set, "id", where);
      const engine::JsonValue *nameValue = set.Find("name");
      // The name is optional: when it is missing or not a string, the id as text stands in, so set
      // 7 is named "7" and parsing goes on.
      const std::string name = nameValue != nullptr && nameValue->IsString()
                                   ? nameValue->String()
                                   : std::to_string(id);
      const std::string texture =
          Member(set, "texture", engine::JsonValue::Type::STRING, where)
              .String();
      const auto &sprites =
          Member(set, "sprites", engine::JsonValue::Type::ARRAY, where);
      engine::SpriteAtlas atlas(texture);
      std::vector<Sprite> list;
      for (size_t n = 0; n < sprites.Items().size(); ++n) {
        const std::string at = where + " sprites[" + std::to_string(n) + "]";
        const engine::JsonValue &sprite = sprites.Items()[n];
        if (!sprite.IsObject()) {
          throw ParseError{at + " is " + sprite.Describe()};
        }
        const int32_t number = Integer(sprite, "number", at);
        // MapTile uses the tile number directly as an index into this list, so a gap, a repeat or
        // another order would make it draw the wrong sprite. The first entry must be number 0.
        if (number != static_cast<int32_t>(n)) {
          throw ParseError{at + ": expected number " + std::to_string(n) +
                           ", found " + std::to_string(number)};
        }
        const engine::Renderer::PixelRect rect{
            Integer(sprite, "x", at), Integer(sprite, "y", at),
            Integer(sprite, "w", at), Integer(sprite, "h", at)};
        const std::string cell = CellName(id, number);
        atlas.SetCell(cell, rect);
        list.push_back(Sprite{texture, cell});
      }
      lists.emplace_back(id, name, std::move(list));
      result.atlases.emplace_back(texture, std::move(atlas));
    }
    // The value is made only after every set has been read, so it stays null after a failure.
    result.value = std::make_shared<const MapTileSprite>(std::move(lists));
    result.ok = true;
  } catch (const ParseError &error) {
    result.error = error.message;
    // Sets read before the bad one have already added their atlases; they are dropped so that a
    // failed result carries none.
    result.atlases.clear();
  }
  return result;
}

} // namespace kw
