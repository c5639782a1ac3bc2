// An enemy's head: the ramps of its vertical and horizontal turns, the acceptance ranges of a lock
// target, the limits, the published look point and the status record's looked-at byte, and the
// second set of limits while it shoots.
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EnemyLookAtCtrlTestDetail {

using ZKTest::ChrParamRow;

constexpr zk_float32 kDegree = 0.017453292f;
// Yaw min, yaw max, pitch max, pitch min, yaw range, pitch range, yaw speed, pitch speed.
using HeadValues = std::vector<zk_float32>;
const HeadValues kWide = {-3.0f, 3.0f, 1.5f, -1.5f, 3.0f, 1.5f, 1.0f, 1.0f};

// An enemy at (5, 0, 5) facing +z with a common row and a lock-on control; its model has no
// dummy polygon 7, so it looks from its feet.
class LookEnemy : public ZKTest::ChrRecordsTestCharacter {
public:
    LookEnemy() : ChrRecordsTestCharacter(0, 1), lock(ZKKR::GetDefaultHeap()) {
        SetChrType(14);
        SetParamRows(nullptr, common.data.data(), nullptr);
        m_lockTargetCtrl = &lock;
        lock.SetOwner(this);
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {5.0f, 0.0f, 5.0f, 1.0f};
        SetWorldMatrix(world);
        SetHead(ChrCommonParamRow::kLookLimits, kWide);
    }
    ~LookEnemy() override { m_lockTargetCtrl = nullptr; }
    using CharacterCtrl::SetChrType;
    void SetHead(ParamRowField<zk_float32> first, const HeadValues& values) {
        for (zk_uint32 i = 0; i < values.size(); ++i) common.Set(first.At(i), values[i]);
    }
    Vector4 World(const Vector4& local) const {
        Vector4 out;
        Vector4::Transform(&out, &local, &GetWorldMatrix());
        return out;
    }

    ChrParamRow common = ZKTest::ChrCommonRow();
    CharacterLockTargetCtrl lock;
};

// The lock target: a character whose physical proxy moves at a velocity a test sets.
class MovingTarget : public ZKTest::ChrRecordsTestCharacter {
public:
    MovingTarget() : ChrRecordsTestCharacter(1, 2), proxy(this) {
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
    }
    ~MovingTarget() override { m_physicsCtrl = nullptr; }
    void SetVelocity(const Vector4& v) { ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, v); }

    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
};

class EnemyLookAtTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        targets = game->GetTargetManager();
        ASSERT_NE(targets, nullptr);
        enemy = std::make_unique<LookEnemy>();
        other = std::make_unique<MovingTarget>();
        target = std::make_unique<ZKTest::FakeCharacterTarget>(other.get());
        ZKTest::RegisterTarget(targets, target.get());
        ASSERT_TRUE(look.Attach(enemy.get()));
    }
    void TearDown() override {
        look.Detach();
        ZKTest::UnregisterTarget(targets, target.get());
        target.reset();
        other.reset();
        enemy.reset();
        GameTest::TearDown();
    }
    void LockAt(const Vector4& local) {
        target->targetPoint = enemy->World(local);
        enemy->lock.LockOn(other.get(), 0);
        ASSERT_NE(enemy->lock.GetLockedTarget(), nullptr);
    }
    static zk_float32 Elevation(const Vector4& v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)); }
    static zk_float32 Heading(const Vector4& v) { return std::atan2(v.x, v.z); }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    std::unique_ptr<LookEnemy> enemy;
    std::unique_ptr<MovingTarget> other;
    std::unique_ptr<ZKTest::FakeCharacterTarget> target;
    EnemyLookAtCtrl look;
};

TEST(EnemyLookAtRamp, VerticalRampsOverTwentyDegreesHorizontalOverFifty) {
    struct Case {
        zk_float32 degrees;
        zk_float32 ramp20;
        zk_float32 ramp50;
    };
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{10.0f, 0.5f, 0.2f}, Case{-10.0f, 0.5f, 0.2f},
                         Case{20.0f, 1.0f, 0.4f}, Case{25.0f, 1.0f, 0.5f}, Case{50.0f, 1.0f, 1.0f},
                         Case{350.0f, 0.5f, 0.2f}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_NEAR(EnemyLookAtCtrl::Ramp(c.degrees * kDegree, EnemyLookAtCtrl::kPitchRampAngle), c.ramp20, 1e-5f);
        EXPECT_NEAR(EnemyLookAtCtrl::Ramp(c.degrees * kDegree, EnemyLookAtCtrl::kYawRampAngle), c.ramp50, 1e-5f);
    }
}

