// The event-action control on a character whose records, operator, manipulator and position fix
// the test sets, with recording sub-actions: the choice of sub-action, the start from an
// interaction and from an event request, the approach and its break-offs, the action phases, a hit
// (ForceEnd), the clean-up of every raised counter, the hand targets and the remote report.
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Event/ChrEventSubActions.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrl.h"
#include "Title/Game/Character/EnemyActionTestCharacter.h"
#include "Title/Source/Game/Character/Action/Player/PlayerActionCtrl.h"
#include "Title/Game/Character/PlayerActionCtrlTestAccess.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/Gimmick/MapObjBonfireComponent.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace ChrEventActionCtrlTestDetail {

using ChrMapActionTestSupport::ChrEventSubActionFake;
using ChrMapActionTestSupport::MapActionCharacter;
using Ctrl = ChrEventActionCtrl;

// SetUp of EventActionInPlayTest asserts that this value resolves to its own object, so a new
// value here needs a matching area slot and table index there.
const GameEntityHandle kDoor(0x20021u);

// The control runs between fakes: the services and the character's records on one side, scripted
// sub-actions in its slots on the other. A test sets its input in the manipulator, the target
// record or the node states, calls Update, and reads back the phase, the flags and the counters.
class EventActionTest : public ::testing::Test {
protected:
    // The services are in place before Initialize, and the fakes go in after it, because
    // Initialize fills the nine slots with the real sub-actions.
    void SetUp() override {
        SetChrMapActionServices(&services);
        ASSERT_TRUE(ctrl.Initialize(&chr));
        PutFakes();
    }
    // The control gets the addresses of fixture members, which it must not free. This has to be
    // called again after a further Initialize, as the hand-bone test does, or the slots hold real
    // sub-actions.
    void PutFakes() {
        for (zk_int32 i = 0; i < Ctrl::kSubActionCount; ++i) ctrl.ReplaceSubAction(i, &fakes[i]);
    }
    // Finalize runs while the services are still set. A test may have finalized the control
    // already, as the hit-handling test does, so this call can be the second one.
    void TearDown() override {
        ctrl.Finalize();
        SetChrMapActionServices(nullptr);
    }
    // The cast holds only while PutFakes has filled the slots. After a bare Initialize the slot
    // holds a real sub-action, and using it as a fake would be undefined.
    ChrEventSubActionFake& Sub(zk_int32 index) {
        return *static_cast<ChrEventSubActionFake*>(ctrl.GetSubAction(index));
    }
    // The manipulator reports an interaction of the kind with the door.
    void Interact(zk_int32 kind) {
        chr.manipulator.SetBit2(Ctrl::kBitInteract, true);
        chr.manipulator.info.value = kind;
        chr.manipulator.info.target = kDoor;
    }
    // Starts a door interaction (kind 5, accepted as 17) from the basic movement state, which an
    // interaction needs, and leaves the manipulator quiet and the node states as they were.
    void StartDoor() {
        Sub(Ctrl::kSubDoor).acceptAnswer = 17;
        Interact(5);
        const zk_uint8 basic = chr.motion.nodeStates[Ctrl::kNodeBasicMove];
        SetNode(Ctrl::kNodeBasicMove, kNodeStateActive);
        ctrl.Update(0.1f);
        SetNode(Ctrl::kNodeBasicMove, basic);
        chr.manipulator.ClearBits();
        ASSERT_EQ(ctrl.GetPhase(), Ctrl::kPhaseApproach);
    }
    void SetNode(zk_int32 slot, zk_uint8 state) { chr.motion.nodeStates[slot] = state; }
    // A sum of 0 stands for "nothing raised" as long as no counter is below 0. The random test and
    // the hit test compare the counters one by one instead.
    zk_int32 RaisedCount() const {
        zk_int32 sum = 0;
        for (zk_int32 c : chr.status.requestCounters) sum += c;
        return sum;
    }
    static bool Has(const ChrEventSubActionFake& sub, const char* call) {
        for (const char* c : sub.calls) {
            if (std::strcmp(c, call) == 0) return true;
        }
        return false;
    }

