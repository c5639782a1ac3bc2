// The game-parameter calculator over a character built in a game manager: its rows are the
// test's own (handed to the character after its set-up), the DamageAdjustParam row reaches the
// attack-hit manager through its resources, and the stand-ins give the player character, the
// equipment data and the session members.
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Physics/ChrGravityCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrGameParamCalculatorTest {

using GameTestSupport::Frame;
using ZKTest::ChrParamRow;

// Pi rounded to a float. It builds both the facings given to Face and the expected yaws, so the
// two sides of a comparison share one rounding.
constexpr zk_float32 kPi = 3.1415927f;

// Turns the character to the yaw (radians from +z towards +x).
void Face(CharacterCtrl* character, zk_float32 yaw) {
    // The matrix is read first and two rows replaced, so row 1 and the translation in row 3
    // survive the turn. Row 2 is the forward direction: yaw 0 gives (0, 0, 1) and yaw pi/2 gives
    // (1, 0, 0).
    Matrix44 world = character->GetWorldMatrix();
    world.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
    world.row[2] = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
    character->SetWorldMatrix(world);
}

// The w component is left out, so a test that cares about an impulse's fourth lane has to check it
// separately.
zk_float32 Length3(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A calculator whose replaceable operations answer set values.
class ScriptedCalculator : public ChrGameParamCalculator {
public:
    using ChrGameParamCalculator::ChrGameParamCalculator;
    bool IsOverloaded() const override { return overloaded; }
    // The reduction applies to a single id. With the default reductionId of -1 none of the ids
    // used by the impulses match, so a test can set the reduction early and switch it on later by
    // choosing the id.
    zk_float32 GetLoadReduction(zk_int32 id) const override { return id == reductionId ? reduction : 0.0f; }
    zk_float32 GetLackOfStatsPenalty(const ChrLackOfStatsRequest& request) const override {
        // Each request is kept in call order before the set penalty is returned. The lists are
        // mutable because the overridden queries are const.
        asked.push_back(request);
        return penalty;
    }
    zk_float32 GetStatFactor(zk_int32 id, zk_float32 x) const override {
        // Recording the arguments lets a test prove which factor id an impulse asked for and that
        // its own x came through unchanged.
        statFactorArgs.push_back({id, x});
        return statFactor;
    }
    // The defaults are neutral: no overload, a reduction of 0 and a stat factor of 1 leave a
    // result as the rows give it until a test changes one of them.
    bool overloaded = false;
    zk_int32 reductionId = -1;
    zk_float32 reduction = 0.0f;
    zk_float32 penalty = 0.0f;
    zk_float32 statFactor = 1.0f;
    mutable std::vector<ChrLackOfStatsRequest> asked;
    mutable std::vector<std::pair<zk_int32, zk_float32>> statFactorArgs;
};

// Fixture with a game in play, one default character and loose parameter rows that a test fills
// before or after handing them over. Characters from Make are destroyed in TearDown; calculators
// that a test allocates itself are deleted by that test.
class CalculatorTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The title's modules are registered before StartInPlay, which builds the game they belong
        // to.
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        heap = GetGlobalHeapAllocator();
        // The damage tables go to the attack-hit manager of this game, so this has to follow
        // StartInPlay.
        damageTables.Attach(game->GetAttackHitManager());
        characters = game->GetCharacterManager();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // The default character is the first one made, so it gets number 0 and is also the first
        // to be destroyed.
        character = Make<CharacterCtrl>();
    }
    void TearDown() override {
        // Characters go first, while the tables, the damage tables and the game they were built on
        // still stand. Each takes the same three steps in order: PreDestroy, Finalize, then the
        // release of its memory to the heap it came from.
        for (CharacterCtrl* made : m_made) {
            made->PreDestroy();
            made->Finalize();
            DeleteGameObject(heap, made);
        }
        m_made.clear();
        // The installer was built on the game's character manager, so it has to go before
        // GameTest::TearDown ends the game.
        tables.reset();
        damageTables.Shutdown();
        ResetChrStandInControl();
        GameTest::TearDown();
    }

    // A character without parameter rows of its own (param id outside both ranges), on the
    // test's appearance; the test's rows are handed to it with UseRows.
    template <class T = CharacterCtrl>
    T* Make(zk_int8 type = 14) {
        // The count of characters made so far serves as a number that differs for each one: 0 for
        // the default character, 1 for the next. The template parameter lets a test ask for a
        // PlayerCtrl in the same way.
        T* made = NewGameObject<T>(heap, "TestCharacter", heap, static_cast<zk_uint32>(m_made.size()), 1u);
        ChrInitInfo info;
        info.type = type;
        info.paramId = -1;
        info.appearance = &appearance;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        // EXPECT is used because the fatal ASSERT macros need a function returning void. The
        // character is recorded even when Initialize fails, so TearDown still frees it.
        EXPECT_TRUE(made->Initialize(info));
        m_made.push_back(made);
        return made;
    }
    void UseRows(CharacterCtrl* who, bool withMain = true, bool withCommon = true, bool withMove = true) {
        // The character receives pointers into the row buffers, not copies. A test may therefore
        // write main, common or move after this call and the next query reads the new value. A
        // buffer must not be resized while a character uses it.
        who->SetParamRows(withMain ? main.data.data() : nullptr, withCommon ? common.data.data() : nullptr,
                          withMove ? move.data.data() : nullptr);
    }
    // The rows as the slot's table; false when the manager refuses them.
    bool Install(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        // The second condition is evaluated only after a successful install, and asks the
        // character manager itself whether the slot is loaded.
        return tables->Install(slot, ZKTest::WriteChrParamTable(rows)) &&
               characters->GetParamTable(slot).IsLoaded();
    }
    void DeliverDamageAdjust() {
        // Tests fill the adjust row before calling this, because the row is handed over here as it
        // stands at that moment.
        ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageAdjustParam, {adjust}));
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    ZKTest::DamageTableLoader damageTables;
    // All characters from Make share this appearance through a pointer. It is a fixture member, so
    // it is still there when TearDown finalises them.
    ChrAsmTestCtrl appearance;
    CharacterCtrl* character = nullptr;
    ChrParamRow main{1, ZKTest::kChrMainRowSize};
    ChrParamRow common{1, ZKTest::kChrCommonRowSize};
    ChrParamRow move{1, ZKTest::kChrMoveRowSize};
    // This row is as long as the part the calculator reads and no longer, so the highest offset a
    // test writes must stay below that constant.
    ChrParamRow adjust{0, ChrGameParamCalculator::kDamageAdjustRowBytesRead};

private:
    // Keeps the order of creation, which is also the order of destruction in TearDown.
    std::vector<CharacterCtrl*> m_made;
};

