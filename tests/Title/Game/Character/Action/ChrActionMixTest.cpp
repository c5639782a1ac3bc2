// One character that climbs a ladder, is thrown and runs an event action, all interleaved at
// random with hits and ends: whatever mix of controls raised a request counter or the proxy's
// suspend count, each lowers its own, so nothing stays raised once all have ended.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Fixtures/ChrLadderOccupancyReset.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace ChrActionMixTestDetail {

using ChrMapActionTestSupport::ChrEventSubActionFake;
using ChrMapActionTestSupport::MapActionManipulator;
using ChrMapActionTestSupport::MapActionOperator;
using G = ChrGrabActionCtrl;
using E = ChrEventActionCtrl;
constexpr zk_int32 kGrabId = 7;
const GameEntityHandle kDoor(0x20021u);

// The three controls are members, and the base class reaches them through its own pointers. The
// constructor body can take their addresses because members are constructed before it runs.
class MixActionCtrl : public CharacterActionCtrl {
public:
    explicit MixActionCtrl(CharacterCtrl* c) : CharacterActionCtrl(c) {
        m_ladderCtrl = &ladder;
        m_positionFixCtrl = &fix;
        m_grabCtrl = &grab;
    }
    // The members are destroyed after this body and before the base destructor, so the base
    // pointers are cleared here. Otherwise they would still point at destroyed controls while the
    // base destructor runs.
    ~MixActionCtrl() override {
        m_ladderCtrl = nullptr;
        m_positionFixCtrl = nullptr;
        m_grabCtrl = nullptr;
    }
    ChrLadderCtrl ladder;
    ChrPositionFixCtrl fix;
    ChrGrabActionCtrl grab;
};

// A damage-test character whose action control holds its own ladder, position fix and grab, with
// an event-trigger control and an operator whose manipulator the test drives.
class MixCharacter : public ZKTest::DamageTestCharacter {
public:
    MixCharacter(zk_uint32 slot, zk_uint32 serial) : DamageTestCharacter(slot, serial), mix(this) {
        m_actionCtrl = &mix;
        m_eventTriggerCtrl = &triggers;
        m_operator = &mixOp;
        m_physicsCtrl = &physics;
        // The physics control is given this character's own proxy, so the suspend count the test
        // reads from proxy is the one raised and lowered through physics.
        physics.PlaceProxy(&proxy);
        mixOp.SetModeFlags(true, true);
        mixOp.SetManipulator(&manipulator);
        manipulator.Attach(this);
        move.I32(ChrMoveParamRow::kLadderRungSpan.offset, 2)
            .F32(ChrMoveParamRow::kLadderSlideSpeed.offset, 4.0f);
        // Nodes 0 and 16 start with bit 2 set. Step 10 of the random test flips that same bit in
        // one of nodes 0 to 19, so either node can lose it and get it back during a run.
        motionState.nodeStates[0] = 2;
        motionState.nodeStates[16] = 2;
        // The controls are initialised last, once the character's pointers, proxy, operator and
        // manipulator are all in place.
        mix.fix.Initialize(this);
        mix.ladder.Initialize(this);
        mix.grab.Initialize(this);
    }
    // The controls are finalised in the reverse of their initialisation order, and the proxy after
    // them, while m_physicsCtrl is still set. The pointers to this class's members are then
    // dropped, because the members are gone before the base destructor runs.
    ~MixCharacter() override {
        mix.grab.Finalize();
        mix.ladder.Finalize();
        mix.fix.Finalize();
        proxy.Finalise();
        m_physicsCtrl = nullptr;
        manipulator.Detach();
        mixOp.SetManipulator(nullptr);
        // This pointer goes back to the inherited action control instead of to null, undoing the
        // swap made in the constructor.
        m_actionCtrl = &action;
        m_eventTriggerCtrl = nullptr;
        m_operator = nullptr;
    }
    MixActionCtrl mix;
    ChrEventTriggerCtrl triggers;
    MapActionOperator mixOp;
    MapActionManipulator manipulator;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
};

