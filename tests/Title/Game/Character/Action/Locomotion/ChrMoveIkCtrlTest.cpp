// The move IK on a character whose records, rows, velocity, lock and world matrix the test sets, over
// ground in the game's physics world: the terrain weights with their speed and slope fades and
// switches, the body tilt's correction animations, and the foot locks with their ground ray.
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrMoveIkCtrlTest {

using ZKTest::ChrParamRow;

// The ground angles in the attribute record and the angles given to Place are radians, while the
// slope fields in the status record and the tilt limits are degrees. Case tables are written in
// degrees and converted with this.
constexpr zk_float32 kRadiansPerDegree = 0.017453292f;

// Stands in for the action control so that a test sets the move velocity directly; the terrain
// weight cases drive their speed fade through it.
class VelocityAction : public CharacterActionCtrl {
public:
    explicit VelocityAction(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Answers a locked entry while the test says so.
class ScriptedLock : public CharacterLockTargetCtrl {
public:
    ScriptedLock() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    LockTargetEntry* GetLockedEntry() const override { return locked ? &entry : nullptr; }
    bool locked = false;
    // Mutable because GetLockedEntry is const yet returns a pointer to a non-const entry.
    mutable LockTargetEntry entry{};
};

// A character that holds its own controls and parameter rows as members and points the base class
// at them, so a test can change any input between two updates.
class IkCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // The members are built before this body runs, so the base pointers, the proxy and the row
    // buffers all refer to finished objects.
    IkCharacter() : action(this), physics(this), proxy(this) {
        m_actionCtrl = &action;
        m_lockTargetCtrl = &lock;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        // Tests write row fields long after this call and expect the next update to see them, so
        // both buffers have to stay where they are for the character's lifetime.
        SetParamRows(nullptr, common.data.data(), move.data.data());
    }
    // Members are destroyed before the base destructor runs. Clearing the pointers here keeps the
    // base from holding addresses of controls that are already gone.
    ~IkCharacter() override {
        m_actionCtrl = nullptr;
        m_lockTargetCtrl = nullptr;
        m_physicsCtrl = nullptr;
    }
    // Facing yaw radians from +Z about +Y, pitched forward by pitch and rolled by roll (radians),
    // at the position.
    void Place(const Vector4& position, zk_float32 yaw, zk_float32 pitch = 0.0f, zk_float32 roll = 0.0f) {
        // The tilted frame facing +Z: roll about Z, then pitch about X.
        const zk_float32 cp = std::cos(pitch), sp = std::sin(pitch), cr = std::cos(roll), sr = std::sin(roll);
        // The three axes stay unit length and perpendicular for any angles. With pitch 30 degrees
        // and no roll, forward is (0, -0.5, 0.866) and up is (0, 0.866, 0.5), so a positive pitch
        // points the nose down.
        const Vector4 side = {cr, sr, 0.0f, 0.0f};
        const Vector4 up = {-sr * cp, cr * cp, sp, 0.0f};
        const Vector4 forward = {sr * sp, -cr * sp, cp, 0.0f};
        const zk_float32 cy = std::cos(yaw), sy = std::sin(yaw);
        // Yaw turns each tilted axis about the vertical and leaves its y alone, so the body's own
        // pitch and roll survive any facing. A yaw of 90 degrees takes (0, 0, 1) to (1, 0, 0) and
        // (1, 0, 0) to (0, 0, -1).
        const auto turn = [cy, sy](const Vector4& v) {
            return Vector4{v.x * cy + v.z * sy, v.y, v.z * cy - v.x * sy, 0.0f};
        };
        // Rows 0 to 2 carry w 0 as directions and row 3 takes the caller's position, whose w the
        // callers set to 1.
        m_worldMatrix.row[0] = turn(side);
        m_worldMatrix.row[1] = turn(up);
        m_worldMatrix.row[2] = turn(forward);
        m_worldMatrix.row[3] = position;
    }

    VelocityAction action;
    ScriptedLock lock;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    ChrParamRow move{0, 764};
};

// Fixed motion keeps the body where it was created, so the ground height a test asks for holds for
// as long as the body is in the world.
class FixedBody : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
};

class MoveIkTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base fixture goes first because the later steps rely on the game it provides. The
    // character stands at x 2, z 3, directly over the top of the spheres AddGround makes.
    void SetUp() override {
        HandleWorldTest::SetUp();
        chr = std::make_unique<IkCharacter>();
        chr->Place({2.0f, 0.0f, 3.0f, 1.0f}, 0.0f);
        ASSERT_TRUE(ik.Bind(chr.get()));
    }
    // The world was given raw pointers, so each body leaves it before its owner is cleared, and
    // all of this happens while the game still exists. The base fixture is torn down last.
    void TearDown() override {
        for (auto& body : grounds) game->GetPhysicsWorld()->RemoveEntity(body.get());
        grounds.clear();
        chr.reset();
        HandleWorldTest::TearDown();
    }
    // The first layer the ray's filter sees (or, with seen false, the first it does not).
    static zk_uint32 Layer(bool seen) {
        // The layer is found by asking the game's own collision rule, so the tests do not depend
        // on a fixed layer number.
        for (zk_uint32 layer = 0; layer < 56; ++layer)
            if (GameManagerImp::GameLayersCollide(ChrMoveIkCtrl::kProbeFilter, static_cast<zk_int32>(layer)) ==
                seen)
                return layer;
        // 64 lies outside the scanned range and means that no layer gave the wanted answer;
        // AddGround asserts on it.
        return 64;
    }
    // A large fixed sphere whose top is the ground at the height.
    void AddGround(zk_float32 height, bool seen = true) {
        const zk_uint32 layer = Layer(seen);
        ASSERT_LT(layer, 64u);
        auto body = std::make_unique<FixedBody>();
        // The centre lies one radius below the height, so the top touches it exactly. At 0.2 to
        // the side the surface is only about 0.2 * 0.2 / 200 = 0.0002 lower, which the 1e-3 height
        // tolerance absorbs.
        ASSERT_TRUE(body->CreateSphereAt({2.0f, height - 100.0f, 3.0f, 100.0f}));
        // Set before the body joins the world, so the world sees it with its final layer from the
        // start.
        body->SetCollisionFilterInfo(layer);
        game->GetPhysicsWorld()->AddEntity(body.get());
        // Moving the pointer passes on ownership without moving the body, so the address given to
        // the world stays valid.
        grounds.push_back(std::move(body));
    }
    void RemoveGrounds() {
        for (auto& body : grounds) game->GetPhysicsWorld()->RemoveEntity(body.get());
        grounds.clear();
    }
    // The common row's tilt limits and rates.
    void SetTiltRow(zk_float32 pitchLimit, zk_float32 rollLimit, zk_float32 pitchRate, zk_float32 rollRate,
                    zk_uint8 enable = 0) {
        // The switch is a single byte and the limits and rates are floats. Limits are in degrees;
        // the switch makes the tilt follow the slope even without a request in the status record.
        chr->common.U8(0x284, enable).F32(0x288, pitchLimit).F32(0x28C, rollLimit);
        chr->common.F32(0x290, pitchRate).F32(0x294, rollRate);
    }

    std::unique_ptr<IkCharacter> chr;
    ChrMoveIkCtrl ik;
    std::vector<std::unique_ptr<FixedBody>> grounds;
};

