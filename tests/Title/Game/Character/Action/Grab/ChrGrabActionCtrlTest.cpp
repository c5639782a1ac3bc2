// The grab control in two-character scenes: the start checks (yaw limit, obstruction query, lock-on
// or grab-target partner), the turn and its snap, placement on the partner's dummy polygon, the
// raised requests lowered once by Release, breaking hits and the escape attack, attack slots, and
// received throw messages.
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"

namespace ChrGrabActionCtrlTestDetail {

using G = ChrGrabActionCtrl;
constexpr zk_int32 kGrabId = 7;
constexpr zk_float32 kPi = 3.14159265358979f;

class GrabTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        sync = characters->GetGrabSync();
        ASSERT_NE(sync, nullptr);
        // Thrower kind 0 and thrown kind 2: the two face each other; the thrown side moves.
        row.F32(G::kRowYawLimit, std::atan2(1.0f, 1.0f))
            .F32(G::kRowPitchUp, 1.0f)
            .F32(G::kRowPitchDown, 1.0f)
            .I32(G::kRowThrownKind, 2)
            .I32(G::kRowBreakHits, 2)
            .I32(G::kRowCheckMode, G::kCheckModeNoQuery);
        grabRows = std::make_unique<ChrGrabRowTestSupport::GrabRows>(characters);
        ASSERT_TRUE(grabRows->Place(row));
        thrower = Make(60, {0.0f, 0.0f, 0.0f});
        thrown = Make(61, {0.0f, 0.0f, 2.0f});
        other = Make(62, {0.0f, 0.0f, 3.0f});
        ThrowerGrab()->SetGrabTarget(Handle(thrown));
    }
    void TearDown() override {
        for (ZKTest::DamageTestCharacter* c : {thrower, thrown, other}) c->action.Finalize();
        // The manager lets go of them first; the maker's own reference is the test's to drop.
        characters->ClearLists();
        for (ZKTest::DamageTestCharacter* c : {thrower, thrown, other}) delete c;
        grabRows.reset();
        HandleWorldTest::TearDown();
    }
    ZKTest::DamageTestCharacter* Make(zk_uint32 slot, const Vector4& at) {
        ZKTest::DamageTestCharacter* c = ZKTest::MakeDamageTestCharacter(characters, slot, 14, false);
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {at.x, at.y, at.z, 1.0f};
        c->SetWorldMatrix(world);
        c->action.Initialize();
        return c;
    }
    static void Place(ZKTest::DamageTestCharacter* c, const Vector4& at) {
        Matrix44 world = c->GetWorldMatrix();
        world.row[3] = {at.x, at.y, at.z, 1.0f};
        c->SetWorldMatrix(world);
    }
    static ChrHandle Handle(CharacterCtrl* c) { return ChrHandle().Assign(c); }
    static G* GrabOf(ZKTest::DamageTestCharacter* c) { return c->action.GetGrabCtrl(); }
    G* ThrowerGrab() const { return GrabOf(thrower); }
    G* ThrownGrab() const { return GrabOf(thrown); }
    bool Try() { return ThrowerGrab()->TryThrow(Handle(thrown), kGrabId); }
    // A started throw moved to the record state.
    zk_int32 Start(zk_uint8 state) {
        EXPECT_TRUE(Try());
        const zk_int32 id = ThrowerGrab()->GetPair().throwId;
        if (ChrGrabPair* r = sync->Find(id)) r->state = state;
        return id;
    }
    void Begin() {
        const zk_int32 words[2] = {11, 12};
        ThrowerGrab()->BeginThrowing();
        ThrownGrab()->BeginBeingThrown(words);
    }

    ChrGrabSync* sync = nullptr;
    ZKTest::ChrParamRow row{kGrabId, 120};
    std::unique_ptr<ChrGrabRowTestSupport::GrabRows> grabRows;
    ZKTest::DamageTestCharacter* thrower = nullptr;
    ZKTest::DamageTestCharacter* thrown = nullptr;
    ZKTest::DamageTestCharacter* other = nullptr;
};

