/*
 * Fills a content copy with a small hand-written set of CSV sheets and, on request, with the real
 * art from the source tree. The sheet texts sit in one table that goes from relative path to file
 * text, and the ContentCopy constructor hands each pair of it to Write. The sheets refer to each
 * other by id: a map row names a random row, that row names a walk file and an option file, and
 * the option file names the objects placed on the map. A change to an id in one sheet therefore
 * needs a matching change wherever another sheet names it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ContentCopy.h"
#include "support/FixtureContent.h"

namespace kwtest {

namespace {

namespace fs = std::filesystem;

// Two maps (a camp and a wood that leads back to it), one of each object, the twelve settings
// and every text the rows name. Data rows start on line 2, under each header.
const std::map<std::string, std::string>& MiniSheets() {
    // Built on the first call and kept, so later copies reuse the same texts. To follow one chain:
    // enemy 1 names action effect 101, item drop row 1 and the texts 4001 and 4101; drop row 1
    // names the items 10 and 11; item 10 names effect 101 again and evolves into item 11, whose
    // own EvolutionId of -1 ends the chain. Taking out one of these rows leaves an id that points
    // at nothing. Rows may be shorter than their header: "0,PLAYER_BASIC,1,5,5" has five cells
    // under six columns.
    static const std::map<std::string, std::string> sheets = {
        {"MapData.csv",
         "Id,IsDungeon,RandomId,BgmCueId,NameId\n"
         "1,false,1,1,2001\n"
         "2,true,2,2,2002\n"},
        {"MapRandomData.csv",
         "Id,WalkName1,OptionName1,BgDataId1,TileTextureId1\n"
         "1,Camp_Walk,Camp_Option,1,1\n"
         "2,Wood_Walk,Wood_Option,1,2\n"},
        {"MapWalkData/Camp_Walk.csv", FixtureContent::OpenRoomWalk()},
        {"MapWalkData/Wood_Walk.csv", FixtureContent::OpenRoomWalk()},
        {"MapOptionData/Camp_Option.csv",
         "Flag,Type,Value1,Value2,Value3,Value4\n"
         "0,PLAYER_BASIC,1,5,5\n"
         "0,MINOR_BASIC,1,8,5\n"
         "0,MINOR_BASIC,10,10,5\n"
         "0,MAP_CONNECT,2,1,20,20\n"},
        {"MapOptionData/Wood_Option.csv",
         "Flag,Type,Value1,Value2,Value3,Value4\n"
         "0,MAP_ROOM,2,4,4,8\n"
         "0,PLAYER_BASIC,1,-1,-1\n"
         "0,ENEMY_BASIC,1,8,8\n"
         "0,ENEMY_RANDOM,1,-1,-1\n"
         "0,GIMMICK_BASIC,20,9,9\n"
         "0,GIMMICK_RANDOM,1,-1,-1\n"
         "0,ITEM_BASIC,10,7,7\n"
         "0,ITEM_RANDOM,1,-1,-1\n"
         "0,SCENARIO,10001,-1,-1\n"
         "0,MAP_CONNECT,1,1,20,20\n"},
        {"ActionEffectData.csv",
         "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
         "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
         "101,effect_punch,102,LINE,0,1,2,3001,DAMAGE,ENEMY,1|2,-1,,\n"
         "102,-1,-1,CIRCLE,0,0,1,3002,STATUS_GET,PLAYER,1,DAMAGE,PLAYER,-5\n"
         "103,-1,-1,ALL,0,0,1,3003,CREATE_ITEM_LIST,GROUND,1,-1\n"},
        {"EnemyData.csv",
         "Id,SSName,HP,NormalActionEffectId,SpecialActionEffectId,AIType,Attributes,"
         "ItemDropId,GimmickDropId,EvolutionId,IsTransform,MemoryId,IconIndex,NameId,InfoId\n"
         "1,enemy_mossling,5,101,-1,P_R_C2_6,GROUND+ENEMY,1,-1,-1,false,-1,0,4001,4101\n"},
        {"EnemyDropData.csv",
         "Id,MinCount,MaxCount,Rate,EnemyId1,Weight1,EnemyId2,Weight2\n"
         "1,1,2,100,1,10,,\n"},
        {"GimmickData.csv",
         "Id,SSName,IsWalk,HP,NormalActionEffectId,AIType,Attributes,EvolutionIds\n"
         "20,gimmick_mossy_log,false,1,-1,-,GROUND,-1\n"
         "21,gimmick_mossy_log,false,1,-1,-,GROUND,20|-1\n"},
        {"GimmickDropData.csv",
         "Id,MinCount,MaxCount,Rate,GimmickId1,Weight1\n"
         "1,1,1,50,21,1\n"},
        {"ItemData.csv",
         "Id,Type,LevelDataId,IconIndex,ActionEffectId,EvolutionId,EvolutionAmberCount,NameId,"
         "InfoTextId,EnableSoundRoom\n"
         "1,SPECIAL,1,0,-1,-1,0,5001,5101,true\n"
         "10,ITEM,1,1,101,11,3,5010,5110,false\n"
         "11,ITEM,1,2,102,-1,0,5011,5111,false\n"},
        {"ItemDropData.csv",
         "Id,MinCount,MaxCount,Rate,ItemId1,Weight1,ItemId2,Weight2\n"
         "1,1,2,100,10,30,11,20\n"},
        {"ItemLevelData.csv",
         "Id,Level1,Param1,NecessaryMagic1,EatActionEffectId1,Level2,Param2,NecessaryMagic2,"
         "EatActionEffectId2,Level3,Param3,NecessaryMagic3,EatActionEffectId3\n"
         "1,1,0,1,102,2,10,1,-1,,,,\n"},
        {"PlayerData.csv",
         "Id,SSName,Attributes,ActionEffectId\n"
         "1,player_wanderer,GROUND+PLAYER,101\n"},
        {"StatusData.csv",
         "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
         "1,true,DEFENSE,1,10,2,0,6001,6101\n"
         "50,false,POISON,1,5,102,1,6050,6150\n"},
        {"MinorData.csv",
         "Id,SSName,CommonParam\n"
         "1,minor_gachatree,1\n"
         "10,minor_bigtree,2\n"},
        {"ScenarioInfoData.csv",
         "Name,IsReplay,IsEnableSkip,TrophyId,ConditionTitleScenarioName\n"
         "10001,false,true,-1,-1\n"
         "10002,true,true,-1,10001\n"},
        {"ScenarioData/10001.csv",
         "Command,Param1,Param2,Param3\n"
         "start\n"
         "message,1,#ffffff,7001\n"
         "wait,time,1.5\n"
         "bgm,play,2\n"
         "end\n"},
        {"ScenarioData/10002.csv",
         "Command,Param1,Param2,Param3\n"
         "start\n"
         "se,102\n"
         "end\n"},
        {"LocalizeData.csv",
         "Id,Japanese,English,Chinese\n"
         "1000,読み込み,Loading,加载\n"
         "2001,野営地,Camp,营地\n"
         "2002,森,Wood,森林\n"
         "3001,叩く,Punch,拳击\n"
         "3002,癒し,Heal,治愈\n"
         "3003,贈り物,Gift,礼物\n"
         "4001,コケ,Mossling,苔藓\n"
         "4101,小さい,Small,小\n"
         "5001,琥珀,Amber,琥珀\n"
         "5101,宝石,A gem,宝石\n"
         "5010,石,Pebble,石子\n"
         "5110,投げる,Thrown,投掷\n"
         "5011,岩,Rock,岩石\n"
         "5111,重い,Heavy,重\n"
         "6001,守り,Guard,守护\n"
         "6101,硬い,Hard,坚硬\n"
         "6050,毒,Poison,毒\n"
         "6150,痛い,It hurts,疼\n"
         "7001,ようこそ,Welcome,欢迎\n"
         // The texts the screens show by id.
         "1100,画面,Screen,屏幕\n"
         "1101,画面,Screen,屏幕\n"
         "1200,画面,Screen,屏幕\n"
         "1201,画面,Screen,屏幕\n"
         "1210,画面,Screen,屏幕\n"
         "1211,画面,Screen,屏幕\n"
         "1212,画面,Screen,屏幕\n"
         "1251,画面,Screen,屏幕\n"
         "1252,画面,Screen,屏幕\n"
         "1253,画面,Screen,屏幕\n"
         "1255,画面,Screen,屏幕\n"
         "1256,画面,Screen,屏幕\n"
         "1263,画面,Screen,屏幕\n"
         "1264,画面,Screen,屏幕\n"
         "1265,画面,Screen,屏幕\n"
         "1266,画面,Screen,屏幕\n"
         "1267,画面,Screen,屏幕\n"
         "1551,画面,Screen,屏幕\n"
         "1552,画面,Screen,屏幕\n"
         "1553,画面,Screen,屏幕\n"
         "1554,画面,Screen,屏幕\n"},
        {"CommonSettingData.csv",
         "Key,Param\n"
         "PrivacyPolicyURL,https://example.com/privacy\n"
         "DefaultPlayerLifeMax,30\n"
         "BaseMapId,1\n"
         "BaseMapStartId,1\n"
         "AddLegionParam,10\n"
         "PlayerMaterialIndex,0\n"
         "StatusMaxLimitTurn,99\n"
         "SpecialItemCountMax,99\n"
         "Enemy56Endurance,3\n"
         "SoundMapId,1\n"
         "GachaAmberCost,10\n"
         "EndingScenarioId,10001\n"},
    };
    // The table is static, so the reference stays valid after the call and the long texts are not
    // copied.
    return sheets;
}

}  // namespace

// Writes the sheets first and then, if asked, adds the art beside them. The sheets come from the
// table above; the art is read from the source tree that KW_SOURCE_DIR names at compile time.
ContentCopy::ContentCopy(Mini _mini) {
    // A std::map runs in key order, so the files are written in the order of their paths, not in
    // the order they are listed above. No sheet may rely on another having been written before it.
    for (const auto& [file, text] : MiniSheets()) {
        Write(file, text);
    }
    // The art is optional because it is a whole folder of real files to copy, which a test that
    // reads just the sheets does not need.
    if (_mini.art) {
        // Without the recursive option the files in subfolders of "art" would be left out.
        // fs::copy makes the "art" folder itself but not the folders above it, so Source() must
        // exist by now. This overload reports a failure by throwing, for example when the source
        // folder is missing or a file is already at the target, so the constructor then ends with
        // an exception instead of a half-filled copy.
        fs::copy(fs::path(KW_SOURCE_DIR) / "content" / "art", Source() / "art",
                 fs::copy_options::recursive);
    }
}

}  // namespace kwtest