// Fixes the fallback of each query when there is nothing to read. A caller multiplies by some of
// these and adds others, so changing a 0 to a 1 or the reverse would change the game for
// characters without rows.
TEST_F(CalculatorTest, MissingRowsGiveTheStatedDefaults) {
    UseRows(character, false, false, false);
    ChrGameParamCalculator& calculator = *character->GetGameParamCalculator();
    // Built without an owner, this calculator must give the same answers as one whose character
    // has no rows; both go through the same checks below.
    ChrGameParamCalculator ownerless;
    const ChrGameParamCalculator* both[] = {&calculator, &ownerless};
    for (const ChrGameParamCalculator* c : both) {
        EXPECT_EQ(c->GetJumpVerticalSpeed(), 0.0f);
        EXPECT_EQ(c->GetJumpVerticalSpeedB(), 0.0f);
        EXPECT_EQ(c->GetJumpValueC(), 0.0f);
        EXPECT_EQ(c->GetJumpGravityRate(), 1.0f);
        EXPECT_EQ(c->GetJumpGravityRateB(), 1.0f);
        const Vector4 along = {1.0f, 0.0f, 0.0f, 0.0f};
        for (const Vector4& impulse : {c->GetImpulseForwardA(along, 1.0f), c->GetImpulseForwardB(along, 1.0f),
                                       c->GetImpulseBackA(along, 1.0f), c->GetImpulseBackB(along, 1.0f)}) {
            EXPECT_EQ(Length3(impulse), 0.0f);
        }
        EXPECT_EQ(c->GetGravityRate(), 1.0f);
        EXPECT_EQ(c->GetHpRatioRate(), 0.0f);
        EXPECT_EQ(c->GetLoadClass(), 0);
        // Without a common row the reduction takes nothing off: 7 goes in and 7 comes out, where a
        // rate of 0 applied as a factor would have given 0.
        EXPECT_EQ(c->ApplyCommonReduction(7.0f), 7.0f);
        EXPECT_EQ(c->GetCharacterRate(0), 0.0f);
        EXPECT_EQ(c->GetCommonRate(), 0.0f);
        EXPECT_EQ(c->GetFallDamage(100.0f), 0);
        EXPECT_EQ(c->GetFallValue(), 0.0f);
        EXPECT_FALSE(c->IsHeavyFall(100.0f));
        EXPECT_EQ(c->GetKindAdjust(character), 1.0f);
        // No DamageAdjustParam row either.
        EXPECT_EQ(c->GetRandomAdjust(), 1.0f);
        EXPECT_EQ(c->GetAdjustByIndex(3), 1.0f);
        // The array starts uninitialised, so the check that all six entries are 1.0 also requires
        // the call to write each of them.
        zk_float32 factors[6];
        c->GetHitReactionParamsA(factors, character);
        for (zk_float32 f : factors) EXPECT_EQ(f, 1.0f);
    }
    // The neutral base answers.
    EXPECT_TRUE(calculator.Initialize());
    EXPECT_FALSE(calculator.IsOverloaded());
    EXPECT_EQ(calculator.GetLoadReduction(25), 0.0f);
    EXPECT_EQ(calculator.GetLoadValue(25), 1.0f);
    // Both factors are built around 1 from the lack-of-stats penalty, up by adding and down by
    // subtracting. With the base penalty of 0 they meet at 1.0; the scripted penalty in a later
    // test separates them.
    EXPECT_EQ(calculator.GetLackOfStatsFactorUpById(19, 3.0f), 1.0f);
    EXPECT_EQ(calculator.GetLackOfStatsFactorDownById(19, 3.0f), 1.0f);
    EXPECT_EQ(calculator.GetDodgeRateA(4.0f), 1.0f);
    EXPECT_EQ(calculator.GetJumpRate(), 1.0f);
    EXPECT_EQ(calculator.PassThrough(-2.5f), -2.5f);
    EXPECT_EQ(calculator.GetStatFactor(20, 1.0f), 1.0f);
}

// Positive yaw is a turn from +z towards +x. Directions need not have unit length, as the inputs
// of length 3 and 2 show, and a direction straight behind gives +pi rather than -pi.
TEST_F(CalculatorTest, SignedYawIsTheTurnFromTheForwardDirectionInAllLanes) {
    struct Case {
        zk_float32 facing;
        Vector4 direction;
        zk_float32 yaw;
    };
    const Case cases[] = {
        {0.0f, {1.0f, 0.0f, 0.0f, 0.0f}, kPi / 2.0f},    // +x facing +z: a quarter turn right
        {0.0f, {-1.0f, 0.0f, 0.0f, 7.0f}, -kPi / 2.0f},  // the fourth component is not read
        {0.0f, {0.0f, 0.0f, -3.0f, 0.0f}, kPi},
        {0.0f, {0.0f, 0.0f, 2.0f, 0.0f}, 0.0f},
        {kPi / 2.0f, {0.0f, 0.0f, 1.0f, 0.0f}, -kPi / 2.0f},
        {0.0f, {1.0f, 0.0f, 1.0f, 0.0f}, kPi / 4.0f},
    };
    for (const Case& c : cases) {
        // The facing is set again for each case, because the yaw is measured from where the
        // character looks. Facing +x, the direction +z lies a quarter turn to the left and gives
        // -pi/2.
        Face(character, c.facing);
        const Vector4 yaw = character->GetGameParamCalculator()->GetSignedYawTo(c.direction);
        // The same angle is expected in x, y, z and w, so a caller may read any lane or use the
        // vector directly in lane-wise arithmetic.
        for (zk_float32 lane : {yaw.x, yaw.y, yaw.z, yaw.w}) EXPECT_NEAR(lane, c.yaw, 1e-6f) << c.facing;
    }
}

// The rate falls from 1 to 0 as HP over the base maximum climbs from the low to the high
// percentage, and a third percentage caps it. With 20, 60 and a cap of 30, 50 of 100 HP gives t =
// (0.5 - 0.2) / 0.4 = 0.75 and a rate of 0.25.
TEST_F(CalculatorTest, TheHpRatioRampIsCappedUnlessIdle) {
    common.F32(0x78, 20.0f).F32(0x7C, 60.0f).F32(0x80, 30.0f);
    UseRows(character);
    ChrGaugeRecord* gauge = character->GetGaugeRecord();
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    // The ratio uses the base maximum, not maxHitPoints, which the fall damage uses. At 100 the HP
    // values below read directly as percentages.
    gauge->baseMaxHitPoints = 100;
    struct Case {
        zk_int32 hp;
        bool idle;
        zk_float32 rate;
    };
    const Case cases[] = {
        {40, false, 0.3f},   // t = 0.5, capped at 30 %
        {40, true, 0.5f},    // the idle node lifts the cap to 1.0
        {50, false, 0.25f},  // 1 - t below the cap
        {0, false, 0.3f},    // no HP: ratio 0, t = 0
        {150, true, 0.0f},   // above the base maximum: ratio 1, t = 1
        {10, true, 1.0f},
    };
    for (const Case& c : cases) {
        gauge->hitPoints = c.hp;
        // The slot is written in every case, so an idle state from the case before cannot lift the
        // cap in the next one.
        motion->nodeStates[kNodeSlotIdle] = c.idle ? kNodeStateActive : 0;
        EXPECT_NEAR(character->GetGameParamCalculator()->GetHpRatioRate(), c.rate, 1e-6f) << c.hp << c.idle;
    }
}

// Eight values lie in a row from 0xF0, one for each level from 1 to 8, and higher levels read the
// last. Levels 9 and 200 therefore give 1 + 0.5 * 8 = 5.
TEST_F(CalculatorTest, LevelAdjustComesFromTheLevelsDamageAdjustValue) {
    for (zk_uint32 level = 1; level <= 8; ++level) adjust.F32(0xF0 + 4 * (level - 1), 1.0f + 0.5f * level);
    DeliverDamageAdjust();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    // No entry in the row is 1.0, so this answer is the default for a character whose level has
    // not been set, not a value read from the table.
    EXPECT_EQ(calculator->GetLevelAdjust(), 1.0f);
    const zk_uint8 levels[] = {1, 2, 8, 9, 200};
    const zk_float32 expected[] = {1.5f, 2.0f, 5.0f, 5.0f, 5.0f};
    for (zk_int32 i = 0; i < 5; ++i) {
        character->SetVitalsLevel(levels[i]);
        EXPECT_EQ(calculator->GetLevelAdjust(), expected[i]) << int(levels[i]);
    }
}

