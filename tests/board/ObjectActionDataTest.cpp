/*
 * Turns effect rows into action requests and checks what each request carries, which receivers it
 * reaches and how much it does to them. The creation tests start from the CSV rows below, go
 * through the board context and read cells, animation and amount off the resulting requests. The
 * amount tests skip the rows: they build a request by hand and ask it for its parameter as seen by
 * one receiver. Statuses and seeds live in the shared services, so a test must write them before
 * the call that reads them. A fresh fixture per test keeps that state from leaking.
 */
#include "board/ObjectActionData.h"

#include <gtest/gtest.h>

#include <set>

#include "board/GameCommonFunc.h"
#include "engine/base/Log.h"
#include "support/BoardServices.h"
#include "support/MasterFixture.h"

namespace kw {
namespace {

using ValueType = ActionEffectData::ValueType;
using A = Attribute;
using Attributes = std::vector<Attribute>;
using Cells = std::vector<Grid>;

// Each row serves one situation: row 1 carries two values, rows 2, 3 and 5 carry one because their
// second type is -1, and row 4 carries none. A plus joins attributes that hold together, while a
// bar separates alternatives of which one is drawn, as in 2|3.
const std::string kEffects =
    "Id,SSName,SeCueId,FormType,Offset,RangeStart,RangeEnd,InfoTextId,Value1Type,"
    "Value1Attributes,Value1Param,Value2Type,Value2Attributes,Value2Param\n"
    "1,effect_slash,101,LINE,1,0,2,3001,DAMAGE,ENEMY+FIRE,2|3,PUSH,ENEMY+GROUND,1\n"
    "2,effect_burst,102,CIRCLE,2,0,2,3002,DAMAGE,GROUND,5,-1,,\n"
    "3,-1,-1,LINE2,0,1,2,3003,STATUS_GET,PLAYER,7,-1,,\n"
    "4,-1,-1,ALL,0,0,0,0,-1,,,-1\n"
    "5,effect_rain,103,RANDOM_5,0,0,4,3005,DAMAGE,ENEMY,4,-1,,\n";

// Statuses of every type the amounts read, with distinct parameters.
const std::string kStatuses =
    "Id,IsGood,Type,Rank,Turn,Param,IconIndex,NameId,InfoId\n"
    "1,true,DEFENSE,1,10,3,0,0,0\n"
    "2,true,SHIELD,1,10,4,0,0,0\n"
    "3,true,HEAL,1,10,2,0,0,0\n"
    "4,false,CORROSION,1,10,0,0,0,0\n";

class ObjectActionDataTest : public ::testing::Test {
protected:
    // Must stay above the services: members are built in declaration order, and the services take
    // the master data from this object.
    kwtest::MasterFixture m_master{{{"ActionEffectData", kEffects}, {"StatusData", kStatuses}}};
    // The board's context, with the fixture's master data.
    kwtest::BoardServices m_services{m_master.Master()};
    const BoardContext& Context() { return m_services.Context(); }
};

// Builds damage that covers only the cell (5, 5) and has no animation, sound or common parameter.
// The action grid is the attacker's cell, which matters just for shields, so the other tests leave
// it at none.
ObjectActionData Damage(int32_t _amount, Attributes _attributes, Grid _actionGrid = Grid::None) {
    return ObjectActionData(-1, ValueType::DAMAGE,
                            std::make_shared<const Attributes>(std::move(_attributes)), _actionGrid,
                            _amount, "-1", -1, Grid::None, -1,
                            std::make_shared<const Cells>(Cells{{5, 5}}), -1);
}

TEST_F(ObjectActionDataTest, CreateFromARowMakesOneRequestPerValueSharingTheCells) {
    // The trailing 3 does not become the common parameter: requests made from a row keep -1 there,
    // as checked below.
    const auto requests = ObjectActionData::Create(Context(), 1, {5, 5}, DirType::RIGHT, 3);
    ASSERT_TRUE(requests.has_value());
    ASSERT_EQ(requests->size(), 2u);
    const ObjectActionData& damage = (*requests)[0];
    const ObjectActionData& push = (*requests)[1];

    EXPECT_EQ(damage.ActionValueType(), ValueType::DAMAGE);
    EXPECT_EQ(*damage.Attributes(), (Attributes{A::ENEMY, A::FIRE}));
    // The amount is drawn from 2|3 with whatever the generator holds, so either is right here; the
    // test over many seeds shows that both occur.
    EXPECT_TRUE(damage.GetActionParam() == 2 || damage.GetActionParam() == 3);
    EXPECT_EQ(push.ActionValueType(), ValueType::PUSH);
    EXPECT_EQ(*push.Attributes(), (Attributes{A::ENEMY, A::GROUND}));
    EXPECT_EQ(push.GetActionParam(), 1);

    for (const ObjectActionData& request : *requests) {
        EXPECT_EQ(request.ActionGrid(), Grid(5, 5));
        EXPECT_EQ(request.SSName(), "effect_slash");
        EXPECT_EQ(request.SeCueId(), 101);
        // The animation stands at the offset along the facing; lines pick it by facing.
        EXPECT_EQ(request.EffectGrid(), Grid(6, 5));
        // For a line the animation number is the facing's enum value itself, so renumbering the
        // directions would pick other animations.
        EXPECT_EQ(request.EffectAnimId(), static_cast<int32_t>(DirType::RIGHT));
        EXPECT_EQ(request.CommonParam(), -1);
    }
    ASSERT_NE(damage.ActionEffectGrids(), nullptr);
    // Compares the pointers, not the contents: both requests hold the very same list, so the cells
    // are computed once per row.
    EXPECT_EQ(damage.ActionEffectGrids(), push.ActionEffectGrids());
    // Offset 1 to the right of (5, 5) starts the line at (6, 5). The range 0 to 2 then gives the
    // steps 0 and 1 but not 2, so the end of the range is exclusive.
    EXPECT_EQ(*damage.ActionEffectGrids(), (Cells{{6, 5}, {7, 5}}));
}

TEST_F(ObjectActionDataTest, EffectGridAndAnimationByForm) {
    const auto circle = ObjectActionData::Create(Context(), 2, {5, 5}, DirType::UP);
    ASSERT_TRUE(circle.has_value());
    ASSERT_EQ(circle->size(), 1u);
    // Up lowers y, so offset 2 from (5, 5) lands on (5, 3). That cell is both where the animation
    // stands and the first cell of the circle.
    EXPECT_EQ(circle->front().EffectGrid(), Grid(5, 3));
    EXPECT_EQ(circle->front().EffectAnimId(), 0);
    EXPECT_EQ(circle->front().ActionEffectGrids()->front(), Grid(5, 3));

    // Without an animation the effect stands on the actor and has no number.
    const auto band = ObjectActionData::Create(Context(), 3, {5, 5}, DirType::UR);
    ASSERT_TRUE(band.has_value());
    ASSERT_EQ(band->size(), 1u);
    EXPECT_EQ(band->front().EffectGrid(), Grid(5, 5));
    EXPECT_EQ(band->front().EffectAnimId(), -1);
    EXPECT_EQ(band->front().SSName(), "-1");
    // The order is part of the check. The range 1 to 2 holds the single step 1, which goes up and
    // right from (5, 5) to (6, 4), and the wide line adds the cells at its two sides, (5, 4) and
    // (6, 5).
    EXPECT_EQ(*band->front().ActionEffectGrids(), (Cells{{6, 4}, {5, 4}, {6, 5}}));
}

TEST_F(ObjectActionDataTest, CreateOfAMissingRowLogsOnceAndARowWithoutValuesGivesAnEmptyList) {
    // Captures from here on, so it has to exist before the call that logs. The total of one line
    // also rules out a second message with other wording.
    engine::LogCapture log;
    EXPECT_FALSE(ObjectActionData::Create(Context(), 77, {1, 1}, DirType::DOWN).has_value());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("Not Found:id = 77"), 1);