TEST_F(GrabTest, APartnerAtTheYawLimitMayBeThrownAndOneDegreeBeyondMayNot) {
    // At exactly the limit the partner stands at (+-1, 0, 1): the yaw the row holds.
    const zk_float32 beyond = std::atan2(1.0f, 1.0f) + kPi / 180.0f;
    struct Case {
        Vector4 at;
        bool thrown;
    };
    for (const Case& c : {Case{{1.0f, 0.0f, 1.0f, 1.0f}, true}, Case{{-1.0f, 0.0f, 1.0f, 1.0f}, true},
                          Case{{std::sin(beyond), 0.0f, std::cos(beyond), 1.0f}, false},
                          Case{{-std::sin(beyond), 0.0f, std::cos(beyond), 1.0f}, false}}) {
        Place(thrown, c.at);
        EXPECT_EQ(Try(), c.thrown) << c.at.x << " " << c.at.z;
        EXPECT_EQ(sync->GetCount(), c.thrown ? 1 : 0) << c.at.x;
        ThrowerGrab()->Release();
        ThrownGrab()->Release();
        sync->Reset();
    }
}

TEST_F(GrabTest, StartChecksRefuseSilently) {
    // A throw lock, a dead partner, a partner above the pitch limit, an unknown row.
    thrower->status.throwLock = 1;
    EXPECT_FALSE(Try());
    thrower->status.throwLock = 0;
    thrown->SetVitalValue(0);
    EXPECT_FALSE(Try());
    thrown->SetVitalValue(100);
    Place(thrown, {0.0f, 5.0f, 1.0f});
    EXPECT_FALSE(Try());
    Place(thrown, {0.0f, 0.0f, 2.0f});
    EXPECT_FALSE(ThrowerGrab()->TryThrow(Handle(thrown), kGrabId + 1));
    EXPECT_EQ(sync->GetCount(), 0);
    // A live pair of its own (or the partner's) blocks a second throw.
    EXPECT_TRUE(Try());
    EXPECT_FALSE(Try());
    EXPECT_EQ(sync->GetCount(), 1);
}

TEST_F(GrabTest, OnlyTheGrabTargetOrWithTheRowWordOnlyTheLockOnTargetMayBeThrown) {
    ThrowerGrab()->SetGrabTarget(Handle(other));
    EXPECT_FALSE(Try());
    ThrowerGrab()->SetGrabTarget(Handle(thrown));
    // With the row word at 24 set the grab target no longer counts: without a lock-on target
    // nobody may be thrown.
    thrower->main.I32(24, 1);
    EXPECT_FALSE(Try());
    thrower->main.I32(24, 0);
    EXPECT_TRUE(Try());
}

TEST_F(GrabTest, TheObstructionBoxStandsOnTheThrowerAlongItsFacingUnlessTheCheckModeIs2) {
    row.I32(G::kRowCheckMode, 0)
        .F32(G::kRowExtents, 0.5f)
        .F32(G::kRowExtents + 4, 1.0f)
        .F32(G::kRowExtents + 8, 0.25f);
    ASSERT_TRUE(grabRows->Place(row));
    MapBodyTestSupport::MapBodies bodies(game->GetPhysicsWorld());
    MapEntity wall;
    const auto tryOnce = [&] {
        const bool started = Try();
        ThrowerGrab()->Release();
        ThrownGrab()->Release();
        sync->Reset();
        return started;
    };
    // A body layer 43 does not see stands in the box: nothing is in the way.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.0f, 0.0f, 0.2f}, G::kObstructionLayer, false));
    EXPECT_TRUE(tryOnce());
    bodies.Clear();
    // Past the box's half depth along the facing (0.25 and the kit's 0.05 rounding): free; within
    // its half height: blocked.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.0f, 0.5f, 0.1f}, G::kObstructionLayer));
    EXPECT_TRUE(tryOnce());
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.8f, 0.0f, 0.1f}, G::kObstructionLayer));
    EXPECT_FALSE(tryOnce());
    // Check mode 2 asks nothing.
    row.I32(G::kRowCheckMode, G::kCheckModeNoQuery);
    ASSERT_TRUE(grabRows->Place(row));
    EXPECT_TRUE(tryOnce());
}

