/*
 * Tests the particle movement classes by stepping a hand-built effect instance and comparing its
 * placement and the movement's velocity with values worked out by hand. The fixture owns the
 * instance, a parent and the curve parameters. Each step moves the instance's clock forward and
 * then calls the movement's Update, which writes into the instance's local placement. Forces and
 * wind come from a process-wide current force manager, which the stub managers install for as long
 * as they are in scope. The last test runs the same movement on eight threads and expects results
 * identical to single runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXPosParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementAcceleration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementPositionCurve.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementRotation.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/PanicText.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace FXMovementTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using FFX::FXEffectInstance;
using FFX::FXFloatSequenceParam;

// A quarter turn, 90 degrees, in radians. About y it takes +z to +x and +x to -z, which most
// expected values below rely on.
constexpr zk_float32 kQuarter = 1.5707964f;
// Compared in full with the panic text, so any change to the message must be made here too.
const char* const kNoManager = "pForceManagerは設定されていない(移動クラスのstatic初期化した?)";

// w is 0, which suits velocities and forces. Positions are written out with w = 1 instead.
Vector4 V(zk_float32 x, zk_float32 y, zk_float32 z) { return {x, y, z, 0.0f}; }
// Three rows of four: the translation sits in the w of each row, so row[0].w is the x offset.
Matrix34 Identity34() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}; }
zk_float32 Length(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// Divides by the length, so the input must not be the zero vector.
Vector4 Unit(const Vector4& v) {
    const zk_float32 l = Length(v);
    return V(v.x / l, v.y / l, v.z / l);
}

// A force manager with one force for every query, a wind table, and what each query asked.
class ScriptedForceManager final : public FFX::FXForceManager {
public:
    // Registers itself as the current manager, and the destructor resets that to null instead of
    // restoring an earlier one. Two managers must therefore not overlap in scope. Copying is
    // deleted because a dying copy would unregister the original.
    ScriptedForceManager() { FFX::FXSetCurrentForceManager(this, nullptr); }
    ~ScriptedForceManager() { FFX::FXSetCurrentForceManager(nullptr, nullptr); }
    ScriptedForceManager(const ScriptedForceManager&) = delete;
    ScriptedForceManager& operator=(const ScriptedForceManager&) = delete;

    // Positions pile up over the queries, while askedIds keeps just the latest list. An empty list
    // given as null with count 0 leaves askedIds empty.
    Vector4 GetForceAt(const Vector4& position, const zk_int32* ids, zk_int32 count) const override {
        positions.push_back(position);
        askedIds.assign(ids, ids + count);
        return force;
    }
    // An index outside the table gives no wind, so tests that leave windTable empty feel none.
    Vector4 GetForceVector(zk_int32 index) const override {
        windIndices.push_back(index);
        return index >= 0 && index < static_cast<zk_int32>(windTable.size()) ? windTable[index] : V(0, 0, 0);
    }

    Vector4 force = V(0, 0, 0);
    std::vector<Vector4> windTable;
    // Mutable because the queries are const. The vectors grow without a lock, so this manager
    // belongs in single-threaded tests.
    mutable std::vector<Vector4> positions;
    mutable std::vector<zk_int32> askedIds;
    mutable std::vector<zk_int32> windIndices;
};

// One force and no wind, recording nothing: safe to ask from any thread.
class FixedForceManager final : public FFX::FXForceManager {
public:
    FixedForceManager() { FFX::FXSetCurrentForceManager(this, nullptr); }
    ~FixedForceManager() { FFX::FXSetCurrentForceManager(nullptr, nullptr); }
    FixedForceManager(const FixedForceManager&) = delete;
    FixedForceManager& operator=(const FixedForceManager&) = delete;
    Vector4 GetForceAt(const Vector4&, const zk_int32*, zk_int32) const override { return V(0.5f, 0.0f, 0.0f); }
    Vector4 GetForceVector(zk_int32) const override { return V(0.0f, 0.0f, 0.0f); }
};

class FXMovement : public EnvironmentTest {
protected:
    void SetUp() override {
        EnvironmentTest::SetUp();
        // Panics throw here so that a test can compare their text and carry on. The death test
        // switches to the core dump mode inside its own statement.
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
        store = std::make_unique<ParamStore>();
        std::memset(static_cast<void*>(&instance), 0, sizeof(instance));
        std::memset(static_cast<void*>(&parent), 0, sizeof(parent));
        // Zero bytes are neither a unit rotation nor an identity matrix, so the placements have to
        // be filled in after the clearing above.
        instance.local = MakePlacement({0, 0, 0, 1}, Quaternion::Identity());
        instance.world = Identity34();
        parent.world = Identity34();
    }
    void TearDown() override {
        // Curves handed out by Constant and Step belong to the store and end here, while the base
        // environment is still up.
        store.reset();
        EnvironmentTest::TearDown();
    }
    // A single key at tick 0 gives the same value at every time the tests read. The store owns the
    // result, so callers don't free it.
    const FXFloatSequenceParam* Constant(zk_float32 v) {
        return static_cast<const FXFloatSequenceParam*>(
            store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}}));
    }
    // 0 before tick 1, then 2.
    const FXFloatSequenceParam* Step() {
        // Keys are held, not blended: at 0.5 the tests expect 0, not 1.
        return static_cast<const FXFloatSequenceParam*>(
            store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 0.0f}, {1.0f, 2.0f}}));
    }
    // Advances the clock by dt and updates the movement as the instance's update does.
    void Advance(FFX::FXMatrixFollower& m, zk_float32 dt, const Matrix34& parentWorld) {
        // Update is given no dt, so the step has to come from the clock. A movement should be
        // created with the current totalTick, or its first step would also cover the time before
        // it existed. instance.world is not refreshed here.
        instance.totalTick += dt;
        m.Update(&instance.local, parentWorld, &instance);
    }
    // The parent matrix passed is the identity even in the parent follow tests. There the parent's
    // motion reaches the movement through instance.parent.
    void Advance(FFX::FXMatrixFollower& m, zk_float32 dt) { Advance(m, dt, Identity34()); }

    std::unique_ptr<ParamStore> store;
    FXEffectInstance instance;
    FXEffectInstance parent;
};

TEST_F(FXMovement, AlongVelocityBrakesToRestAndStartsAlongTheTurnedForwardAxis) {
    struct Case {
        const char* name;
        Vector4 velocity;
        zk_float32 along;
        zk_float32 dt;
        Vector4 expected;
    } cases[] = {
        // k = -4 * 0.5 = -2: speed 1 stops exactly, never reversed.
        {"speed 1 stops", V(1, 0, 0), -4.0f, 0.5f, V(0, 0, 0)},
        {"speed 2, k -5", V(0, 2, 0), -10.0f, 0.5f, V(0, 0, 0)},
        // Speed 3 keeps its direction at length 1.
        {"speed 3 slows to 1", V(0, 0, 3), -4.0f, 0.5f, V(0, 0, 1)},
        // From rest along the forward axis turned a quarter about y: +x.
        {"from rest", V(0, 0, 0), 4.0f, 1.0f, V(4, 0, 0)},
    };
    // Set once for all cases: the movements are built with the orient flag false, so they leave
    // the rotation alone.
    instance.local.rotation = Quaternion::FromEuler(0.0f, kQuarter, 0.0f);
    for (const Case& c : cases) {
        instance.local.position = {0, 0, 0, 1};
        // The clock runs on from case to case, so the current totalTick is passed as the creation
        // tick.
        FFX::FXMovementAccelerationNone m(c.velocity, Constant(c.along), nullptr, nullptr, instance.totalTick, 0.0f,
                                          nullptr, 0, false, &instance);
        // The speed changes by along × dt and stops at zero: 3 - 4 × 0.5 = 1, while 2 - 10 × 0.5 =
        // -3 becomes 0.
        Advance(m, c.dt);
        ExpectNear(m.GetVelocity(), c.expected, 1e-5f);
        // The position moves with the new velocity.
        ExpectNear(instance.local.position, {c.expected.x * c.dt, c.expected.y * c.dt, c.expected.z * c.dt, 1.0f});
    }
}

TEST_F(FXMovement, TheSpeedScaleIsReadOnceAtCreation) {
    // The scale curve is 0 at the creation tick 0.5 and 2 from tick 1: the movement keeps 0.
    FFX::FXMovementAccelerationNone m(V(0, 0, 1), Constant(4.0f), Step(), nullptr, 0.5f, 0.0f, nullptr, 0, false,
                                      &instance);
    EXPECT_EQ(m.GetSpeedScale(), 0.0f);
    // Puts the clock at the creation tick, so the next step is exactly 1 and ends at 1.5, past the
    // curve's jump to 2. Reading the curve again there would speed the movement up by 4 × 2 × 1 =
    // 8.
    instance.totalTick = 0.5f;
    Advance(m, 1.0f);
    // A scale of 0 cancels the acceleration but not the starting velocity.
    ExpectNear(m.GetVelocity(), V(0, 0, 1));
    // Without a curve the scale is 1.
    FFX::FXMovementAccelerationNone plain(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, nullptr, 0, false,
                                          &instance);
    EXPECT_EQ(plain.GetSpeedScale(), 1.0f);
}

TEST_F(FXMovement, GravityPullsDownInTheParentsScaledSpace) {
    // The 5.0 sits where the force field test passes its wind factor. This kind runs with no
    // manager installed, and no wind shows in the result.
    FFX::FXMovementAccelerationGravity m(V(0, 0, 0), nullptr, nullptr, Constant(2.0f), 0.0f, 5.0f, nullptr, 0, false,
                                         &instance);
    Advance(m, 0.5f);
    // Gravity 2 over 0.5 ticks gives -1, and that new velocity over the same 0.5 ticks moves the
    // instance by -0.5.
    ExpectNear(m.GetVelocity(), V(0, -1, 0));
    ExpectNear(instance.local.position, {0, -0.5f, 0, 1});
    // A parent scaled by 2 halves the pull in its space (the full inverse, not the rigid one).
    FFX::FXMovementAccelerationGravity scaled(V(0, 0, 0), nullptr, nullptr, Constant(2.0f), instance.totalTick, 0.0f,
                                              nullptr, 0, false, &instance);
    // The pull of 2 × 1 is divided by the scale, giving -1. A rigid inverse, which transposes the
    // rotation part, would multiply by 2 and give -4. The offsets 3, 4, 5 must not show up in the
    // velocity.
    const Matrix34 twice{{{2, 0, 0, 3}, {0, 2, 0, 4}, {0, 0, 2, 5}}};
    Advance(scaled, 1.0f, twice);
    ExpectNear(scaled.GetVelocity(), V(0, -1, 0));
}

TEST_F(FXMovement, ForceFieldReadsForcePointsAtThePreviousWorldPlaceAndWindMovesOnlyThePosition) {
    ScriptedForceManager forces;
    forces.force = V(1, 0, 0);
    forces.windTable = {V(0, 0, 0), V(0, 0, 0), V(0, 0, 4)};
    FFX::FXObjectType definition(7);
    // Selects the wind: the movement passes this index to GetForceVector, where windTable[2] is
    // the one entry that isn't zero.
    definition.groupIndex = 2;
    instance.definition = &definition;
    // The world place is set apart from the local one, which is at the origin, so the recorded
    // query position shows which of the two was used.
    instance.world.row[0].w = 10.0f;
    instance.world.row[2].w = -3.0f;
    const zk_int32 ids[] = {3};
    FFX::FXMovementAccelerationForceField m(V(0, 0, 0), nullptr, nullptr, Constant(1.0f), 0.0f, 0.5f, ids, 1, false,
                                            &instance);
    Advance(m, 1.0f);
    ASSERT_EQ(forces.positions.size(), 1u);
    ExpectNear(forces.positions[0], {10.0f, 0.0f, -3.0f, 1.0f});
    EXPECT_EQ(forces.askedIds, std::vector<zk_int32>{3});
    EXPECT_EQ(forces.windIndices, std::vector<zk_int32>{2});
    // Force (1, 0, 0) plus gravity (0, -1, 0); the wind (0, 0, 4) × 0.5 moves the position only.
    ExpectNear(m.GetVelocity(), V(1, -1, 0));
    // x and y come from the velocity (1, -1, 0) over one tick. z is the wind alone, 4 × 0.5 × 1 =
    // 2.
    ExpectNear(instance.local.position, {1, -1, 2, 1});
    // The list was copied: the caller's array may go.
    EXPECT_EQ(m.GetSource().GetCount(), 1);
    // A different address shows that the movement keeps its own list and does not point into the
    // local array.
    EXPECT_NE(m.GetSource().GetIds(), ids);
}

TEST_F(FXMovement, TheForceFieldKindsPanicWithoutAForceManager) {
    // The premise of the test: a manager still registered from elsewhere would keep the panics
    // from happening.
    ASSERT_EQ(FFX::FXGetCurrentForceManager(), nullptr);
    // Construction succeeds without a manager; the check comes in Update, which is why these
    // objects are built outside PanicText.
    FFX::FXMovementAccelerationForceField field(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, nullptr, 0, false,
                                                &instance);
    // Random turn and parent follow need one even with an empty list.
    FFX::FXMovementRandomTurn turn(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, false, &instance, nullptr, 1);
    FFX::FXMovementParentFollow follow(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, false, &instance, nullptr, 1,
                                       Identity34(), 1.0f, nullptr);
    // The casts give the list one element type, and Advance works through that base class.
    for (FFX::FXMatrixFollower* m : {static_cast<FFX::FXMatrixFollower*>(&field),
                                     static_cast<FFX::FXMatrixFollower*>(&turn),
                                     static_cast<FFX::FXMatrixFollower*>(&follow)}) {
        EXPECT_EQ(ZKTest::PanicText([&] { Advance(*m, 0.1f); }), kNoManager);
    }
    // The other kinds never ask.
    FFX::FXMovementAccelerationGravity gravity(V(0, 0, 0), nullptr, nullptr, Constant(1.0f), 0.0f, 1.0f, nullptr, 0,
                                               false, &instance);
    EXPECT_EQ(ZKTest::PanicText([&] { Advance(gravity, 0.1f); }), "(no panic)");
}

using FXMovementDeathTest = FXMovement;

// The alias gives this test a suite name ending in DeathTest, and googletest runs such suites
// ahead of the others.
TEST_F(FXMovementDeathTest, TheMissingForceManagerPanicNamesItsSourceAndLine) {
    FFX::FXMovementAccelerationForceField field(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, nullptr, 0, false,
                                                &instance);
    // The statement runs in a child process, so the changed panic mode does not reach later tests.
    // The pattern includes the number 237 and has to follow the place the panic reports.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            Advance(field, 0.1f);
        },
        "ApplicationLibrary/FFX/FXLibrary/Include/FFX/Movement/FXMovementAcceleration\\(237\\)");
}

TEST_F(FXMovement, OrientToVelocityFacesTheMotionUnlessItDidNotMove) {
    // The replacement up vector is already used close to the vertical: for (0.1, 5, 0), (0, 0, -1)
    // × forward gives (5, -0.1, 0), whereas the usual up of +y would give (0, 0, -1).
    struct Case {
        const char* name;
        Vector4 velocity;
        Vector4 forward;
        // The x axis turned: up × forward, the up being (0, 0, -1) straight up and (0, 0, 1)
        // straight down.
        Vector4 right;
    } cases[] = {
        {"along +x", V(3, 0, 0), V(1, 0, 0), V(0, 0, -1)},
        {"straight up", V(0, 5, 0), V(0, 1, 0), V(1, 0, 0)},
        {"straight down", V(0, -5, 0), V(0, -1, 0), V(1, 0, 0)},
        {"nearly up", V(0.1f, 5, 0), Unit(V(0.1f, 5, 0)), Unit(V(5, -0.1f, 0))},
        // No motion: the rotation stays the quarter turn (forward +x).
        {"at rest", V(0, 0, 0), V(1, 0, 0), V(0, 0, -1)},
    };
    for (const Case& c : cases) {
        // Reset for each case because the movement overwrites it. The case at rest can only show
        // that the rotation is kept if it starts from a known one.
        instance.local.rotation = Quaternion::FromEuler(0.0f, kQuarter, 0.0f);
        FFX::FXMovementAccelerationNone m(c.velocity, nullptr, nullptr, nullptr, instance.totalTick, 0.0f, nullptr, 0,
                                          true, &instance);
        Advance(m, 0.25f);
        // The forward axis alone leaves the roll around it open, so the turned x axis is compared
        // as well.
        ExpectNear(Transform::GetForwardAxis(instance.local.rotation), c.forward, 1e-5f);
        ExpectNear(Quaternion::Rotate(V(1, 0, 0), instance.local.rotation), c.right, 1e-5f);
    }
}

TEST_F(FXMovement, TheRebaseHooksTurnTheVelocity) {
    FFX::FXMovementAccelerationNone m(V(0, 0, 2), nullptr, nullptr, nullptr, 0.0f, 0.0f, nullptr, 0, false, &instance);
    Matrix44 turn;
    MatrixRotationY(&turn, kQuarter);
    // The velocity (0, 0, 2) turns with the quarter turn to (2, 0, 0). The steps below must then
    // leave it as it is.
    m.OnModeChanged(turn);
    ExpectNear(m.GetVelocity(), V(2, 0, 0), 1e-5f);
    // The translation of a transform never enters a velocity.
    const Matrix34 shift{{{1, 0, 0, 7}, {0, 1, 0, 8}, {0, 0, 1, 9}}};
    m.ApplyLocal(shift);
    ExpectNear(m.GetVelocity(), V(2, 0, 0), 1e-5f);
    // Not even an infinite one.
    Matrix44 far = Matrix44::Identity();
    // Matrix44 holds its translation in the last row, unlike Matrix34. Infinity times a w of 0 is
    // NaN, so the hook has to leave this row out and not merely count on the zero.
    far.row[3] = {INFINITY, 0.0f, 0.0f, 1.0f};
    m.OnModeChanged(far);
    ExpectNear(m.GetVelocity(), V(2, 0, 0), 1e-5f);
}

TEST_F(FXMovement, RandomTurnEveryIntervalUpdates) {
    // Needed although no forces are wanted: a random turn panics without a manager. Its force
    // stays zero, so the speed can only change through the turn itself.
    ScriptedForceManager forces;
    struct Case {
        zk_uint32 interval;
        std::vector<int> turns;
    } cases[] = {{3, {3, 6, 9}}, {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}}, {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
    // Interval 3 turns on updates 3, 6 and 9. Intervals 0 and 1 both turn on every update.
    for (const Case& c : cases) {
        FFX::FXMovementRandomTurn m(V(0, 0, 2), nullptr, nullptr, nullptr, instance.totalTick, 0.0f, false, &instance,
                                    Constant(30.0f), c.interval);
        std::vector<int> turns;
        for (int update = 1; update <= 9; ++update) {
            // A copy of the generator taken by value. If its state differs after the update, the
            // movement drew from it, which marks a turn without having to measure angles.
            const XorShiftRandom before = *FFX::GetThreadRandom();
            const Vector4 velocity = m.GetVelocity();
            Advance(m, 0.1f);
            const bool drew = std::memcmp(&before.state, &FFX::GetThreadRandom()->state, sizeof(before.state)) != 0;
            if (drew) turns.push_back(update);
            // A turn keeps the speed and turns by at most 30 degrees about each of two axes.
            EXPECT_NEAR(Length(m.GetVelocity()), 2.0f, 1e-4f);
            // Both velocities have length 2, so the dot product divided by 4 is the cosine of the
            // angle between them.
            const zk_float32 cosine =
                (velocity.x * m.GetVelocity().x + velocity.y * m.GetVelocity().y + velocity.z * m.GetVelocity().z) / 4.0f;
            // 1.0472 radians is 60 degrees, the most that two turns of up to 30 degrees can add up
            // to. The margin covers rounding.
            EXPECT_GE(cosine, std::cos(1.0472f) - 1e-4f);
        }
        EXPECT_EQ(turns, c.turns) << c.interval;
    }
    // Without a turn-angle curve nothing is drawn.
    FFX::FXMovementRandomTurn still(V(0, 0, 2), nullptr, nullptr, nullptr, instance.totalTick, 0.0f, false, &instance,
                                    nullptr, 1);
    const XorShiftRandom before = *FFX::GetThreadRandom();
    Advance(still, 0.1f);
    EXPECT_EQ(std::memcmp(&before.state, &FFX::GetThreadRandom()->state, sizeof(before.state)), 0);
    ExpectNear(still.GetVelocity(), V(0, 0, 2));
}

TEST_F(FXMovement, RandomTurnByAFullDrawTurnsAboutXThenY) {
    ScriptedForceManager forces;
    // Both draws 1.0: ax = ay = 90 degrees; (0, 0, 1) turned about x by 90, then about y by 90.
    FFX::FXMovementRandomTurn m(V(0, 0, 1), nullptr, nullptr, nullptr, 0.0f, 0.0f, false, &instance,
                                Constant(90.0f), 1);
    // Forces the next draw to the top of its range, which makes the first angle 90 × 0.017453292
    // radians, or kQuarter.
    SetNextDrawWord(0xFFFFFFFFu);
    XorShiftRandom* random = FFX::GetThreadRandom();
    // The copy looks ahead without moving the real generator: it discards the first draw and then
    // computes the second angle from the one that follows. This relies on the movement drawing the
    // x angle first.
    XorShiftRandom probe = *random;
    probe.GetFloat();
    const zk_float32 second = probe.GetFloatRange(-0.017453292f, 0.017453292f) * 90.0f;
    // The turn counts updates, not time, so it happens even with dt 0, and nothing else changes
    // the velocity.
    Advance(m, 0.0f);
    const Vector4 q = Quaternion::FromEuler(kQuarter, second, 0.0f);
    ExpectNear(m.GetVelocity(), Quaternion::Rotate(V(0, 0, 1), q), 1e-4f);
}

TEST_F(FXMovement, ParentFollowCarriesThePlaceAndVelocityByTheRatio) {
    ScriptedForceManager forces;
    // The follow reads the parent's current world matrix through this pointer; without it there
    // would be no motion to carry over.
    instance.parent = &parent;
    // An unmoved parent changes nothing, whatever the ratio.
    for (zk_float32 ratio : {0.0f, 0.5f, 1.0f}) {
        instance.local.position = {1, 2, 3, 1};
        FFX::FXMovementParentFollow m(V(0, 0, 0), nullptr, nullptr, nullptr, instance.totalTick, 0.0f, false,
                                      &instance, nullptr, 100, parent.world, ratio, nullptr);
        Advance(m, 0.5f);
        ExpectNear(instance.local.position, {1, 2, 3, 1});
    }

    struct Case {
        zk_float32 ratio;
        Vector4 position;
        Vector4 velocity;
    } cases[] = {
        // The parent turned a quarter about y and moved by (10, 0, 0): ratio 1 rides along.
        {1.0f, {13, 2, -1, 1}, V(2, 0, 0)},
        {0.0f, {1, 2, 3, 1}, V(0, 0, 2)},
        {0.5f, {7, 2, 1, 1}, V(1, 0, 1)},
    };
    Matrix44 turn;
    // The quarter turn takes (1, 2, 3) to (3, 2, -1), and the offset of 10 makes it (13, 2, -1).
    // Ratio 0.5 lands halfway, at (7, 2, 1). The velocity is blended by component too: (1, 0, 1)
    // is slower than the original speed of 2.
    MatrixRotationY(&turn, kQuarter);
    Matrix34 moved;
    Matrix34::FromMatrix44(&moved, &turn);
    moved.row[0].w = 10.0f;
    for (const Case& c : cases) {
        parent.world = Identity34();
        instance.local.position = {1, 2, 3, 1};
        FFX::FXMovementParentFollow m(V(0, 0, 2), nullptr, nullptr, nullptr, instance.totalTick, 0.0f, false,
                                      &instance, nullptr, 100, parent.world, c.ratio, nullptr);
        // Moved only after construction, so the movement still holds the identity as its previous
        // parent and sees the whole change in one step.
        parent.world = moved;
        // dt 0: only the follow moves the instance.
        Advance(m, 0.0f);
        ExpectNear(instance.local.position, c.position, 1e-4f);
        ExpectNear(m.GetVelocity(), c.velocity, 1e-4f);
        // The stored parent catches up at every ratio, including 0, so motion that was not
        // followed is not made up later.
        ExpectNear(m.GetPreviousParent(), moved);
    }
    // From a placed parent: the step undoes the previous placement before the current one, so a
    // parent at (5, 0, 0) turning a quarter in place carries (6, 0, 0) to (5, 0, -1).
    {
        Matrix34 placed = Identity34();
        // Taking away the old placement leaves (1, 0, 0), the quarter turn makes that (0, 0, -1),
        // and adding the new placement gives (5, 0, -1).
        placed.row[0].w = 5.0f;
        Matrix34 turned = moved;
        turned.row[0].w = 5.0f;
        parent.world = placed;
        instance.local.position = {6, 0, 0, 1};
        FFX::FXMovementParentFollow m(V(0, 0, 0), nullptr, nullptr, nullptr, instance.totalTick, 0.0f, false,
                                      &instance, nullptr, 100, parent.world, 1.0f, nullptr);
        parent.world = turned;
        Advance(m, 0.0f);
        ExpectNear(instance.local.position, {5, 0, -1, 1}, 1e-4f);
    }
    // A ratio curve is read over the time since creation: 0 before tick 1, then 2.
    parent.world = Identity34();
    instance.totalTick = 0.0f;
    instance.local.position = {0, 0, 0, 1};
    FFX::FXMovementParentFollow curve(V(0, 0, 0), nullptr, nullptr, nullptr, 0.0f, 0.0f, false, &instance, nullptr,
                                      100, parent.world, 0.0f, Step());
    parent.world.row[0].w = 1.0f;
    Advance(curve, 0.5f);
    ExpectNear(instance.local.position, {0, 0, 0, 1});
    // The parent has moved by 1 since the last update and the ratio is now 2, so the instance
    // moves by 2. Had the first step, skipped at ratio 0, been kept, it would move by 4.
    parent.world.row[0].w = 2.0f;
    Advance(curve, 1.0f);
    ExpectNear(instance.local.position, {2, 0, 0, 1});
}

TEST_F(FXMovement, ParentFollowRebasesItsStoredParentBeforeTheVelocity) {
    // The stored parent is a quarter turn about y: the shift goes in front of it, so its
    // translation comes out turned, (7, 0, 0) to (0, 0, -7).
    Matrix44 quarter;
    MatrixRotationY(&quarter, kQuarter);
    Matrix34 stored;
    Matrix34::FromMatrix44(&stored, &quarter);
    // No force manager is installed, since the hooks run without Update.
    FFX::FXMovementParentFollow m(V(0, 0, 1), nullptr, nullptr, nullptr, 0.0f, 0.0f, false, &instance, nullptr, 1,
                                  stored, 1.0f, nullptr);
    const Matrix34 shift{{{1, 0, 0, 7}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    m.ApplyLocal(shift);
    Matrix34 expected = stored;
    expected.row[2].w = -7.0f;
    ExpectNear(m.GetPreviousParent(), expected, 1e-5f);
    // The shift has no rotation, so the velocity stays as it was.
    ExpectNear(m.GetVelocity(), V(0, 0, 1));
    // The matrix hook turns only the velocity.
    Matrix44 turn;
    MatrixRotationY(&turn, kQuarter);
    m.OnModeChanged(turn);
    ExpectNear(m.GetPreviousParent(), expected, 1e-5f);
    ExpectNear(m.GetVelocity(), V(1, 0, 0), 1e-5f);
}

TEST_F(FXMovement, RotationOrderFollowsFlagBitZero) {
    // Turned about y so that the order matters: a turn about x does not commute with it.
    const Vector4 start = Quaternion::FromEuler(0.0f, kQuarter, 0.0f);
    for (zk_int32 flags : {0, 1}) {
        // This movement takes no creation tick as an argument and uses the instance's clock, so
        // the clock is reset before each construction.
        instance.totalTick = 0.0f;
        instance.local.rotation = start;
        instance.local.position = {4, 5, 6, 1};
        FFX::FXExtensionRecord record;
        // Z, X, Y: only X turns, at 0.5 radians per tick.
        record.curveQ = Constant(0.25f);
        // The rate is curve times scale, 0.25 × 2 = 0.5, so one tick turns by 0.5 radians.
        record.scaleQ = 2.0f;
        record.flag = flags;
        FFX::FXMovementRotation m(&instance, record);
        Advance(m, 1.0f);
        const Vector4 q = Quaternion::FromEuler(0.5f, 0.0f, 0.0f);
        // Quaternion::Multiply(a, b) = b × a: set bit 0 is q × rotation.
        const Vector4 expected = flags != 0 ? Quaternion::Multiply(start, q) : Quaternion::Multiply(q, start);
        ExpectNear(instance.local.rotation, expected, 1e-5f);
        ExpectNear(instance.local.position, {4, 5, 6, 1});
    }
    // The two orders differ once the instance is turned.
    EXPECT_GT(std::fabs(Quaternion::Multiply(start, Quaternion::FromEuler(0.5f, 0.0f, 0.0f)).z -
                        Quaternion::Multiply(Quaternion::FromEuler(0.5f, 0.0f, 0.0f), start).z),
              0.1f);
}

TEST_F(FXMovement, RotationEvaluatesVaryingRatesOverItsOwnTime) {
    // A clock that doesn't start at 0 tells the two times apart. Read at the absolute tick 3.5,
    // the curve would already give 2 on the first step.
    instance.totalTick = 3.0f;
    FFX::FXExtensionRecord record;
    // Y rate 0 before a second of its own, then 2 × 0.5 = 1 radian per tick.
    record.curveR = Step();
    record.scaleR = 0.5f;
    FFX::FXMovementRotation m(&instance, record);
    ASSERT_FALSE(m.HasPrecomputedRates());
    Advance(m, 0.5f);
    ExpectNear(instance.local.rotation, Quaternion::Identity());
    // The movement's own time is now 1.25 and the rate is 1. It applies to the whole step of 0.75,
    // not just to the 0.25 after the key.
    Advance(m, 0.75f);
    ExpectNear(instance.local.rotation, Quaternion::FromEuler(0.0f, 0.75f, 0.0f), 1e-5f);
}

TEST_F(FXMovement, PositionCurveOverwritesThePositionAndKeepsTheRotation) {
    auto* path = static_cast<FFX::FXPosSequenceParamReal*>(store->Keep(std::make_unique<FFX::FXPosSequenceParamReal>()));
    // The key count is set before the keys are filled in by index.
    ASSERT_TRUE(path->SetKeyCount(2, nullptr));
    // The keys carry w = 0, yet the resulting position must have w = 1, as checked below.
    path->SetKey(0, 0.0f, Vector4{1, 2, 3, 0});
    path->SetKey(1, 1.0f, Vector4{4, 5, 6, 0});
    instance.totalTick = 2.0f;
    instance.local.rotation = Quaternion::FromEuler(0.0f, kQuarter, 0.0f);
    const Vector4 rotation = instance.local.rotation;
    FFX::FXMovementPositionCurve m(path, instance.totalTick);
    // Half a tick after creation the first key still holds. A blend would give (2.5, 3.5, 4.5).
    Advance(m, 0.5f);
    ExpectNear(instance.local.position, {1, 2, 3, 1});
    Advance(m, 1.0f);
    ExpectNear(instance.local.position, {4, 5, 6, 1});
    ExpectNear(instance.local.rotation, rotation);
    // Without a curve nothing moves; the follow movement never moves the instance either.
    FFX::FXMovementPositionCurve none(nullptr, 0.0f);
    Advance(none, 1.0f);
    FFX::FXMovementFollow follow(nullptr, V(1, 1, 1), nullptr, 0.0f, 0.0f, true);
    Advance(follow, 1.0f);
    ExpectNear(instance.local.position, {4, 5, 6, 1});
}

// Instances on eight threads at once, each thread with its own generator, share the parameter
// data and the force manager read-only: every thread ends where the same run alone ends.
TEST_F(FXMovement, InstancesMoveOnEightThreadsAsTheyDoAlone) {
    // Installed before any thread starts and removed after all have joined, so the threads only
    // read the current manager.
    FixedForceManager forces;
    const FXFloatSequenceParam* angle = Constant(20.0f);
    const FXFloatSequenceParam* gravity = Constant(1.0f);
    const FXFloatSequenceParam* along = Step();
    // Seeds the generator of whichever thread runs it. Each run therefore depends on its seed
    // alone, even when the single runs follow one another on the main thread.
    auto run = [&](zk_uint32 seed, PosQuat* out) {
        *FFX::GetThreadRandom() = XorShiftRandom(seed);
        FXEffectInstance moving;
        std::memset(static_cast<void*>(&moving), 0, sizeof(moving));
        moving.local = MakePlacement({0, 0, 0, 1}, Quaternion::Identity());
        moving.world = Identity34();
        FFX::FXMovementRandomTurn m(V(0, 0, 1), along, nullptr, gravity, 0.0f, 0.0f, true, &moving, angle, 2);
        // 200 steps of 0.05 cover about 10 ticks, which takes the run past the jump of the
        // acceleration curve at tick 1.
        for (int i = 0; i < 200; ++i) {
            moving.totalTick += 0.05f;
            m.Update(&moving.local, Identity34(), &moving);
            // The next force query uses the world place, so it is refreshed after each update.
            // With an identity parent it equals the local placement.
            Matrix34::FromPosQuat(&moving.world, &moving.local);
        }
        *out = moving.local;
    };
    constexpr int kThreads = 8;
    PosQuat alone[kThreads];
    for (int t = 0; t < kThreads; ++t) run(100u + static_cast<zk_uint32>(t), &alone[t]);
    PosQuat together[kThreads];
    std::vector<std::thread> threads;
    // Each thread gets a copy of the lambda, but its captures still refer to locals of this test,
    // which the joins below keep alive long enough. Each thread writes to its own array element.
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(run, 100u + static_cast<zk_uint32>(t), &together[t]);
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        // A tolerance of 0 asks for equal results: any interference between threads counts as a
        // failure, however small.
        ExpectNear(together[t].position, alone[t].position, 0.0f);
        ExpectNear(together[t].rotation, alone[t].rotation, 0.0f);
    }
    // Different generators took different turns.
    EXPECT_NE(alone[0].position.x, alone[1].position.x);
}

}  // namespace FXMovementTest
