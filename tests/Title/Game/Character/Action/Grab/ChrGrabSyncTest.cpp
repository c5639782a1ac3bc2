// The grab registry with two grab controls and a bystander: who may join a grab, the start once
// both sides have turned and the grabbed side is held, the start timeout, the cancel when the
// grab-ready bytes drop, the id sequence, remote grabs and the throw-pair look-up.
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Game/Character/ChrGrabSyncTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace ChrGrabSyncTestDetail {

using G = ChrGrabActionCtrl;
// SetUp places a single row under this id, so kGrabId + 1 serves the tests as an id that no row
// has.
constexpr zk_int32 kGrabId = 7;

// The three characters stand on the z axis at 0, 2 and 3, and no grab exists when a test begins.
// The fixture owns them through raw pointers, while the registry belongs to the character manager
// and is only borrowed.
class GrabSyncTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // Installed before any grab can start, so that packets sent at a start land in
        // session.sent. The fake is a member of the fixture, which is why TearDown puts nullptr
        // back before it goes away.
        NetSessionTestSupport::InstallSessionManager(&session);
        sync = characters->GetGrabSync();
        ASSERT_NE(sync, nullptr);
        // Thrower kind 0 and thrown kind 2 face each other; two hits break the grab.
        row.F32(G::kRowYawLimit, 1.0f)
            .F32(G::kRowPitchUp, 1.0f)
            .F32(G::kRowPitchDown, 1.0f)
            .I32(G::kRowThrownKind, 2)
            .I32(G::kRowBreakHits, 2)
            .I32(G::kRowCheckMode, G::kCheckModeNoQuery)
            .I32(0x4C, 33);
        grabRows = std::make_unique<ChrGrabRowTestSupport::GrabRows>(characters);
        // The row has to be in the table before a test calls Start: registering an id without a
        // row is refused. Later changes to the member would not reach the table.
        ASSERT_TRUE(grabRows->Place(row));
        grabber = Make(60, {0.0f, 0.0f, 0.0f});
        grabbed = Make(61, {0.0f, 0.0f, 2.0f});
        other = Make(62, {0.0f, 0.0f, 3.0f});
    }
    // The order matters. The registry lets go of its pairs while the characters still exist, the
    // actions are finalised, the manager's lists are emptied, and only then are the characters
    // deleted. The row installer was built on the manager, so it goes before the base fixture is
    // torn down.
    void TearDown() override {
        sync->Reset();
        for (ZKTest::DamageTestCharacter* c : {grabber, grabbed, other}) c->action.Finalize();
        characters->ClearLists();
        for (ZKTest::DamageTestCharacter* c : {grabber, grabbed, other}) delete c;
        NetSessionTestSupport::InstallSessionManager(nullptr);
        grabRows.reset();
        HandleWorldTest::TearDown();
    }
    // The identity rotation leaves all three characters looking the same way, so a pair that has
    // to face each other must turn first. The caller owns the result; TearDown deletes it.
    ZKTest::DamageTestCharacter* Make(zk_uint32 slot, const Vector4& at) {
        ZKTest::DamageTestCharacter* c = ZKTest::MakeDamageTestCharacter(characters, slot, 14, false);
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {at.x, at.y, at.z, 1.0f};
        c->SetWorldMatrix(world);
        c->action.Initialize();
        return c;
    }
    static G* GrabOf(ZKTest::DamageTestCharacter* c) { return c->action.GetGrabCtrl(); }
    // Gives the new pair's id, or 0 when the registry refuses the grab; 0 is therefore never a
    // valid id.
    zk_int32 Start() { return sync->StartLocalGrab(grabber, grabbed, kGrabId); }
    // One frame: both controls, then the registry.
    void Frame(zk_float32 dt) {
        // The controls step first, so the registry judges the pair by how far both sides have
        // turned in this same frame. Tests that call sync->Update alone leave the controls where
        // they are.
        GrabOf(grabber)->Update(dt);
        GrabOf(grabbed)->Update(dt);
        sync->Update(dt);
    }
    // Clears both controls as well as the registry, so that the next Start is not refused because
    // of the last grab. Status bytes such as throwLock are left alone; a test that sets them
    // lowers them itself.
    void Forget() {
        GrabOf(grabber)->Release();
        GrabOf(grabbed)->Release();
        sync->Reset();
    }

    ChrGrabSync* sync = nullptr;
    NetSessionTestSupport::NetSessionManagerFake session;
    ZKTest::ChrParamRow row{kGrabId, 120};
    std::unique_ptr<ChrGrabRowTestSupport::GrabRows> grabRows;
    ZKTest::DamageTestCharacter* grabber = nullptr;
    ZKTest::DamageTestCharacter* grabbed = nullptr;
    ZKTest::DamageTestCharacter* other = nullptr;
};