TEST_F(GrabTest, TheBoxQueryRefusesWhatItCannotPlaceAndKeepsPlusZForAZeroDirection) {
    MapBodyTestSupport::MapBodies bodies(game->GetPhysicsWorld());
    MapEntity wall;
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.0f, 0.4f, 0.1f}, G::kObstructionLayer));
    const Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 deep = {0.1f, 0.1f, 0.5f, 0.0f};
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    bool hit = false;
    EXPECT_TRUE(G::QueryThrowBox(at, {0.0f, 0.0f, 0.0f, 0.0f}, deep, G::kObstructionLayer, &hit));
    EXPECT_TRUE(hit);
    // Turned to +X the deep side points away from the body (the half width 0.1 and the kit's 0.05
    // rounding end short of it).
    EXPECT_TRUE(G::QueryThrowBox(at, {3.0f, 0.0f, 0.0f, 0.0f}, deep, G::kObstructionLayer, &hit));
    EXPECT_FALSE(hit);
    EXPECT_TRUE(G::QueryThrowBox(at, {0.0f, 0.0f, -1.0f, 0.0f}, deep, G::kObstructionLayer, &hit));
    EXPECT_TRUE(hit);
    EXPECT_FALSE(G::QueryThrowBox({nan, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, deep, G::kObstructionLayer, &hit));
    EXPECT_FALSE(G::QueryThrowBox(at, {0.0f, 0.0f, 1.0f, 0.0f}, {nan, 0.1f, 0.1f, 0.0f}, G::kObstructionLayer, &hit));
    // A direction too long to square, or a box with no size in one axis, is not asked about.
    EXPECT_FALSE(G::QueryThrowBox(at, {3.0e19f, 0.0f, 0.0f, 0.0f}, deep, G::kObstructionLayer, &hit));
    EXPECT_FALSE(G::QueryThrowBox(at, {0.0f, 0.0f, 1.0f, 0.0f}, {0.1f, 0.0f, 0.1f, 0.0f}, G::kObstructionLayer, &hit));
    EXPECT_FALSE(G::QueryThrowBox(at, {0.0f, 0.0f, 1.0f, 0.0f}, {0.1f, 0.1f, -0.1f, 0.0f}, G::kObstructionLayer, &hit));
    EXPECT_FALSE(G::QueryThrowBox(at, {0.0f, 0.0f, 1.0f, 0.0f}, deep, 64, &hit));
    EXPECT_FALSE(G::QueryThrowBox(at, {0.0f, 0.0f, 1.0f, 0.0f}, deep, -1, &hit));
}

TEST_F(GrabTest, StartingStoresTheDirectionsAndHoldsInState1) {
    Start(1);
    EXPECT_TRUE(thrower->status.GetStatusFlag(ChrStatusFlag::ThrowStarted));
    EXPECT_EQ(thrown->status.requestCounters[36], 1);
    EXPECT_EQ(ThrownGrab()->GetRaised(), G::kRaised36);
    // Kind 0 keeps the thrower's facing; kind 2 faces the thrown towards the thrower.
    EXPECT_FLOAT_EQ(ThrowerGrab()->GetStoredDirection().z, 1.0f);
    EXPECT_FLOAT_EQ(ThrownGrab()->GetStoredDirection().z, -1.0f);
    EXPECT_TRUE(ThrownGrab()->Update(0.1f));
    EXPECT_FALSE(ThrowerGrab()->Update(0.1f));
    EXPECT_EQ(thrown->status.throwHeld, 1);
    EXPECT_FLOAT_EQ(thrown->target.requestedDirection.z, -1.0f);
    EXPECT_FLOAT_EQ(thrown->target.requestedPosition.z, 2.0f);
    EXPECT_NE(thrown->target.requestFlags & ChrTargetRecord::kRequestPosition, 0u);
}

TEST_F(GrabTest, TheTurnStepsByFrameTimeAndSnapsWithinOneHundredthOfARadian) {
    // The thrown faces +X and must turn a quarter towards the thrower (-Z).
    Matrix44 facingX = Matrix44::Identity();
    facingX.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    facingX.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    facingX.row[3] = {0.0f, 0.0f, 2.0f, 1.0f};
    thrown->SetWorldMatrix(facingX);
    Start(2);
    G* grab = ThrownGrab();
    // 90 degrees left: f = 1, so the step is 0.05 × 12.566371 about +Y.
    grab->Update(0.05f);
    EXPECT_FALSE(grab->IsTurned());
    EXPECT_EQ(grab->GetGrabState(), G::kStateNone);
    const zk_float32 step = 0.05f * G::kTurnRate;
    EXPECT_NEAR(thrown->target.requestedDirection.x, std::cos(step), 1e-5f);
    EXPECT_NEAR(thrown->target.requestedDirection.z, -std::sin(step), 1e-5f);
    EXPECT_TRUE(thrown->status.GetStatusFlag(ChrStatusFlag::SetControllerPosition));
    EXPECT_FLOAT_EQ(thrown->status.controllerPosition.z, 2.0f);
    // Two degrees left: f = 0.04 and 0.016 × 12.566371 × 0.04 < 0.01 snaps in the same frame.
    Matrix44 world = Matrix44::Identity();
    const zk_float32 left = 2.0f * kPi / 180.0f;
    world.row[2] = {std::sin(kPi - left), 0.0f, std::cos(kPi - left), 0.0f};
    world.row[0] = {world.row[2].z, 0.0f, -world.row[2].x, 0.0f};
    world.row[3] = {0.0f, 0.0f, 2.0f, 1.0f};
    thrown->SetWorldMatrix(world);
    grab->Update(0.016f);
    EXPECT_TRUE(grab->IsTurned());
    EXPECT_EQ(grab->GetGrabState(), G::kStateTurned);
    EXPECT_FLOAT_EQ(thrown->target.requestedDirection.z, -1.0f);
    // The flag clears at the start of the next update.
    sync->Find(grab->GetPair().throwId)->state = 1;
    grab->Update(0.016f);
    EXPECT_FALSE(grab->IsTurned());
}