// Two characters share one world: the climber chr at z = 2, which does everything the test checks,
// and the thrower at the origin, whose grab alone is updated. The event control is a separate
// member bound to chr, with every sub-action replaced by a fake.
class ActionMixTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        ResetChrLadderOccupancy();
        sync = characters->GetGrabSync();
        ASSERT_NE(sync, nullptr);
        SetChrMapActionServices(&services);
        // The row is filled before it is placed. It has the id kGrabId, which is the id the test
        // later passes to TryThrow.
        row.F32(G::kRowYawLimit, 1.0f)
            .F32(G::kRowPitchUp, 1.0f)
            .F32(G::kRowPitchDown, 1.0f)
            .I32(G::kRowThrownKind, 2)
            .I32(G::kRowBreakHits, 2)
            .I32(G::kRowCheckMode, G::kCheckModeNoQuery);
        grabRows = std::make_unique<ChrGrabRowTestSupport::GrabRows>(characters);
        ASSERT_TRUE(grabRows->Place(row));
        area = std::make_unique<ChrProxyTestMapArea>(maps, 4);
        Matrix44 top = Matrix44::Identity();
        // The ladder runs from its bottom point at the origin to its top point at y = 4.
        top.row[3] = {0.0f, 4.0f, 0.0f, 1.0f};
        ladder.dummyPolys.Place(ChrLadderCtrl::kDummyBottom, Matrix44::Identity());
        ladder.dummyPolys.Place(ChrLadderCtrl::kDummyTop, top);
        // Both components are attached before the ladder goes into the map area, so the handle
        // returned by Add refers to a complete ladder.
        ladder.AddComponent(&gimmick);
        ladder.AddComponent(&reaction);
        ladder.SetKeptReactionComponent(&reaction);
        ladderHandle = area->Add(ladder);
        chr = Make(60, 2.0f);
        thrower = Make(61, 0.0f);
        mix().grab.SetGrabTarget(ChrHandle().Assign(chr));
        thrower->mix.grab.SetGrabTarget(ChrHandle().Assign(chr));
        ASSERT_TRUE(event.Initialize(chr));
        for (zk_int32 i = 0; i < E::kSubActionCount; ++i) event.ReplaceSubAction(i, &fakes[i]);
    }
    // The event control is finalised while chr still exists, and the character lists are cleared
    // before the characters they list are deleted. The services are uninstalled because they are a
    // member of this fixture and would otherwise stay installed after it is gone. The grab rows
    // were built on characters, so they go before the base teardown.
    void TearDown() override {
        event.Finalize();
        characters->ClearLists();
        delete chr;
        delete thrower;
        ladder.RemoveComponent(&gimmick, false);
        ladder.RemoveComponent(&reaction, false);
        area.reset();
        SetChrMapActionServices(nullptr);
        ResetChrLadderOccupancy();
        grabRows.reset();
        HandleWorldTest::TearDown();
    }
    // The caller gets a raw pointer, and TearDown deletes both characters itself. The serial is
    // taken from the manager at construction, before the character is registered there.
    MixCharacter* Make(zk_uint32 slot, zk_float32 z) {
        auto* c = new MixCharacter(slot, characters->GetNextSerial());
        c->SetChrType(14);
        c->AddReference();
        characters->RegisterCharacter(c);
        Matrix44 world = Matrix44::Identity();
        if (z == 0.0f) {
            world.row[3] = {0.0f, 0.0f, 0.0f, 1.0f};
        } else {
            // The climber faces the thrower and the ladder's bottom face.
            world.row[3] = {0.0f, 0.0f, z, 1.0f};
        }
        c->SetWorldMatrix(world);
        return c;
    }
    MixActionCtrl& mix() { return chr->mix; }
    // One frame of 0.1 s. Last frame's requests are cleared first, then both grabs pre-update
    // before either updates, with the thrower ahead of the climber in both passes. Ladder, event
    // action and position fix follow for chr alone, and the rung is refreshed after the position
    // fix has run.
    void Frame() {
        chr->status.ClearFrameRequests();
        thrower->status.ClearFrameRequests();
        thrower->mix.grab.PreUpdate();
        mix().grab.PreUpdate();
        thrower->mix.grab.Update(0.1f);
        mix().grab.Update(0.1f);
        mix().ladder.Update(0.1f);
        event.Update(0.1f);
        mix().fix.Update(0.1f);
        mix().ladder.RefreshRung();
        // Clearing the bits at the end makes a start request last exactly one frame: a step sets
        // it, this frame reads it, and the next step begins with none.
        chr->manipulator.ClearBits();
    }
    static zk_int32 Raised(const MixCharacter* c) {
        zk_int32 sum = 0;
        for (zk_int32 n : c->status.requestCounters) sum += n;
        return sum;
    }

    ChrGrabSync* sync = nullptr;
    ChrMapActionServicesFake services;
    ZKTest::ChrParamRow row{kGrabId, 120};
    std::unique_ptr<ChrGrabRowTestSupport::GrabRows> grabRows;
    std::unique_ptr<ChrProxyTestMapArea> area;
    ZKTest::DummyPolyMapEntity ladder;
    MapObjLadderComponent gimmick;
    MapObjReactionComponent reaction;
    GameEntityHandle ladderHandle;
    // Both pointers start null because gtest still runs TearDown when an ASSERT in SetUp fails,
    // and deleting a null pointer does nothing.
    MixCharacter* chr = nullptr;
    MixCharacter* thrower = nullptr;
    // Each fake is built with its own index, and SetUp installs it at that same index. The list
    // has to be extended by hand if kSubActionCount grows.
    ChrEventSubActionFake fakes[E::kSubActionCount] = {
        ChrEventSubActionFake(0), ChrEventSubActionFake(1), ChrEventSubActionFake(2),
        ChrEventSubActionFake(3), ChrEventSubActionFake(4), ChrEventSubActionFake(5),
        ChrEventSubActionFake(6), ChrEventSubActionFake(7), ChrEventSubActionFake(8)};
    ChrEventActionCtrl event;
};