    ChrMapActionServicesFake services;
    MapActionCharacter chr;
    ChrEventSubActionFake fakes[Ctrl::kSubActionCount] = {
        ChrEventSubActionFake(0), ChrEventSubActionFake(1), ChrEventSubActionFake(2),
        ChrEventSubActionFake(3), ChrEventSubActionFake(4), ChrEventSubActionFake(5),
        ChrEventSubActionFake(6), ChrEventSubActionFake(7), ChrEventSubActionFake(8)};
    // Declared last and so destroyed first, while the services, the character and the fakes it was
    // given still exist.
    ChrEventActionCtrl ctrl;
};

// The same number means different things as an interaction kind and as an event type. For example
// 5 is the door by kind but the kick by type, and 17 is the ballista by kind but the door by type,
// so the two lookups must not be mixed up. A door started with kind 5 and accepted as type 17
// therefore stays with the door sub-action in both tables.
TEST(EventActionTables, KindsAndEventTypesChooseTheirSubAction) {
    struct Case {
        zk_int32 value;
        zk_int32 byKind;
        zk_int32 byType;
    };
    // The rows include the edges: 0 and -1 choose nothing in either table, 38 is a type but not a
    // kind, and 39 and 42 are kinds but not types.
    const Case cases[] = {
        {0, Ctrl::kSubNone, Ctrl::kSubNone},
        {1, Ctrl::kSubNone, Ctrl::kSubGimmick},
        {5, Ctrl::kSubDoor, Ctrl::kSubKickGimmick},
        {7, Ctrl::kSubNone, Ctrl::kSubBallista},
        {10, Ctrl::kSubPickUpItem, Ctrl::kSubWhiteDoor},
        {13, Ctrl::kSubKindleBonfire, Ctrl::kSubLightTorch},
        {14, Ctrl::kSubNone, Ctrl::kSubLightTorch},
        {17, Ctrl::kSubBallista, Ctrl::kSubDoor},
        {22, Ctrl::kSubNone, Ctrl::kSubGimmick},
        {24, Ctrl::kSubWhiteDoor, Ctrl::kSubLevelUp},
        {26, Ctrl::kSubKickGimmick, Ctrl::kSubGimmick},
        {28, Ctrl::kSubLightTorch, Ctrl::kSubLevelUp},
        {38, Ctrl::kSubNone, Ctrl::kSubPickUpItem},
        {39, Ctrl::kSubLightTorch, Ctrl::kSubNone},
        {42, Ctrl::kSubGimmick, Ctrl::kSubNone},
        {-1, Ctrl::kSubNone, Ctrl::kSubNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Ctrl::SubActionOfKind(c.value), c.byKind) << c.value;
        EXPECT_EQ(Ctrl::SubActionOfEventType(c.value), c.byType) << c.value;
    }
}

// dynamic_cast gives null for an empty slot as well as for a wrong class, so each check covers
// both that the slot is filled and that it holds the class its index promises.
TEST(EventActionMembers, InitializeMakesTheNineSubActionsInSlotOrder) {
    MapActionCharacter chr;
    ChrEventActionCtrl ctrl;
    ASSERT_TRUE(ctrl.Initialize(&chr));
    EXPECT_NE(dynamic_cast<ChrEventGimmickActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubGimmick)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventKickGimmickActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubKickGimmick)),
              nullptr);
    EXPECT_NE(dynamic_cast<ChrEventKindleBonfireActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubKindleBonfire)),
              nullptr);
    EXPECT_NE(dynamic_cast<ChrEventLightTorchActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubLightTorch)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventBallistaActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubBallista)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventDoorActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubDoor)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventWhiteDoorActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubWhiteDoor)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventPickUpItemActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubPickUpItem)), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventLevelUpActionCtrl*>(ctrl.GetSubAction(Ctrl::kSubLevelUp)), nullptr);
    ctrl.Finalize();
    EXPECT_EQ(ctrl.GetSubAction(0), nullptr);
}