TEST_F(GrabTest, BeginningRaisesOnceAndReleaseTwiceLowersEachCountOnce) {
    Start(3);
    for (zk_int32 n : {35, 59, 64, 65, 71, 72, 86}) {
        thrower->status.requestCounters[n] = 1;
        thrown->status.requestCounters[n] = 1;
    }
    Begin();
    Begin();
    EXPECT_EQ(ThrowerGrab()->GetGrabState(), G::kStateThrowing);
    EXPECT_EQ(ThrownGrab()->GetGrabState(), G::kStateThrown);
    EXPECT_EQ(thrower->status.throwActive, 1);
    EXPECT_TRUE(thrower->status.GetStatusFlag(ChrStatusFlag::ThrowAttack));
    EXPECT_TRUE(thrown->status.GetStatusFlag(ChrStatusFlag::CatchDamage));
    EXPECT_TRUE(thrown->status.GetStatusFlag(ChrStatusFlag::HeldByThrow));
    EXPECT_EQ(thrown->status.throwSourceWords[1], 12);
    for (zk_int32 n : {64, 71}) EXPECT_EQ(thrower->status.requestCounters[n], 2) << n;
    EXPECT_EQ(thrower->status.requestCounters[86], 1);
    // The thrown side moves: it raises counter 86.
    for (zk_int32 n : {35, 59, 65, 72, 86}) EXPECT_EQ(thrown->status.requestCounters[n], 2) << n;
    for (int i = 0; i < 2; ++i) {
        ThrowerGrab()->Release();
        ThrownGrab()->Release();
    }
    for (zk_int32 n : {35, 59, 64, 65, 71, 72, 86}) {
        EXPECT_EQ(thrower->status.requestCounters[n], 1) << n;
        EXPECT_EQ(thrown->status.requestCounters[n], 1) << n;
    }
    EXPECT_EQ(thrown->status.requestCounters[36], 0);
    EXPECT_EQ(thrower->status.throwActive, 0);
    EXPECT_EQ(ThrownGrab()->GetRaised(), 0u);
    EXPECT_EQ(ThrownGrab()->GetGrabState(), G::kStateNone);
    EXPECT_EQ(ThrownGrab()->GetPair().throwId, 0);
}