TEST_F(EnemyLookAtTest, TheHeadTurnsTowardsATargetAtRampedSpeedsAndLooksTenUnitsAlongItsDirection) {
    EXPECT_FALSE(look.HasEye());
    // A target up 10 degrees: half the vertical speed; off 25 degrees: half the horizontal speed.
    struct Case {
        zk_float32 upDegrees;
        zk_float32 sideDegrees;
        zk_float32 pitchStep;
        zk_float32 yawStep;
    };
    constexpr zk_float32 kDt = 0.01f;
    for (const Case c : {Case{10.0f, 0.0f, 0.5f * kDt, 0.0f}, Case{-10.0f, 0.0f, -0.5f * kDt, 0.0f},
                         Case{30.0f, 0.0f, kDt, 0.0f}, Case{0.0f, 25.0f, 0.0f, 0.5f * kDt},
                         Case{0.0f, -60.0f, 0.0f, -kDt}}) {
        SCOPED_TRACE(c.upDegrees + 1000.0f * c.sideDegrees);
        look.SetCurrentDirection({0.0f, 0.0f, 1.0f, 0.0f});
        const zk_float32 up = c.upDegrees * kDegree;
        const zk_float32 side = c.sideDegrees * kDegree;
        LockAt({4.0f * std::cos(up) * std::sin(side), 4.0f * std::sin(up), 4.0f * std::cos(up) * std::cos(side), 1.0f});
        look.Update(kDt);
        const Vector4 d = look.GetCurrentDirection();
        EXPECT_NEAR(Elevation(d), c.pitchStep, 1e-5f);
        EXPECT_NEAR(Heading(d), c.yawStep, 1e-5f);
        EXPECT_TRUE(look.IsInRange());
        EXPECT_EQ(enemy->status.lookAtTargetByte, 1);
        const Vector4 point = look.GetTargetPoint();
        EXPECT_NEAR(point.x, 10.0f * d.x, 1e-4f);
        EXPECT_NEAR(point.y, 10.0f * d.y, 1e-4f);
        EXPECT_NEAR(point.z, 10.0f * d.z, 1e-4f);
        EXPECT_EQ(point.w, 1.0f);
        EXPECT_NEAR(look.GetAimDirection().x, d.x, 1e-6f);
    }
}

TEST_F(EnemyLookAtTest, ATargetOutsideTheRangesOrBeyondTheYawLimitIsNotLookedAt) {
    // Straight behind: out of any range below pi; the head goes for the default point instead.
    look.SetDefaultPoint({0.0f, 0.0f, 5.0f, 1.0f});
    LockAt({0.0f, 0.0f, -5.0f, 1.0f});
    look.Update(0.1f);
    EXPECT_FALSE(look.IsInRange());
    EXPECT_EQ(enemy->status.lookAtTargetByte, 0);
    EXPECT_NEAR(Heading(look.GetCurrentDirection()), 0.0f, 1e-6f);
    // Inside the range but beyond yaw max 0.5: clamped, so not looked at, and the head stops at 0.5.
    enemy->SetHead(ChrCommonParamRow::kLookLimits, {-0.5f, 0.5f, 1.5f, -1.5f, 3.0f, 1.5f, 100.0f, 100.0f});
    LockAt({5.0f, 0.0f, 0.0f, 1.0f});
    for (int i = 0; i < 10; ++i) look.Update(0.1f);
    EXPECT_TRUE(look.IsInRange());
    EXPECT_EQ(enemy->status.lookAtTargetByte, 0);
    EXPECT_NEAR(Heading(look.GetCurrentDirection()), 0.5f, 1e-5f);
    // A pitch range narrower than the target's elevation: out of range.
    enemy->SetHead(ChrCommonParamRow::kLookLimits, {-3.0f, 3.0f, 1.5f, -1.5f, 3.0f, 0.1f, 1.0f, 1.0f});
    LockAt({0.0f, 3.0f, 3.0f, 1.0f});
    look.Update(0.1f);
    EXPECT_FALSE(look.IsInRange());
}

