// The fall control on a character whose records, rows, calculator and proxy the test sets: fall
// starts, deep falls and landings, fall damage and fall death, held bodies, the landing effect and
// the landing probe's sphere cast in the game's physics world.
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Character/Action/ChrRoutineStandInControl.h"
#include "Title/Game/Character/ChrEffectRoutineLog.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Fixtures/MapHitRecord.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"

namespace ChrFallCtrlTestDetail {

using ZKTest::ChrParamRow;

// Fall threshold 2; damage 10 per unit of height; heavy from 8; recovery 0.5 s. Records heights.
class FallCalculator : public ChrGameParamCalculator {
public:
    zk_float32 GetFallValue() const override { return 2.0f; }
    zk_int32 GetFallDamage(zk_float32 height) const override {
        heights.push_back(height);
        return static_cast<zk_int32>(height * 10.0f);
    }
    bool IsHeavyFall(zk_float32 height) const override { return height >= 8.0f; }
    zk_float32 GetLoadScaledRateA(zk_float32, zk_float32) const override { return 0.5f; }
    mutable std::vector<zk_float32> heights;
};

// An operator whose driving the test sets (locally driven at first).
class FallOperator : public CharacterOperator {
public:
    using CharacterOperator::SetModeFlags;
};

constexpr zk_int32 kFootEffectRow = 30;
constexpr zk_float32 kMaxFallTime = 5.0f;
constexpr zk_float32 kEffectHeight = 1.0f;

// A character wired to its own records, a plain action control, a locally driven operator, the
// calculator above and a physics control with a proxy; 100 hit points.
class FallCharacter : public CharacterCtrl {
public:
    FallCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), action(this), proxy(this) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_operator = &op;
        m_gameParamCalculator = &calculator;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        GetGaugeRecord()->SetLimits(100, 100, 0, 0);
        SetVitalLimit(100);
        move.F32(336, kMaxFallTime).F32(744, kEffectHeight).I32(748, kFootEffectRow);
        SetParamRows(main.data.data(), nullptr, move.data.data());
        SetChrType(14);
        SetHeight(10.0f);
    }
    ~FallCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_operator = nullptr;
        m_gameParamCalculator = nullptr;
        m_physicsCtrl = nullptr;
    }
    void SetHeight(zk_float32 y) {
        Matrix44 world = GetWorldMatrix();
        world.row[3] = {1.0f, y, 2.0f, 1.0f};
        SetWorldMatrix(world);
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    ChrTargetRecord target;
    CharacterActionCtrl action;
    FallOperator op;
    FallCalculator calculator;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ChrParamRow main{0, 320};
    ChrParamRow move{0, 764};
};

class FallTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        bodies.SetWorld(game->GetPhysicsWorld());
        ResetChrActionRoutineLog();
        ResetChrPhysicalProxyStandIns();
        Remake();
    }
    ChrEffectRoutineTestSupport::ChrEffectRoutineLog effects;
    // A fresh character, standing, under a fresh fall control.
    void Remake() {
        chr = std::make_unique<FallCharacter>();
        fall = ChrFallCtrl();
        ASSERT_TRUE(fall.Initialise(chr.get()));
        Stand();
    }
    void TearDown() override {
        bodies.Clear();
        chr.reset();
        tables.reset();
        ResetChrActionRoutineLog();
        ResetChrPhysicalProxyStandIns();
        HandleWorldTest::TearDown();
    }

    // What the proxy tells the fall control.
    void Stand() {
        ChrPhysicalProxyTestAccess::SetGrounded(chr->proxy, true);
        ChrPhysicalProxyTestAccess::SetGroundFound(chr->proxy, true);
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(chr->proxy, {0.0f, 0.0f, 0.0f, 0.0f});
    }
    void Fly(zk_float32 vy) {
        ChrPhysicalProxyTestAccess::SetGrounded(chr->proxy, false);
        ChrPhysicalProxyTestAccess::SetGroundFound(chr->proxy, false);
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(chr->proxy, {0.0f, vy, 0.0f, 0.0f});
    }
    void Suspend() { chr->proxy.RaiseSuspendCounter(); }

    // Leaves the ground at the character's height and falls to y in frames of 0.1 s, then lands.
    void FallTo(zk_float32 y, zk_int32 frames = 4) {
        const zk_float32 from = chr->GetWorldMatrix().row[3].y;
        Stand();
        fall.Update(0.1f);
        Fly(-5.0f);
        for (zk_int32 i = 1; i <= frames; ++i) {
            chr->SetHeight(from + (y - from) * static_cast<zk_float32>(i) / static_cast<zk_float32>(frames));
            fall.Update(0.1f);
        }
        Stand();
        fall.Update(0.1f);
    }
    void SetSlot(zk_int32 slot, bool active) {
        chr->motionState.nodeStates[slot] = active ? kNodeStateActive : 0;
    }

    void Install(ChrParamSlot slot, const ChrParamRow& row) {
        if (!tables) tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable({row})));
        ASSERT_TRUE(characters->GetParamTable(slot).IsLoaded());
    }

    // A fixed sphere of the map entity, on a layer the probe's filter sees.
    void AddMapBody(MapEntity* entity, const Vector4& centreAndRadius) {
        ASSERT_TRUE(bodies.Add(entity, centreAndRadius));
    }

    std::unique_ptr<FallCharacter> chr;
    ChrFallCtrl fall;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    MapBodyTestSupport::MapBodies bodies;
};