TEST_F(GrabTest, PlacementPutsTheMovingSideOnThePartnerAndFollowsIt) {
    Start(3);
    Begin();
    // The record reached state 3 after this frame's pre-update: the first placement frame.
    ThrownGrab()->Update(0.1f);
    // Without dummy polygons the world matrices coincide, turned by pi to face each other.
    EXPECT_NEAR(thrown->status.controllerPosition.z, 0.0f, 1e-6f);
    EXPECT_NEAR(Transform::GetForwardAxis(thrown->status.controllerOrientation).z, -1.0f, 1e-6f);
    for (ChrStatusFlag f : {ChrStatusFlag::SetControllerPosition, ChrStatusFlag::SetControllerOrientation, ChrStatusFlag::KeepControllerPosition, ChrStatusFlag::KeepControllerOrientation})
        EXPECT_TRUE(thrown->status.GetStatusFlag(f)) << static_cast<zk_int32>(f);
    // From the next frame on the thrown side follows the thrower.
    ThrownGrab()->PreUpdate();
    EXPECT_TRUE(ThrownGrab()->IsActive());
    Place(thrower, {1.0f, 0.0f, 0.5f});
    ThrownGrab()->Update(0.1f);
    EXPECT_FLOAT_EQ(thrown->status.controllerPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(thrown->status.controllerPosition.z, 0.5f);
    // The thrower tells the grab registry it is done once its throw-active byte drops.
    thrower->status.throwActive = 0;
    ThrowerGrab()->Update(0.1f);
    ChrGrabPair record;
    ASSERT_TRUE(sync->CopyPair(ThrownGrab()->GetPair().throwId, &record));
    EXPECT_EQ(record.controllerFlag, 1);
    ThrownGrab()->Update(0.1f);
    ASSERT_TRUE(sync->CopyPair(ThrownGrab()->GetPair().throwId, &record));
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(ThrownGrab()->GetRaised() & G::kRaised59And35, 0u);
}

TEST_F(GrabTest, WithRow48At1TheThrowerMovesOntoTheThrown) {
    row.I32(G::kRowMovingSide, 1);
    ASSERT_TRUE(grabRows->Place(row));
    Start(3);
    Begin();
    EXPECT_EQ(thrower->status.requestCounters[86], 1);
    EXPECT_EQ(thrown->status.requestCounters[86], 0);
    ThrowerGrab()->Update(0.1f);
    EXPECT_NEAR(thrower->status.controllerPosition.z, 2.0f, 1e-6f);
    EXPECT_NEAR(Transform::GetForwardAxis(thrower->status.controllerOrientation).z, -1.0f, 1e-6f);
    // The thrown side stays where it is.
    ThrownGrab()->Update(0.1f);
    EXPECT_NEAR(thrown->status.controllerPosition.z, 2.0f, 1e-6f);
    EXPECT_NEAR(Transform::GetForwardAxis(thrown->status.controllerOrientation).z, -1.0f, 1e-6f);
}

TEST_F(GrabTest, APartnerThatGoesAwayReleasesEverythingOnTheNextUpdate) {
    Start(3);
    Begin();
    sync->Reset();
    thrown->status.throwLock = 1;
    EXPECT_TRUE(ThrownGrab()->Update(0.1f));
    EXPECT_EQ(ThrownGrab()->GetRaised(), 0u);
    EXPECT_EQ(thrown->status.requestCounters[72], 0);
    // Still held until the throw lock clears (or the release byte is set).
    thrown->status.throwRelease = 1;
    EXPECT_FALSE(ThrownGrab()->Update(0.1f));
    EXPECT_FALSE(thrown->status.GetStatusFlag(ChrStatusFlag::HeldByThrow));
    EXPECT_EQ(thrown->status.throwHeld, 0);
    EXPECT_FALSE(ThrowerGrab()->Update(0.1f));
    EXPECT_FALSE(thrower->status.GetStatusFlag(ChrStatusFlag::ThrowStarted));
}

TEST_F(GrabTest, TwoQualifyingHitsNameTheSecondAttackerTheBreakerWhoTakesTheEscapeAttack) {
    const zk_int32 id = Start(2);
    // Not yet running: nothing counts.
    ThrownGrab()->OnDamage(5, 4, Handle(thrower));
    EXPECT_EQ(sync->Find(id)->holdCount, 2);
    sync->Find(id)->state = 3;
    // Kinds and types that do not qualify.
    ThrownGrab()->OnDamage(7, 4, Handle(thrower));
    ThrownGrab()->OnDamage(5, 6, Handle(thrower));
    EXPECT_EQ(sync->Find(id)->holdCount, 2);
    ThrownGrab()->OnDamage(5, 7, Handle(thrower));
    EXPECT_FALSE(sync->Find(id)->lastHandle.IsSet());
    ThrownGrab()->OnDamage(5, 5, Handle(other));
    EXPECT_TRUE(sync->Find(id)->lastHandle.IsCharacter(other));

    // The escape attack's damage row (8010, control row 0).
    ZKTest::DamageTableLoader damageTables;
    damageTables.Attach(game->GetAttackHitManager());
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {ZKTest::ChrParamRow(8010, 124)}));
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {ZKTest::ChrParamRow(0, 192)}));
    other->recordHits = true;
    thrown->attributes.heightReference = 1.6f;
    Begin();
    ThrownGrab()->Escape();
    EXPECT_EQ(ThrownGrab()->GetRaised(), 0u);
    const std::vector<ChrReceivedHitRecord>& applied = other->receivedHits;
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].hitId, 8010);
    EXPECT_EQ(applied[0].attacker, GameEntityHandle::FromCharacter(thrown));
    ASSERT_EQ(applied[0].vectorPresent[0], 1);
    EXPECT_FLOAT_EQ(applied[0].vectors[0][0].y, 0.8f);
    EXPECT_FLOAT_EQ(applied[0].vectors[0][0].z, 2.0f);
    ASSERT_EQ(applied[0].vectorPresent[1], 1);
    EXPECT_FLOAT_EQ(applied[0].vectors[1][0].z, 1.0f);
    // Nothing more once released.
    ThrownGrab()->Escape();
    EXPECT_EQ(applied.size(), 1u);
    damageTables.Shutdown();
}

