#pragma once

#include "data/TableSchema.h"

// The column layout of every master sheet, written once: the loaders read their cells by these
// columns, the content lint checks headers and references by them and the art build finds its
// animation names, shapes and tile sets by them. Column names are the sheets' header texts.
namespace kw::schema {

namespace detail {

constexpr Column Int(uint16_t _index, std::string_view _name) {
    return Column(_index, _name, CellType::INT);
}
// An id of another table; ids below _noneBelow name nothing.
constexpr Column Ref(uint16_t _index, std::string_view _name, TableRef _ref,
                     int32_t _noneBelow = Column::kEveryId) {
    return Int(_index, _name).Refers(_ref, _noneBelow);
}
constexpr Column Text(uint16_t _index, std::string_view _name, std::string_view _none = {}) {
    return Column(_index, _name, CellType::TEXT).NoneText(_none);
}
constexpr Column Bool(uint16_t _index, std::string_view _name) {
    return Column(_index, _name, CellType::BOOL);
}
constexpr Column Name(uint16_t _index, std::string_view _name, std::string_view _none = {}) {
    return Column(_index, _name, CellType::NAME).NoneText(_none);
}
// Groups of _size cells from cell _first on, ending by _end, at most _count of them (0: any).
constexpr ColumnGroup Repeat(uint16_t _first, uint16_t _size, GroupEnd _end, uint16_t _count = 0,
                             int _firstNumber = 1) {
    return ColumnGroup{_first, _size, _count, _end, _firstNumber};
}
constexpr Column Names(uint16_t _index, std::string_view _name) {
    return Column(_index, _name, CellType::NAME_LIST).Separated('+');
}

}  // namespace detail

// Texts are looked up for every id, -1 included.
inline constexpr TableRef kText = TableRef::LOCALIZE;

namespace Map {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
// Empty: the map is not in use and the row is no record.
inline constexpr Column IS_DUNGEON = Bool(1, "IsDungeon");
inline constexpr Column RANDOM_ID = Ref(2, "RandomId", TableRef::MAP_RANDOM);
inline constexpr Column BGM_CUE_ID = Int(3, "BgmCueId");
inline constexpr Column NAME_ID = Ref(4, "NameId", kText);
inline constexpr Column kColumns[] = {ID, IS_DUNGEON, RANDOM_ID, BGM_CUE_ID, NAME_ID};
inline constexpr TableSchema kTable =
    TableSchema("MapData", kColumns).Required(5).SkipRowWhenEmpty(IS_DUNGEON.index).Keyed();
}  // namespace Map

// Layouts of a map: groups of four cells until a group whose first cell is missing or empty.
namespace MapRandom {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column WALK_NAME = Text(1, "WalkName#");
inline constexpr Column OPTION_NAME = Text(2, "OptionName#");
inline constexpr Column BG_DATA_ID = Int(3, "BgDataId#");
inline constexpr Column TILE_TEXTURE_ID = Int(4, "TileTextureId#");
inline constexpr Column kColumns[] = {ID, WALK_NAME, OPTION_NAME, BG_DATA_ID, TILE_TEXTURE_ID};
inline constexpr TableSchema kTable =
    TableSchema("MapRandomData", kColumns).Groups(Repeat(1, 4, GroupEnd::FIRST_EMPTY)).Keyed();
}  // namespace MapRandom

// A 32 by 32 grid: the first 32 rows, of each the first 32 cells.
namespace MapWalk {
using namespace detail;
inline constexpr int kSize = 32;
inline constexpr Column CELL = Column(0, "x#", CellType::INT16);
inline constexpr Column kColumns[] = {CELL};
inline constexpr TableSchema kTable = TableSchema("MapWalkData", kColumns)
                                          .Required(kSize)
                                          .Groups(Repeat(0, 1, GroupEnd::FIXED, kSize, 0))
                                          .Rows(kSize);
}  // namespace MapWalk

// Flag, format type, then the values to the end of the row (empty cells skipped).
namespace MapOption {
using namespace detail;
inline constexpr Column FLAG = Int(0, "Flag");
inline constexpr Column TYPE = Name(1, "Type");
inline constexpr Column VALUE = Int(2, "Value#");
inline constexpr Column kColumns[] = {FLAG, TYPE, VALUE};
inline constexpr TableSchema kTable =
    TableSchema("MapOptionData", kColumns).Groups(Repeat(2, 1, GroupEnd::ROW_END));
}  // namespace MapOption

// Two effect values of three cells each; a kind of "-1" is no value, its other cells unread.
namespace ActionEffect {
using namespace detail;
inline constexpr std::string_view kNone = "-1";
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column SS_NAME = Text(1, "SSName", kNone);
inline constexpr Column SE_CUE_ID = Int(2, "SeCueId");
inline constexpr Column FORM_TYPE = Name(3, "FormType");
inline constexpr Column OFFSET = Int(4, "Offset");
inline constexpr Column RANGE_START = Int(5, "RangeStart");
inline constexpr Column RANGE_END = Int(6, "RangeEnd");
inline constexpr Column INFO_TEXT_ID = Ref(7, "InfoTextId", kText);
inline constexpr Column VALUE_TYPE = Name(8, "Value#Type", kNone);
inline constexpr Column VALUE_ATTRIBUTES = Names(9, "Value#Attributes");
// One amount or alternatives joined by '|'; what an amount names depends on the kind.
inline constexpr Column VALUE_PARAM = Column(10, "Value#Param", CellType::INT_LIST).Separated('|');
inline constexpr Column kColumns[] = {ID,         SS_NAME,          SE_CUE_ID,  FORM_TYPE,
                                      OFFSET,     RANGE_START,      RANGE_END,  INFO_TEXT_ID,
                                      VALUE_TYPE, VALUE_ATTRIBUTES, VALUE_PARAM};
inline constexpr size_t kValueCount = 2;
// Up to the second kind, so that a row says whether it has a second value at all.
inline constexpr TableSchema kTable = TableSchema("ActionEffectData", kColumns)
                                          .Required(12)
                                          .Groups(Repeat(8, 3, GroupEnd::FIXED, kValueCount))
                                          .Keyed();
}  // namespace ActionEffect

namespace Enemy {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column SS_NAME = Text(1, "SSName");
inline constexpr Column HP = Int(2, "HP");
// The behaviour looks effects up only for ids above 0.
inline constexpr Column NORMAL_ACTION_EFFECT_ID =
    Ref(3, "NormalActionEffectId", TableRef::ACTION_EFFECT, 1);
inline constexpr Column SPECIAL_ACTION_EFFECT_ID =
    Ref(4, "SpecialActionEffectId", TableRef::ACTION_EFFECT, 1);
// target_idle_chase[_distance], fields joined by '_'.
inline constexpr Column AI_TYPE = Text(5, "AIType");
inline constexpr Column ATTRIBUTES = Names(6, "Attributes");
inline constexpr Column ITEM_DROP_ID = Ref(7, "ItemDropId", TableRef::ITEM_DROP, 0);
inline constexpr Column GIMMICK_DROP_ID = Ref(8, "GimmickDropId", TableRef::GIMMICK_DROP, 0);
inline constexpr Column EVOLUTION_ID = Ref(9, "EvolutionId", TableRef::ENEMY, 0);
inline constexpr Column IS_TRANSFORM = Bool(10, "IsTransform");
inline constexpr Column MEMORY_ID = Int(11, "MemoryId");
inline constexpr Column ICON_INDEX = Int(12, "IconIndex");
inline constexpr Column NAME_ID = Ref(13, "NameId", kText);
inline constexpr Column INFO_ID = Ref(14, "InfoId", kText);
inline constexpr Column kColumns[] = {ID,
                                      SS_NAME,
                                      HP,
                                      NORMAL_ACTION_EFFECT_ID,
                                      SPECIAL_ACTION_EFFECT_ID,
                                      AI_TYPE,
                                      ATTRIBUTES,
                                      ITEM_DROP_ID,
                                      GIMMICK_DROP_ID,
                                      EVOLUTION_ID,
                                      IS_TRANSFORM,
                                      MEMORY_ID,
                                      ICON_INDEX,
                                      NAME_ID,
                                      INFO_ID};
inline constexpr TableSchema kTable = TableSchema("EnemyData", kColumns).Required(15).Keyed();
}  // namespace Enemy

// The three drop tables share their layout; only what the drawn ids name differs. The (id,
// weight) pairs end at the first pair that does not hold two integers.
namespace Drop {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column MIN_COUNT = Int(1, "MinCount");
inline constexpr Column MAX_COUNT = Int(2, "MaxCount");
// Chance in percent that one draw yields anything.
inline constexpr Column RATE = Int(3, "Rate");
inline constexpr Column WEIGHT = Int(5, "Weight#");
inline constexpr size_t kRequiredCells = 4;
inline constexpr ColumnGroup kPairs = Repeat(4, 2, GroupEnd::NOT_INT);
inline constexpr Column ENEMY_ID = Ref(4, "EnemyId#", TableRef::ENEMY, 0);
inline constexpr Column GIMMICK_ID = Ref(4, "GimmickId#", TableRef::GIMMICK, 0);
inline constexpr Column ITEM_ID = Ref(4, "ItemId#", TableRef::ITEM, 0);
// The drawn id, whatever it names: what the shared loader reads.
inline constexpr Column DROP_ID = Int(4, "Id#");
inline constexpr Column kEnemyColumns[] = {ID, MIN_COUNT, MAX_COUNT, RATE, ENEMY_ID, WEIGHT};
inline constexpr Column kGimmickColumns[] = {ID, MIN_COUNT, MAX_COUNT, RATE, GIMMICK_ID, WEIGHT};
inline constexpr Column kItemColumns[] = {ID, MIN_COUNT, MAX_COUNT, RATE, ITEM_ID, WEIGHT};
inline constexpr TableSchema kEnemyTable =
    TableSchema("EnemyDropData", kEnemyColumns).Required(kRequiredCells).Groups(kPairs).Keyed();
inline constexpr TableSchema kGimmickTable =
    TableSchema("GimmickDropData", kGimmickColumns).Required(kRequiredCells).Groups(kPairs).Keyed();
inline constexpr TableSchema kItemTable =
    TableSchema("ItemDropData", kItemColumns).Required(kRequiredCells).Groups(kPairs).Keyed();
}  // namespace Drop

namespace Gimmick {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column SS_NAME = Text(1, "SSName");
inline constexpr Column IS_WALK = Bool(2, "IsWalk");
inline constexpr Column HP = Int(3, "HP");
// Which gimmicks must name an effect depends on their kind: the lint checks it.
inline constexpr Column NORMAL_ACTION_EFFECT_ID = Int(4, "NormalActionEffectId");
inline constexpr Column AI_TYPE = Text(5, "AIType");
inline constexpr Column ATTRIBUTES = Names(6, "Attributes");
// Unlike the '+' lists of other cells, joined by '|'; a negative id means no change.
inline constexpr Column EVOLUTION_IDS =
    Column(7, "EvolutionIds", CellType::INT_LIST).Separated('|').Refers(TableRef::GIMMICK, 0);
inline constexpr Column kColumns[] = {
    ID, SS_NAME, IS_WALK, HP, NORMAL_ACTION_EFFECT_ID, AI_TYPE, ATTRIBUTES, EVOLUTION_IDS};
inline constexpr TableSchema kTable = TableSchema("GimmickData", kColumns).Required(8).Keyed();
}  // namespace Gimmick

namespace Item {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column TYPE = Name(1, "Type");
inline constexpr Column LEVEL_DATA_ID = Ref(2, "LevelDataId", TableRef::ITEM_LEVEL);
inline constexpr Column ICON_INDEX = Int(3, "IconIndex");
inline constexpr Column ACTION_EFFECT_ID = Ref(4, "ActionEffectId", TableRef::ACTION_EFFECT, 0);
inline constexpr Column EVOLUTION_ID = Ref(5, "EvolutionId", TableRef::ITEM, 0);
inline constexpr Column EVOLUTION_AMBER_COUNT = Int(6, "EvolutionAmberCount");
inline constexpr Column NAME_ID = Ref(7, "NameId", kText);
inline constexpr Column INFO_TEXT_ID = Ref(8, "InfoTextId", kText);
inline constexpr Column ENABLE_SOUND_ROOM = Bool(9, "EnableSoundRoom");
inline constexpr Column kColumns[] = {ID,
                                      TYPE,
                                      LEVEL_DATA_ID,
                                      ICON_INDEX,
                                      ACTION_EFFECT_ID,
                                      EVOLUTION_ID,
                                      EVOLUTION_AMBER_COUNT,
                                      NAME_ID,
                                      INFO_TEXT_ID,
                                      ENABLE_SOUND_ROOM};
inline constexpr TableSchema kTable = TableSchema("ItemData", kColumns).Required(10).Keyed();
}  // namespace Item

// Up to three level groups; they end at the first group whose first cell is empty (that cell
// must exist).
namespace ItemLevel {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column LEVEL = Int(1, "Level#");
// Least item param at which the level is reached.
inline constexpr Column PARAM = Int(2, "Param#");
inline constexpr Column NECESSARY_MAGIC = Int(3, "NecessaryMagic#");
inline constexpr Column EAT_ACTION_EFFECT_ID =
    Ref(4, "EatActionEffectId#", TableRef::ACTION_EFFECT, 0);
inline constexpr Column kColumns[] = {ID, LEVEL, PARAM, NECESSARY_MAGIC, EAT_ACTION_EFFECT_ID};
inline constexpr TableSchema kTable =
    TableSchema("ItemLevelData", kColumns).Groups(Repeat(1, 4, GroupEnd::FIRST_EMPTY, 3)).Keyed();
}  // namespace ItemLevel

namespace Player {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column SS_NAME = Text(1, "SSName");
inline constexpr Column ATTRIBUTES = Names(2, "Attributes");
// Bare-handed attack; negative: none.
inline constexpr Column ACTION_EFFECT_ID = Ref(3, "ActionEffectId", TableRef::ACTION_EFFECT, 0);
inline constexpr Column kColumns[] = {ID, SS_NAME, ATTRIBUTES, ACTION_EFFECT_ID};
inline constexpr TableSchema kTable = TableSchema("PlayerData", kColumns).Required(4).Keyed();
}  // namespace Player

namespace Status {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column IS_GOOD = Bool(1, "IsGood");
inline constexpr Column TYPE = Name(2, "Type");
inline constexpr Column RANK = Int(3, "Rank");
inline constexpr Column TURN = Int(4, "Turn");
// For POISON, the effect applied each turn.
inline constexpr Column PARAM = Int(5, "Param");
inline constexpr Column ICON_INDEX = Int(6, "IconIndex");
inline constexpr Column NAME_ID = Ref(7, "NameId", kText);
inline constexpr Column INFO_ID = Ref(8, "InfoId", kText);
inline constexpr Column kColumns[] = {ID,    IS_GOOD,    TYPE,    RANK,   TURN,
                                      PARAM, ICON_INDEX, NAME_ID, INFO_ID};
inline constexpr TableSchema kTable = TableSchema("StatusData", kColumns).Required(9).Keyed();
}  // namespace Status

namespace Minor {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column SS_NAME = Text(1, "SSName");
// The kind's number: gacha drop, target map or scenario, by the minor's id.
inline constexpr Column COMMON_PARAM = Int(2, "CommonParam");
inline constexpr Column kColumns[] = {ID, SS_NAME, COMMON_PARAM};
inline constexpr TableSchema kTable = TableSchema("MinorData", kColumns).Required(3).Keyed();
}  // namespace Minor

namespace ScenarioInfo {
using namespace detail;
// The script's five-digit name.
inline constexpr Column NAME = Text(0, "Name");
inline constexpr Column IS_REPLAY = Bool(1, "IsReplay");
inline constexpr Column IS_ENABLE_SKIP = Bool(2, "IsEnableSkip");
inline constexpr Column TROPHY_ID = Int(3, "TrophyId");
inline constexpr Column CONDITION_TITLE_SCENARIO_NAME = Text(4, "ConditionTitleScenarioName", "-1");
inline constexpr Column kColumns[] = {NAME, IS_REPLAY, IS_ENABLE_SKIP, TROPHY_ID,
                                      CONDITION_TITLE_SCENARIO_NAME};
inline constexpr TableSchema kTable = TableSchema("ScenarioInfoData", kColumns).Required(5).Keyed();
}  // namespace ScenarioInfo

// A keyword, then its parameters to the end of the row.
namespace Scenario {
using namespace detail;
inline constexpr Column COMMAND = Name(0, "Command");
inline constexpr Column PARAM = Text(1, "Param#");
inline constexpr Column kColumns[] = {COMMAND, PARAM};
inline constexpr TableSchema kTable =
    TableSchema("ScenarioData", kColumns).Groups(Repeat(1, 1, GroupEnd::ROW_END));
}  // namespace Scenario

// An id, then one text per language in language order; every later cell is a text too.
namespace Localize {
using namespace detail;
inline constexpr Column ID = Int(0, "Id");
inline constexpr Column JAPANESE = Text(1, "Japanese");
inline constexpr Column ENGLISH = Text(2, "English");
inline constexpr Column CHINESE = Text(3, "Chinese");
inline constexpr Column kColumns[] = {ID, JAPANESE, ENGLISH, CHINESE};
inline constexpr TableSchema kTable = TableSchema("LocalizeData", kColumns).Required(4).Keyed();
}  // namespace Localize

namespace CommonSetting {
using namespace detail;
inline constexpr Column KEY = Text(0, "Key");
inline constexpr Column PARAM = Text(1, "Param");
inline constexpr Column kColumns[] = {KEY, PARAM};
inline constexpr TableSchema kTable = TableSchema("CommonSettingData", kColumns).Required(2);
}  // namespace CommonSetting

// The generated name lists: one entry name per row.
namespace FileNameList {
using namespace detail;
inline constexpr Column NAME = Text(0, "Name");
inline constexpr Column kColumns[] = {NAME};
inline constexpr TableSchema kTable = TableSchema("FileNameList", kColumns);
}  // namespace FileNameList

}  // namespace kw::schema