// A bonfire object of the map in play under the door's handle (area slot 2, index 2), with the
// components the event system's action check and run ask.
class EventActionInPlayTest : public GameTestSupport::GameTest {
protected:
    static constexpr zk_int32 kRestBonfireId = 10;
    class Bonfire : public MapEntity {
    public:
        Bonfire() {
            SetPartType(1);
            AddComponent(&bonfire);
            AddComponent(&gimmick);
            stateAct.SetCtrl(&stateActCtrl);
            AddComponent(&stateAct);
            SetKeptStateActComponent(&stateAct);
        }
        ~Bonfire() override {
            // The components are members and die after this body but before the MapEntity
            // destructor runs. They are detached first, with false because the entity does not own
            // them, so the base class is not left with pointers to destroyed members.
            RemoveComponent(&bonfire, false);
            RemoveComponent(&gimmick, false);
            RemoveComponent(&stateAct, false);
        }
        MapObjBonfireComponent bonfire{MapParamRow(), kRestBonfireId};
        MapObjGimmickComponent gimmick;
        MapObjStateActTest::ScriptedComponent stateAct;
        MapObjStateActTest::ScriptedCtrl stateActCtrl;
    };

    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        maps = game->GetMapManager();
        ASSERT_NE(maps, nullptr);
        // Two empty entries put the object at index 2, and the area goes into slot 2 below. The
        // assertion on kDoor then checks that slot, index and loaded state together make the
        // handle resolve.
        entities.entries = {nullptr, nullptr, &object};
        area.buildStep = GameEntityHandle::kAreaLoadedState;
        area.entityTable = &entities;
        ZKTest::SetMapAreaCtrl(maps, 2, &area);
        ASSERT_EQ(kDoor.GetEntity(), &object);
        SetChrMapActionServices(&services);
        ASSERT_TRUE(ctrl.Initialize(&chr));
    }
    void TearDown() override {
        // gtest calls TearDown even after a fatal failure in SetUp, so maps may still be null
        // here. The area is a member of the fixture and leaves its slot before the game is torn
        // down.
        ctrl.Finalize();
        SetChrMapActionServices(nullptr);
        if (maps != nullptr) ZKTest::SetMapAreaCtrl(maps, 2, nullptr);
        GameTest::TearDown();
    }
    // Unlike the helper of the other fixture, this one also makes the basic movement node active
    // and runs one Update, so the outcome can be read straight after the call.
    void Interact(zk_int32 kind) {
        chr.manipulator.SetBit2(Ctrl::kBitInteract, true);
        chr.manipulator.info.value = kind;
        chr.manipulator.info.target = kDoor;
        chr.motion.nodeStates[Ctrl::kNodeBasicMove] = kNodeStateActive;
        ctrl.Update(0.1f);
    }

    GameManagerImp* game = nullptr;
    MapManager* maps = nullptr;
    Bonfire object;
    MapEntityTable entities;
    MapAreaCtrl area;
    ChrMapActionServicesFake services;
    MapActionCharacter chr;
    ChrEventActionCtrl ctrl;
};

TEST_F(EventActionInPlayTest, Kind14HasNoSubActionAndIsCheckedAndRunByTheEventSystem) {
    // Only the local player may rest: the action is checked and not run.
    Interact(14);
    EXPECT_TRUE(object.stateActCtrl.operations == 0);
    // The local player, online and alone, at a bonfire of a known map rests: the run tells the
    // object's state-act entity the actor; no sub-action starts.
    EventBonfireManager* bonfires = game->GetEventManager()->GetBonfireManager();
    ASSERT_NE(bonfires, nullptr);
    ZKTest::SetMapTable(maps, {0x0A020000});
    const ZKTest::Bytes table = ZKTest::WriteBonfireTable({{kRestBonfireId, 10020000}});
    ASSERT_TRUE(ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, table));
    bonfires->Initialize();
    ChrAttributeRecord attributes;
    chr.SetAttributeRecordForTest(&attributes);
    game->TakePlayer(&chr);
    NetManagerContext context;
    game->GetNetBasicManager()->SetNetContext(&context);
    Interact(14);
    EXPECT_EQ(object.stateActCtrl.operations, 1);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_EQ(ctrl.GetCurrent(), nullptr);
    EXPECT_EQ(bonfires->GetRestState(), EventBonfireManager::kSittingDown);
    // The attribute record and the net context are locals of this test, while the game lives on
    // until TearDown. Everything handed to the game is taken back here, so that it keeps no
    // pointer to an object that is gone.
    bonfires->Stop();
    bonfires->Clear();
    game->GetNetBasicManager()->SetNetContext(nullptr);
    game->TakePlayer(nullptr);
    chr.SetAttributeRecordForTest(nullptr);
    ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam, {});
    ZKTest::SetMapTable(maps, {});
}