// Covers the shared impulse formula: the magnitude is scaled by the load reduction, the motion
// rate and the stat factor, then laid along the normalised direction. The edge cases are a tiny
// magnitude, no direction and an infinite one.
TEST_F(CalculatorTest, ScaledImpulsesHaveAFloorAndNormaliseTheirDirection) {
    // This calculator works on the character but does not replace the one the character owns. The
    // test allocates it and must delete it on the same heap.
    auto* calculator = NewGameObject<ScriptedCalculator>(heap, "ScriptedCalculator", character);
    ChrStatusRecord* status = character->GetStatusRecord();
    status->speedFactors[1] = 2.0f;
    status->speedFactors[0] = 9.0f;  // not a motion-rate factor
    calculator->reductionId = 7;
    calculator->reduction = 0.25f;
    calculator->statFactor = 2.0f;
    // e = 2 * ((1 - 0.25) * 4 * (1 * 2 * 1)) = 12 along the unit direction.
    Vector4 impulse = calculator->GetScaledImpulse({0.0f, 3.0f, 4.0f, 9.0f}, 4.0f, 7, 20, 0.5f);
    // The direction (0, 3, 4) has length 5, so its unit parts are 0.6 and 0.8. The input w of 9
    // neither enters the length nor reaches the result.
    EXPECT_NEAR(impulse.y, 12.0f * 0.6f, 1e-5f);
    EXPECT_NEAR(impulse.z, 12.0f * 0.8f, 1e-5f);
    EXPECT_EQ(impulse.w, 0.0f);
    ASSERT_EQ(calculator->statFactorArgs.size(), 1u);
    EXPECT_EQ(calculator->statFactorArgs[0], (std::pair<zk_int32, zk_float32>{20, 0.5f}));

    // The formula gives 2 * 0.75 * 1e-6 * 2 = 3e-6 here, which is raised to the least length of
    // 0.1. The direction is kept, so x stays positive.
    impulse = calculator->GetScaledImpulse({2.0f, 0.0f, 0.0f, 0.0f}, 1e-6f, 7, 20, 0.0f);
    EXPECT_NEAR(Length3(impulse), 0.1f, 1e-7f);
    EXPECT_GT(impulse.x, 0.0f);
    // Only w is set, so there is no direction to normalise. The result is zero, and the floor of
    // 0.1 does not apply.
    impulse = calculator->GetScaledImpulse({0.0f, 0.0f, 0.0f, 1.0f}, 4.0f, 7, 20, 0.0f);
    EXPECT_EQ(Length3(impulse), 0.0f);
    // An infinite component cannot be normalised. The whole vector becomes NaN, including the
    // lanes whose input was 0 and the w that is otherwise 0.
    impulse = calculator->GetScaledImpulse({INFINITY, 0.0f, 0.0f, 0.0f}, 4.0f, 7, 20, 0.0f);
    for (zk_float32 lane : {impulse.x, impulse.y, impulse.z, impulse.w}) EXPECT_TRUE(std::isnan(lane));
    DeleteGameObject(heap, calculator);
}

// Each of the four impulses has its own magnitude in the move row, its own load reduction id and
// its own stat factor id. The forward pair follows the given direction, while the backward pair
// goes against the facing whatever direction is given.
TEST_F(CalculatorTest, DodgeAndStepImpulsesTakeTheirMoveRowMagnitudesAndIds) {
    // The first two values, 3 and 4, are the magnitudes of the back impulses A and B; 5 and 6
    // belong to the forward impulses A and B.
    move.F32(0x104, 3.0f).F32(0x108, 4.0f).F32(0x110, 5.0f).F32(0x114, 6.0f);
    UseRows(character);
    Face(character, kPi / 2.0f);  // forward +x
    auto* calculator = NewGameObject<ScriptedCalculator>(heap, "ScriptedCalculator", character);
    // This has no effect while the cases are built, because reductionId is still -1. The loop at
    // the end switches it on for one id at a time.
    calculator->reduction = 0.5f;
    struct Case {
        Vector4 impulse;
        zk_int32 reductionId;
        zk_float32 magnitude;
        Vector4 along;
        zk_int32 factorId;
    };
    // Too short to count as a direction, so a forward impulse falls back to the character's
    // facing, +x here.
    const Vector4 tiny = {1e-8f, -1e-8f, 0.0f, 0.0f};
    const Vector4 back = {-1.0f, 0.0f, 0.0f, 0.0f};
    // The impulses are computed while this list is initialised, and a braced list is evaluated
    // from left to right. The recorded stat factor calls therefore line up with the cases: entry i
    // belongs to case i. Reordering the cases keeps this true; computing an impulse before the
    // list would not.
    const Case cases[] = {
        {calculator->GetImpulseForwardA({0.0f, 0.0f, -2.0f, 0.0f}, 0.25f),
         25,
         5.0f,
         {0.0f, 0.0f, -1.0f, 0.0f},
         20},
        {calculator->GetImpulseForwardA(tiny, 0.25f), 25, 5.0f, {1.0f, 0.0f, 0.0f, 0.0f}, 20},
        {calculator->GetImpulseForwardB(tiny, 0.25f), 27, 6.0f, {1.0f, 0.0f, 0.0f, 0.0f}, 21},
        {calculator->GetImpulseBackA({0.0f, 0.0f, 5.0f, 0.0f}, 0.25f), 23, 3.0f, back, 22},
        {calculator->GetImpulseBackB({0.0f, 0.0f, 5.0f, 0.0f}, 0.25f), 38, 4.0f, back, 23},
    };
    for (zk_uint32 i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        EXPECT_NEAR(c.impulse.x, c.along.x * c.magnitude, 1e-5f) << i;
        EXPECT_NEAR(c.impulse.z, c.along.z * c.magnitude, 1e-5f) << i;
        EXPECT_EQ(calculator->statFactorArgs[i], (std::pair<zk_int32, zk_float32>{c.factorId, 0.25f})) << i;
    }
    // Each asks the load reduction of its own id.
    for (const Case& c : cases) {
        calculator->reductionId = c.reductionId;
        // Only id 25 halves forward A, from 5 to 2.5, and only id 38 halves back B, from -4 to -2.
        // Ids 27 and 23 belong to the other two impulses and must leave both of these at full
        // strength.
        EXPECT_EQ(calculator->GetImpulseForwardA(tiny, 0.0f).x, c.reductionId == 25 ? 2.5f : 5.0f);
        EXPECT_EQ(calculator->GetImpulseBackB(tiny, 0.0f).x, c.reductionId == 38 ? -2.0f : -4.0f);
    }
    DeleteGameObject(heap, calculator);
}