TEST_F(GrabTest, AttackSlotsBeyondTwoChangeNothing) {
    G* grab = ThrowerGrab();
    AttackRequest request;
    request.damageParamId = 42;
    request.firstRadiusScale = 2.0f;
    for (zk_int32 slot : {3, 4, -1}) grab->SetAttackSlot(slot, request);
    for (zk_int32 slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(grab->GetAttackSlot(slot).damageParamId, 0);
        EXPECT_FLOAT_EQ(grab->GetAttackSlot(slot).firstRadiusScale, 1.0f);
    }
    grab->SetAttackSlot(2, request);
    EXPECT_EQ(grab->GetAttackSlot(2).damageParamId, 42);
    grab->ClearAttackSlots();
    EXPECT_EQ(grab->GetAttackSlot(2).damageParamId, 0);
    EXPECT_FLOAT_EQ(grab->GetAttackSlot(2).firstRadiusScale, 2.0f);
}

TEST_F(GrabTest, ACounterThrowNamesThePartnerAndThrowsOnlyWithAGrabRow) {
    G* grab = ThrowerGrab();
    EXPECT_FALSE(grab->StartCounterThrow(kGrabId + 1, Handle(other)));
    EXPECT_EQ(grab->grabTarget.GetCharacter(), other) << "the partner is named even without a row";
    EXPECT_EQ(sync->GetCount(), 0);
    EXPECT_TRUE(grab->StartCounterThrow(kGrabId, Handle(thrown)));
    EXPECT_EQ(grab->grabTarget.GetCharacter(), thrown);
    EXPECT_EQ(sync->GetCount(), 1);
}

TEST_F(GrabTest, ReceivedThrowMessagesApplyOnlyToRemotelyDrivenCharacters) {
    ChrThrowMessage message;
    message.throwId = 5;
    message.grabParamId = kGrabId;
    message.grabState = G::kStateThrown;
    message.position = {1.0f, 0.0f, 2.0f, 1.0f};
    message.direction = {0.0f, 0.0f, -3.0f, 0.0f};
    // Locally driven: refused.
    EXPECT_FALSE(ThrownGrab()->ApplyRemoteThrown(message));
    thrown->op.SetModeFlags(false, false);
    thrower->op.SetModeFlags(false, false);
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    struct Case {
        const char* what;
        ChrThrowMessage message;
    };
    ChrThrowMessage badState = message, badRow = message, badPosition = message, zeroDirection = message;
    badState.grabState = G::kStateThrowing;
    badRow.grabParamId = 99;
    badPosition.position.x = nan;
    zeroDirection.direction = {0.0f, 1.0f, 0.0f, 0.0f};
    for (const Case& c : {Case{"state", badState}, Case{"row", badRow}, Case{"position", badPosition},
                          Case{"direction", zeroDirection}}) {
        EXPECT_FALSE(ThrownGrab()->ApplyRemoteThrown(c.message)) << c.what;
        EXPECT_EQ(ThrownGrab()->GetPair().throwId, 0) << c.what;
    }
    ASSERT_TRUE(ThrownGrab()->ApplyRemoteThrown(message));
    EXPECT_EQ(ThrownGrab()->GetGrabState(), G::kStateThrown);
    EXPECT_EQ(ThrownGrab()->GetPair().role, G::kRoleThrown);
    EXPECT_FLOAT_EQ(ThrownGrab()->GetStoredDirection().z, -1.0f);
    EXPECT_TRUE(ThrownGrab()->HoldsGrab());
    // The thrower's side takes 0, 3 or 5; state 0 lets go.
    message.grabState = G::kStateThrown;
    EXPECT_FALSE(ThrowerGrab()->ApplyRemoteThrower(message));
    message.grabState = G::kStateThrowing;
    EXPECT_TRUE(ThrowerGrab()->ApplyRemoteThrower(message));
    EXPECT_EQ(ThrowerGrab()->GetPair().role, G::kRoleThrower);
    message.grabState = G::kStateNone;
    EXPECT_TRUE(ThrowerGrab()->ApplyRemoteThrower(message));
    EXPECT_FALSE(ThrowerGrab()->HoldsGrab());
}

}  // namespace ChrGrabActionCtrlTestDetail