TEST_F(EventActionTest, AnAcceptedInteractionStartsTheApproach) {
    Sub(Ctrl::kSubDoor).approach.usePosition = 1;
    Sub(Ctrl::kSubDoor).approach.position = {1.0f, 0.0f, 2.0f, 1.0f};
    StartDoor();
    // The event type is the number Accept answered, 17, while the event id is the interaction
    // kind, 5. With an event request the id comes from the request instead, as the 4000 in the
    // request test shows.
    EXPECT_EQ(ctrl.GetEventType(), 17);
    EXPECT_EQ(ctrl.GetEventId(), 5);
    EXPECT_EQ(ctrl.GetTarget(), kDoor);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::EventRunning));
    EXPECT_EQ(chr.status.eventActionPhase, 1);
    EXPECT_FLOAT_EQ(chr.action.fix.GetTargetPosition().z, 2.0f);
    EXPECT_EQ(services.stowCount, 1);
    for (zk_int32 counter : {36, 37, 38, 41, 50, 53, 96})
        EXPECT_EQ(chr.status.requestCounters[counter], 1) << counter;
    ASSERT_FALSE(services.eventNotices.empty());
    EXPECT_EQ(services.eventNotices.back().c, 1);
}

TEST_F(EventActionTest, ARefusalOrAFailedStartTestStartsNothing) {
    SetNode(Ctrl::kNodeBasicMove, kNodeStateActive);
    // The manipulator keeps offering the interaction through all three updates, and each time
    // another condition stops it: the door's answer of 0, then the action block, then a node that
    // is active but in transition. The sum at the end shows that no refused start left a counter
    // raised.
    Interact(5);
    ctrl.Update(0.1f);  // the door's Accept answers 0
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    Sub(Ctrl::kSubDoor).acceptAnswer = 17;
    chr.motion.actionBlockWords[0] = 1;  // interactions blocked
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    chr.motion.actionBlockWords[0] = 0;
    SetNode(Ctrl::kNodeBasicMove, kNodeStateActive | kNodeStateInTransition | kNodeStateTransitionSource);
    ctrl.Update(0.1f);  // the basic movement is being left
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_EQ(RaisedCount(), 0);
}

TEST_F(EventActionTest, AnEventRequestStartsByTheEventCodeOfItsActionType) {
    struct Case {
        zk_int32 requestKind;
        zk_int32 phase;
    };
    // Types 7 and 16 have no code (no sub-action); 1 gives 24 (the level-up).
    for (const Case& c : {Case{7, 0}, Case{16, 0}, Case{1, 1}}) {
        // This test sets no node state, so unlike an interaction an event request does not need
        // the basic movement to be active.
        chr.target.requestFlags = ChrTargetRecord::kRequestInputCancel;
        chr.target.eventPairA[0] = c.requestKind;
        chr.target.eventPairA[1] = 4000;
        chr.target.handle = kDoor;
        ctrl.Update(0.1f);
        EXPECT_EQ(ctrl.GetPhase(), c.phase) << c.requestKind;
    }
    // These checks read the state left by the last case, so the one request that starts something
    // has to come last in the list.
    EXPECT_EQ(ctrl.GetCurrent(), ctrl.GetSubAction(Ctrl::kSubLevelUp));
    EXPECT_EQ(ctrl.GetEventType(), 24);
    EXPECT_EQ(ctrl.GetEventId(), 4000);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterEventRequest], 1);
    EXPECT_EQ(chr.status.eventActionId, 4000);
}