// Two jumps share the same method: the velocity along the facing is clamped between a least and a
// greatest speed, and a vertical speed becomes y. Status overrides can replace the row values of
// the first one.
TEST_F(CalculatorTest, JumpValuesComeFromTheMoveRowOrTheStatusOverrides) {
    // 10 and 20 are the vertical speeds of the two jumps, and 2 to 4 is the range for the
    // horizontal speed of the first. The second takes its range, 1 to 1.5, from the next two
    // fields.
    move.F32(0x120, 10.0f).F32(0x124, 20.0f).F32(0x128, 30.0f).F32(0x12C, 2.0f).F32(0x130, 4.0f);
    move.F32(0x134, 1.0f)
        .F32(0x138, 1.5f)
        .F32(0x13C, 0.5f)
        .F32(0x140, 0.75f)
        .F32(0x144, 0.9f)
        .F32(0x148, 0.2f);
    UseRows(character);
    auto* calculator = NewGameObject<ScriptedCalculator>(heap, "ScriptedCalculator", character);
    ChrStatusRecord* status = character->GetStatusRecord();
    EXPECT_EQ(calculator->GetJumpVerticalSpeed(), 10.0f);
    EXPECT_EQ(calculator->GetJumpVerticalSpeedB(), 20.0f);
    EXPECT_EQ(calculator->GetJumpValueC(), 30.0f);
    EXPECT_EQ(calculator->GetJumpGravityRate(), 0.75f);
    EXPECT_EQ(calculator->GetJumpGravityRateB(), 0.9f);
    calculator->overloaded = true;
    // Overload takes a fifth off both vertical speeds: 10 becomes 8 and 20 becomes 16.
    EXPECT_EQ(calculator->GetJumpVerticalSpeed(), 8.0f);
    EXPECT_EQ(calculator->GetJumpVerticalSpeedB(), 16.0f);
    // Cleared again, since the velocity checks below expect the full vertical speeds.
    calculator->overloaded = false;

    // The physics velocity projected on the forward direction (+z), clamped to the pair.
    ChrPhysicalProxy proxy(character);
    // The proxy is a local of this test, so the physics control may point at it only until the end
    // of the test; it is taken out again before the proxy goes out of scope.
    character->GetPhysicsCtrl()->PlaceProxy(&proxy);
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, {5.0f, -1.0f, 3.0f, 8.0f});
    Vector4 v = calculator->GetJumpVelocityNormal();
    // The velocity (5, -1, 3) has 3 along +z, which lies within 2 to 4 and stays. The sideways 5
    // is dropped, and the measured -1 is replaced by the jump's own vertical speed.
    EXPECT_NEAR(v.z, 3.0f, 1e-6f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 10.0f);
    EXPECT_NEAR(calculator->GetProjectedVelocity().z, 3.0f, 1e-6f);
    v = calculator->GetJumpVelocitySecond();
    // The same 3 exceeds the second jump's limit of 1.5 and is cut to it.
    EXPECT_NEAR(v.z, 1.5f, 1e-6f);
    EXPECT_EQ(v.y, 20.0f);
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, {0.0f, 0.0f, -0.5f, 0.0f});
    EXPECT_NEAR(calculator->GetJumpVelocityNormal().z, 2.0f, 1e-6f);  // |p| raised to the least

    // The override bit (5 of the word) swaps in the status values.
    status->jumpOverrideWord = ChrStatusRecord::kJumpOverrideBit;
    // In order, the first entry replaces the vertical speed, the next two the range of the
    // horizontal speed, and the last the gravity rate. The B gravity rate still comes from the
    // row.
    const zk_float32 overrides[5] = {7.0f, 0.5f, 0.6f, 1.25f, 1.5f};
    for (zk_int32 i = 0; i < 5; ++i) status->jumpOverrides[i] = overrides[i];
    EXPECT_EQ(calculator->GetJumpVerticalSpeed(), 7.0f);
    EXPECT_EQ(calculator->GetJumpGravityRate(), 1.5f);
    EXPECT_EQ(calculator->GetJumpGravityRateB(), 0.9f);
    v = calculator->GetJumpVelocityNormal();
    // The measured velocity is still -0.5 along the facing. Its size of 0.5 is within the override
    // range of 0.5 to 0.6, so it is no longer raised to 2 as it was with the row's range.
    EXPECT_NEAR(v.z, 0.5f, 1e-6f);
    EXPECT_EQ(v.y, 7.0f);
    character->GetPhysicsCtrl()->PlaceProxy(nullptr);
    DeleteGameObject(heap, calculator);
}

// The row holds nine percentages for thirteen damage types. They fill types 1 to 4 and 6 to 9 as
// well as type 0, while types 10 and 11 copy 3 and 6.
TEST_F(CalculatorTest, AttackBlockRepeatsTypesThreeAndSixAndLeavesFiveAndTwelveEmpty) {
    for (zk_uint32 i = 0; i < 9; ++i) main.I32(0x78 + 4 * i, static_cast<zk_int32>(100 * (i + 1)));
    UseRows(character);
    ChrStatusRecord* status = character->GetStatusRecord();
    status->attackMultipliers[3] = 0.5f;  // type 3
    // The multipliers have no entry for the empty type 5, so from there on a multiplier's index is
    // one less than its type. Type 7 gets 700 % * 2 = 14.
    status->attackMultipliers[6] = 2.0f;  // type 7
    zk_float32 block[kChrDamageTypeCount];
    // Filled with -1 beforehand, so the zeros expected at 5 and 12 must have been written by the
    // call and not left over.
    for (zk_float32& entry : block) entry = -1.0f;
    character->GetGameParamCalculator()->GetAttackBlock(block, 0);
    // Type 10 is 2.0 and not 4.0: the copy is taken after type 3's multiplier of 0.5 has been
    // applied.
    const zk_float32 expected[kChrDamageTypeCount] = {1.0f,  2.0f, 3.0f, 2.0f, 5.0f, 0.0f, 6.0f,
                                                      14.0f, 8.0f, 9.0f, 2.0f, 6.0f, 0.0f};
    for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) EXPECT_NEAR(block[i], expected[i], 1e-5f) << i;
}

// A cut rate is the row's percentage plus the effect's, divided by 100 and kept between 0 and 1.
// Type 1 gives (10 + 5) / 100 = 0.15, while type 4 reaches 130 % and stops at 1.
TEST_F(CalculatorTest, CutRatesAddTheDefenceEffectsAndStayWithinZeroAndOne) {
    // These eight percentages belong to types 1 to 4 and 6 to 9; type 5 has none and stays 0.
    const zk_int32 percents[8] = {10, 20, 30, 40, 50, 60, 70, 80};  // +0xA0 .. +0xBC
    for (zk_uint32 i = 0; i < 8; ++i) main.I32(0xA0 + 4 * i, percents[i]);
    main.I32(0x9C, 25);
    UseRows(character);
    ChrSpEffectCtrlFake fake;
    ChrSpEffectCtrlFake* effects = &fake;
    // Puts the fake in the character's place for effects. It is declared after the fake, so it is
    // destroyed first and the fake outlives it.
    const ChrSpEffectCtrlInPlace inPlace(character, effects);
    // Entry 0 unscaled; entries 1-9 in percent. Entry 4 pushes type 4 above 1, entry 7 type 8
    // below 0.
    const zk_float32 values[10] = {12.0f, 5.0f, 5.0f, 5.0f, 90.0f, 5.0f, 5.0f, -200.0f, 33.0f, 1.0f};
    for (zk_int32 i = 0; i < 10; ++i) effects->modifiers[i] = values[i];
    zk_float32 block[kChrDamageTypeCount];
    character->GetGameParamCalculator()->GetCutRateBlock(block);
    // Effect entries 5, 6 and 7 serve types 6, 7 and 8, entry 9 serves type 9 and entry 8 serves
    // type 12. Type 12 has no percentage in the row, so its 0.33 is the effect alone. Types 10 and
    // 11 repeat 3 and 6.
    const zk_float32 expected[kChrDamageTypeCount] = {0.0f,  0.15f, 0.25f, 0.35f, 1.0f,  0.0f, 0.55f,
                                                      0.65f, 0.0f,  0.81f, 0.35f, 0.55f, 0.33f};
    for (zk_int32 i = 0; i < kChrDamageTypeCount; ++i) EXPECT_NEAR(block[i], expected[i], 1e-6f) << i;

    EXPECT_EQ(character->GetGameParamCalculator()->GetEffectBase(), 12.0f);
    character->GetGameParamCalculator()->GetDefenceBlock(block, 3);
    // The row's base of 25 plus the unscaled effect entry of 12. The block still holds the cut
    // rates from above, so the zeros that follow show that the call overwrites all of it.
    EXPECT_EQ(block[0], 37.0f);
    for (zk_int32 i = 1; i < kChrDamageTypeCount; ++i) EXPECT_EQ(block[i], 0.0f);
    // The two leading entries start at 1 to show that the effects are added to what is there: 1 +
    // 12 unscaled, and 1 + 5 %.
    zk_float32 added[kChrEffectBlockCount] = {1.0f, 1.0f};
    character->GetGameParamCalculator()->AddEffectBlock(added);
    EXPECT_EQ(added[0], 13.0f);
    EXPECT_NEAR(added[1], 1.05f, 1e-6f);
}