TEST_F(FallTest, AFallStartsWithTheLandingTypeOfTheMoment) {
    struct Case {
        bool dodge;
        bool jump;
        zk_int32 landingType;
    };
    const Case cases[] = {{true, false, 3}, {true, true, 3}, {false, true, 4}, {false, false, 0}};
    for (const Case& c : cases) {
        chr->status.dodgeActiveByte = c.dodge ? 1 : 0;
        SetSlot(ChrFallCtrl::kSlotJump, c.jump);
        Fly(-1.0f);
        fall.Update(0.1f);
        EXPECT_EQ(fall.falling, 1) << c.landingType;
        EXPECT_EQ(chr->status.landingType, c.landingType);
        EXPECT_EQ(chr->status.requestCounters[ChrStatusRecord::kCounterAirborne], 1);
        Stand();
        fall.Update(0.1f);
        EXPECT_EQ(fall.falling, 0);
        EXPECT_EQ(chr->status.requestCounters[ChrStatusRecord::kCounterAirborne], 0);
    }
    // Rising, or with the fall suppressed, no fall starts; the start request and the fall-start
    // bit start one even on the ground.
    Fly(1.0f);
    fall.Update(0.1f);
    EXPECT_EQ(fall.falling, 0);
    Fly(-1.0f);
    chr->status.fallSuppressByte = 1;
    fall.Update(0.1f);
    EXPECT_EQ(fall.falling, 0);
    EXPECT_EQ(fall.fallTime, 0.0f);
    chr->status.fallSuppressByte = 0;
    Stand();
    fall.startRequest = 1;
    fall.Update(0.1f);
    EXPECT_EQ(fall.falling, 1);
    EXPECT_EQ(fall.startRequest, 0);
}

TEST_F(FallTest, ADeepFallEndsInALandingRecordDamageAndARecoveryLock) {
    chr->status.dodgeActiveByte = 1;
    Fly(-5.0f);
    fall.Update(0.1f);
    chr->SetHeight(9.0f);
    fall.Update(0.1f);
    // 1 below the start: not deep yet.
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::Falling));
    chr->SetHeight(7.0f);
    fall.Update(0.1f);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::Falling));
    EXPECT_TRUE(chr->action.IsLandingLocked());
    EXPECT_NEAR(chr->status.fallTime, 0.3f, 1e-6f);
    chr->SetHeight(5.0f);
    Stand();
    fall.Update(0.1f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::Falling));
    EXPECT_EQ(fall.landingPending, 1);
    EXPECT_FLOAT_EQ(fall.fallHeight, 5.0f);
    EXPECT_NEAR(fall.fallTimeAtLanding, 0.3f, 1e-6f);
    EXPECT_FALSE(chr->action.GetLandingRecord().IsIdle());
    EXPECT_EQ(chr->action.GetLandingRecord().kind, 2);
    EXPECT_FLOAT_EQ(chr->action.GetLandingRecord().height, 5.0f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 50);
    // The recovery of 0.5 s, 0.4 s of it left after the landing frame, holds the lock through
    // four more frames of 0.125 s.
    zk_int32 locked = 0;
    for (zk_int32 i = 0; i < 10; ++i, fall.Update(0.125f)) locked += chr->action.IsLandingLocked() ? 1 : 0;
    EXPECT_EQ(locked, 5);
    // The latch holds until the animation takes the landing.
    EXPECT_EQ(fall.landingLatch, 1);
    chr->action.GetLandingRecord().Take();
    fall.Update(0.1f);
    EXPECT_EQ(fall.landingLatch, 0);
}