TEST_F(EventActionTest, TheApproachEndsOnBits24And25OrABreakOffWithoutKeepGoing) {
    struct Case {
        zk_uint32 targetBits;
        bool breakOff;
        zk_uint8 keepGoing;
        zk_int32 phase;
    };
    // Either target bit ends the approach by itself. A break-off ends it with keepGoing 0 and is
    // ignored with 1, and the last row shows that without any of these the approach goes on.
    const Case cases[] = {
        {ChrTargetRecord::kRequestEvent, false, 0, 0},
        {ChrTargetRecord::kRequestEventPhase5, false, 0, 0},
        {0, true, 0, 0},
        {0, true, 1, 1},
        {0, false, 0, 1},
    };
    SetNode(Ctrl::kNodeBasicMove, kNodeStateActive);
    // The block holds the control in phase 1. Without it an Update with an active movement node
    // moves on to the action phase, as the test of the action phases shows, and the rows that
    // expect 1 would fail.
    chr.motion.actionBlockWords[1] = 1;  // special actions blocked
    for (const Case& c : cases) {
        Sub(Ctrl::kSubDoor).approach.placeAtOnce = c.keepGoing;
        StartDoor();
        chr.target.requestFlags = c.targetBits;
        chr.manipulator.SetBit2(Ctrl::kBitBreakOff, c.breakOff);
        ctrl.Update(0.1f);
        EXPECT_EQ(ctrl.GetPhase(), c.phase) << c.targetBits << " " << c.breakOff;
        chr.target.requestFlags = 0;
        chr.manipulator.ClearBits();
        // Rows that expect phase 1 are still in the approach here. Going back to 0 lets the next
        // StartDoor begin from idle and lowers what the approach raised.
        ctrl.SetPhase(0);
        EXPECT_EQ(RaisedCount(), 0);
    }
}

TEST_F(EventActionTest, TheApproachEndsWithoutTheMoveNodesOrWhenTheFixGivesUp) {
    StartDoor();
    // StartDoor made the movement node active for its own Update and then put the old value back,
    // so the approach now has no node to run on.
    ctrl.Update(0.1f);  // neither node 0 nor node 1 active
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    // The two endings differ in this flag: losing the movement nodes does not set it, a position
    // fix that gives up does.
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::EventEndRequest));
    SetNode(Ctrl::kNodeIdle, kNodeStateActive);
    chr.motion.actionBlockWords[1] = 1;  // special actions blocked
    Sub(Ctrl::kSubDoor).approach.usePosition = 1;
    Sub(Ctrl::kSubDoor).approach.position = {100.0f, 0.0f, 0.0f, 1.0f};
    StartDoor();
    chr.action.fix.Stop();  // as a time-out leaves it, for one update
    ASSERT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateStopped);
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::EventEndRequest));
}

TEST_F(EventActionTest, TheActionPhasesFollowTheSubActionAndTheGimmickReacts) {
    SetNode(Ctrl::kNodeBasicMove, kNodeStateActive);
    // Index 0 of nextPhase answers for phase 2 and index 3 for phase 5, so the index is the phase
    // minus 2. The path here is 1, 2, 3 and then 0.
    Sub(Ctrl::kSubDoor).nextPhase[0] = 3;
    Sub(Ctrl::kSubDoor).nextPhase[1] = 0;
    StartDoor();
    ctrl.Update(0.1f);
    ASSERT_EQ(ctrl.GetPhase(), Ctrl::kPhaseAction);
    EXPECT_TRUE(Has(Sub(Ctrl::kSubDoor), "EnterPhase2"));
    // This restore answers the one stow made when the interaction started, and it comes with the
    // entry into the action phase.
    EXPECT_EQ(services.restoreCount, 1);
    // Without the event-action node phase 2 ends in 5; with it the sub-action chooses.
    SetNode(Ctrl::kNodeEventAction, kNodeStateActive);
    SetNode(Ctrl::kNodeGimmickReact, kNodeStateActive);
    chr.motion.FadeFlagWord() = Ctrl::kGimmickReactBit;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), 3);
    EXPECT_EQ(services.gimmickReactions.size(), 1u);
    EXPECT_TRUE(Has(Sub(Ctrl::kSubDoor), "ExitPhase2"));
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_TRUE(Has(Sub(Ctrl::kSubDoor), "Reset"));
    EXPECT_EQ(ctrl.GetCurrent(), nullptr);
    EXPECT_EQ(RaisedCount(), 0);
}

TEST_F(EventActionTest, ForceEndInTheApproachPassesThroughPhase5BeforeIdle) {
    Sub(Ctrl::kSubDoor).nextPhase[3] = 0;
    StartDoor();
    // ForceEnd changes the phase at once, without an Update, and then leaves the end to the
    // sub-action: its phase 5 answer, set to 0 above, takes the next Update to idle.
    ctrl.ForceEnd();
    EXPECT_EQ(ctrl.GetPhase(), 5);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::EventEndRequest));
    EXPECT_TRUE(Has(Sub(Ctrl::kSubDoor), "EnterPhase5"));
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_TRUE(Has(Sub(Ctrl::kSubDoor), "ExitPhase5"));
    EXPECT_EQ(RaisedCount(), 0);
    // Idle, or driven remotely: nothing.
    ctrl.ForceEnd();
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
}