// Checks single values read from the rows, with percentages divided by 100 and the common
// reduction taken off its input: 8 * (1 - 0.25) = 6.
TEST_F(CalculatorTest, RowRatesAndTheGravityRate) {
    common.I32(4, 3).F32(0xAC, 0.5f).F32(0xB0, 0.8f).F32(0x16C, 25.0f).F32(0x19C, 40.0f);
    main.I32(0x74, 150);
    move.F32(0x1F0, 6.0f).F32(0x1FC, 12.0f);
    UseRows(character);
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    EXPECT_EQ(calculator->GetLoadClass(), 3);
    // Of the two gravity fields, 0.5 and 0.8, the larger is the answer here.
    EXPECT_EQ(calculator->GetGravityRate(), 0.8f);
    EXPECT_EQ(calculator->ApplyCommonReduction(8.0f), 6.0f);
    EXPECT_NEAR(calculator->GetCommonRate(), 0.4f, 1e-7f);
    EXPECT_NEAR(calculator->GetCharacterRate(0), 1.5f, 1e-7f);
    EXPECT_EQ(calculator->GetFallValue(), 6.0f);
    // The threshold itself counts as a heavy fall; 11.9 against 12 does not.
    EXPECT_TRUE(calculator->IsHeavyFall(12.0f));
    EXPECT_FALSE(calculator->IsHeavyFall(11.9f));
    // Written after UseRows and seen at once, because the character reads this buffer directly. A
    // set value here brings the gravity rate to 0 although the two rate fields are unchanged.
    common.I32(0x84, 1);
    EXPECT_EQ(calculator->GetGravityRate(), 0.0f);
}

TEST_F(CalculatorTest, DamageAdjustRatesTheRandomDrawAndTheHitReactionFactors) {
    adjust.F32(0xAC, 0.9f).F32(0xB0, 1.1f).F32(0x148, 1.75f);
    for (zk_uint32 i = 0; i < 7; ++i) adjust.F32(0x128 + 4 * i, 10.0f + i);
    adjust.F32(0x114, 1.0f).F32(0x118, 2.0f).F32(0x11C, 3.0f).F32(0x120, 4.0f).F32(0x124, 5.0f);
    adjust.F32(0x14C, 6.0f).F32(0x150, 7.0f).F32(0x154, 8.0f);
    DeliverDamageAdjust();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();

    // The draw is the game generator's next GetFloatRange between the two values.
    XorShiftRandom copy = game->GetRandom();
    // Drawing from a copy predicts the value without advancing the game's own generator. The
    // bounds must be those put in the row above.
    const zk_float32 expected = copy.GetFloatRange(0.9f, 1.1f);
    EXPECT_EQ(calculator->GetRandomAdjust(), expected);
    // A second query gives another value, so each call advances the game's generator. Code that
    // needs one adjustment in several places has to keep the first answer.
    EXPECT_NE(calculator->GetRandomAdjust(), expected);
    for (zk_int32 i = 0; i < 7; ++i) EXPECT_EQ(calculator->GetAdjustByIndex(i), 10.0f + i);
    // The row has seven of these values; an index just past them gives the neutral 1.0 instead of
    // reading on.
    EXPECT_EQ(calculator->GetAdjustByIndex(7), 1.0f);

    // The raised first factor for a character of column 3 = 0 above level 1.
    CharacterCtrl* plain = Make(14);  // column 3 is 0 for type 14
    // Raised to the same level as the other character, this one still gets the plain factors, so
    // level alone is not enough.
    CharacterCtrl* side = Make(1);    // column 3 is 1 for type 1
    struct Case {
        CharacterCtrl* who;
        zk_uint8 level;
        zk_float32 a;
        zk_float32 b;
    };
    // A and B each have a plain and a raised first factor: 1 or 7 for A, 6 or 8 for B. The raised
    // one needs both the right type and a level above 1, and no target at all gives the plain one.
    const Case cases[] = {
        {nullptr, 0, 1.0f, 6.0f}, {plain, 1, 1.0f, 6.0f}, {plain, 2, 7.0f, 8.0f}, {side, 2, 1.0f, 6.0f}};
    for (const Case& c : cases) {
        // Skips the case without a target, which has no level to set.
        if (c.who && c.level) c.who->SetVitalsLevel(c.level);
        zk_float32 a[6];
        zk_float32 b[6];
        calculator->GetHitReactionParamsA(a, c.who);
        calculator->GetHitReactionParamsB(b, c.who);
        EXPECT_EQ(a[0], c.a);
        EXPECT_EQ(b[0], c.b);
        // These entries are the same in both variants and for every target. Four come from the
        // row, and the sixth factor is 1.0.
        const zk_float32 rest[5] = {2.0f, 3.0f, 4.0f, 5.0f, 1.0f};
        for (zk_int32 i = 0; i < 5; ++i) {
            EXPECT_EQ(a[i + 1], rest[i]);
            EXPECT_EQ(b[i + 1], rest[i]);
        }
    }
}

// The factors come from the calculator's own main row and from the adjust row, but the other
// character decides which one applies.
TEST_F(CalculatorTest, KindAndPlayerStateAdjustmentsLookAtTheOtherCharacter) {
    main.F32(0xDC, 1.1f).F32(0xE0, 1.2f).F32(0xE4, 1.4f);
    adjust.F32(0x148, 0.6f);
    DeliverDamageAdjust();
    UseRows(character);
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    CharacterCtrl* other = Make();
    // Kinds 1, 2 and 4 each have a field in the main row. Kinds 3 and 0 have none and give 1.0.
    const zk_int32 kinds[] = {1, 2, 4, 3, 0};
    const zk_float32 expected[] = {1.1f, 1.2f, 1.4f, 1.0f, 1.0f};
    for (zk_int32 i = 0; i < 5; ++i) {
        other->GetStatusRecord()->kind = kinds[i];
        EXPECT_EQ(calculator->GetKindAdjust(other), expected[i]) << kinds[i];
    }
    // An entity that is not a character has no kind, so it is treated like a null target.
    MapEntity wall;
    EXPECT_EQ(calculator->GetKindAdjust(&wall), 1.0f);
    EXPECT_EQ(calculator->GetKindAdjust(nullptr), 1.0f);

    PlayerCtrl* player = Make<PlayerCtrl>(0);
    // The adjust row is already delivered, so 1.0 here comes from the player's state and not from
    // a missing row.
    EXPECT_EQ(calculator->GetPlayerStateAdjust(player), 1.0f);
    ASSERT_NE(player->GetGameData(), nullptr);
    player->GetGameData()->SetAffiliation(PlayerCtrl::kPlayerStateAdjusted);
    EXPECT_EQ(calculator->GetPlayerStateAdjust(player), 0.6f);
    // A character that is not a player gives 1.0.
    EXPECT_EQ(calculator->GetPlayerStateAdjust(other), 1.0f);
}

// The two factors add the penalty to 1 and take it from 1. Each query builds its own request from
// its id and value, with b left at 0.
TEST_F(CalculatorTest, LackOfStatsFactorsAskThePenaltyOfTheirRequest) {
    auto* calculator = NewGameObject<ScriptedCalculator>(heap, "ScriptedCalculator", character);
    calculator->penalty = 0.25f;
    EXPECT_EQ(calculator->GetLackOfStatsFactorUpById(19, 3.0f), 1.25f);
    EXPECT_EQ(calculator->GetLackOfStatsFactorDownById(18, 4.0f), 0.75f);
    ASSERT_EQ(calculator->asked.size(), 2u);
    EXPECT_EQ(calculator->asked[0].id, 19);
    EXPECT_EQ(calculator->asked[0].a, 3.0f);
    EXPECT_EQ(calculator->asked[0].b, 0.0f);
    EXPECT_EQ(calculator->asked[1].id, 18);
    DeleteGameObject(heap, calculator);
}