// Covers every reason for refusal with one free character at hand, and checks at the end that
// refused calls leave no pair and no id behind.
TEST_F(GrabSyncTest, ACharacterInAGrabJoinsNoOtherOnEitherSide) {
    const zk_int32 id = Start();
    ASSERT_NE(id, 0);
    ChrGrabPair pair;
    ASSERT_TRUE(sync->CopyPair(id, &pair));
    // The tests meet three states: 1 for a pair just made from a peer's record, 2 for one just
    // made by Start, and 3 once the grab is active.
    EXPECT_EQ(pair.state, 2);
    // Taken from the break-hits field of the row, which SetUp sets to 2.
    EXPECT_EQ(pair.holdCount, 2);
    EXPECT_FLOAT_EQ(pair.timeout, 10.0f);
    EXPECT_EQ(GrabOf(grabber)->GetPair().throwId, id);
    EXPECT_EQ(GrabOf(grabbed)->GetPair().throwId, id);
    // Each of the two taken characters is tried on each side against the free bystander, so the
    // taken one is the only possible cause of the refusal.
    EXPECT_FALSE(sync->Register(other, grabbed, kGrabId, false));
    EXPECT_FALSE(sync->Register(other, grabber, kGrabId, false));
    EXPECT_FALSE(sync->Register(grabbed, other, kGrabId, false));
    EXPECT_FALSE(sync->Register(grabber, other, kGrabId, false));
    EXPECT_EQ(sync->GetCount(), 1);
    Forget();

    // The grabbed side's counters 74 and 75 refuse; so do a missing row and a missing character.
    for (zk_int32 counter : {ChrGrabSync::kGrabBlockCounterA, ChrGrabSync::kGrabBlockCounterB}) {
        // One counter is raised at a time and put back to 0, which shows that either is enough
        // alone and keeps the refusals below from being caused by a leftover.
        grabbed->status.requestCounters[counter] = 1;
        EXPECT_EQ(Start(), 0) << counter;
        grabbed->status.requestCounters[counter] = 0;
    }
    EXPECT_FALSE(sync->Register(grabber, grabbed, kGrabId + 1, false));
    EXPECT_FALSE(sync->Register(grabber, nullptr, kGrabId, false));
    EXPECT_FALSE(sync->Register(nullptr, grabbed, kGrabId, false));
    // Two ids of one packet may name one character: it does not grab itself.
    EXPECT_FALSE(sync->Register(grabber, grabber, kGrabId, false));
    // The refusal must hold for both values of the last argument.
    EXPECT_FALSE(sync->Register(grabber, grabber, kGrabId, true));
    EXPECT_EQ(sync->GetCount(), 0);
    EXPECT_EQ(GrabOf(grabber)->GetPair().throwId, 0);
}

TEST_F(GrabSyncTest, GrabIdsSkipZeroAndGoOnFromTheMostNegativeAfterTheLargest) {
    sync->Init(nullptr);
    EXPECT_EQ(Start(), 1);
    Forget();
    struct Case {
        zk_int32 counter;
        zk_int32 id;
    };
    // The counter holds the last id given out. From INT_MAX - 1 the next is INT_MAX; from INT_MAX
    // it wraps to INT_MIN; from -1 the next would be 0, which means no grab, so 1 is given
    // instead.
    for (const Case& c : {Case{INT_MAX - 1, INT_MAX}, Case{INT_MAX, INT_MIN}, Case{-1, 1}}) {
        ChrGrabSyncTestAccess::SetIdCounter(*sync, c.counter);
        EXPECT_EQ(Start(), c.id) << c.counter;
        EXPECT_TRUE(sync->Contains(c.id));
        Forget();
    }
}

TEST_F(GrabSyncTest, AGrabNotStartedWithinTenSecondsIsCancelled) {
    const zk_int32 id = Start();
    ASSERT_NE(id, 0);
    // Neither side is held by the grab's animation, so it never starts.
    sync->Update(9.9f);
    EXPECT_TRUE(sync->Contains(id));
    // 9.9 + 0.2 = 10.1 seconds, just past the limit of 10; the step before left 0.1 to go.
    sync->Update(0.2f);
    EXPECT_FALSE(sync->Contains(id));
    // The timeout must clear the controls too, or both characters would still count as being in a
    // grab.
    EXPECT_EQ(GrabOf(grabber)->GetPair().throwId, 0);
    EXPECT_EQ(GrabOf(grabbed)->GetPair().throwId, 0);
}