TEST_F(EventActionTest, TheReleasedCancellableSubActionRaisesCounter72Once) {
    SetNode(Ctrl::kNodeIdle, kNodeStateActive);
    chr.motion.actionBlockWords[1] = 1;  // special actions blocked
    StartDoor();
    Sub(Ctrl::kSubDoor).SetReleased(true);
    Sub(Ctrl::kSubDoor).SetCancel(true);
    ctrl.Update(0.1f);
    // A second Update with the same flags must not raise the counter again, because the end has to
    // bring it back to 0.
    ctrl.Update(0.1f);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterAction], 1);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::EventEndRequest));
    ctrl.SetPhase(0);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterAction], 0);
}

TEST_F(EventActionTest, ASettledEventActionNodeLowersTheBasicCounters) {
    SetNode(Ctrl::kNodeIdle, kNodeStateActive);
    chr.motion.actionBlockWords[1] = 1;  // special actions blocked
    StartDoor();
    SetNode(Ctrl::kNodeEventAction, kNodeStateActive | kNodeStateInTransition);
    ctrl.Update(0.1f);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterBasicA], 1);
    SetNode(Ctrl::kNodeEventAction, kNodeStateActive);
    ctrl.Update(0.1f);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterBasicA], 0);
    EXPECT_EQ(chr.status.requestCounters[Ctrl::kCounterBasicB], 0);
    // The basic counters are already down when SetPhase(0) ends the interaction. The sum of 0 also
    // shows that they are not lowered a second time to below 0.
    ctrl.SetPhase(0);
    EXPECT_EQ(RaisedCount(), 0);
}

TEST_F(EventActionTest, RandomStartsHitsAndEndsLeaveNoCounterRaised) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. Adding or
    // removing a call of Next changes the steps after it.
    XorShiftRandom random(1234);
    // The rope control works on the same character, and so on the same counters and flags, as the
    // event control. A counter that either of them leaves up shows in the check at the end.
    ChrRopeCtrl rope;
    ASSERT_TRUE(rope.Initialize(&chr));
    ChrMapActionServicesFake::MapObject ropeObject;
    ropeObject.handle = GameEntityHandle(0x30031u);
    ropeObject.rope = true;
    ropeObject.targetPoints.push_back({ChrRopeCtrl::kRopeDummyId, Matrix44::Identity()});
    services.objects.push_back(ropeObject);
    Sub(Ctrl::kSubDoor).acceptAnswer = 17;
    for (zk_int32 step = 0; step < 2000; ++step) {
        const zk_uint32 roll = random.Next() % 10;
        // Bits last for one step. The rolls 5 to 9 do nothing, so in about half the steps the two
        // controls just carry on with what they were doing.
        chr.manipulator.ClearBits();
        switch (roll) {
            case 0:
                Interact(5);
                break;
            case 1:
                chr.manipulator.SetBit2(Ctrl::kBitInteract, true);
                chr.manipulator.info.value = ChrRopeCtrl::kInteractionKindRope;
                chr.manipulator.info.target = ropeObject.handle;
                break;
            case 2:
                ctrl.ForceEnd();
                rope.Reset();
                break;
            case 3:
                chr.status.SetStatusFlag(ChrStatusFlag::RopeGrab, true);
                break;
            case 4:
                chr.manipulator.SetBit2(Ctrl::kBitBreakOff, true);
                break;
            default:
                break;
        }
        for (zk_int32 slot : {0, 1, 10, 30}) SetNode(slot, (random.Next() & 1) != 0 ? kNodeStateActive : 0);
        // One of the four phase answers gets a phase from 0 to 5, so the path may jump back, skip
        // phases or stay. In C++17 the value on the right is drawn before the index.
        Sub(Ctrl::kSubDoor).nextPhase[random.Next() % 4] = static_cast<zk_int32>(random.Next() % 6);
        Sub(Ctrl::kSubDoor).SetReleased((random.Next() & 1) != 0);
        ctrl.Update(0.1f);
        rope.Update(0.1f);
        chr.action.fix.Update(0.1f);
    }
    // ForceEnd may stop in phase 5, so SetPhase(0) finishes the event side before the counters are
    // read, and Reset does the same for the rope.
    ctrl.ForceEnd();
    ctrl.SetPhase(0);
    rope.Reset();
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) {
        EXPECT_EQ(chr.status.requestCounters[n], 0) << n;
    }
    rope.Finalize();
}