TEST_F(CalculatorTest, RequestFillersTakeTheEquipmentValuesAndTheStaminaShortfall) {
    // The per-hand values are the held weapons' requirement shortfalls (all attributes, 4 and 5,
    // 6 and 7), the weapon values the armour's totals: requirements of 10 against attributes of 5
    // (or 10) fall short by a half each.
    using ZKTest::ChrParamRow;
    // Takes the row by value and returns the changed copy. The four requirements are written as
    // consecutive 16-bit numbers from the given offset and stand for attributes 4 to 7.
    const auto requirements = [](ChrParamRow row, zk_uint32 at, const zk_uint16 (&r)[4]) {
        for (zk_uint32 i = 0; i < 4; ++i) row.Put(at + 2 * i, &r[i], sizeof(r[i]));
        return row;
    };
    const zk_uint32 weaponSize = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                ZKTest::WriteChrParamTable({requirements(ChrParamRow(1, weaponSize), 24, {10, 0, 0, 10}),
                                                            requirements(ChrParamRow(2, weaponSize), 24, {0, 10, 10, 0})})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam,
                                ZKTest::WriteChrParamTable({requirements(
                                    ChrParamRow(3, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam)), 44,
                                    {10, 10, 0, 10})})));
    PlayerGameData data;
    zk_int16 values[PlayerGameData::kAttributeCount] = {};
    // Attributes 4, 6 and 7 are half of a requirement of 10, and attribute 5 meets it exactly. The
    // armour's requirement on 5 therefore adds no shortfall.
    values[4] = 5;
    values[5] = 10;
    values[6] = 5;
    values[7] = 5;
    data.CopyAttributes(values);
    EquipData equipment;
    equipment.SetWeapon(0, 0, 1);  // left: 4 and 7 short by 0.5
    equipment.SetWeapon(1, 0, 2);  // right: 6 short by 0.5
    equipment.SetArmour(0, 3);     // 4 and 7 short by 0.5
    // The shortfalls are worked out here from the attributes and the worn items, so both updates
    // must come after them and before the fillers read the results.
    equipment.UpdateShortfalls(&data);
    equipment.UpdateArmourShortfalls(&data);
    ChrLackOfStatsRequest request;
    // A value that no shortfall can have, so a left untouched is told apart from a set to 0.
    request.a = -5.0f;
    // Without equipment data a stays, b is set.
    character->SetEquipData(nullptr);
    ChrLackOfStats::FillFromEquipment(request, character, -1, 0, 0.5f);
    EXPECT_EQ(request.a, -5.0f);
    EXPECT_EQ(request.b, 0.5f);
    character->SetEquipData(&equipment);
    // Selector -1 is the left hand here.
    ChrLackOfStats::FillFromEquipment(request, character, -1, 2, 0.0f);
    EXPECT_EQ(request.a, 0.5f);
    ChrLackOfStats::FillFromEquipmentByHand(request, character, 0, 1, 0.0f);
    // The hand argument runs opposite to SetWeapon's first argument: 0 is the right weapon here
    // but the left one there. The right weapon asks 10 of attribute 5, which is met, so nothing is
    // short.
    EXPECT_EQ(request.a, 0.0f) << "the right weapon's attributes 4 and 5";
    ChrLackOfStats::FillFromEquipmentByHand(request, character, 0, 2, 0.0f);
    EXPECT_EQ(request.a, 0.5f) << "the right weapon's attributes 6 and 7";
    ChrLackOfStats::FillFromEquipmentByHand(request, character, 1, 0, 0.0f);
    // Attributes 4 and 7 are each short by a half, which add up to 1.0.
    EXPECT_EQ(request.a, 1.0f) << "the left weapon's four, clamped";
    ChrLackOfStats::FillFromEquipment(request, character, -1, 3, 0.25f);
    EXPECT_EQ(request.a, 1.0f);
    EXPECT_EQ(request.b, 0.25f);
    // The selector is numbered differently from the one for the weapons: all attributes are 2 here
    // and 0 there. Passing one filler's selector to the other picks the wrong group.
    ChrLackOfStats::FillFromWeapon(request, character, 2, 0.0f);
    EXPECT_EQ(request.a, 1.0f) << "the armour's shortfall of all attributes";
    ChrLackOfStats::FillFromWeapon(request, character, 0, 0.0f);
    EXPECT_EQ(request.a, 0.5f) << "the armour's shortfall of attributes 4 and 5";
    ChrLackOfStats::FillFromWeapon(request, character, 1, 0.0f);
    EXPECT_EQ(request.a, 0.5f);
    // The equipment is a local of this test, so the character must let go of it before the test
    // ends.
    character->SetEquipData(nullptr);

    struct Case {
        zk_float32 stamina;
        zk_float32 cost;
        zk_float32 b;
    };
    // The shortfall is the part of the cost that stamina does not cover: 2 of 8 leaves 6 / 8 =
    // 0.75. Negative stamina counts as 0, so the result stops at 1, and a cost of 0 gives 0 with
    // no division.
    const Case cases[] = {{10.0f, 0.0f, 0.0f},
                          {10.0f, 10.0f, 0.0f},
                          {0.0f, 5.0f, 1.0f},
                          {-3.0f, 5.0f, 1.0f},
                          {2.0f, 8.0f, 0.75f}};
    for (const Case& c : cases) {
        character->GetGaugeRecord()->stamina.value = c.stamina;
        ChrLackOfStats::SetStaminaShortfall(request, character, c.cost);
        EXPECT_EQ(request.b, c.b) << c.stamina << " " << c.cost;
    }
    // Set to something else first, to show that a null character writes 0 and does not leave the
    // old value.
    request.b = 4.0f;
    ChrLackOfStats::SetStaminaShortfall(request, nullptr, 5.0f);
    EXPECT_EQ(request.b, 0.0f);
}

// The curve joins five points given by two rows: thresholds in percent and the value at each. The
// ratio is multiplied by 100 before it is compared.
TEST_F(CalculatorTest, TheLoadCurveRunsThroughItsFiveSegments) {
    ChrParamRow thresholds{1, 20};
    ChrParamRow values{24, 20};
    const zk_float32 t[5] = {10.0f, 30.0f, 50.0f, 70.0f, 100.0f};
    const zk_float32 v[5] = {0.0f, 10.0f, 30.0f, 60.0f, 100.0f};
    for (zk_uint32 i = 0; i < 5; ++i) {
        thresholds.F32(4 * i, t[i]);
        values.F32(4 * i, v[i]);
    }
    const void* tr = thresholds.data.data();
    const void* vr = values.data.data();
    struct Case {
        zk_float32 ratio;
        zk_float32 value;
    };
    // Up to and including the first threshold the fallback of -1 is returned, not the first value
    // of 0. At 0.85 the last segment gives 60 + 40 * (85 - 70) / 30 = 80, and above the last
    // threshold its value holds.
    const Case cases[] = {{0.05f, -1.0f}, {0.1f, -1.0f},  {0.2f, 5.0f},   {0.4f, 20.0f},
                          {0.6f, 45.0f},  {0.85f, 80.0f}, {1.0f, 100.0f}, {1.5f, 100.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ChrGameParamCalculator::EvaluateLoadCurve(c.ratio, tr, vr, -1.0f), c.value, 1e-4f)
            << c.ratio;
    }
    // The arguments are x, the two ends of the input range and the values at those ends. An x
    // below the range stops at the first value instead of running on to 5.
    EXPECT_EQ(ChrGameParamCalculator::Lerp(1.0f, 2.0f, 4.0f, 10.0f, 20.0f), 10.0f);
    EXPECT_EQ(ChrGameParamCalculator::Lerp(3.0f, 2.0f, 4.0f, 10.0f, 20.0f), 15.0f);
    EXPECT_EQ(ChrGameParamCalculator::Lerp(4.0f, 2.0f, 4.0f, 10.0f, 20.0f), 20.0f);
    // A range of no width gives the first value, where the plain formula would divide 0 by 0.
    EXPECT_EQ(ChrGameParamCalculator::Lerp(2.0f, 2.0f, 2.0f, 10.0f, 20.0f), 10.0f);
}