TEST_F(GrabSyncTest, TheGrabStartsOnceBothHaveTurnedAndEndsWhenAGrabReadyByteDrops) {
    const zk_int32 id = Start();
    ASSERT_NE(id, 0);
    // Both sides need this byte: without it the pair stays unstarted until it times out.
    grabber->status.throwLock = 1;
    grabbed->status.throwLock = 1;
    grabber->status.throwSourceWords[0] = 11;
    grabber->status.throwSourceWords[1] = 12;
    ChrGrabPair pair;
    // At most 100 frames of 0.05 s, 5 s in all, which stays under the 10 s timeout. A grab that
    // never starts thus fails on its state below, not because it was cancelled. CopyPair refreshes
    // the copy on each pass.
    for (zk_int32 i = 0; i < 100 && sync->CopyPair(id, &pair) && pair.state != 3; ++i) Frame(0.05f);
    ASSERT_TRUE(sync->CopyPair(id, &pair));
    ASSERT_EQ(pair.state, 3);
    EXPECT_EQ(GrabOf(grabber)->GetGrabState(), G::kStateThrowing);
    EXPECT_EQ(GrabOf(grabbed)->GetGrabState(), G::kStateThrown);
    // The start hands the grabber's source words over to the grabbed side, whose own words the
    // test never set.
    EXPECT_EQ(grabbed->status.throwSourceWords[1], 12);
    // The start goes to the peers once, as packet 50 of the grab's id and no entries.
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(session.sent[0].type, 50);
    ASSERT_EQ(session.sent[0].body.size(), 44u);
    // The id sits at byte 8 of the body in little-endian order.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(session.sent[0].body.data() + 8), static_cast<zk_uint32>(id));
    // Active grabs no longer time out.
    sync->Update(20.0f);
    EXPECT_TRUE(sync->Contains(id));
    // Only the grabber's byte drops while the grabbed side's stays 1: one side is enough to end an
    // active grab.
    grabber->status.throwLock = 0;
    sync->Update(0.05f);
    EXPECT_FALSE(sync->Contains(id));
    EXPECT_EQ(GrabOf(grabber)->GetGrabState(), G::kStateNone);
}

// Each part ends its pair through an Update, which also frees both characters, so the next Start
// needs no Forget in between.
TEST_F(GrabSyncTest, BreakingHitsFinishedSidesAndVanishedCharactersEndTheGrab) {
    zk_int32 id = Start();
    sync->CountDown(id, ChrHandle().Assign(other));
    EXPECT_FALSE(sync->Find(id)->lastHandle.IsSet());
    // The row allows two hits. The first leaves lastHandle unset; the second breaks the grab and
    // records who struck. The pair itself stays until the next Update, so Find still returns it
    // here.
    sync->CountDown(id, ChrHandle().Assign(other));
    EXPECT_TRUE(sync->Find(id)->lastHandle.IsCharacter(other));
    sync->Update(0.05f);
    EXPECT_FALSE(sync->Contains(id));

    id = Start();
    // This flag alone does not end the grab; the finished mark does.
    sync->MarkControllerFlag(id);
    sync->Update(0.05f);
    EXPECT_TRUE(sync->Contains(id));
    sync->MarkFinished(id);
    sync->Update(0.05f);
    EXPECT_FALSE(sync->Contains(id));

    // Nothing happens to an id no pair holds.
    sync->CountDown(12345, ChrHandle());
    sync->MarkFinished(12345);
    // The null target is allowed here because no pair has this id, so there is nothing to copy.
    EXPECT_FALSE(sync->CopyPair(12345, nullptr));

    id = Start();
    grabbed->SetVitalValue(0);
    sync->Update(0.05f);
    EXPECT_FALSE(sync->Contains(id));
    // Restored so that the next grab does not end for lack of hit points.
    grabbed->SetVitalValue(100);

    // A grabber whose status record says it is dead lets go, even of an active grab.
    id = Start();
    // Set directly to skip the turning. Both throwLock bytes must then be raised, since an active
    // grab ends at the next Update when one is 0; the check that it survives one step proves that
    // the Dead flag is what ends it.
    sync->Find(id)->state = 3;
    grabber->status.throwLock = 1;
    grabbed->status.throwLock = 1;
    sync->Update(0.05f);
    ASSERT_TRUE(sync->Contains(id));
    grabber->status.SetStatusFlag(ChrStatusFlag::Dead, true);
    sync->Update(0.05f);
    EXPECT_FALSE(sync->Contains(id));
    EXPECT_EQ(GrabOf(grabber)->GetPair().throwId, 0);
}