// The player's and the enemies' action controls own a rope and an event-action control; their hit
// handling ends a running interaction through phase 5 and drops a rope ride, leaving nothing raised.
// Both hear hits only while alive (the player's once synchronised), and only a hit that lands with
// a kind other than 0, 1 and 23 interrupts.
PlayerActionScriptedDamage* PrepareForHits(EnemyActionCtrl& action, MapActionCharacter& chr) {
    // One hit point is enough to count as alive. The 23 is the kind the scripted damage reports at
    // first; the test later changes it to one that interrupts.
    chr.GetGaugeRecord()->hitPoints = 1;
    return EnemyActionCtrlTestAccess::ReadyForHits(action, 23);
}
PlayerActionScriptedDamage* PrepareForHits(PlayerActionCtrl& action, MapActionCharacter& chr) {
    PlayerActionScriptedDamage* damage = PlayerActionCtrlTestAccess::ReadyForHits(action, 23);
    chr.GetGaugeRecord()->hitPoints = 1;
    return damage;
}

template <class Action>
void HitEndsTheInteractionAndTheRide(MapActionCharacter& chr,
                                     ChrEventSubActionFake (&fakes)[Ctrl::kSubActionCount]) {
    Action action(&chr);
    PlayerActionScriptedDamage* damage = PrepareForHits(action, chr);
    ChrRopeCtrl* rope = action.GetRopeCtrl();
    ASSERT_NE(rope, nullptr);
    ChrEventActionCtrl& event = action.GetEventActionCtrl();
    ASSERT_TRUE(rope->Initialize(&chr));
    ASSERT_TRUE(event.Initialize(&chr));
    for (zk_int32 i = 0; i < Ctrl::kSubActionCount; ++i) event.ReplaceSubAction(i, &fakes[i]);
    fakes[Ctrl::kSubDoor].acceptAnswer = 17;
    fakes[Ctrl::kSubDoor].nextPhase[3] = 0;
    chr.manipulator.SetBit2(Ctrl::kBitInteract, true);
    chr.manipulator.info.value = 5;
    chr.manipulator.info.target = kDoor;
    chr.motion.nodeStates[Ctrl::kNodeBasicMove] = kNodeStateActive;
    event.Update(0.1f);
    chr.manipulator.ClearBits();
    ASSERT_EQ(event.GetPhase(), Ctrl::kPhaseApproach);
    rope->SetState(ChrRopeCtrl::kStateRiding);
    ChrReceivedHitRecord record;
    action.OnReceiveHit(nullptr, &record);
    EXPECT_EQ(damage->hits, 1) << "the damage reaction hears a hit of kind 23";
    EXPECT_EQ(event.GetPhase(), Ctrl::kPhaseApproach) << "but it interrupts nothing";
    EXPECT_EQ(rope->GetState(), ChrRopeCtrl::kStateRiding);
    // Only the kind changes between the two hits, so the interruption follows from it alone. The
    // rope is off at once, while the interaction stops in phase 5 and needs one more Update.
    damage->kind = 5;
    action.OnReceiveHit(nullptr, &record);
    EXPECT_EQ(rope->GetState(), ChrRopeCtrl::kStateOff);
    EXPECT_EQ(event.GetPhase(), 5);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::EventEndRequest));
    event.Update(0.1f);
    EXPECT_EQ(event.GetPhase(), Ctrl::kPhaseIdle);
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n)
        EXPECT_EQ(chr.status.requestCounters[n], 0) << n;
    event.Finalize();
    rope->Finalize();
}