// Four heights in the move row pair with four percentages in the falling row. Between them the
// percentage is interpolated and taken of the maximum HP: a fall of 3 lies halfway from 2 to 4, so
// 15 % of 1000 is 150.
TEST_F(CalculatorTest, FallDamageRampsOverTheMoveRowsFourThresholds) {
    move.F32(0x1F4, 2.0f).F32(0x1F8, 4.0f).F32(0x1FC, 8.0f).F32(0x200, 16.0f);
    UseRows(character);
    ChrParamRow falling{0, ChrGameParamCalculator::kFallingRowBytesRead};
    falling.F32(0, 10.0f).F32(4, 20.0f).F32(8, 50.0f).F32(12, 100.0f);
    ASSERT_TRUE(Install(ChrParamSlot::FallingParam, {falling}));
    // A maximum of 1000 makes each tenth of a percent one point, so the damages can be read back
    // as percentages.
    character->GetGaugeRecord()->maxHitPoints = 1000;
    ChrStatusRecord* status = character->GetStatusRecord();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    struct Case {
        zk_float32 height;
        zk_int8 offset;
        zk_int32 damage;
    };
    const Case cases[] = {
        {1.0f, 0, 0},      {3.0f, 0, 150},    {4.0f, 0, 200},
        {12.0f, 0, 750},   {16.0f, 10, 1000},  // at t3 the unreduced height gives r3 though d = 6 is below t2
        {15.5f, 10, 313},  // just below t3 the offset counts: d = 5.5, 20 + 30 * 0.375 percent
        {10.0f, 5, 275},   // d = 5: 20 + 30 * 0.25 percent
        {1.0f, -3, 200},   // a negative offset raises d to 4
        {3.0f, 10, 0},     // d never below 0
        {100.0f, 0, 1000},
    };
    for (const Case& c : cases) {
        // The offset is taken from the height before the ramp is read, except at and above the
        // last threshold.
        status->fallHeightOffset = c.offset;
        EXPECT_EQ(calculator->GetFallDamage(c.height), c.damage) << c.height << " " << int(c.offset);
    }
    // The result rounds half up, and percentages from the row that leave the 32-bit range stop at
    // its ends (NaN gives 0) instead of an undefined conversion.
    status->fallHeightOffset = 0;
    character->GetGaugeRecord()->maxHitPoints = 7;
    EXPECT_EQ(calculator->GetFallDamage(3.0f), 1);  // 7 * 15 % + 0.5 = 1.55
    const zk_float32 extremes[] = {1e30f, -1e30f, NAN};
    const zk_int32 saturated[] = {2147483647, -2147483647 - 1, 0};
    for (zk_int32 i = 0; i < 3; ++i) {
        // The table was written from the row as it was, so the changed percentage counts only
        // after it is installed again.
        falling.F32(12, extremes[i]);
        ASSERT_TRUE(Install(ChrParamSlot::FallingParam, {falling}));
        // A height of 20 is past the last threshold of 16, so the extreme percentage is used
        // directly without interpolation.
        EXPECT_EQ(calculator->GetFallDamage(20.0f), saturated[i]) << extremes[i];
    }
}

// The row is looked up by the id in the main row during Initialize, and its percentage becomes the
// rate. A missing table or row leaves 1.0.
TEST_F(CalculatorTest, TheAiPlayerRateComesFromItsNpcPlayerStatusRow) {
    UseRows(character);
    AiPlayerGameParamCalculator calculator(character);
    EXPECT_TRUE(calculator.Initialize());
    EXPECT_EQ(calculator.GetNpcPlayerRate(), 1.0f);
    EXPECT_EQ(calculator.GetDodgeRateA(3.0f), 1.0f);
    EXPECT_EQ(calculator.GetJumpRate(), 1.0f);

    ChrParamRow status{5, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam)};
    status.F32(0x18, 80.0f);
    ASSERT_TRUE(Install(ChrParamSlot::NpcPlayerStatusParam, {status}));
    // The id lies in the buffer the character already points at, so it can be changed without
    // UseRows. The calculator is initialised again after each change to look the row up anew.
    main.I32(0x10, 6);  // no such row
    EXPECT_TRUE(calculator.Initialize());
    EXPECT_EQ(calculator.GetNpcPlayerRate(), 1.0f);
    main.I32(0x10, 5);
    EXPECT_TRUE(calculator.Initialize());
    // The row holds 80 percent. Both dodge rates follow it, whatever argument they get.
    EXPECT_NEAR(calculator.GetNpcPlayerRate(), 0.8f, 1e-6f);
    EXPECT_NEAR(calculator.GetDodgeRateA(3.0f), 0.8f, 1e-6f);
    EXPECT_NEAR(calculator.GetDodgeRateB(3.0f), 0.8f, 1e-6f);
    EXPECT_EQ(calculator.GetJumpRate(), 1.0f) << "the jump rate is not one of the two player-scaling queries";

    // A table whose rows stop short of the rate is refused: a new calculator keeps 1.0.
    ChrParamRow shortRow{5, AiPlayerGameParamCalculator::kNpcPlayerStatusRowBytesRead - 1};
    EXPECT_FALSE(Install(ChrParamSlot::NpcPlayerStatusParam, {shortRow}));
    AiPlayerGameParamCalculator again(character);
    EXPECT_TRUE(again.Initialize());
    EXPECT_EQ(again.GetNpcPlayerRate(), 1.0f);
}

// Two conditions must hold together: the target is of the player's body and belongs to the
// session. The mode then picks the factor, 0xCC for mode 1 and 0xD0 for modes 2 and 3, while mode
// 0 gives 1.0.
TEST_F(CalculatorTest, TheMultiplayAdjustmentAppliesToSessionMembersOfThePlayersBody) {
    adjust.F32(0xCC, 0.7f).F32(0xD0, 0.4f);
    DeliverDamageAdjust();
    const ChrGameParamCalculator* calculator = character->GetGameParamCalculator();
    CharacterCtrl* host = Make(6);
    CharacterCtrl* member = Make(2);
    CharacterCtrl* stranger = Make(7);
    CharacterCtrl* enemy = Make(14);
    // The player table names the session's host (0x7F00) and its flagged members.
    NetPlayerManager players;
    // The host is entered under its own network id, while the other two take active player
    // entries. The stranger is left out of the table.
    NetPlayerTableTestSupport::PutPlayer(players, NetPlayerManager::kHostNetworkId, host);
    NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(4000), member, 513);
    NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(4001), enemy, 514);
    NetManagerRegistry registry;
    registry.players = &players;
    SetNetManagerRegistry(&registry);
    MapEntity wall;
    struct Case {
        zk_uint8 mode;
        GameEntity* target;
        zk_float32 adjust;
    };
    const Case cases[] = {
        {1, host, 0.7f},  {2, host, 0.4f},     {3, member, 0.4f},
        {0, host, 1.0f},  {1, stranger, 1.0f},  // of the player's body but no session member
        {1, enemy, 1.0f},                       // a member, but not of the player's body
        {1, &wall, 1.0f}, {1, nullptr, 1.0f},
    };
    // With the override on, the mode comes from the value set in the loop, so the test needs no
    // running session of each mode.
    characters->SetMultiplayOverride(true);
    for (const Case& c : cases) {
        characters->SetMultiplayOverrideValue(c.mode);
        EXPECT_EQ(calculator->GetMultiplayAdjust(c.target), c.adjust) << int(c.mode);
    }
    characters->SetMultiplayOverride(false);
    // The global registry pointer refers to locals of this test, so it is cleared before they go
    // out of scope.
    SetNetManagerRegistry(nullptr);
}

