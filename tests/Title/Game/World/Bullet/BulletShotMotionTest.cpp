// The flight of a shot: launch, forward acceleration and deceleration, the speed ceiling, the two
// curves, gravity, the hit phantom and its growing sphere; the steering: homing (stop conditions,
// side restriction, the hold time), the one-time re-aim with its per-plane limits, and the
// push-out and sliding along a surface the hit sphere touches.
#include <gtest/gtest.h>

#include "Fixtures/FakeTargets.h"

#include <cmath>
#include <memory>

#include "BulletTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Physics/Body/PXPhantom.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Bullet/BulletShotMotion.h"

namespace BulletShotMotionTest {

using BulletTestSupport::BulletRow;
using BulletTestSupport::DamageRow;
using ZKTest::ChrParamRow;

zk_float32 Length(const Vector4& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class ShotMotionTest : public BulletTestSupport::BulletWorldTest {
protected:
    void TearDown() override {
        motion.reset();
        if (targetCtrl) ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
        BulletWorldTest::TearDown();
    }
    // A motion launched from the transform on the row (id 10), with the damage row 5 when given.
    BulletShotMotion* Launch(const ChrParamRow& row, const Matrix44& launch = Matrix44::Identity(),
                             zk_uint32 target = 0, zk_float32 homingRange = -1.0f,
                             zk_float32 speedScale = 1.0f, zk_float32 gravityStartScale = 1.0f) {
        Bullets({row});
        BulletShotMotionSetup setup;
        setup.startTransform = launch;
        setup.bulletRow = bullets->GetBulletParam(10);
        EXPECT_NE(setup.bulletRow, nullptr);
        setup.targetId = target;
        setup.homingRange = homingRange;
        setup.speedScale = speedScale;
        setup.gravityStartScale = gravityStartScale;
        setup.damageParamId = 5;
        motion = std::make_unique<BulletShotMotion>(ZKKR::GetDefaultHeap());
        EXPECT_TRUE(motion->Initialize(setup));
        return motion.get();
    }
    // A target whose aim point is the point, registered with the target manager: its handle.
    zk_uint32 Target(const Vector4& aim) {
        targetCtrl = std::make_unique<ZKTest::FakeMapTarget>(&targetEntity);
        targetCtrl->targetPoint = aim;
        ZKTest::RegisterTarget(game->GetTargetManager(), targetCtrl.get());
        return game->GetTargetManager()->MakeHandle(targetCtrl.get());
    }
    void Frames(zk_float32 dt, zk_int32 count) {
        for (zk_int32 i = 0; i < count; ++i) motion->Update(dt);
    }

    std::unique_ptr<BulletShotMotion> motion;
    MapEntity targetEntity;
    std::unique_ptr<ZKTest::FakeMapTarget> targetCtrl;
};

// Row 10 flying at the speed with a ceiling well above it.
ChrParamRow Flying(zk_float32 speed) {
    return BulletRow(10).F32(76, speed).F32(88, 1000.0f);
}

TEST_F(ShotMotionTest, TheLaunchSetsTheVelocityTheCurveSpeedsGravityStartAndTheReaim) {
    Matrix44 launch = Matrix44::Identity();
    launch.row[2] = Vector4{0.0f, 0.0f, 2.0f, 0.0f};  // not normalised
    launch.row[3] = Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    BulletShotMotion* m = Launch(Flying(10.0f).F32(96, 1.5f).F32(108, 0.25f).F32(124, 0.5f).F32(164, 1.0f),
                                 launch, 0, 7.0f, 2.0f, 3.0f);
    EXPECT_EQ(m->GetVelocity().z, 20.0f);
    EXPECT_EQ(m->GetPreviousVelocity().z, 20.0f);
    EXPECT_EQ(m->GetVelocity().w, 0.0f);
    EXPECT_EQ(m->GetPitchCurveSpeed(), 0.25f);
    EXPECT_EQ(m->GetYawCurveSpeed(), 0.5f);
    EXPECT_EQ(m->GetGravityStart(), 4.5f);
    EXPECT_EQ(m->GetHomingRange(), 7.0f);
    EXPECT_TRUE(m->IsReaimPending());
    EXPECT_TRUE(m->IsHomingActive());
    EXPECT_EQ(m->GetPosition().z, 3.0f);
    EXPECT_EQ(m->GetHitPhantom(), nullptr);  // no damage row

    m->Update(0.5f);
    EXPECT_NEAR(Length(m->GetVelocity()), 20.0f, 1e-4f);  // turned by the curves, not sped up
    EXPECT_NEAR(m->GetDistance(), 10.0f, 1e-4f);
    const Vector4 stopped = m->GetPosition();
    m->Reset();
    EXPECT_FALSE(m->IsMoving());
    EXPECT_EQ(m->GetVelocity().w, 1.0f);
    m->Update(0.5f);
    EXPECT_EQ(m->GetPosition().z, stopped.z);  // only the time goes on
    EXPECT_EQ(m->GetElapsed(), 1.0f);
    m->SetVelocity(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
    EXPECT_EQ(m->GetPreviousVelocity().y, 2.0f);
}

TEST_F(ShotMotionTest, ForwardAccelerationActsAlongTheHeadingAndADecelerationEndsAtNominalZero) {
    // Speed 0 launched along +X: the first step accelerates along the launch Z axis.
    Matrix44 launch = Matrix44::Identity();
    MatrixRotationY(&launch, 1.5707964f);
    BulletShotMotion* m = Launch(Flying(0.0f).F32(84, 4.0f), launch);
    m->Update(0.5f);
    EXPECT_NEAR(m->GetVelocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(m->GetVelocity().z, 0.0f, 1e-5f);

    // 10 m/s slowing by 4 from 0.5 s: nominal zero at 3.0 s, after which the speed stays.
    m = Launch(Flying(10.0f).F32(80, 0.5f).F32(84, -4.0f));
    m->Update(0.5f);  // elapsed 0.5: 10 - 0 > 0, slows by 2
    EXPECT_NEAR(m->GetVelocity().z, 8.0f, 1e-5f);
    Frames(0.5f, 4);  // elapsed 1.0 to 2.5: nominal speed 8, 6, 4, 2
    EXPECT_NEAR(m->GetVelocity().z, 0.0f, 1e-5f);
    m->SetVelocity(Vector4{0.0f, 0.0f, 1.0f, 0.0f});
    Frames(0.5f, 3);  // elapsed 3.0 onwards: nominal 0, -2, -4
    EXPECT_EQ(m->GetVelocity().z, 1.0f);
}

TEST_F(ShotMotionTest, TheCeilingScalesOnlyASpeedAboveIt) {
    BulletShotMotion* m = Launch(BulletRow(10).F32(76, 4.0f).F32(88, 5.0f));
    m->SetVelocity(Vector4{3.0f, 0.0f, 4.0f, 0.0f});
    m->Update(0.1f);
    EXPECT_EQ(m->GetVelocity().x, 3.0f);
    EXPECT_EQ(m->GetVelocity().z, 4.0f);
    m->SetVelocity(Vector4{6.0f, 0.0f, 8.0f, 0.0f});
    m->Update(0.1f);
    EXPECT_NEAR(m->GetVelocity().x, 3.0f, 1e-5f);
    EXPECT_NEAR(m->GetVelocity().z, 4.0f, 1e-5f);
}

TEST_F(ShotMotionTest, TheCurvesTurnEveryFrameAndTheirSpeedChangesWithinTheBand) {
    struct Case {
        const char* name;
        zk_float32 start;
        zk_float32 acceleration;
        zk_float32 band;
        zk_float32 speedAfter;  // the yaw curve speed after four frames of 0.25 s
    };
    const Case cases[] = {
        {"band 0 keeps the turn speed", 0.0f, 2.0f, 0.0f, 0.5f},
        {"the speed grows to the band's top", 0.0f, 1.0f, 0.6f, 1.1f},
        {"the band's lower end holds", 0.0f, -1.0f, 0.6f, -0.1f},
        {"before the start the stored speed turns", 5.0f, 2.0f, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletShotMotion* m =
            Launch(Flying(10.0f).F32(124, 0.5f).F32(128, c.start).F32(132, c.acceleration).F32(136, c.band));
        zk_float32 turned = 0.0f;
        for (zk_int32 i = 0; i < 4; ++i) {
            m->Update(0.25f);
            turned += m->GetYawCurveSpeed() * 0.25f;
        }
        EXPECT_NEAR(m->GetYawCurveSpeed(), c.speedAfter, 1e-5f);
        // A turn about the bullet's own up axis: the heading's yaw is the sum of the frames' turns.
        const Vector4 v = m->GetVelocity();
        EXPECT_NEAR(std::atan2(v.x, v.z), turned, 1e-4f);
        EXPECT_NEAR(v.y, 0.0f, 1e-5f);
        EXPECT_NEAR(Length(v), 10.0f, 1e-3f);
        EXPECT_NEAR(m->GetTransform().row[2].x, v.x / Length(v), 1e-4f);  // the bullet faces its flight
    }
    // The pitch curve turns about the side axis: +Z towards -Y for a positive speed.
    BulletShotMotion* m = Launch(Flying(10.0f).F32(108, 0.5f));
    m->Update(0.5f);
    EXPECT_NEAR(m->GetVelocity().y, -10.0f * std::sin(0.25f), 1e-4f);
    EXPECT_NEAR(m->GetVelocity().x, 0.0f, 1e-6f);
}

TEST_F(ShotMotionTest, GravityActsFromItsScaledDelay) {
    // Delay 0: from the first frame.
    BulletShotMotion* m = Launch(Flying(10.0f).F32(92, 9.8f).F32(100, 0.5f));
    m->Update(0.5f);
    EXPECT_NEAR(m->GetVelocity().y, -2.45f, 1e-5f);
    // Delay 1 scaled by 2: nothing before elapsed 2.
    m = Launch(Flying(10.0f).F32(92, 9.8f).F32(96, 1.0f).F32(100, 1.0f), Matrix44::Identity(), 0, -1.0f, 1.0f,
               2.0f);
    Frames(0.5f, 3);
    EXPECT_EQ(m->GetVelocity().y, 0.0f);
    m->Update(0.5f);
    EXPECT_NEAR(m->GetVelocity().y, -4.9f, 1e-5f);
}

TEST_F(ShotMotionTest, TheLaunchPushAddsAlongTheLaunchDirectionOnly) {
    Matrix44 launch = Matrix44::Identity();
    launch.row[2] = Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    BulletShotMotion* m = Launch(Flying(0.0f).F32(104, 2.0f), launch);
    m->SetVelocity(Vector4{1.0f, 0.0f, 0.0f, 0.0f});  // flying sideways
    m->Update(0.5f);
    EXPECT_NEAR(m->GetVelocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(m->GetVelocity().z, 1.0f, 1e-5f);
    // A push of 0 or less does nothing.
    m = Launch(Flying(0.0f).F32(104, -2.0f), launch);
    m->Update(0.5f);
    EXPECT_EQ(m->GetVelocity().z, 0.0f);
}

TEST_F(ShotMotionTest, AHitPhantomNeedsKind3AndARadiusAndItsSphereGrows) {
    // Kinds 3 with a damage radius of 0: no phantom.
    Damages({DamageRow(5).F32(52, 0.0f)});
    EXPECT_EQ(Launch(Flying(1.0f).U8(177, 3))->GetHitPhantom(), nullptr);
    // A radius without kind 3: none either.
    Damages({DamageRow(5).F32(52, 0.2f).F32(116, 1.0f).F32(120, 2.0f)});
    EXPECT_EQ(Launch(Flying(1.0f).U8(177, 2))->GetHitPhantom(), nullptr);

    BulletShotMotion* m = Launch(Flying(1.0f).U8(178, 3));
    PXBulletPhantom* phantom = m->GetHitPhantom();
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->GetWorld(), game->GetPhysicsWorld());
    EXPECT_EQ(phantom->GetSetup().filterInfo, 31u);
    EXPECT_EQ(phantom->GetShapeDesc().radius, 0.2f);
    EXPECT_TRUE(m->RadiusGrows());

    struct Case {
        zk_float32 elapsed;
        zk_float32 radius;
    };
    for (const Case& c : {Case{-1.0f, 0.2f}, Case{0.5f, 0.4f}, Case{2.0f, 1.0f}, Case{5.0f, 1.0f}}) {
        BulletHitShape shape;
        m->ComputeHitShape(5, c.elapsed, &shape);
        EXPECT_EQ(shape.shape.kind, 0);
        EXPECT_NEAR(shape.shape.radius, c.radius, 1e-6f) << c.elapsed;
        EXPECT_EQ(shape.damageParamId, 5);
    }
    BulletHitShape none;
    m->ComputeHitShape(6, 1.0f, &none);  // no such row: all zero with the id
    EXPECT_EQ(none.shape.radius, 0.0f);
    EXPECT_EQ(none.damageParamId, 6);

    m->Update(0.5f);
    EXPECT_NEAR(phantom->GetShapeDesc().radius, 0.4f, 1e-6f);
    EXPECT_NEAR(phantom->GetTargetPosition().z, 0.5f, 1e-6f);  // moved with the bullet
    m->Release();
    EXPECT_EQ(m->GetHitPhantom(), nullptr);
}

TEST_F(ShotMotionTest, ATargetThatLeavesTheManagerLeavesAnEmptyHandle) {
    const zk_uint32 handle = Target(Vector4{0.0f, 0.0f, 10.0f, 1.0f});
    BulletShotMotion* m = Launch(Flying(1.0f), Matrix44::Identity(), handle);
    m->Update(0.1f);
    EXPECT_EQ(m->GetTargetHandle(), handle);
    ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
    targetCtrl.reset();
    m->Update(0.1f);
    EXPECT_EQ(m->GetTargetHandle(), 0u);
    m->SetTarget(&targetEntity);  // not registered: the empty handle
    EXPECT_EQ(m->GetTargetHandle(), 0u);
}

TEST_F(ShotMotionTest, ABulletsMotionFliesOnTheRowFoundAgainAfterTheTablesWereReloaded) {
    Bullets({Flying(10.0f).F32(72, -1.0f)});
    BulletObject* bullet = bullets->CreateBullet(Info(10), 0);
    ASSERT_NE(bullet, nullptr);
    // The table comes again with gravity: the old row's bytes are gone.
    Bullets({Flying(10.0f).F32(72, -1.0f).F32(92, 10.0f).F32(100, 1.0f)});
    Step(0.5f);
    const BulletShotMotion* m = static_cast<const BulletShotMotion*>(bullet->GetMotion());
    EXPECT_EQ(m->GetParameterRow(), bullets->GetBulletParam(10));
    EXPECT_NEAR(m->GetVelocity().y, -5.0f, 1e-5f);
}

// ---- Homing

TEST_F(ShotMotionTest, HomingHeldFor10SecondsEndsForGoodOnTheFirstLaterFrameTheTargetIsTooFar) {
    const zk_uint32 handle = Target(Vector4{0.0f, 0.0f, 1000.0f, 1.0f});
    BulletShotMotion* m = Launch(Flying(1.0f).F32(148, 3.0f).F32(152, 1.0f).F32(156, 10.0f),
                                 Matrix44::Identity(), handle, 50.0f);
    Frames(0.5f, 20);
    EXPECT_EQ(m->GetElapsed(), 10.0f);
    EXPECT_TRUE(m->IsHomingActive());
    EXPECT_EQ(m->GetLastTargetPosition().z, 1000.0f);
    m->Update(0.5f);
    EXPECT_FALSE(m->IsHomingActive());
    // The target comes within range and off to the side: homing does not come back.
    targetCtrl->targetPoint = Vector4{5.0f, 0.0f, 10.0f, 1.0f};
    Frames(0.5f, 4);
    EXPECT_FALSE(m->IsHomingActive());
    EXPECT_EQ(m->GetVelocity().x, 0.0f);
}

TEST_F(ShotMotionTest, HomingStopsOnItsLimitsOnceTheHoldTimeIsOver) {
    struct Case {
        const char* name;
        ChrParamRow row;
        Vector4 aim;
        bool stops;
    };
    const Case cases[] = {
        {"the distance flown reaches the limit",
         Flying(10.0f).F32(144, 0.5f).F32(148, 3.0f),
         {0, 0, 50, 1},
         true},
        {"no distance limit", Flying(10.0f).F32(144, 0.0f).F32(148, 3.0f), {0, 0, 50, 1}, false},
        {"nearer than the near limit", Flying(10.0f).F32(148, 3.0f).F32(300, 60.0f), {0, 0, 50, 1}, true},
        {"off the heading by the angle limit", Flying(10.0f).F32(148, 1.0f), {0, 50, 20, 1}, true},
        {"within the angle limit", Flying(10.0f).F32(148, 1.3f), {0, 50, 20, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (targetCtrl) ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
        BulletShotMotion* m = Launch(c.row, Matrix44::Identity(), Target(c.aim));
        Frames(0.1f, 2);  // the distance flown counts from the second frame
        EXPECT_EQ(m->IsHomingActive(), !c.stops);
    }
}

TEST_F(ShotMotionTest, HomingTurnsByTheTurnRateTowardTheAllowedSide) {
    struct Case {
        const char* name;
        zk_uint8 side;
        Vector4 aim;
        zk_float32 sign;  // of the turned velocity's x
    };
    const Case cases[] = {
        {"side 1, target straight behind", 1, {0, 0, -10, 1}, -1.0f},
        {"side 2, target straight behind", 2, {0, 0, -10, 1}, 1.0f},
        {"side 1, target on the +X side", 1, {10, 0, 10, 1}, -1.0f},
        {"both sides, target on the +X side", 0, {10, 0, 10, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (targetCtrl) ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
        BulletShotMotion* m = Launch(Flying(10.0f).U8(141, c.side).F32(148, 4.0f).F32(152, 0.5f),
                                     Matrix44::Identity(), Target(c.aim));
        m->Update(0.2f);
        const Vector4 v = m->GetVelocity();
        // The full turn of the frame, 0.1 rad, in the horizontal plane; the speed stays.
        EXPECT_NEAR(std::atan2(v.x, v.z), c.sign * 0.1f, 2e-3f);
        EXPECT_NEAR(v.y, 0.0f, 1e-5f);
        EXPECT_NEAR(Length(v), 10.0f, 1e-4f);
    }
}

TEST_F(ShotMotionTest, HomingEndsExactlyOnATargetWithinTheFramesTurnAndTurnsNothingOnTheHeading) {
    // On the heading: no turn at all.
    BulletShotMotion* m = Launch(Flying(10.0f).F32(148, 4.0f).F32(152, 1.0f), Matrix44::Identity(),
                                 Target(Vector4{0, 0, 30, 1}));
    m->Update(0.1f);
    EXPECT_EQ(m->GetVelocity().x, 0.0f);
    EXPECT_EQ(m->GetVelocity().y, 0.0f);
    EXPECT_EQ(m->GetVelocity().z, 10.0f);
    // 0.05 rad off with 0.1 rad to turn: the velocity ends on the target's direction.
    ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
    m = Launch(Flying(10.0f).F32(148, 4.0f).F32(152, 1.0f), Matrix44::Identity(),
               Target(Vector4{100.0f * std::sin(0.05f), 0.0f, 100.0f * std::cos(0.05f), 1.0f}));
    m->Update(0.1f);
    EXPECT_NEAR(std::atan2(m->GetVelocity().x, m->GetVelocity().z), 0.05f, 1e-3f);
    // An inactive target is not followed, yet homing stays on and resumes.
    targetCtrl->active = false;
    targetCtrl->targetPoint = Vector4{-100.0f, 0.0f, 100.0f, 1.0f};
    const Vector4 before = m->GetVelocity();
    m->Update(0.1f);
    EXPECT_EQ(m->GetVelocity().x, before.x);
    EXPECT_TRUE(m->IsHomingActive());
    targetCtrl->active = true;
    m->Update(0.1f);
    EXPECT_LT(m->GetVelocity().x, before.x);
}

TEST_F(ShotMotionTest, HomingWaitsForItsStartTime) {
    BulletShotMotion* m = Launch(Flying(10.0f).F32(148, 4.0f).F32(152, 1.0f).F32(160, 0.3f),
                                 Matrix44::Identity(), Target(Vector4{10, 0, 10, 1}));
    m->Update(0.2f);
    EXPECT_EQ(m->GetVelocity().x, 0.0f);
    EXPECT_EQ(m->GetLastTargetPosition().x, 0.0f);
    m->Update(0.2f);
    EXPECT_GT(m->GetVelocity().x, 0.0f);
}

// ---- Re-aim

TEST_F(ShotMotionTest, TheReaimTurnsOnceInEachPlaneStrictlyBelowItsLimit) {
    // At the re-aim (0.5 s, from z = 2.5) the target lies 0.3 rad up and 0.2 rad to the side.
    const Vector4 offset{10.0f * std::tan(0.2f), 10.0f * std::tan(0.3f), 10.0f, 0.0f};
    const Vector4 aim{offset.x, offset.y, offset.z + 2.5f, 1.0f};
    const Vector4 plusZ{0, 0, 1, 0};
    const zk_float32 pitchNeeded =
        BulletShotMotion::FastAngle(plusZ, Vector4{0.0f, offset.y, offset.z, 0.0f});
    const zk_float32 yawNeeded = BulletShotMotion::FastAngle(plusZ, Vector4{offset.x, 0.0f, offset.z, 0.0f});
    struct Case {
        const char* name;
        zk_float32 pitchLimit;
        zk_float32 yawLimit;
        bool pitches;
        bool yaws;
    };
    const Case cases[] = {
        {"a pitch at its limit does not turn, the yaw does", pitchNeeded, 1.0f, false, true},
        {"both below their limits", std::nextafter(pitchNeeded, 1.0f), 1.0f, true, true},
        {"a yaw at its limit does not turn", 1.0f, yawNeeded, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (targetCtrl) ZKTest::UnregisterTarget(game->GetTargetManager(), targetCtrl.get());
        BulletShotMotion* m = Launch(Flying(10.0f).F32(164, 0.5f).F32(168, c.pitchLimit).F32(172, c.yawLimit),
                                     Matrix44::Identity(), Target(aim));
        m->Update(0.25f);
        EXPECT_TRUE(m->IsReaimPending());
        EXPECT_EQ(m->GetVelocity().x, 0.0f);
        m->Update(0.25f);
        EXPECT_FALSE(m->IsReaimPending());
        const Vector4 v = m->GetVelocity();
        EXPECT_NEAR(Length(v), 10.0f, 1e-4f);
        EXPECT_EQ(std::fabs(v.y) > 0.1f, c.pitches);
        EXPECT_EQ(std::fabs(v.x) > 0.1f, c.yaws);
        if (c.pitches && c.yaws) {  // the target's elevation, then its bearing
            EXPECT_NEAR(v.x / v.z, offset.x / offset.z, 1e-4f);
            EXPECT_NEAR(v.y / std::sqrt(v.x * v.x + v.z * v.z), offset.y / offset.z, 1e-4f);
        }
        // At most once: moving the target turns nothing more.
        targetCtrl->targetPoint = Vector4{-50.0f, 0.0f, 10.0f, 1.0f};
        m->Update(0.25f);
        EXPECT_EQ(m->GetVelocity().x, v.x);
    }
}

// ---- The fast arc tangent

TEST(BulletShotMotionMath, TheFastAngleUsesTheRationalArcTangentWithAtan2sSpecialCases) {
    for (zk_float32 x : {0.0f, 0.25f, 1.0f, -3.0f, 40.0f}) {
        const zk_float32 a = std::fabs(x);
        EXPECT_EQ(BulletShotMotion::FastAtan(x),
                  (1.5707964f * a + 0.76898915f) * x / (x * x + 1.1047425f * a + 0.8661844f));
        EXPECT_NEAR(BulletShotMotion::FastAtan(x), std::atan(x), 5e-3f) << x;
    }
    // Slopes whose squares overflow give the estimate's limit, not inf / inf.
    EXPECT_EQ(BulletShotMotion::FastAtan(1e30f), 1.5707964f);
    EXPECT_EQ(BulletShotMotion::FastAtan(-1e30f), -1.5707964f);
    EXPECT_NEAR(BulletShotMotion::FastAngle({1.0f, 0.0f, 0.0f, 0.0f}, {1e-30f, 1.0f, 0.0f, 0.0f}), 1.5707964f, 1e-6f);
    const zk_float32 inf = INFINITY;
    const zk_float32 pi = 3.14159265f;
    struct Case {
        zk_float32 y;  // |a x b|
        zk_float32 x;  // a.b
        zk_float32 angle;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.5f * pi},
        {0.0f, 2.0f, 0.0f},
        {0.0f, -2.0f, pi},
        {inf, inf, 0.25f * pi},
        {inf, -inf, 0.75f * pi},
        {inf, 3.0f, 0.5f * pi},
        {2.0f, inf, 0.0f},
        {2.0f, -inf, pi},
        {1.0f, 1.0f, BulletShotMotion::FastAtan(1.0f)},
        {1.0f, -1.0f, BulletShotMotion::FastAtan(-1.0f) + pi},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(BulletShotMotion::FastAtan2(c.y, c.x), c.angle, 1e-6f) << c.y << " " << c.x;
    // The angle of two vectors is that of their cross product's length and their dot product.
    EXPECT_EQ(BulletShotMotion::FastAngle(Vector4{2, 0, 0, 0}, Vector4{-1, 3, 0, 0}),
              BulletShotMotion::FastAtan2(6.0f, -2.0f));
}

// ---- Surfaces

class ShotSurfaceTest : public ShotMotionTest {
protected:
    static constexpr zk_float32 kStraightDown = 1.5707964f;
    class FloorBody : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    };
    void SetUp() override {
        ShotMotionTest::SetUp();
        if (HasFatalFailure()) return;
        zk_int32 layer = -1;
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (GameManagerImp::GameLayersCollide(31, l)) layer = l;
        ASSERT_GE(layer, 0);
        // A sphere of radius 1000 whose top, at y = 0, is the floor; a map object's category.
        ASSERT_TRUE(floor.CreateSphereAt(Vector4{0.0f, -1000.0f, 0.0f, 1000.0f}));
        floor.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        floor.SetCategoryBits(8);
        game->GetPhysicsWorld()->AddEntity(&floor);
        Damages({DamageRow(5).F32(52, 0.5f)});
    }
    void TearDown() override {
        motion.reset();
        game->GetPhysicsWorld()->RemoveEntity(&floor);
        floor.ReleaseBody();  // before the game's heaps go
        ShotMotionTest::TearDown();
    }
    // Launched at the point heading along +Z pitched down by the angle at 10 m/s, with a hit
    // phantom of radius 0.5.
    BulletShotMotion* Dive(const Vector4& at, zk_float32 downwards) {
        Matrix44 launch;
        MatrixRotationX(&launch, downwards);
        if (downwards == kStraightDown) {  // exactly, without the rounding of the cosine
            launch.row[1] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
            launch.row[2] = Vector4{0.0f, -1.0f, 0.0f, 0.0f};
        }
        launch.row[3] = at;
        return Launch(Flying(10.0f).U8(177, 3), launch);
    }

    FloorBody floor;
};

TEST_F(ShotSurfaceTest, ABulletDivingIntoTheFloorIsPushedOutOneRadiusAndFliesAlongIt) {
    BulletShotMotion* m = Dive(Vector4{0.0f, 0.3f, 0.0f, 1.0f}, 0.7853982f);
    ASSERT_NE(m->GetHitPhantom(), nullptr);
    m->ResolveContacts(0.0f);
    EXPECT_NEAR(m->GetPosition().y, 0.5f, 0.02f);
    const Vector4 v = m->GetVelocity();
    EXPECT_NEAR(v.y, 0.0f, 0.05f);
    EXPECT_GT(v.z, 9.9f);
    EXPECT_NEAR(m->GetTransform().row[2].y, 0.0f, 0.01f);
    EXPECT_NEAR(m->GetTransform().row[3].y, m->GetPosition().y, 0.0f);
}

TEST_F(ShotSurfaceTest, AGrazingOrAStraightDownContactIsOnlyPushedOut) {
    struct Case {
        const char* name;
        zk_float32 downwards;
    };
    const Case cases[] = {{"grazing", 0.0f}, {"straight down", kStraightDown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletShotMotion* m = Dive(Vector4{0.0f, 0.3f, 0.0f, 1.0f}, c.downwards);
        const Vector4 before = m->GetVelocity();
        m->ResolveContacts(0.0f);
        EXPECT_NEAR(m->GetPosition().y, 0.5f, 0.02f);
        EXPECT_EQ(m->GetVelocity().y, before.y);
        EXPECT_EQ(m->GetVelocity().z, before.z);
        EXPECT_NEAR(Length(m->GetTransform().row[0]), 1.0f, 1e-5f);  // the axes stay whole
    }
}

}  // namespace BulletShotMotionTest