// Follows a request from the grabber's status record to a hit on the grabbed character. A request
// flag is used up by the step that handles it, so one flag gives at most one hit.
TEST_F(GrabSyncTest, AnActiveGrabAppliesTheDamageEventsOfTheGrabbersFlags38And39Once) {
    ZKTest::DamageTableLoader damageTables;
    damageTables.Attach(game->GetAttackHitManager());
    // The ids 500 and 600 used by the two requests need rows in this table.
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam,
                                     {ZKTest::ChrParamRow(500, 124), ZKTest::ChrParamRow(600, 124)}));
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {ZKTest::ChrParamRow(0, 192)}));
    grabbed->recordHits = true;
    grabbed->attributes.heightReference = 1.6f;
    AttackRequest request;
    request.damageParamId = 500;
    // The animation's event 2201 raises flag 38 with the slot before the grab starts: the step
    // that starts the grab strikes.
    const zk_int32 id = Start();
    // The request is stored in slot 1, and attackRequestValues[0] names that slot; the damage id
    // 500 comes from the stored request.
    GrabOf(grabber)->SetAttackSlot(1, request);
    grabber->status.attackRequestValues[0] = 1;
    grabber->status.SetStatusFlag(ChrStatusFlag::FirstAttackRequest, true);
    grabber->status.throwLock = 1;
    grabbed->status.throwLock = 1;
    for (zk_int32 i = 0; i < 100 && sync->Find(id) && sync->Find(id)->state != 3; ++i) Frame(0.05f);
    ASSERT_TRUE(sync->Contains(id));
    ASSERT_EQ(sync->Find(id)->state, 3);
    // A reference, so the size checks further down see later hits without fetching the list again.
    const std::vector<ChrReceivedHitRecord>& applied = grabbed->receivedHits;
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].hitId, 500);
    EXPECT_EQ(applied[0].attacker, GameEntityHandle::FromCharacter(grabber));
    ASSERT_EQ(applied[0].vectorPresent[0], 1);
    // Half the height reference of 1.6, at the grabbed character's place on the z axis, 2.
    EXPECT_FLOAT_EQ(applied[0].vectors[0][0].y, 0.8f);
    EXPECT_FLOAT_EQ(applied[0].vectors[0][0].z, 2.0f);
    EXPECT_FALSE(grabber->status.GetStatusFlag(ChrStatusFlag::FirstAttackRequest));

    // Flag 39 strikes with the status record's grab damage id; a slot beyond 2 strikes nothing.
    grabber->status.attackRequestValues[1] = 600;
    grabber->status.SetStatusFlag(ChrStatusFlag::SecondAttackRequest, true);
    sync->Update(0.05f);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].hitId, 600);
    EXPECT_FALSE(grabber->status.GetStatusFlag(ChrStatusFlag::SecondAttackRequest));
    // Slot 5 is out of range: the count of hits stays at 2, yet the flag is still cleared, so the
    // request is not tried again each frame.
    grabber->status.attackRequestValues[0] = 5;
    grabber->status.SetStatusFlag(ChrStatusFlag::FirstAttackRequest, true);
    sync->Update(0.05f);
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_FALSE(grabber->status.GetStatusFlag(ChrStatusFlag::FirstAttackRequest));
    damageTables.Shutdown();
}

TEST_F(GrabSyncTest, ARemoteGrabWaitsForNoOneIsNotSentBackAndNeedsFinitePlacements) {
    ChrThrowMessage grabberSide;
    grabberSide.throwId = 90;
    grabberSide.grabParamId = kGrabId;
    grabberSide.grabState = G::kStateTurned;
    ChrThrowMessage grabbedSide = grabberSide;
    const zk_float32 bad[] = {std::numeric_limits<zk_float32>::quiet_NaN(),
                              std::numeric_limits<zk_float32>::infinity()};
    for (zk_float32 value : bad) {
        // A fresh copy each time, so just one field of one side is bad: first the grabbed side's
        // position, then the grabber's direction.
        ChrThrowMessage broken = grabbedSide;
        broken.position.y = value;
        EXPECT_FALSE(sync->ApplyRecord(grabber, grabbed, grabberSide, broken));
        broken = grabberSide;
        broken.direction.x = value;
        EXPECT_FALSE(sync->ApplyRecord(grabber, grabbed, broken, grabbedSide));
    }
    EXPECT_EQ(sync->GetCount(), 0);
    grabberSide.grabParamId = kGrabId + 1;
    EXPECT_FALSE(sync->ApplyRecord(grabber, grabbed, grabberSide, grabbedSide));
    grabberSide.grabParamId = kGrabId;

    ASSERT_TRUE(sync->ApplyRecord(grabber, grabbed, grabberSide, grabbedSide));
    ASSERT_EQ(sync->GetCount(), 1);
    // A copy taken at registration. Its id stays usable, but its state does not follow the grab,
    // so the loop below asks Find again.
    const ChrGrabPair pair = sync->GetPairs()[0];
    EXPECT_EQ(pair.remote, 1);
    EXPECT_EQ(pair.state, 1);
    grabber->status.throwLock = 1;
    grabbed->status.throwLock = 1;
    for (zk_int32 i = 0; i < 100 && sync->Find(pair.grabId) && sync->Find(pair.grabId)->state != 3; ++i)
        Frame(0.05f);
    ASSERT_TRUE(sync->Contains(pair.grabId));
    EXPECT_EQ(sync->Find(pair.grabId)->state, 3);
    // A locally started grab sends one packet at this point; a remote one sends none, as the peer
    // already knows of it.
    EXPECT_TRUE(session.sent.empty());
}