// A character builds a calculator for itself unless its initialisation data brings one, in which
// case that one is used and learns its owner.
TEST_F(CalculatorTest, ACharacterAnswersThroughItsOwnCalculatorOrTheOneItWasGiven) {
    EXPECT_EQ(character->GetGameParamCalculator()->GetOwner(), character);
    // Created without an owner; the character's Initialize fills it in, as the check on GetOwner
    // shows.
    auto* given = NewGameObject<PlayerCalculatorFake>(heap, "PlayerCalculatorFake");
    given->loadClass = 4;
    // Built by hand because Make has no way to pass a calculator. It is not in the fixture's list,
    // so the test itself must go through the same three steps of destruction at the end.
    CharacterCtrl* player = NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, 40u, 1u);
    ChrInitInfo info;
    info.paramId = -1;
    info.gameParamCalculator = given;
    info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
    ASSERT_TRUE(player->Initialize(info));
    EXPECT_EQ(player->GetGameParamCalculator(), given);
    EXPECT_EQ(given->GetOwner(), player);
    EXPECT_EQ(player->GetGameParamCalculator()->GetLoadClass(), 4);
    EXPECT_EQ(player->GetGameParamCalculator()->GetLevelAdjust(character), 1.0f);
    player->PreDestroy();
    player->Finalize();
    DeleteGameObject(heap, player);
}

// ---- The gravity control

TEST_F(CalculatorTest, TheGravityControlStartsAtZeroAndWritesOnlyChanges) {
    // Without a character to control, Initialize reports failure.
    ChrGravityCtrl alone;
    EXPECT_FALSE(alone.Initialize(nullptr));
    // Made with the character after its physics: gravity 0 written once.
    ChrGravityCtrl* gravity = character->GetGravityCtrl();
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->GetCharacter(), character);
    ChrPhysicsCtrl* physics = character->GetPhysicsCtrl();
    EXPECT_EQ(physics->gravityFactor, 0.0f);
    // This first write is why the counts in the steps below start at 2.
    EXPECT_EQ(physics->gravityFactorWrites, 1);

    common.F32(0xAC, 0.5f).F32(0xB0, 0.25f);
    // While jumping, kind 4 picks the 3.0 and kind 5 the 5.0. On the ground the gravity is 0.5,
    // the larger of the two common fields.
    move.F32(0x13C, 2.0f).F32(0x140, 3.0f).F32(0x144, 4.0f).F32(0x148, 5.0f);
    UseRows(character);
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    ChrStatusRecord* status = character->GetStatusRecord();
    struct Step {
        bool jumping;
        zk_int32 jumpKind;
        zk_float32 gravity;
        zk_int32 writes;
    };
    // The writes column is a running total. Jump kind 0 after kind 5 still gives 5.0, so the total
    // stays at 4, and leaving the jump returns to the ground value with a fifth write.
    const Step steps[] = {
        {false, 0, 0.5f, 2}, {false, 0, 0.5f, 2},  // unchanged: not written again
        {true, 4, 3.0f, 3},  {true, 5, 5.0f, 4},  {true, 0, 5.0f, 4}, {false, 4, 0.5f, 5},
    };
    for (const Step& step : steps) {
        motion->nodeStates[kNodeSlotJump] = step.jumping ? kNodeStateActive : 0;
        status->jumpKind = step.jumpKind;
        gravity->Update();
        EXPECT_EQ(gravity->lastGravity, step.gravity);
        EXPECT_EQ(physics->gravityFactor, step.gravity);
        EXPECT_EQ(physics->gravityFactorWrites, step.writes);
    }
    // The body's scale input once, as 1.0.
    EXPECT_EQ(physics->bodyScaleInput, 1.0f);
    // One write over all six updates: the scale is compared with the last one too.
    EXPECT_EQ(physics->bodyScaleInputWrites, 1);
    EXPECT_EQ(gravity->lastScale, 1.0f);

    // The character's control update runs it after the physics control's own.
    common.F32(0xB0, 0.75f);
    // No direct call to Update is made here, so the new factor proves that the character's own
    // update reaches the gravity control.
    character->UpdateControl(Frame(0.1f));
    EXPECT_EQ(physics->gravityFactor, 0.75f);
}

// The count is shared with other users, so the control adds 1 when the bit goes up, remembers it
// in attributeHold and takes the same 1 away when the bit goes down.
TEST_F(CalculatorTest, TheManipulatorsRequestBitHoldsExactlyOneGravityOffCount) {
    // The null operator's own manipulator.
    ChrManipulator& manipulator = *character->GetOperator()->GetManipulator();
    ChrGravityCtrl* gravity = character->GetGravityCtrl();
    ChrPhysicsCtrl* physics = character->GetPhysicsCtrl();
    physics->gravityOffCount = 2;  // counts of others
    // Another bit is set first, to show that it does not touch the count.
    manipulator.SetBit3(1, true);
    gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 2);
    manipulator.SetBit3(ChrGravityCtrl::kGravityOffRequestBit, true);
    // Thirty updates with the bit held raise the count once, from 2 to 3; adding on every frame
    // would have reached 32.
    for (zk_int32 frame = 0; frame < 30; ++frame) gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 3);
    EXPECT_EQ(gravity->attributeHold, 1);
    manipulator.SetBit3(ChrGravityCtrl::kGravityOffRequestBit, false);
    for (zk_int32 frame = 0; frame < 30; ++frame) gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 2);
    EXPECT_EQ(gravity->attributeHold, 0);
    // Lowering never goes below 0.
    manipulator.SetBit3(ChrGravityCtrl::kGravityOffRequestBit, true);
    gravity->Update();
    // The count is cleared behind the control's back while its hold is still 1. Releasing the bit
    // must then leave 0 and not go to -1.
    physics->gravityOffCount = 0;
    manipulator.SetBit3(ChrGravityCtrl::kGravityOffRequestBit, false);
    gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 0);
    // Without a manipulator the bit reads clear.
    character->GetOperator()->SetManipulator(nullptr);
    gravity->Update();
    EXPECT_EQ(gravity->attributeHold, 0);
    // The operator gets its own manipulator back, so the character is torn down in the state it
    // was built in.
    character->GetOperator()->SetManipulator(&manipulator);
}

// Unlike the manipulator's bit, this request has no hold: each update with both fields set adds 1,
// and each update with gravityOffRequest cleared takes 1 away.
TEST_F(CalculatorTest, TheTargetRecordsGravityRequestCountsEveryFrameItIsSet) {
    ChrGravityCtrl* gravity = character->GetGravityCtrl();
    ChrPhysicsCtrl* physics = character->GetPhysicsCtrl();
    ChrTargetRecord* target = character->GetTargetRecord();
    target->gravityOffRequest = 1;
    gravity->Update();
    // gravityOffRequest alone does nothing until gravityRequest is set as well.
    EXPECT_EQ(physics->gravityOffCount, 0);
    target->gravityRequest = 1;
    for (zk_int32 frame = 0; frame < 3; ++frame) gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 3);
    target->gravityOffRequest = 0;
    // Three updates bring the count from 3 back to 0, and the remaining two show that it stops
    // there.
    for (zk_int32 frame = 0; frame < 5; ++frame) gravity->Update();
    EXPECT_EQ(physics->gravityOffCount, 0);
}

}  // namespace ChrGameParamCalculatorTest