TEST_F(EnemyLookAtTest, WithoutATargetTheHeadEasesBackToTheDefaultPointWithinThePitchLimits) {
    enemy->SetHead(ChrCommonParamRow::kLookLimits, {-3.0f, 3.0f, 0.2f, -0.2f, 3.0f, 1.5f, 100.0f, 100.0f});
    look.SetCurrentDirection({1.0f, 0.0f, 0.0f, 0.0f});
    look.SetDefaultPoint({0.0f, 10.0f, 1.0f, 1.0f});  // far above the pitch max
    for (int i = 0; i < 20; ++i) look.Update(0.1f);
    EXPECT_NEAR(Heading(look.GetCurrentDirection()), 0.0f, 1e-5f);
    EXPECT_NEAR(Elevation(look.GetCurrentDirection()), 0.2f, 1e-5f);
    EXPECT_EQ(enemy->status.lookAtTargetByte, 0);
}

// The aim point is led by the target's sideways and vertical velocity (in the enemy's frame) times
// the step move value, only during an attack and with a positive value.
TEST_F(EnemyLookAtTest, DuringAnAttackTheAimLeadsTheTargetBySideAndVerticalVelocity) {
    // The enemy faces +x (a quarter turn about the vertical), so its local +x is world -z.
    Matrix44 world = Matrix44::Identity();
    world.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    world.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    world.row[3] = {5.0f, 0.0f, 5.0f, 1.0f};
    enemy->SetWorldMatrix(world);
    other->SetVelocity(enemy->World({2.0f, 1.0f, 7.0f, 0.0f}));
    ASSERT_NEAR(other->proxy.GetMeasuredVelocity().z, -2.0f, 1e-6f);
    struct Case {
        zk_int32 attackWord;
        zk_float32 stepMove;
        Vector4 wanted;
    };
    // Aim point straight ahead at 4: led by (2, 1) times 0.5 gives (1, 0.5); the forward
    // component of the velocity never leads.
    for (const Case c : {Case{0, 0.5f, {0.0f, 0.0f, 4.0f, 0.0f}}, Case{1, 0.0f, {0.0f, 0.0f, 4.0f, 0.0f}},
                         Case{1, -1.0f, {0.0f, 0.0f, 4.0f, 0.0f}}, Case{1, 0.5f, {1.0f, 0.5f, 4.0f, 0.0f}}}) {
        SCOPED_TRACE(c.attackWord * 10.0f + c.stepMove);
        enemy->motionState.attackActiveWord = c.attackWord;
        enemy->status.stepMoveValue = c.stepMove;
        LockAt({0.0f, 0.0f, 4.0f, 1.0f});
        look.Update(0.0f);
        ASSERT_TRUE(look.IsInRange());
        const Vector4 wanted = look.GetWanted();
        EXPECT_NEAR(Heading(wanted), Heading(c.wanted), 1e-5f);
        EXPECT_NEAR(Elevation(wanted), Elevation(c.wanted), 1e-5f);
    }
}

TEST_F(EnemyLookAtTest, WhileShootingDuringAnAttackTheSecondSetOfLimitsApplies) {
    enemy->SetHead(ChrCommonParamRow::kLookLimitsAnimationDriven, {-1.0f, 1.0f, 0.3f, -0.3f, 0.7f, 0.6f, 2.0f, 4.0f});
    enemy->common.U8(ChrCommonParamRow::kLookLimitsAnimationDriven.At(8).offset, 1);
    // A shot byte alone, or the attack word alone, keeps the first set.
    enemy->status.shotByte = 1;
    look.LoadParameters();
    EXPECT_FLOAT_EQ(look.yawSpeed, 1.0f);
    EXPECT_FALSE(look.useForwardOffset);
    enemy->motionState.attackActiveWord = 1;
    look.LoadParameters();
    const zk_float32 got[8] = {look.yawMin,     look.yawMax,     look.pitchMax, look.pitchMin,
                               look.yawRange,   look.pitchRange, look.yawSpeed, look.pitchSpeed};
    const zk_float32 want[8] = {-1.0f, 1.0f, 0.3f, -0.3f, 0.7f, 0.6f, 2.0f, 4.0f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    EXPECT_TRUE(look.useForwardOffset);
    enemy->status.shotByte = 0;
    enemy->status.secondShotByte = 1;
    look.LoadParameters();
    EXPECT_FLOAT_EQ(look.yawSpeed, 2.0f);
}

}  // namespace EnemyLookAtCtrlTestDetail