TEST_F(FallTest, AShallowStepGivesNoLandingRecordButStillItsSmallDamageCall) {
    FallTo(9.0f);
    EXPECT_EQ(fall.landingPending, 0);
    EXPECT_TRUE(chr->action.GetLandingRecord().IsIdle());
    ASSERT_EQ(chr->calculator.heights.size(), 1u);
    EXPECT_FLOAT_EQ(chr->calculator.heights[0], 1.0f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 90);
}

TEST_F(FallTest, FallHeightsAreClampedBeforeTheirDamage) {
    fall.ApplyFallDamage(-3.0f);
    fall.ApplyFallDamage(20000.0f);
    ASSERT_EQ(chr->calculator.heights.size(), 2u);
    EXPECT_EQ(chr->calculator.heights[0], 0.0f);
    EXPECT_EQ(chr->calculator.heights[1], 9999.9f);
}

TEST_F(FallTest, LethalLandingsTakeEveryHitPointUnlessTheyMayNotKill) {
    chr->status.SetStatusFlag(ChrStatusFlag::LethalLanding, true);
    chr->target.neverLethalWord = 1;
    fall.ApplyFallDamage(1.0f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 1);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    chr->target.neverLethalWord = 0;
    fall.ApplyFallDamage(1.0f);
    EXPECT_LE(chr->GetGaugeRecord()->hitPoints, 0);
    EXPECT_EQ(chr->status.deathRequestPending, 1);
}

TEST_F(FallTest, AFatalLandingRequestsTheLandingDeathOnce) {
    struct Case {
        zk_float32 height;
        zk_int32 motion;
    };
    for (const Case& c : {Case{8.0f, 60}, Case{7.9f, 160}}) {
        Remake();
        // 80 or 79 damage leaves hit points: the second landing kills.
        fall.ApplyFallDamage(c.height);
        EXPECT_EQ(chr->status.deathRequestPending, 0);
        fall.ApplyFallDamage(c.height);
        EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::DeathRequested));
        EXPECT_EQ(chr->status.deathRequestPending, 1);
        EXPECT_EQ(chr->status.deathRequest.motion, c.motion);
        EXPECT_EQ(chr->status.deathRequest.source, 2);
        EXPECT_EQ(chr->status.deathRequest.kind, 0);
        EXPECT_TRUE(chr->status.deathRequest.killer.IsEmpty());
    }
    // Flag 9 already set: no second request.
    Remake();
    chr->status.SetStatusFlag(ChrStatusFlag::DeathRequested, true);
    fall.ApplyFallDamage(10.0f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 0);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
}

TEST_F(FallTest, NoFallDamageForCharactersThatCannotTakeIt) {
    const auto setups = {
        +[](FallCharacter& c) { c.op.SetModeFlags(false, false); },
        +[](FallCharacter& c) { c.status.noFallDamageByte = 1; },
        +[](FallCharacter& c) { c.status.SetStatusFlag(ChrStatusFlag::Dead, true); },
        +[](FallCharacter& c) { c.status.requestCounters[ChrStatusRecord::kCounterDeathBlock] = 1; },
    };
    for (auto setup : setups) {
        Remake();
        setup(*chr);
        fall.ApplyFallDamage(20.0f);
        fall.ApplyFallDeath();
        EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 100);
        EXPECT_TRUE(chr->calculator.heights.empty());
        EXPECT_EQ(chr->status.deathRequestPending, 0);
    }
}

TEST_F(FallTest, FallingTooLongKillsOnceAndTheSurviveByteKeepsTheHitPoints) {
    Fly(-1.0f);
    for (zk_int32 i = 0; i < 49; ++i) fall.Update(0.1f);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    fall.Update(0.1f);
    fall.Update(0.1f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 0);
    EXPECT_EQ(chr->status.deathRequest.motion, 90);
    EXPECT_EQ(chr->status.deathRequest.source, 2);
    // Flag 9 keeps the first request: a second death changes nothing of it.
    chr->status.deathRequest.motion = 1;
    fall.Update(0.1f);
    EXPECT_EQ(chr->status.deathRequest.motion, 1);

    Remake();
    chr->main.U8(39, 1);
    chr->status.SetStatusFlag(ChrStatusFlag::FallKill, true);
    fall.Update(0.1f);
    // Standing: the kill bit waits for the fall.
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    Fly(-1.0f);
    fall.Update(0.1f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 100);
    EXPECT_EQ(chr->status.deathRequest.motion, 90);
    EXPECT_EQ(chr->status.deathRequest.source, 4);

    // A never-lethal character does not die of falling.
    Remake();
    chr->target.neverLethalWord = 1;
    fall.ApplyFallDeath();
    EXPECT_EQ(chr->status.deathRequestPending, 0);
}