// ---- Terrain weights

TEST_F(MoveIkTest, TheTerrainWeightsFadeWithSpeedAndWithDownhillPitchAtSpeed) {
    // Two fades compete and the larger one wins: speed / terrainRef, and speed / slopeRef scaled
    // by the downhill pitch over 30 degrees. For 15 degrees downhill at speed 2 they are 2 / 1000
    // = 0.002 and 1 * 0.5 = 0.5, so the weight is 0.5. Uphill only the first counts, giving 0.998.
    // A reference of 0 fades fully even at rest.
    struct Case {
        const char* name;
        zk_float32 speed;
        zk_float32 pitchDegrees;
        zk_float32 slopeRef;
        zk_float32 terrainRef;
        bool locked;
        zk_float32 weight;
    };
    const Case cases[] = {
        {"standing on flat ground", 0.0f, 0.0f, 4.0f, 4.0f, false, 1.0f},
        {"at the speed fade's reference speed", 4.0f, 0.0f, 4.0f, 4.0f, false, 0.0f},
        {"at half of it", 2.0f, 0.0f, 4.0f, 4.0f, false, 0.5f},
        {"SlopeIkSpeed 0 fades fully whatever the speed", 0.0f, 0.0f, 0.0f, 4.0f, false, 0.0f},
        {"TerrainIkSpeed 0 fades fully whatever the speed", 0.0f, 0.0f, 4.0f, 0.0f, false, 0.0f},
        {"30 degrees downhill at the slope reference speed", 2.0f, -30.0f, 2.0f, 1000.0f, false, 0.0f},
        {"15 degrees downhill at it", 2.0f, -15.0f, 2.0f, 1000.0f, false, 0.5f},
        {"30 degrees downhill at half of it", 1.0f, -30.0f, 2.0f, 1000.0f, false, 0.5f},
        {"30 degrees uphill never fades through the slope", 2.0f, 30.0f, 2.0f, 1000.0f, false, 0.998f},
        {"locked on: the lock-on references", 2.0f, 0.0f, 4.0f, 4.0f, true, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock-on references are twice the others.
        chr->move.F32(0x20, c.slopeRef).F32(0x48, c.terrainRef);
        // Doubling shows which pair is read: at speed 2 the plain reference 4 would give 0.5,
        // while the lock-on reference 8 gives 1 - 2 / 8 = 0.75.
        chr->move.F32(0x6C, 2.0f * c.slopeRef).F32(0x90, 2.0f * c.terrainRef);
        // Along x and z; the vertical velocity does not count.
        chr->action.velocity = {0.6f * c.speed, 7.0f, 0.8f * c.speed, 0.0f};
        chr->lock.locked = c.locked;
        chr->attribute.groundPitch = c.pitchDegrees * kRadiansPerDegree;
        chr->attribute.groundRoll = 0.25f;
        // One update reaches the full expected value, so the weights are not eased over time and
        // the order of the cases does not matter.
        ik.UpdateTerrainWeights(1.0f / 60.0f);
        EXPECT_NEAR(chr->status.unevenTerrainWeight, c.weight, 1e-5f);
        EXPECT_NEAR(chr->status.unevenTerrainHipsWeight, c.weight, 1e-5f);
        // These two weights are the same in every case: neither speed, slope nor lock-on changes
        // them.
        EXPECT_FLOAT_EQ(chr->status.footLockWeight, 0.7f);
        EXPECT_FLOAT_EQ(chr->status.twoBoneFootWeight, 0.5f);
        // The factor is a double literal, so the product is formed in double and narrowed to float
        // once; the expectation repeats that.
        EXPECT_FLOAT_EQ(chr->status.slopePitchDegrees,
                        static_cast<zk_float32>(chr->attribute.groundPitch * 57.295780181884766));
        EXPECT_FLOAT_EQ(chr->status.slopeRollDegrees, static_cast<zk_float32>(0.25f * 57.295780181884766));
    }
}

// Without rows the reference speeds, limits and rates read 0: the weights are off and no tilt is
// asked for.
TEST_F(MoveIkTest, WithoutTheRowsTheWeightsAreOffAndTheTargetsUpright) {
    chr->SetParamRows(nullptr, nullptr, nullptr);
    chr->status.slopeTiltRequest = 1;
    chr->status.slopePitchDegrees = 10.0f;
    ik.UpdateTerrainWeights(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(chr->status.unevenTerrainWeight, 0.0f);
    EXPECT_FLOAT_EQ(chr->status.unevenTerrainHipsWeight, 0.0f);
    EXPECT_FLOAT_EQ(chr->status.footLockWeight, 0.7f);
    EXPECT_FLOAT_EQ(ik.GetPitchRate(), 0.0f);
    // The body is pitched 5 degrees forward against an upright target, so the error is negative
    // and the pitch animation is 0. With a non-negative error it would be 1.
    chr->Place({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 5.0f * kRadiansPerDegree);
    ik.UpdateBodyTilt(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(chr->status.PitchAnim(), 0.0f) << "the target clamps to the zero limit";
    EXPECT_FLOAT_EQ(chr->status.PitchAnimSpeed(), 0.0f) << "a zero rate";
}

TEST_F(MoveIkTest, TheActionKindRuleDeathAndAPendingPlacementSwitchTheWeightsOff) {
    // Both references must be above 0, since a zero one fades fully. At rest the weights are then
    // 1, and any drop comes from the switch under test.
    chr->move.F32(0x20, 4.0f).F32(0x48, 4.0f);
    struct Case {
        const char* name;
        zk_uint8 terrainFlag;
        zk_int32 actionKind;
        zk_int32 holds[2];
        bool dead;
        bool teleport;
        bool positionRequest;
        zk_float32 uneven;
        zk_float32 hips;
    };
    // With flag 2, kinds 60 and 95 drop only the uneven weight and leave the hips at 1. The holds
    // decide too: neither set or both set switches it off, while the first alone keeps it on. Kind
    // 61 stays on with the same holds that switch kind 60 off. Death, a pending teleport and a
    // requested position drop both weights.
    const Case cases[] = {
        {"nothing set", 0, 0, {0, 0}, false, false, false, 1.0f, 1.0f},
        {"flag 2, kind 60, first hold 0", 2, 60, {0, 0}, false, false, false, 0.0f, 1.0f},
        {"flag 2, kind 95, both holds", 2, 95, {1, 1}, false, false, false, 0.0f, 1.0f},
        {"flag 2, kind 70, first hold only", 2, 70, {1, 0}, false, false, false, 1.0f, 1.0f},
        {"flag 2, kind 61", 2, 61, {0, 0}, false, false, false, 1.0f, 1.0f},
        {"flag 1 only, kind 90", 1, 90, {0, 0}, false, false, false, 1.0f, 1.0f},
        {"dead", 0, 0, {0, 0}, true, false, false, 0.0f, 0.0f},
        {"teleport pending", 0, 0, {0, 0}, false, true, false, 0.0f, 0.0f},
        {"position requested", 0, 0, {0, 0}, false, false, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chr->motion.terrainFlagByte = c.terrainFlag;
        chr->status.actionKind = c.actionKind;
        chr->status.terrainHoldWords[0] = c.holds[0];
        chr->status.terrainHoldWords[1] = c.holds[1];
        chr->status.SetStatusFlag(ChrStatusFlag::Dead, c.dead);
        if (c.teleport) chr->proxy.RaiseTeleportCounter();
        chr->target.requestFlags = c.positionRequest ? ChrTargetRecord::kRequestPosition : 0u;
        ik.UpdateTerrainWeights(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(chr->status.unevenTerrainWeight, c.uneven);
        EXPECT_FLOAT_EQ(chr->status.unevenTerrainHipsWeight, c.hips);
        // The proxy is shared by all cases and this state is a counter, not a value overwritten
        // per case. Without the matching decrement, the position request case would still see a
        // teleport pending.
        if (c.teleport) chr->proxy.LowerTeleportCounter();
    }
}

// ---- Body tilt

TEST_F(MoveIkTest, TheBodyTiltAsksForTheCorrectionTowardsTheClampedTargetAtASpeedByTheError) {
    // The animation value is 1 for a non-negative error (target minus body) and 0 for a negative
    // one. The speed is |error| / 45 * rate / 360, at most 1. A pitch error of 9 at rate 360 gives
    // 0.2, and a roll error of 9 at rate 180 gives 0.1.
    struct Case {
        const char* name;
        zk_float32 yawDegrees;
        zk_float32 bodyPitch;
        zk_float32 bodyRoll;
        zk_uint8 enable;
        zk_int32 request;
        zk_float32 slopePitch;
        zk_float32 slopeRoll;
        zk_float32 pitchAnim;
        zk_float32 pitchSpeed;
        zk_float32 rollAnim;
        zk_float32 rollSpeed;
    };
    // Limits 20 and 30 degrees; rates 360 (full speed at the error span) and 180.
    const Case cases[] = {
        {"flat, no target: a zero error counts as non-negative", 37.0f, 0, 0, 0, 0, 10.0f, 5.0f, 1, 0, 1, 0},
        {"the slope ignored without the switch or a request", 0.0f, 0, 0, 0, 0, 10.0f, -9.0f, 1, 0, 1, 0},
        {"the row's switch follows the slope", 0.0f, 0, 0, 1, 0, 9.0f, -9.0f, 1, 0.2f, 0, 0.1f},
        {"so does the request", 0.0f, 0, 0, 0, 1, -9.0f, 9.0f, 0, 0.2f, 1, 0.1f},
        {"a target beyond the limits is clamped first", 0.0f, 0, 0, 1, 0, 60.0f, -90.0f, 1, 20.0f / 45.0f, 0,
         30.0f / 90.0f},
        {"a pitched body turned away measures its own pitch", 120.0f, 9.0f, 0, 1, 0, 0, 6.0f, 0, 0.2f, 1,
         6.0f / 90.0f},
        {"a rolled body turned away measures its own roll", -60.0f, 0, 18.0f, 1, 0, 4.5f, 0, 1, 0.1f, 0, 0.2f},
    };
    // Different limits and rates for pitch and roll make a mix-up of the two axes show. A slope of
    // 60 by -90 clamps to 20 by -30, giving speeds of 20 / 45 and 30 / 90.
    SetTiltRow(20.0f, 30.0f, 360.0f, 180.0f);
    EXPECT_FLOAT_EQ(ik.GetPitchRate(), 360.0f);
    EXPECT_FLOAT_EQ(ik.GetRollRate(), 180.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the switch byte changes per case; the limits and rates written above stay in the
        // row.
        chr->common.U8(0x284, c.enable);
        chr->status.slopeTiltRequest = c.request;
        chr->status.slopePitchDegrees = c.slopePitch;
        chr->status.slopeRollDegrees = c.slopeRoll;
        chr->Place({0.0f, 0.0f, 0.0f, 1.0f}, c.yawDegrees * kRadiansPerDegree, c.bodyPitch * kRadiansPerDegree,
                   c.bodyRoll * kRadiansPerDegree);
        ik.UpdateBodyTilt(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(chr->status.PitchAnim(), c.pitchAnim);
        EXPECT_NEAR(chr->status.PitchAnimSpeed(), c.pitchSpeed, 1e-4f);
        EXPECT_FLOAT_EQ(chr->status.RollAnim(), c.rollAnim);
        EXPECT_NEAR(chr->status.RollAnimSpeed(), c.rollSpeed, 1e-4f);
    }
    // A large rate saturates the speed.
    SetTiltRow(20.0f, 30.0f, 36000.0f, 0.0f, 1);
    // An error of 10 at rate 36000 works out at 10 / 45 * 100, about 22, so the result has to be
    // capped at 1.
    chr->status.slopePitchDegrees = 10.0f;
    // The last case left the body turned and rolled, so it is stood upright again to make the
    // error exactly the slope's 10 degrees.
    chr->Place({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    ik.UpdateBodyTilt(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(chr->status.PitchAnimSpeed(), 1.0f);
}

// ---- Foot locks

TEST_F(MoveIkTest, BindGivesEverySlotItsProbeReachAndLiftThreshold) {
    // An unbound control already has its error span, but its slots have no reach until Bind fills
    // them in.
    ChrMoveIkCtrl fresh;
    EXPECT_FLOAT_EQ(fresh.GetErrorSpan(), 45.0f);
    EXPECT_FLOAT_EQ(fresh.GetFootLockSlot(7).probeHeightAbove, 0.0f);
    EXPECT_TRUE(fresh.Bind(chr.get()));
    for (zk_int32 i = 0; i < ChrMoveIkCtrl::kFootLockSlotCount; ++i) {
        EXPECT_FLOAT_EQ(fresh.GetFootLockSlot(i).probeHeightAbove, 1.0f);
        EXPECT_FLOAT_EQ(fresh.GetFootLockSlot(i).probeDepthBelow, 1.0f);
        EXPECT_FLOAT_EQ(fresh.GetFootLockSlot(i).liftThreshold, 0.1f);
        EXPECT_FALSE(fresh.IsFootLocked(i));
    }
}

TEST_F(MoveIkTest, AFootLocksWhereTheRayFromAboveItMeetsTheGroundWithinItsReach) {
    struct Case {
        const char* name;
        zk_float32 groundHeight;
        bool seen;
        bool locks;
    };
    // The foot is at world height 0.05; the ray runs from 1.05 down to -0.95.
    const Case cases[] = {
        {"ground just below the foot", 0.0f, true, true},
        {"ground 0.9 below it", -0.85f, true, true},
        {"ground beyond the ray's reach", -1.0f, true, false},
        {"ground over the foot, below the ray's start", 0.95f, true, true},
        {"ground on a layer filter 30 does not see", 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddGround(c.groundHeight, c.seen);
        // A locked slot does not probe, so a lock left from the previous case would hide this
        // case's ground.
        ik.ResetFootLock(0);
        // Facing +X: model x becomes world -z.
        chr->Place({2.0f, 0.0f, 3.0f, 1.0f}, 90.0f * kRadiansPerDegree);
        // With yaw 90 degrees the model x axis lies along world -z, so the foot at model (0.2,
        // 0.05, 0) stands at world (2, 0.05, 2.8). The lock takes its x and z from there and its
        // height from the ground.
        ik.UpdateFootLock(0, {0.2f, 0.05f, 0.0f, 1.0f});
        EXPECT_EQ(ik.IsFootLocked(0), c.locks);
        const Vector4 at = ik.GetFootLockPosition(0);
        if (c.locks) {
            EXPECT_NEAR(at.x, 2.0f, 1e-4f);
            EXPECT_NEAR(at.y, c.groundHeight, 1e-3f);
            EXPECT_NEAR(at.z, 2.8f, 1e-4f);
            EXPECT_FLOAT_EQ(at.w, 1.0f);
        } else {
            EXPECT_FLOAT_EQ(at.y, 0.0f);
        }
        // Ground left behind would be hit in later cases: the sphere at 0 would stop the ray
        // before it reached the one at -0.85.
        RemoveGrounds();
    }
}

TEST_F(MoveIkTest, ALockHoldsWithoutProbingUntilTheFootRisesByTheLiftThreshold) {
    AddGround(0.0f);
    // The foot is at the model origin, so it locks at the character's own x of 2.
    ik.UpdateFootLock(1, {0.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(ik.IsFootLocked(1));
    // Raised ground is not seen while the lock holds: a locked slot casts no ray.
    RemoveGrounds();
    AddGround(0.05f);
    // The foot slides 0.3 sideways without rising. The lock stays at x 2.0 and height 0, not at
    // 2.3 and 0.05 where a new probe would put it.
    ik.UpdateFootLock(1, {0.3f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(ik.IsFootLocked(1));
    EXPECT_NEAR(ik.GetFootLockPosition(1).y, 0.0f, 1e-4f);
    EXPECT_NEAR(ik.GetFootLockPosition(1).x, 2.0f, 1e-4f);
    // A rise of exactly the threshold releases it, without a probe.
    ik.UpdateFootLock(1, {0.3f, 0.1f, 0.0f, 1.0f});
    EXPECT_FALSE(ik.IsFootLocked(1));
    // The next update that does not rise probes again and finds the raised ground.
    ik.UpdateFootLock(1, {0.3f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(ik.IsFootLocked(1));
    EXPECT_NEAR(ik.GetFootLockPosition(1).y, 0.05f, 1e-3f);
    EXPECT_NEAR(ik.GetFootLockPosition(1).x, 2.3f, 1e-4f);
    ik.UpdateFootLock(1, {0.3f, 0.09f, 0.0f, 1.0f});
    EXPECT_TRUE(ik.IsFootLocked(1)) << "a rise below the threshold keeps the lock";
    // Without ground the foot stays free, and probes on every update.
    RemoveGrounds();
    // The slot is still locked at this point, and a held lock would answer true without looking
    // for ground.
    ik.ResetFootLock(1);
    ik.UpdateFootLock(1, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(ik.IsFootLocked(1));
    AddGround(0.0f);
    // The same foot position now locks, so a failed probe leaves nothing behind that blocks the
    // next one.
    ik.UpdateFootLock(1, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(ik.IsFootLocked(1));
}

TEST_F(MoveIkTest, AnIndexOutsideTheEightSlotsChangesAndAnswersNothing) {
    AddGround(0.0f);
    // Slots 0 and 7 are the two ends of the valid range. Locking both first means a stray write
    // through index -1 or 8 into a neighbouring slot would show in the checks after the loop.
    ik.UpdateFootLock(0, {0.0f, 0.0f, 0.0f, 1.0f});
    ik.UpdateFootLock(7, {0.1f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(ik.IsFootLocked(0) && ik.IsFootLocked(7));
    for (const zk_int32 index : {8, -1}) {
        SCOPED_TRACE(index);
        ik.ResetFootLock(index);
        // A rise to 5.0 is far beyond the 0.1 threshold, so it would release a neighbour's lock if
        // the index were clamped or wrapped onto a valid slot.
        ik.UpdateFootLock(index, {0.0f, 5.0f, 0.0f, 1.0f});
        EXPECT_FALSE(ik.IsFootLocked(index));
        EXPECT_FLOAT_EQ(ik.GetFootLockPosition(index).x, 0.0f);
        // The answer for a bad index is all zeros, w included, unlike a real lock position, whose
        // w is 1.
        EXPECT_FLOAT_EQ(ik.GetFootLockPosition(index).w, 0.0f);
    }
    EXPECT_TRUE(ik.IsFootLocked(0));
    EXPECT_TRUE(ik.IsFootLocked(7));
    EXPECT_NEAR(ik.GetFootLockPosition(7).x, 2.1f, 1e-4f);
    // A reset clears its own slot only: positions and lock.
    ik.ResetFootLock(7);
    EXPECT_FALSE(ik.IsFootLocked(7));
    EXPECT_FLOAT_EQ(ik.GetFootLockSlot(7).animatedPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(ik.GetFootLockPosition(7).x, 0.0f);
    EXPECT_TRUE(ik.IsFootLocked(0));
}

// Outside a game there is no physics world to probe.
TEST(ChrMoveIkCtrl, WithoutTheGamesPhysicsWorldTheGroundIsNeverFound) {
    ChrMoveIkCtrl ik;
    // Filled with 9 to show that a failed probe leaves the caller's output untouched.
    Vector4 out = {9.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(ik.ProbeGround({0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, &out));
    EXPECT_FLOAT_EQ(out.x, 9.0f);
    // This control was not bound to a character either; the update still returns and leaves the
    // slot unlocked.
    ik.UpdateFootLock(0, {0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(ik.IsFootLocked(0));
}

}  // namespace ChrMoveIkCtrlTest