TEST_F(EventActionTest, ThePlayersAndEnemiesHitHandlingEndsTheInteractionAndTheRide) {
    // The fixture's own control is not used here, but its services stay set for the two action
    // controls. Each run has a character and fakes of its own, so that no counter, node state or
    // recorded call carries over.
    ctrl.Finalize();
    {
        SCOPED_TRACE("player");
        MapActionCharacter player;
        ChrEventSubActionFake subs[Ctrl::kSubActionCount] = {
            ChrEventSubActionFake(0), ChrEventSubActionFake(1), ChrEventSubActionFake(2),
            ChrEventSubActionFake(3), ChrEventSubActionFake(4), ChrEventSubActionFake(5),
            ChrEventSubActionFake(6), ChrEventSubActionFake(7), ChrEventSubActionFake(8)};
        HitEndsTheInteractionAndTheRide<PlayerActionCtrl>(player, subs);
    }
    {
        SCOPED_TRACE("enemy");
        MapActionCharacter enemy;
        ChrEventSubActionFake subs[Ctrl::kSubActionCount] = {
            ChrEventSubActionFake(0), ChrEventSubActionFake(1), ChrEventSubActionFake(2),
            ChrEventSubActionFake(3), ChrEventSubActionFake(4), ChrEventSubActionFake(5),
            ChrEventSubActionFake(6), ChrEventSubActionFake(7), ChrEventSubActionFake(8)};
        HitEndsTheInteractionAndTheRide<EnemyActionCtrl>(enemy, subs);
    }
}

TEST_F(EventActionTest, AMissingRHandBoneMakesTheRightOffsetZero) {
    ctrl.Finalize();
    // The left offset is L_Weapon minus L_Hand, so its z is 0.5 - 0.0 = 0.5. R_Hand is left out,
    // and the right offset is then zero rather than the plain 2.0 of R_Weapon.
    services.bones = {{"L_Weapon", {0.0f, 1.0f, 0.5f, 1.0f}},
                      {"L_Hand", {0.0f, 1.0f, 0.0f, 1.0f}},
                      {"R_Weapon", {2.0f, 0.0f, 0.0f, 1.0f}}};
    ASSERT_TRUE(ctrl.Initialize(&chr));
    PutFakes();
    const Vector4 left = ctrl.GetBonePairOffset(false);
    EXPECT_FLOAT_EQ(left.z, 0.5f);
    const Vector4 right = ctrl.GetBonePairOffset(true);
    EXPECT_FLOAT_EQ(right.x, 0.0f);
    EXPECT_FLOAT_EQ(right.y, 0.0f);
    EXPECT_FLOAT_EQ(right.z, 0.0f);
    // The published hand targets add the offsets to the sub-action's points.
    Sub(Ctrl::kSubDoor).hands.valid = 1;
    Sub(Ctrl::kSubDoor).hands.left = {1.0f, 1.0f, 1.0f, 1.0f};
    Sub(Ctrl::kSubDoor).hands.right = {3.0f, 3.0f, 3.0f, 1.0f};
    StartDoor();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::HandIk));
    EXPECT_FLOAT_EQ(chr.status.leftHandIkTarget.z, 1.5f);
    EXPECT_FLOAT_EQ(chr.status.rightHandIkTarget.x, 3.0f);
}

TEST_F(EventActionTest, ARemoteCharacterAppliesTheReportedPhase) {
    // With both mode flags off the operator does not drive the character, and the control takes
    // its phase from the manipulator's report: words[0] is the event type, 17 for the door, and
    // words[1] the phase. It goes straight to 3, without the approach or phase 2.
    chr.op.SetModeFlags(false, false);
    chr.manipulator.SetBit3(Ctrl::kBitRemoteEvent, true);
    chr.manipulator.info.target = kDoor;
    chr.manipulator.info.value = 77;
    chr.manipulator.info.words[0] = 17;
    chr.manipulator.info.words[1] = 3;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), 3);
    EXPECT_EQ(ctrl.GetCurrent(), ctrl.GetSubAction(Ctrl::kSubDoor));
    // A type without a sub-action returns to idle and clears the interaction.
    chr.manipulator.info.words[0] = 39;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_EQ(ctrl.GetCurrent(), nullptr);
    EXPECT_EQ(RaisedCount(), 0);
    // Without a report, phase 2 moves to 5 and anything ends with the event-action node.
    chr.manipulator.info.words[0] = 17;
    chr.manipulator.info.words[1] = 2;
    ctrl.Update(0.1f);
    chr.manipulator.ClearBits();
    SetNode(Ctrl::kNodeEventAction, kNodeStateActive);
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), 5);
    SetNode(Ctrl::kNodeEventAction, 0);
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetPhase(), Ctrl::kPhaseIdle);
    EXPECT_EQ(RaisedCount(), 0);
}

}  // namespace ChrEventActionCtrlTestDetail