TEST_F(FallTest, AMoveRowWithoutAMaximumFallTimeSetsNoLimit) {
    chr->move.F32(336, 0.0f);
    Fly(-1.0f);
    for (zk_int32 i = 0; i < 1000; ++i) fall.Update(0.1f);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 100);
    EXPECT_NEAR(fall.fallTime, 100.0f, 0.01f);
    // The kill bit still kills.
    chr->status.SetStatusFlag(ChrStatusFlag::FallKill, true);
    fall.Update(0.1f);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 0);
}

TEST_F(FallTest, EveryActionControlBindsAFallOfItsOwnAndStepsItEachFrame) {
    ASSERT_TRUE(chr->action.Initialize());
    ChrFallCtrl* own = chr->action.GetFallCtrl();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->character, chr.get());
    Fly(-1.0f);
    GameFrameRecord frame;
    frame.frameTime = 0.5f;
    for (zk_int32 i = 0; i < 9; ++i) chr->action.Update(frame);
    EXPECT_EQ(own->falling, 1);
    EXPECT_FLOAT_EQ(chr->status.fallTime, 4.5f);
    EXPECT_EQ(chr->status.requestCounters[ChrStatusRecord::kCounterAirborne], 1);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    // The row's 5 s are reached: the fall kills.
    chr->action.Update(frame);
    EXPECT_EQ(chr->GetGaugeRecord()->hitPoints, 0);
    EXPECT_EQ(chr->status.deathRequest.motion, ChrFallCtrl::kMotionFallDeath);
    chr->action.Finalize();
}

TEST_F(FallTest, AHeldCharacterNeverAccumulatesFallTime) {
    Fly(-1.0f);
    fall.Update(0.1f);
    ASSERT_EQ(fall.falling, 1);
    Suspend();
    for (zk_int32 i = 0; i < 100; ++i) fall.Update(0.1f);
    EXPECT_EQ(fall.fallTime, 0.0f);
    EXPECT_EQ(chr->status.fallTime, 0.0f);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    EXPECT_EQ(chr->status.requestCounters[ChrStatusRecord::kCounterAirborne], 0);
    // So does a pinned body, and the landing reset counter.
    chr->proxy.LowerSuspendCounter();
    chr->proxy.RaisePinCounter();
    for (zk_int32 i = 0; i < 100; ++i) fall.Update(0.1f);
    EXPECT_EQ(fall.fallTime, 0.0f);
    EXPECT_EQ(fall.falling, 0);
    chr->proxy.LowerPinCounter();
    chr->status.requestCounters[ChrStatusRecord::kCounterLandingReset] = 1;
    for (zk_int32 i = 0; i < 100; ++i) fall.Update(0.1f);
    EXPECT_EQ(fall.fallTime, 0.0f);
    EXPECT_EQ(chr->status.deathRequestPending, 0);
}

TEST_F(FallTest, AWarpMovesTheStartOfTheFall) {
    chr->target.requestFlags = ChrTargetRecord::kRequestWarpPosition;
    chr->target.warpPosition = {0.0f, 30.0f, 0.0f, 1.0f};
    fall.Update(0.1f);
    EXPECT_FLOAT_EQ(fall.GetFallHeight(), 20.0f);
}

TEST_F(FallTest, TrackedFallsAlsoDamageFromTheLastGroundedHeight) {
    chr->status.fallTrackingBytes[1] = 1;
    fall.Update(0.1f);
    EXPECT_FLOAT_EQ(fall.lastGroundedPosition.y, 10.0f);
    // Airborne for motion while the proxy still holds the body: no ordinary fall starts.
    ChrPhysicalProxyTestAccess::SetGroundFound(chr->proxy, false);
    chr->SetHeight(7.0f);
    fall.Update(0.1f);
    EXPECT_EQ(fall.wasAirborne, 1);
    ChrPhysicalProxyTestAccess::SetGroundFound(chr->proxy, true);
    fall.Update(0.1f);
    ASSERT_EQ(chr->calculator.heights.size(), 1u);
    EXPECT_FLOAT_EQ(chr->calculator.heights[0], 3.0f);
}

// ---- The landing effect and the probe.