    // An existing row without values is a success with an empty list, unlike the missing row
    // above, which gives no list at all. Callers can tell the two apart.
    const auto none = ObjectActionData::Create(Context(), 4, {1, 1}, DirType::DOWN);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(ObjectActionDataTest, CreateWithoutTheTableFindsNothing) {
    // A master fixture without tables, used through its own services so that the filled tables of
    // the test class stay out of play. A missing table is reported just like a missing row.
    kwtest::MasterFixture empty;
    kwtest::BoardServices services;
    services.UseMaster(empty.Master());
    engine::LogCapture log;
    EXPECT_FALSE(
        ObjectActionData::Create(services.Context(), 1, {1, 1}, DirType::DOWN).has_value());
    EXPECT_EQ(log.Count("Not Found:id = 1"), 1);
}

TEST_F(ObjectActionDataTest, RandomFormsRepeatWithTheSameSeed) {
    m_services.Save().Param().m_randomSeed = 5;
    const auto first = ObjectActionData::Create(Context(), 5, {10, 10}, DirType::DOWN, 17);
    // Moves the shared generator on between two otherwise equal calls. The cells still match, so
    // they depend on the saved seed and the arguments, not on how many numbers were drawn before.
    m_services.Random().Range(0, 100);
    const auto again = ObjectActionData::Create(Context(), 5, {10, 10}, DirType::DOWN, 17);
    ASSERT_TRUE(first.has_value() && again.has_value());
    EXPECT_EQ(first->front().ActionEffectGrids()->size(), 5u);
    EXPECT_EQ(*first->front().ActionEffectGrids(), *again->front().ActionEffectGrids());
}

TEST_F(ObjectActionDataTest, AmountsAreDrawnPerRequestFromTheAlternatives) {
    std::set<int32_t> amounts;
    for (int seed = 0; seed < 40; ++seed) {
        m_services.Random().Seed(seed);
        amounts.insert(ObjectActionData::Create(Context(), 1, {5, 5}, DirType::LEFT)
                           ->front()
                           .GetActionParam());
    }
    // Equality asks for both alternatives among the forty seeds and for nothing else, so an amount
    // stuck at one of them, or a value between them, would fail.
    EXPECT_EQ(amounts, (std::set<int32_t>{2, 3}));
}

TEST_F(ObjectActionDataTest, DirectFactories) {
    const ObjectActionData next = ObjectActionData::Create(ValueType::MAP_NEXT, 12, 3);
    EXPECT_EQ(next.ActionValueType(), ValueType::MAP_NEXT);
    EXPECT_EQ(next.GetActionParam(), 12);
    EXPECT_EQ(next.CommonParam(), 3);
    // Without attributes and cells the lists are null rather than empty, so code that reads them
    // has to check first.
    EXPECT_EQ(next.Attributes(), nullptr);
    EXPECT_EQ(next.ActionEffectGrids(), nullptr);
    EXPECT_EQ(next.ActionGrid(), Grid::None);
    EXPECT_EQ(next.EffectGrid(), Grid::None);
    EXPECT_EQ(next.SSName(), "-1");
    EXPECT_EQ(next.SeCueId(), -1);
    EXPECT_EQ(next.EffectAnimId(), -1);

    const auto cells = std::make_shared<const Cells>(Cells{{3, 4}});
    const ObjectActionData item = ObjectActionData::Create(ValueType::CREATE_ITEM, 8, cells, 0);
    // The caller's list is shared, not copied, as the pointers are equal.
    EXPECT_EQ(item.ActionEffectGrids(), cells);
    EXPECT_EQ(item.CommonParam(), 0);
    EXPECT_EQ(item.Attributes(), nullptr);

    const ObjectActionData status = ObjectActionData::CreateStatusGet(6, cells);
    EXPECT_EQ(status.ActionValueType(), ValueType::STATUS_GET);
    EXPECT_EQ(status.GetActionParam(), 6);
    // This factory names the player as target by itself. That is what lets the request pass the
    // receive check below, where the receiver shares this attribute and stands on the listed cell
    // (3, 4).
    EXPECT_EQ(*status.Attributes(), Attributes{A::PLAYER});
    EXPECT_EQ(status.ActionEffectGrids(), cells);
    EXPECT_EQ(status.CommonParam(), -1);
    EXPECT_EQ(status.ActionGrid(), Grid::None);
    EXPECT_EQ(status.EffectGrid(), Grid::None);
    EXPECT_EQ(status.SSName(), "-1");
    EXPECT_EQ(status.EffectAnimId(), -1);
    EXPECT_TRUE(status.IsReceive({3, 4}, std::vector<Attribute>{A::GROUND, A::PLAYER}));

    ObjectActionData updated = status;
    // A copy owns its amount: updating it to 9 leaves the source at 6, although the two still
    // share their lists.
    updated.UpdateActionParam(9);
    EXPECT_EQ(updated.GetActionParam(), 9);
    EXPECT_EQ(status.GetActionParam(), 6);
}

// Two conditions must hold together: the cell is in the request's list, and both sides share an
// attribute that says who or where the target is. A shared element such as fire is not enough, as
// the first case shows.
TEST_F(ObjectActionDataTest, IsReceiveNeedsTheCellAndAPlacementAttribute) {
    struct Case {
        const char* name;
        Attributes request;
        Grid grid;
        Attributes receiver;
        bool expected;
    };
    const Case cases[] = {
        {"element only", {A::FIRE}, {5, 5}, {A::GROUND, A::FIRE}, false},
        {"other placement", {A::GROUND}, {5, 5}, {A::FLOAT, A::ENEMY}, false},
        {"shared placement", {A::GROUND, A::ENEMY}, {5, 5}, {A::FLOAT, A::ENEMY}, true},
        {"other cell", {A::GROUND, A::ENEMY}, {5, 6}, {A::FLOAT, A::ENEMY}, false},
        {"player", {A::PLAYER, A::ICE}, {5, 5}, {A::GROUND, A::PLAYER}, true},
        {"no receiver attributes", {A::GROUND}, {5, 5}, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Damage(1, c.request).IsReceive(c.grid, c.receiver), c.expected) << c.name;
    }
    // This request covers the cell but has a null attribute list, and the next one lacks the cells
    // too. Both must be refused without reading through the null pointers.
    const ObjectActionData bare = ObjectActionData::Create(
        ValueType::DAMAGE, 1, std::make_shared<const Cells>(Cells{{5, 5}}), -1);
    EXPECT_FALSE(bare.IsReceive({5, 5}, std::vector<Attribute>{A::GROUND}));
    EXPECT_FALSE(ObjectActionData::Create(ValueType::DAMAGE, 1, -1)
                     .IsReceive({5, 5}, std::vector<Attribute>{A::GROUND}));
}

// Each receiver attribute is compared with the request in turn, and the result feeds the next
// comparison, so rounding adds up along the way. There is no minimum: 1 halved becomes 0.
TEST_F(ObjectActionDataTest, ElementsHalveOrDoubleDamage) {
    struct Case {
        int32_t amount;
        Attributes request;
        Attributes receiver;
        int32_t expected;
    };
    const Case cases[] = {
        {10, {A::ENEMY, A::ICE}, {A::GROUND, A::FIRE}, 20},
        {10, {A::ENEMY, A::FIRE}, {A::GROUND, A::FIRE}, 5},
        // Fire meets ice, then ice meets ice: doubled, then halved.
        {10, {A::ENEMY, A::ICE}, {A::FIRE, A::ICE}, 10},
        // Healing is never doubled, but halved by the same element.
        {-10, {A::ENEMY, A::ICE}, {A::FIRE}, -10},
        {-10, {A::ENEMY, A::FIRE}, {A::FIRE}, -5},
        {7, {A::ENEMY, A::DARK}, {A::LIGHT}, 14},
        {7, {A::ENEMY, A::LIGHT}, {A::DARK}, 14},
        // Halving truncates toward zero.
        {7, {A::ENEMY, A::THUNDER}, {A::THUNDER}, 3},
        {-7, {A::ENEMY, A::THUNDER}, {A::THUNDER}, -3},
        // Thunder has no opposite.
        {7, {A::ENEMY, A::FIRE}, {A::THUNDER}, 7},
        {7, {A::ENEMY, A::THUNDER}, {A::ICE}, 7},
        {7, {A::ENEMY}, {A::GROUND, A::ENEMY}, 7},
        // Compounding in receiver order: 3 doubles to 6, then halves to 3, then 1.
        {3, {A::ENEMY, A::FIRE, A::THUNDER}, {A::ICE, A::FIRE, A::THUNDER}, 1},
        {1, {A::ENEMY, A::FIRE}, {A::FIRE}, 0},
    };
    // An enemy is used so that player statuses cannot mix into the element results.
    const ObjectBase::BasicData enemy(3, {5, 5});
    for (const auto& c : cases) {
        // The failure message reads the first receiver attribute, so each case needs at least one.
        EXPECT_EQ(
            Damage(c.amount, c.request)
                .GetActionParam(Context(), ObjectType::ENEMY, enemy, DirType::DOWN, c.receiver),
            c.expected)
            << c.amount << " receiver[0]=" << static_cast<int>(c.receiver[0]);
    }
}

// The setup would change damage twice, through the shared fire and through the defense status on
// the player. A push of 4 must come out as 4, and the null cell list shows that the amount does
// not need the cells.
TEST_F(ObjectActionDataTest, OtherKindsKeepTheirAmount) {
    ObjectActionData push(-1, ValueType::PUSH,
                          std::make_shared<const Attributes>(Attributes{A::ENEMY, A::FIRE}),
                          Grid::None, 4, "-1", -1, Grid::None, -1, nullptr, -1);
    m_services.Save().Param().m_playerStatuses = {{1, 5}};
    EXPECT_EQ(push.GetActionParam(Context(), ObjectType::PLAYER, ObjectBase::BasicData(0, {1, 1}),
                                  DirType::DOWN, std::vector<Attribute>{A::FIRE}),
              4);
}

TEST_F(ObjectActionDataTest, PlayerStatusesAdjustDamageAndHealing) {
    using Status = SaveData::Parameter::Status;
    // The order of the steps shows in the combined cases. Elements come first: 6 doubles to 12,
    // and defense 3 leaves 9. Heal comes before corrosion: -5 grows to -7 and then flips to 7,
    // whereas flipping first would give 5, which heal does not touch.
    struct Case {
        const char* name;
        // The first number of each status selects a row of the status table, so 1 is defense 3, 2
        // is shield 4, 3 is heal 2 and 4 is corrosion.
        std::vector<Status> statuses;
        int32_t amount;
        Attributes request;
        // Becomes the request's action grid. A shield compares the direction to this cell with the
        // facing, so the distance does not matter, and an attacker on the player's own cell has no
        // direction to be faced.
        Grid attacker;
        DirType facing;
        int32_t expected;
    };
    // The player stands on (5, 5); an attacker on (5, 4) is faced by looking UP.
    const Case cases[] = {
        {"defense", {{1, 5}}, 5, {A::GROUND}, {5, 4}, DirType::DOWN, 2},
        {"defense never below zero", {{1, 5}}, 2, {A::GROUND}, {5, 4}, DirType::DOWN, 0},
        {"shield faced", {{2, 5}}, 6, {A::GROUND}, {5, 4}, DirType::UP, 2},
        {"shield faced diagonal", {{2, 5}}, 6, {A::GROUND}, {7, 7}, DirType::DR, 2},
        {"shield turned away", {{2, 5}}, 6, {A::GROUND}, {5, 4}, DirType::DOWN, 6},
        {"shield on own cell", {{2, 5}}, 6, {A::GROUND}, {5, 5}, DirType::DOWN, 6},
        {"shield never below zero", {{2, 5}}, 3, {A::GROUND}, {5, 4}, DirType::UP, 0},
        {"defense then shield", {{2, 5}, {1, 5}}, 9, {A::GROUND}, {5, 4}, DirType::UP, 2},
        {"heal", {{3, 5}}, -5, {A::GROUND}, {5, 4}, DirType::UP, -7},
        {"corrosion", {{4, 5}}, -5, {A::GROUND}, {5, 4}, DirType::UP, 5},
        {"corrosion and heal", {{4, 5}, {3, 5}}, -5, {A::GROUND}, {5, 4}, DirType::UP, 7},
        {"heal leaves damage alone", {{3, 5}}, 5, {A::GROUND}, {5, 4}, DirType::UP, 5},
        {"defense leaves healing alone", {{1, 5}}, -5, {A::GROUND}, {5, 4}, DirType::UP, -5},
        {"zero", {{1, 5}, {4, 5}}, 0, {A::GROUND}, {5, 4}, DirType::UP, 0},
        // Requests aimed at the player on purpose ignore statuses; elements still count.
        {"named player", {{1, 5}, {2, 5}}, 6, {A::PLAYER}, {5, 4}, DirType::UP, 6},
        {"named player with element", {{1, 5}}, 6, {A::PLAYER, A::ICE}, {5, 4}, DirType::UP, 12},
        {"element then defense", {{1, 5}}, 6, {A::GROUND, A::ICE}, {5, 4}, DirType::UP, 9},
    };
    const ObjectBase::BasicData player(0, {5, 5});
    for (const auto& c : cases) {
        // Replaces the whole list, so no status carries over from the case before. The receiver
        // below always has fire, which is why ice requests double.
        m_services.Save().Param().m_playerStatuses = c.statuses;
        EXPECT_EQ(Damage(c.amount, c.request, c.attacker)
                      .GetActionParam(Context(), ObjectType::PLAYER, player, c.facing,
                                      std::vector<Attribute>{A::GROUND, A::PLAYER, A::FIRE}),
                  c.expected)
            << c.name;
    }
    // Statuses belong to the player alone.
    m_services.Save().Param().m_playerStatuses = {{1, 5}};
    // The object type decides, not the basic data: the same data passed as a player would give 5 -
    // 3 = 2.
    EXPECT_EQ(Damage(5, {A::GROUND})
                  .GetActionParam(Context(), ObjectType::ENEMY, player, DirType::DOWN,
                                  std::vector<Attribute>{A::GROUND}),
              5);
}

}  // namespace
}  // namespace kw