// The registry gives a remote pair an id of its own, and both controls must carry that id and not
// the peer's. Otherwise they would not follow the registered pair to its start.
TEST_F(GrabSyncTest, RemotelyDrivenSidesKeepTheRegisteredIdWhateverIdAndStateThePeerSent) {
    grabber->op.SetModeFlags(false, false);
    grabbed->op.SetModeFlags(false, false);
    ChrThrowMessage grabberSide;
    grabberSide.grabParamId = kGrabId;
    grabberSide.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    ChrThrowMessage grabbedSide = grabberSide;
    grabbedSide.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    struct Case {
        zk_int32 peerId;
        zk_int32 state;
    };
    // The cases are a usual message, one whose state says no grab, and one whose id is 0. Neither
    // of the last two may leave a side without its pair.
    for (const Case& c : {Case{90, G::kStateTurned}, Case{90, G::kStateNone}, Case{0, G::kStateTurned}}) {
        grabberSide.throwId = grabbedSide.throwId = c.peerId;
        grabberSide.grabState = grabbedSide.grabState = c.state;
        ASSERT_TRUE(sync->ApplyRecord(grabber, grabbed, grabberSide, grabbedSide)) << c.peerId << c.state;
        ASSERT_EQ(sync->GetCount(), 1);
        const zk_int32 id = sync->GetPairs()[0].grabId;
        ASSERT_NE(id, c.peerId);
        for (ZKTest::DamageTestCharacter* side : {grabber, grabbed}) {
            EXPECT_EQ(GrabOf(side)->GetPair().throwId, id) << c.peerId << c.state;
            EXPECT_TRUE(GrabOf(side)->IsPairLive()) << c.peerId << c.state;
        }
        EXPECT_EQ(GrabOf(grabbed)->GetPair().role, G::kRoleThrown);
        // The grabbed side keeps the direction of its own message, -1 on z, not the grabber's +1.
        EXPECT_FLOAT_EQ(GrabOf(grabbed)->GetStoredDirection().z, -1.0f);
        // The controls follow the registered pair to its start.
        grabber->status.throwLock = 1;
        grabbed->status.throwLock = 1;
        for (zk_int32 i = 0; i < 100 && sync->Find(id) && sync->Find(id)->state != 3; ++i) Frame(0.05f);
        ASSERT_TRUE(sync->Contains(id)) << c.peerId << c.state;
        EXPECT_EQ(sync->Find(id)->state, 3);
        EXPECT_EQ(GrabOf(grabber)->GetGrabState(), G::kStateThrowing);
        EXPECT_EQ(GrabOf(grabbed)->GetGrabState(), G::kStateThrown);
        Forget();
        // Lowered so that the next case again begins with neither side held.
        grabber->status.throwLock = 0;
        grabbed->status.throwLock = 0;
    }
}

TEST_F(GrabSyncTest, TheThrowPairTrackFindsThePartnerAndTheRowValue) {
    CharacterCtrl* second = nullptr;
    zk_int32 value = 0;
    EXPECT_FALSE(ChrFindThrowPairGrabValue(grabber, &second, &value));
    ASSERT_NE(Start(), 0);
    ASSERT_TRUE(ChrFindThrowPairGrabValue(grabber, &second, &value));
    EXPECT_EQ(second, grabbed);
    // The value SetUp wrote at offset 0x4C of the row.
    EXPECT_EQ(value, 33);
    EXPECT_FALSE(ChrFindThrowPairGrabValue(other, &second, &value));
    EXPECT_FALSE(ChrFindThrowPairGrabValue(nullptr, &second, &value));
}

}  // namespace ChrGrabSyncTestDetail