TEST_F(FallTest, TheLandingProbeReadsTheFirstMaterialItsSphereMeets) {
    MapEntity piece;
    piece.SetPartType(1);
    MapEntity hit;
    hit.SetPartType(2);
    MapEntity passable;
    passable.SetPartType(2);
    Install(ChrParamSlot::GroundMaterialParam, ChrParamRow(44, 52).I32(0, 21).I32(4, 1));
    ChrProxyMapParts& parts = GetChrProxyMapParts();
    parts.Set(&piece).materialId = 12;
    parts.Set(&hit).materialId = 44;
    const ZKTest::MapHitRecord throughRecord(40);
    passable.SetLayoutPartRecord(throughRecord.Part());
    parts.Set(&passable).materialId = 44;
    // The character stands at y 10: the sphere sweeps y 10.5 down to 8.0 with radius 0.1, so it
    // reaches from 10.6 down to 7.9.
    EXPECT_EQ(fall.ProbeLandingMaterial(), 1);
    for (const Vector4& outside : {Vector4{1.0f, 7.75f, 2.0f, 0.1f}, Vector4{1.0f, 10.75f, 2.0f, 0.1f},
                                   Vector4{1.3f, 9.0f, 2.0f, 0.1f}}) {
        AddMapBody(&piece, outside);
        EXPECT_EQ(fall.ProbeLandingMaterial(), 1) << outside.x << " " << outside.y;
        bodies.RemoveLast();
    }
    AddMapBody(&passable, {1.0f, 9.5f, 2.0f, 0.2f});
    EXPECT_EQ(fall.ProbeLandingMaterial(), 1);
    AddMapBody(&piece, {1.0f, 7.85f, 2.0f, 0.1f});
    EXPECT_EQ(fall.ProbeLandingMaterial(), 12);
    bodies.RemoveLast();
    AddMapBody(&hit, {1.0f, 9.0f, 2.0f, 0.2f});
    // The ground material row's second word is 1: its first word answers.
    EXPECT_EQ(fall.ProbeLandingMaterial(), 21);
}

TEST_F(FallTest, ADeepLandingPlaysTheFloorsEffectAndSound) {
    Install(ChrParamSlot::FootEffectSfxParam,
            ChrParamRow(kFootEffectRow, 128).I32(11 * 4, 7012).I32(2 * 4, 7003));
    MapEntity piece;
    piece.SetPartType(5);
    GetChrProxyMapParts().Set(&piece).materialId = 12;
    AddMapBody(&piece, {1.0f, 4.5f, 2.0f, 0.3f});
    FallTo(5.0f);
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects[0].effectId, 7012);
    EXPECT_EQ(effects.effects[0].category, 2u);
    EXPECT_FLOAT_EQ(effects.effects[0].matrix.row[3].y, 5.0f);
    // Kind 2, material 12.
    ASSERT_EQ(effects.Sounds().size(), 1u);
    EXPECT_EQ(effects.Sounds()[0].name, "c000003012");

    // Without a floor under the probe the attribute record's second word names the material; the
    // status record's own landing effect replaces the row's.
    effects.Clear();
    chr->attributes.groundMaterialWords[1] = 3;
    chr->SetHeight(20.0f);
    chr->status.landingEffectSelectors[0] = 1;
    chr->status.landingEffect = 555;
    FallTo(14.0f);
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects[0].effectId, 555);
    ASSERT_EQ(effects.Sounds().size(), 1u);
    EXPECT_EQ(effects.Sounds()[0].name, "c000003003");
}

TEST_F(FallTest, LandingEffectsNeedTheirTypeHeightAndASoundingMaterial) {
    Install(ChrParamSlot::MaterialParam, ChrParamRow(2, 4));
    // A type without landing effects.
    chr->SetChrType(13);
    FallTo(5.0f);
    EXPECT_TRUE(effects.Sounds().empty());
    // A drop not above the effect height.
    chr->SetChrType(14);
    chr->SetHeight(10.0f);
    FallTo(9.0f);
    EXPECT_TRUE(effects.Sounds().empty());
    // Silent steps keep a landing quiet unless the material's first bit lets it sound (material 2:
    // material 1 has no landing sound).
    chr->status.SetCondition(ChrCondition::SilentStep, true);
    chr->attributes.groundMaterialWords[0] = 2;
    chr->SetHeight(10.0f);
    FallTo(5.0f);
    EXPECT_TRUE(effects.Sounds().empty());
    Install(ChrParamSlot::MaterialParam, ChrParamRow(2, 4).U8(0, 1));
    chr->SetHeight(10.0f);
    FallTo(5.0f);
    EXPECT_EQ(effects.Sounds().size(), 1u);
}

}  // namespace ChrFallCtrlTestDetail