TEST_F(ActionMixTest, RandomStartsHitsAndEndsAcrossLadderThrowAndEventActionLeaveNothingRaised) {
    // The fixed seed repeats the same steps on each run of a build, so the step number printed by
    // a failure can be reached again.
    std::mt19937 random(7311);
    fakes[E::kSubDoor].acceptAnswer = 17;
    const zk_int32 words[2] = {11, 12};
    // The sequence must reach each control's raising states, and them at once, to mean anything.
    bool climbed = false, thrown = false, interacted = false, together = false, suspended = false;
    for (zk_int32 step = 0; step < 1500; ++step) {
        // The twelve outcomes are equally likely in practice: values 0 to 10 have their own case,
        // and the default is reached by 11 alone.
        switch (random() % 12) {
            case 0:  // ladder start at the bottom or the top
                chr->manipulator.info.value = 2 + static_cast<zk_int32>(random() % 2);
                chr->manipulator.info.target = ladderHandle;
                chr->manipulator.SetBit2(16, true);
                break;
            case 1:  // event action start
                chr->manipulator.info.value = 5;
                chr->manipulator.info.target = kDoor;
                chr->manipulator.SetBit2(E::kBitInteract, true);
                break;
            case 2:  // throw start, moved on to a random record state
                // TryThrow may refuse, for instance when a throw is already running, and then
                // nothing is touched. After a success the shared pair record is looked up by its
                // throw id and forced to state 1, 2 or 3, so the grabs must cope with a record
                // that moved on without them.
                if (thrower->mix.grab.TryThrow(ChrHandle().Assign(chr), kGrabId)) {
                    if (ChrGrabPair* r = sync->Find(thrower->mix.grab.GetPair().throwId))
                        r->state = static_cast<zk_uint8>(1 + random() % 3);
                }
                break;
            case 3:
                // Both sides are begun without asking whether a throw was ever started, so these
                // calls also arrive out of turn.
                thrower->mix.grab.BeginThrowing();
                mix().grab.BeginBeingThrown(words);
                break;
            case 4:  // hits
                mix().ladder.OnDamage(static_cast<zk_int32>(random() % 25));
                mix().grab.OnDamage(5, static_cast<zk_int32>(4 + random() % 4), ChrHandle().Assign(thrower));
                event.ForceEnd();
                break;
            case 5:  // ends
                // The ladder is put straight into any of states 0 to 4, whatever state it was in,
                // so states are left by paths a normal climb would not take.
                mix().ladder.SetState(static_cast<zk_int32>(random() % 5));
                break;
            case 6:
                thrower->mix.grab.Release();
                mix().grab.Release();
                break;
            case 7:
                mix().grab.Escape();
                break;
            case 8:
                // The shared pairs are reset while either grab may be in the middle of a throw, so
                // a grab can lose its record and must still lower what it raised.
                sync->Reset();
                break;
            case 9:
                thrower->status.throwActive = 0;
                chr->status.throwRelease = static_cast<zk_uint8>(random() % 2);
                break;
            case 10:
                chr->motionState.nodeStates[random() % 20] ^= 2;
                break;
            default:
                fakes[E::kSubDoor].nextPhase[random() % 4] = static_cast<zk_int32>(random() % 6);
                fakes[E::kSubDoor].SetReleased((random() & 1) != 0);
                break;
        }
        Frame();
        // The states are sampled after the frame, so a start requested in this step counts if it
        // was taken up at once.
        const bool onLadder = mix().ladder.GetState() >= ChrLadderCtrl::kStateApproach;
        const bool held = mix().grab.GetRaised() != 0;
        const bool busy = event.GetPhase() != E::kPhaseIdle;
        climbed |= onLadder;
        thrown |= mix().grab.GetGrabState() == G::kStateThrown;
        interacted |= busy;
        suspended |= chr->proxy.GetSuspendCounter() != 0 || thrower->proxy.GetSuspendCounter() != 0;
        // At least two of the three must be busy in the same frame. On the ladder with a busy
        // event action but no grab gives 1 + 0 + 1 = 2, which is enough.
        together |= (onLadder ? 1 : 0) + (held ? 1 : 0) + (busy ? 1 : 0) >= 2;
        for (const MixCharacter* c : {chr, thrower})
            for (zk_int32 n : c->status.requestCounters) ASSERT_GE(n, 0) << step;
    }
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(interacted);
    EXPECT_TRUE(together);
    EXPECT_TRUE(suspended);
    // End everything: the interaction, the climb and both sides of any throw.
    event.ForceEnd();
    // During the steps a forced end is followed by further frames. No frame runs after the loop,
    // so the phase is set to idle directly here, and the ladder is switched off in the same way.
    event.SetPhase(E::kPhaseIdle);
    mix().ladder.SetState(ChrLadderCtrl::kStateOff);
    thrower->mix.grab.Release();
    mix().grab.Release();
    for (const MixCharacter* c : {chr, thrower}) {
        // Each counter is compared on its own, so a failure names the counter that stayed raised.
        for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
            EXPECT_EQ(c->status.requestCounters[n], 0) << n;
        EXPECT_EQ(Raised(c), 0);
        EXPECT_EQ(c->proxy.GetSuspendCounter(), 0);
    }
    EXPECT_EQ(chr->triggers.GetBlockCount(), 0);
    EXPECT_EQ(mix().grab.GetRaised(), 0u);
    // The occupancy record must exist because the next line reads through it. A count of 0 shows
    // that the climber gave up its place on the ladder.
    ASSERT_NE(GetChrLadderOccupancy(), nullptr);
    EXPECT_EQ(GetChrLadderOccupancy()->GetCount(), 0);
}

}  // namespace ChrActionMixTestDetail
