// Costs of the board's hot little operations: the reach of every effect form, the amount of
// a hit on the player with statuses, building requests from a row, and a drop roll.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "board/ActionEffectReach.h"
#include "board/BoardContext.h"
#include "board/BoardSound.h"
#include "board/GameCommonFunc.h"
#include "board/ObjectActionData.h"
#include "data/Analytics.h"
#include "data/MasterData.h"
#include "engine/base/Random.h"
#include "save/SaveData.h"
#include "spriteanim/SpriteAnimData.h"

namespace {

using kw::ActionEffectData;
using kw::Attribute;
using kw::DirType;
using kw::Grid;

// Row ids of ActionEffectData double as benchmark arguments, so they must stay 0 to 5 without a
// gap while the two reach benchmarks use DenseRange(0, 5). A further form needs a row with the
// next id and a wider range in both. Each text starts with a header line, and the values below
// follow its order; lists inside a cell use + or | because the comma splits columns.
const std::map<std::string, std::string> kSheets = {
    {"ActionEffectData",
     "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
     "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
     "0,-1,-1,ALL,0,0,0,0,DAMAGE,ENEMY,1,-1,,\n"
     "1,fx,1,LINE,0,1,5,0,DAMAGE,ENEMY+FIRE,3|4|5,-1,,\n"
     "2,fx,1,LINE2,0,1,5,0,DAMAGE,ENEMY,3,-1,,\n"
     "3,fx,1,CIRCLE,1,0,3,0,DAMAGE,GROUND+ENEMY,3,PUSH,ENEMY,1\n"
     "4,fx,1,RANDOM_5,0,0,3,0,DAMAGE,ENEMY,3,-1,,\n"
     "5,fx,1,RANDOM_20,0,0,5,0,DAMAGE,ENEMY,3,-1,,\n"},
    {"StatusData",
     "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
     "1,true,PUNCH,1,10,2,0,0,0\n"
     "2,true,FLOAT,1,10,0,0,0,0\n"
     "3,true,DEFENSE,1,10,1,0,0,0\n"
     "4,true,SHIELD,1,10,2,0,0,0\n"
     "5,true,HEAL,1,10,2,0,0,0\n"
     "6,false,CORROSION,1,10,0,0,0,0\n"},
    {"EnemyDropData",
     "Id,MinCount,MaxCount,Rate,Id1,Weight1,Id2,Weight2,Id3,Weight3\n"
     "1,1,3,80,1,60,3,30,4,10\n"},
};

// The store, save data and generator every benchmark reads through the board's context.
struct Services {
    Services() {
        std::string error;
        // The store asks for its sheets by name through this callback, so the tables come from
        // kSheets and no file is read.
        master = kw::MasterData::Build(
            [](const std::string& _name) -> std::optional<engine::CsvSheet> {
                const auto it = kSheets.find(_name);
                if (it == kSheets.end()) {
                    // A name that is not in kSheets is answered with no sheet at all, which is
                    // different from a sheet without rows.
                    return std::nullopt;
                }
                return engine::Csv::Parse(it->second, _name).sheet;
            },
            error);
        save.Param().m_randomSeed = 123;
        // The context gets plain pointers to the members here, so this object must outlive it and
        // must not move.
        kw::BoardContext::Services services;
        services.master = master.get();
        services.save = &save;
        services.random = &random;
        services.analytics = &analytics;
        services.common = &common;
        services.sound = &sound;
        services.sprites = &sprites;
        // Time stands still at 0, so no measurement depends on the real clock.
        services.clock = [] { return 0; };
        context = std::make_unique<kw::BoardContext>(std::move(services));
    }
    std::unique_ptr<kw::MasterData> master;
    kw::SaveData save;
    engine::Random random;
    kw::NoAnalytics analytics;
    kw::GameCommonFunc common{std::vector<Grid>{Grid(0, 0)}};
    kw::NoBoardSound sound;
    kw::SpriteAnimData sprites;
    // Declared last so that it is destroyed first, while the members it points to still exist.
    std::unique_ptr<kw::BoardContext> context;
};

// Built on the first call. Each benchmark that needs it calls this or Row before its loop, which
// keeps the set-up out of the timing. All of them share the one object, so a change to the save
// data stays for the benchmarks that run later.
Services& Installed() {
    static Services services;
    return services;
}

// The id must exist in the sheet, because the result of Find is dereferenced directly. The row
// belongs to the shared store.
const ActionEffectData::Table& Row(int32_t _id) {
    return *Installed().master->ActionEffectData()->Find(_id);
}

// Into a list that keeps its capacity: the cost of the shape alone.
void BM_ReachInto(benchmark::State& _state) {
    const ActionEffectData::Table& row = Row(static_cast<int32_t>(_state.range(0)));
    std::vector<Grid> cells;
    int32_t seed = 0;
    for (auto _ : _state) {
        // The seed rises with each pass, so the RANDOM rows are not timed on one repeated seed.
        kw::ActionEffectReach::Get(*Installed().context, row, {12, 12}, DirType::UR, seed++, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    // The size left by the last pass, to set the time against the number of cells.
    _state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_ReachInto)->ArgName("form")->DenseRange(0, 5);

// A fresh list each time, as request building does.
void BM_Reach(benchmark::State& _state) {
    const ActionEffectData::Table& row = Row(static_cast<int32_t>(_state.range(0)));
    int32_t seed = 0;
    for (auto _ : _state) {
        // Allocating and freeing the list falls inside the timing, so the gap to BM_ReachInto for
        // the same row is the price of a new list.
        std::vector<Grid> cells =
            kw::ActionEffectReach::Get(*Installed().context, row, {12, 12}, DirType::UR, seed++);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_Reach)->ArgName("form")->DenseRange(0, 5);

// A fire hit on the player who holds four statuses, two of which (defense, shield) apply.
void BM_GetActionParamWithStatuses(benchmark::State& _state) {
    Services& services = Installed();
    // The first numbers are StatusData ids: PUNCH, FLOAT, DEFENSE and SHIELD.
    services.save.Param().m_playerStatuses = {{1, 5}, {2, 5}, {3, 5}, {4, 5}};
    // Built once outside the loop, so only GetActionParam is timed and not the making of the
    // attribute and cell lists.
    const kw::ObjectActionData request(
        -1, ActionEffectData::ValueType::DAMAGE,
        std::make_shared<const std::vector<Attribute>>(
            std::vector<Attribute>{Attribute::GROUND, Attribute::ICE}),
        {5, 4}, 9, "-1", -1, Grid::None, -1,
        std::make_shared<const std::vector<Grid>>(std::vector<Grid>{{5, 5}}), -1);
    // Stands on (5, 5), the one cell in the request's list.
    const kw::ObjectBase::BasicData player(0, {5, 5});
    const std::vector<Attribute> attributes = {Attribute::GROUND, Attribute::PLAYER,
                                               Attribute::FIRE};
    for (auto _ : _state) {
        benchmark::DoNotOptimize(request.GetActionParam(*services.context, kw::ObjectType::PLAYER,
                                                        player, DirType::UP, attributes));
    }
    // The save data is shared, so the statuses are removed again before other benchmarks run.
    services.save.Param().m_playerStatuses.clear();
}
BENCHMARK(BM_GetActionParamWithStatuses);

// The same hit on an enemy: elements only.
void BM_GetActionParamElements(benchmark::State& _state) {
    const kw::BoardContext& context = *Installed().context;
    // Same values as in the player's benchmark, except that no cell list is given.
    const kw::ObjectActionData request(
        -1, ActionEffectData::ValueType::DAMAGE,
        std::make_shared<const std::vector<Attribute>>(
            std::vector<Attribute>{Attribute::GROUND, Attribute::ICE}),
        {5, 4}, 9, "-1", -1, Grid::None, -1, nullptr, -1);
    const kw::ObjectBase::BasicData enemy(3, {5, 5});
    const std::vector<Attribute> attributes = {Attribute::GROUND, Attribute::FIRE};
    for (auto _ : _state) {
        benchmark::DoNotOptimize(
            request.GetActionParam(context, kw::ObjectType::ENEMY, enemy, DirType::UP, attributes));
    }
}
BENCHMARK(BM_GetActionParamElements);

// Requests from a row: lookup, reach, amounts (the circle row has two values).
void BM_CreateFromRow(benchmark::State& _state) {
    const kw::BoardContext& context = *Installed().context;
    const auto id = static_cast<int32_t>(_state.range(0));
    for (auto _ : _state) {
        // Every argument is constant, unlike the rising seed of the reach benchmarks.
        auto requests = kw::ObjectActionData::Create(context, id, {12, 12}, DirType::LEFT, 7);
        benchmark::DoNotOptimize(requests);
    }
}
// Rows 1, 3 and 5 are LINE, CIRCLE and RANDOM_20. Only row 3 fills its second value (PUSH beside
// DAMAGE); the others have -1 there.
BENCHMARK(BM_CreateFromRow)->ArgName("row")->Arg(1)->Arg(3)->Arg(5);

void BM_DropRoll(benchmark::State& _state) {
    const kw::BoardContext& context = *Installed().context;
    for (auto _ : _state) {
        // The first number is the id of the only EnemyDropData row. Its count range of 1 to 3 and
        // its rate of 80 let the work differ between rolls, so the time is an average over many.
        auto ids = kw::GameCommonFunc::DropEnemy(context, 1, -1);
        benchmark::DoNotOptimize(ids);
    }
}
BENCHMARK(BM_DropRoll);

void BM_DropActionValueParam(benchmark::State& _state) {
    engine::Random& random = Installed().random;
    for (auto _ : _state) {
        // The same text as Value1Param of effect row 1, here without the row lookup and the reach
        // that BM_CreateFromRow includes.
        benchmark::DoNotOptimize(kw::GameCommonFunc::DropActionValueParam(random, "3|4|5"));
    }
}
BENCHMARK(BM_DropActionValueParam);

}  // namespace

BENCHMARK_MAIN();
