// The ladder control on characters that hold their own records, with a ladder map object whose
// dummy polygons 191 (bottom, at the origin) and 192 (top) face +Z: the rung arithmetic, the
// mounts at the bottom and the top under the position fix, the snap of a re-mount, hits, two
// characters sharing a ladder, the slide, the climbs to the exits at the top and the bottom and the
// counter groups.
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <random>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrLadderCtrlTestAccess.h"
#include "Title/Game/Character/ChrLadderTestWorld.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/ChrLadderOccupancyReset.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Gimmick/MapObjLadderComponent.h"
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Fixtures/SampleWorldLadder.h"

namespace ChrLadderCtrlTestDetail {

constexpr zk_int32 kLadderCounters[] = {35, 36, 37, 38, 39, 40, 41, 50, 51, 52, 53, 59, 96};
using ChrLadderTestWorld::kActive;
using ChrLadderTestWorld::LadderCharacter;

class LadderTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        ResetChrLadderOccupancy();
        area = std::make_unique<ChrProxyTestMapArea>(maps, 4);
        SetTop(4.0f);
        ladder.AddComponent(&gimmick);
        ladder.AddComponent(&reaction);
        ladder.SetKeptReactionComponent(&reaction);
        handle = area->Add(ladder);
        ASSERT_EQ(handle.GetEntity(), &ladder);
        ASSERT_NE(GetChrLadderOccupancy(), nullptr);
    }
    void TearDown() override {
        ladder.RemoveComponent(&gimmick, false);
        ladder.RemoveComponent(&reaction, false);
        GetChrProxyMapParts().Clear();
        area.reset();
        ResetChrLadderOccupancy();
        HandleWorldTest::TearDown();
    }
    void SetTop(zk_float32 height) {
        ladder.dummyPolys.Clear();
        Matrix44 top = Matrix44::Identity();
        top.row[3] = {0.0f, height, 0.0f, 1.0f};
        ladder.dummyPolys.Place(ChrLadderCtrl::kDummyBottom, Matrix44::Identity());
        ladder.dummyPolys.Place(ChrLadderCtrl::kDummyTop, top);
    }
    static ChrLadderOccupancy& Registry() { return *GetChrLadderOccupancy(); }
    // The character asks to climb at the ladder's end (kind 2 bottom, 3 top).
    static void Request(LadderCharacter& chr, const GameEntityHandle& target, zk_int32 kind) {
        chr.manipulator.target.value = kind;
        chr.manipulator.target.target = target;
        chr.manipulator.SetBit2(16, true);
    }
    // Mounted at the bottom and on the ladder (state 4) after the approach.
    void MountAtBottom(LadderCharacter& chr) {
        Request(chr, handle, ChrLadderCtrl::kMountBottom);
        chr.Frame();
        chr.manipulator.SetBit2(16, false);
        ASSERT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateApproach);
        for (zk_int32 i = 0; i < 40 && chr.Ladder().GetState() == ChrLadderCtrl::kStateApproach; ++i)
            chr.Frame();
        ASSERT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOnLadder);
    }

    std::unique_ptr<ChrProxyTestMapArea> area;
    ZKTest::DummyPolyMapEntity ladder;
    MapObjLadderComponent gimmick;
    MapObjReactionComponent reaction;
    GameEntityHandle handle;
};

TEST(LadderRungTest, RungCountsRoundToCentimetresAndTruncate) {
    struct Case {
        zk_float32 from;
        zk_float32 to;
        zk_int32 rungs;
    };
    const Case cases[] = {{0.0f, 4.0f, 10},  {0.0f, 4.019f, 10}, {4.019f, 0.0f, 10},
                          {0.0f, 0.399f, 1}, {0.0f, 0.394f, 0},  {1.0f, 5.4f, 11}};
    for (const Case& c : cases) EXPECT_EQ(ChrLadderCtrl::RungCount(c.from, c.to), c.rungs) << c.to;
    // Height 0 with span 2 is rung 1; each 0.4 m climbs one rung.
    EXPECT_EQ(ChrLadderCtrl::RungFromHeight(0.0f, 0.0f, 2), 1);
    EXPECT_EQ(ChrLadderCtrl::RungFromHeight(0.8f, 0.0f, 2), 3);
    // The height is rounded to decimetres first.
    EXPECT_EQ(ChrLadderCtrl::RungFromHeight(0.75f, 0.0f, 2), 3);
    EXPECT_EQ(ChrLadderCtrl::RungFromHeight(0.74f, 0.0f, 2), 2);
}

TEST_F(LadderTest, ABottomMountWalksToTheEntryPoseThenClimbsWithItsCountersHeld) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    chr.MoveTo(0.0f, -2.0f);
    chr.assembly.GetModel()->SetHandShown(0, true);
    chr.assembly.GetModel()->SetHandShown(1, true);
    Request(chr, handle, ChrLadderCtrl::kMountBottom);
    chr.status.ladderByte = 0;
    ChrProxyMapPart floor;
    floor.materialId = 7;
    GetChrProxyMapParts().Set(&ladder, floor);
    chr.Ladder().Update(0.1f);
    ChrLadderCtrl& ladder = chr.Ladder();
    ASSERT_EQ(ladder.GetState(), ChrLadderCtrl::kStateApproach);
    EXPECT_EQ(ladder.GetTopRung(), 10);
    EXPECT_EQ(ladder.GetCurrentRung(), 1);
    EXPECT_FALSE(ladder.IsMountedAtTop());
    // The entry pose stands 0.705 m back from dummy 191 along its third row.
    EXPECT_FLOAT_EQ(ladder.GetEntryPose().row[3].z, -0.705f);
    EXPECT_FLOAT_EQ(chr.action.fix.GetTargetPosition().z, -0.705f);
    EXPECT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    EXPECT_EQ(chr.triggers.GetBlockCount(), 1);
    EXPECT_EQ(Registry().GetCount(), 1);
    // The ladder's parameter word: nothing writes it after construction.
    EXPECT_EQ(chr.status.ladderParamWord, 0);
    EXPECT_EQ(chr.status.ladderStart, 0);
    EXPECT_EQ(chr.status.ladderStateByte, ChrLadderCtrl::kStateApproach);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::OnLadder));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::LadderAttached));
    for (zk_int32 n : {36, 37, 39, 40, 41, 50, 51, 52, 53, 96}) EXPECT_EQ(chr.Counter(n), 1) << n;
    EXPECT_EQ(chr.Counter(38), 2);
    EXPECT_EQ(chr.Counter(35), 0);
    // Both hands are asked to put their weapons away (switch word 6 with each hand's flag).
    for (zk_int32 hand : {0, 1}) EXPECT_EQ(chr.status.handSwitchWords[hand], 6) << hand;
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeRight));
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(0));

    // Until the action may start the approach stays; then the exit pose is requested and the
    // character is on the ladder.
    chr.motion.actionBlockWords[0] = 1;
    chr.manipulator.SetBit2(16, false);
    chr.action.fix.Update(0.1f);
    chr.Ladder().Update(0.1f);
    EXPECT_EQ(ladder.GetState(), ChrLadderCtrl::kStateApproach);
    chr.motion.actionBlockWords[0] = 0;
    // A hand's stance change (status flag 5 or 6) holds it as well.
    for (ChrStatusFlag flag : {ChrStatusFlag::StanceChangeLeft, ChrStatusFlag::StanceChangeRight}) {
        chr.status.SetStatusFlag(flag, true);
        chr.Ladder().Update(0.1f);
        EXPECT_EQ(ladder.GetState(), ChrLadderCtrl::kStateApproach);
        chr.status.SetStatusFlag(flag, false);
    }
    chr.Ladder().Update(0.1f);
    ASSERT_EQ(ladder.GetState(), ChrLadderCtrl::kStateOnLadder);
    EXPECT_TRUE(ladder.HasEnteredOnLadder());
    // On the rungs neither hand shows a weapon.
    EXPECT_FALSE(chr.assembly.GetModel()->IsHandShown(0));
    EXPECT_FALSE(chr.assembly.GetModel()->IsHandShown(1));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::SetControllerPosition));
    EXPECT_FLOAT_EQ(chr.status.controllerPosition.z, -0.705f);
    // The orientation is the quaternion that faces the rungs (+Z): no turn, where the direction
    // (0, 0, 1) read as a quaternion would be a half turn about Z.
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::SetControllerOrientation));
    EXPECT_NEAR(chr.status.controllerOrientation.z, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(chr.status.controllerOrientation.w), 1.0f, 1e-6f);
    EXPECT_TRUE(ladder.IsAttached());
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderStart));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderAttached));
    EXPECT_EQ(chr.triggers.GetBlockCount(), 0);
    EXPECT_EQ(chr.Counter(50), 0);
    EXPECT_EQ(chr.Counter(38), 0);
    EXPECT_EQ(chr.Counter(35), 1);
    EXPECT_EQ(chr.Counter(59), 1);
    EXPECT_EQ(chr.status.ladderByte, 7);
    EXPECT_EQ(chr.status.ladderHandle, handle);

    // Off the ladder, outside the basic-move animation, both hands show their weapons again.
    chr.motion.nodeStates[0] = 0;
    ladder.SetState(ChrLadderCtrl::kStateOff);
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(0));
    EXPECT_TRUE(chr.assembly.GetModel()->IsHandShown(1));
}

TEST_F(LadderTest, ATopMountStartsOnTheTopRungAndTheApproachGivesUpWithoutItsAnimation) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    SetTop(4.019f);
    chr.MoveTo(4.0f, -3.0f);
    Request(chr, handle, ChrLadderCtrl::kMountTop);
    chr.Frame();
    ChrLadderCtrl& ladder = chr.Ladder();
    ASSERT_EQ(ladder.GetState(), ChrLadderCtrl::kStateApproach);
    EXPECT_EQ(ladder.GetTopRung(), 10);
    EXPECT_EQ(ladder.GetCurrentRung(), 10);
    EXPECT_TRUE(ladder.IsMountedAtTop());
    EXPECT_EQ(chr.status.ladderStart, 1);
    EXPECT_FLOAT_EQ(ladder.GetEntryPose().row[3].z, -0.975f);
    EXPECT_FLOAT_EQ(ladder.GetEntryPose().row[3].y, 4.019f);

    // Taken out of its standing animation: the fix is stopped, the next frame leaves the ladder
    // with every counter given back.
    chr.manipulator.SetBit2(16, false);
    chr.motion.nodeStates[0] = 0;
    chr.motion.nodeStates[1] = 0;
    chr.Ladder().Update(0.1f);
    EXPECT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateStopped);
    chr.Ladder().Update(0.1f);
    EXPECT_EQ(ladder.GetState(), ChrLadderCtrl::kStateOff);
    for (zk_int32 n : kLadderCounters) EXPECT_EQ(chr.Counter(n), 0) << n;
    EXPECT_EQ(chr.triggers.GetBlockCount(), 0);
    EXPECT_EQ(Registry().GetCount(), 0);
}

TEST_F(LadderTest, AMountOnALadderThatDoesNotResolveOrHasNoGimmickStaysOff) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    Request(chr, GameEntityHandle(), ChrLadderCtrl::kMountBottom);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOff);
    ladder.RemoveComponent(&gimmick, false);
    Request(chr, handle, ChrLadderCtrl::kMountBottom);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOff);
    ladder.AddComponent(&gimmick);
    // A target of another kind is no ladder end.
    Request(chr, handle, 4);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOff);
    for (zk_int32 n : kLadderCounters) EXPECT_EQ(chr.Counter(n), 0) << n;
    EXPECT_EQ(ChrLadderCtrl().Initialize(nullptr), false);
}

TEST_F(LadderTest, AReloadedClimberSnapsOntoTheRungOfItsHeight) {
    LadderCharacter chr(0);
    chr.status.startUpType = ChrLadderCtrl::kLadderActionId;
    chr.status.ladderHandle = handle;
    chr.MoveTo(1.3f, -0.2f);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    ASSERT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateSnap);
    EXPECT_TRUE(chr.Ladder().IsAttached());
    chr.Ladder().Update(0.1f);
    // Height 1.3: rung trunc(13 x 10 / 40 + 2) - 1 = 4; snapped to (4 - 2 + 1) x 0.4 up and 0.615
    // back from the rungs.
    EXPECT_EQ(chr.Ladder().GetCurrentRung(), 4);
    ASSERT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
    EXPECT_FLOAT_EQ(chr.status.forcedPosition.y, 1.2f);
    EXPECT_FLOAT_EQ(chr.status.forcedPosition.z, -0.615f);
    // Facing the rungs as the entry pose did, upright.
    Matrix44 rows;
    Quaternion::SetRotationRows(chr.status.forcedOrientation, &rows);
    EXPECT_NEAR(rows.row[2].z, 1.0f, 1e-5f);
    EXPECT_NEAR(rows.row[1].y, 1.0f, 1e-5f);
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOnLadder);

    // A ladder whose model is still loading waits (state 1) and mounts once it is there.
    LadderCharacter late(1);
    late.status.startUpType = ChrLadderCtrl::kLadderActionId;
    late.status.ladderHandle = handle;
    ladder.SetModelLoaded(false);
    ASSERT_TRUE(late.Ladder().Initialize(&late));
    EXPECT_EQ(late.Ladder().GetState(), ChrLadderCtrl::kStateWaitingForModel);
    ladder.SetModelLoaded(true);
    late.Ladder().Update(0.1f);
    EXPECT_EQ(late.Ladder().GetState(), ChrLadderCtrl::kStateSnap);

    // Leaving gives the ladder's action id back; another start-up type is left alone.
    chr.Ladder().SetState(ChrLadderCtrl::kStateOff);
    EXPECT_EQ(chr.status.startUpType, 0);
    LadderCharacter other(2);
    other.status.startUpType = 5;
    ASSERT_TRUE(other.Ladder().Initialize(&other));
    EXPECT_EQ(other.status.startUpType, 5);
}

TEST_F(LadderTest, HitsOfKind20Or22NeverDetachOthersDo) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    chr.Ladder().OnDamage(5);
    EXPECT_FALSE(chr.Ladder().IsDetachRequested());  // not on a ladder
    MountAtBottom(chr);
    for (zk_int32 kind : {20, 22}) {
        chr.Ladder().OnDamage(kind);
        EXPECT_FALSE(chr.Ladder().IsDetachRequested()) << kind;
    }
    chr.status.SetStatusFlag(ChrStatusFlag::Dead, true);
    chr.Ladder().OnDamage(5);
    EXPECT_FALSE(chr.Ladder().IsDetachRequested());
    chr.status.SetStatusFlag(ChrStatusFlag::Dead, false);
    chr.Ladder().OnDamage(5);
    EXPECT_TRUE(chr.Ladder().IsDetachRequested());
    chr.Frame();
    EXPECT_FALSE(chr.Ladder().IsAttached());
    EXPECT_EQ(chr.status.ladderEnd, ChrLadderCtrl::kExitLetGo);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::SubAction));
    EXPECT_EQ(chr.Counter(59), 0);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOff);
    for (zk_int32 n : kLadderCounters) EXPECT_EQ(chr.Counter(n), 0) << n;
}

TEST_F(LadderTest, TheLowerClimberCannotEnterTheUpperOnesSpanButOverlappingSpansDoNotBlock) {
    LadderCharacter lower(0);
    LadderCharacter upper(1);
    ASSERT_TRUE(lower.Ladder().Initialize(&lower));
    ASSERT_TRUE(upper.Ladder().Initialize(&upper));
    MountAtBottom(lower);
    upper.MoveTo(1.6f);
    MountAtBottom(upper);
    // Span 2: the upper one on rung 5 holds rungs 3 to 5; the lower one on rung 1.
    upper.MoveTo(1.6f);
    upper.Frame();
    ASSERT_EQ(upper.Ladder().GetCurrentRung(), 5);
    ASSERT_EQ(lower.Ladder().GetCurrentRung(), 1);
    lower.Input(2, true);
    lower.Frame();
    EXPECT_EQ(lower.Ladder().GetClimbState(), ChrLadderCtrl::kClimbUp);
    // On rung 3 (holding 2 and 3) the next rung would reach into the upper one's span (4 and 5):
    // the climb stops.
    lower.MoveTo(0.8f);
    lower.Frame();
    lower.Frame();
    EXPECT_EQ(lower.Ladder().GetCurrentRung(), 3);
    EXPECT_EQ(lower.Ladder().GetClimbState(), ChrLadderCtrl::kClimbIdle);
    EXPECT_TRUE(lower.status.GetStatusFlag(ChrStatusFlag::LadderAboveTaken));
    EXPECT_FALSE(lower.status.GetStatusFlag(ChrStatusFlag::LadderBelowTaken));
    // The upper one sees the lower one below it while locked on.
    ZKTest::FakeCharacterTarget target(&lower);
    upper.lockOn.locked = &target;
    upper.Frame();
    EXPECT_TRUE(upper.status.GetStatusFlag(ChrStatusFlag::TargetOnLadder));
    EXPECT_FALSE(upper.status.GetStatusFlag(ChrStatusFlag::TargetAbove));
    EXPECT_TRUE(upper.status.GetStatusFlag(ChrStatusFlag::TargetBelow));

    // Spans that already overlap (rungs 2 and 3) never block each other.
    ChrLadderCtrlTestAccess::SetCurrentRung(lower.Ladder(), 2);
    ChrLadderCtrlTestAccess::SetCurrentRung(upper.Ladder(), 3);
    EXPECT_FALSE(upper.Ladder().OccupiesRung(&lower, 3));
    EXPECT_FALSE(lower.Ladder().OccupiesRung(&upper, 2));
    // Apart again (the upper one on rung 6 holds 5 and 6), one moving down reaches one rung lower.
    ChrLadderCtrlTestAccess::SetCurrentRung(upper.Ladder(), 6);
    ChrLadderCtrlTestAccess::SetClimbState(upper.Ladder(), ChrLadderCtrl::kClimbDown);
    EXPECT_TRUE(upper.Ladder().OccupiesRung(&lower, 4));
    ChrLadderCtrlTestAccess::SetClimbState(upper.Ladder(), ChrLadderCtrl::kClimbUp);
    EXPECT_FALSE(upper.Ladder().OccupiesRung(&lower, 4));
    EXPECT_TRUE(upper.Ladder().OccupiesRung(&lower, 5));
    upper.lockOn.locked = nullptr;
}

TEST_F(LadderTest, ASlideReleasedBetweenRungsStopsOnTheNextBoundaryBelow) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    chr.MoveTo(3.0f);
    MountAtBottom(chr);
    chr.MoveTo(3.0f);
    chr.Frame();
    ASSERT_EQ(chr.Ladder().GetCurrentRung(), 8);
    // Down with the dash held arms the slide; the fall loop starts it.
    chr.Input(3, true);
    chr.Input(1, true);
    chr.Frame();
    EXPECT_TRUE(chr.Ladder().IsSlideArmed());
    chr.motion.nodeStates[18] = kActive;
    chr.Frame(0.1f);
    EXPECT_TRUE(chr.Ladder().IsSliding());
    EXPECT_FLOAT_EQ(chr.Y(), 2.6f);
    chr.Frame(0.05f);
    EXPECT_FLOAT_EQ(chr.Y(), 2.4f);
    // Released 0.6 m below the start: the stop is the boundary 0.8 m below it, never above.
    chr.Input(1, false);
    chr.Frame(0.1f);
    EXPECT_FLOAT_EQ(chr.Ladder().GetSlideStop().y, 2.2f);
    EXPECT_FLOAT_EQ(chr.Y(), 2.2f);
    EXPECT_FALSE(chr.Ladder().IsSliding());
    EXPECT_LE(chr.Y(), 2.4f);
}

TEST_F(LadderTest, ClimbingDownToTheBottomAsksForTheBottomExit) {
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    MountAtBottom(chr);
    chr.Input(3, true);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetClimbState(), ChrLadderCtrl::kClimbAtBottom);
    // In the standing animation the exit waits for it to end.
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::LadderEnd));
    chr.motion.nodeStates[0] = 0;
    chr.Frame();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderEnd));
    EXPECT_EQ(chr.status.ladderEnd, ChrLadderCtrl::kExitBottom);
    // A ladder whose bottom ends the climb lets the character go instead.
    reaction.GetData().kind = 18;
    LadderCharacter other(1);
    ASSERT_TRUE(other.Ladder().Initialize(&other));
    other.MoveTo(3.0f);
    MountAtBottom(other);
    EXPECT_TRUE(other.status.GetStatusFlag(ChrStatusFlag::BottomEndsClimb));
}

TEST_F(LadderTest, ClimbingUpToTheTopRungAsksForTheTopExit) {
    // The sample world's ladder: seven rungs from its foot to its top.
    SetTop(ZKTest::kSampleLadderHeight);
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    MountAtBottom(chr);
    ASSERT_EQ(chr.Ladder().GetTopRung(), 7);
    chr.Input(2, true);
    // Each climbing frame the climb's root motion lifts the character one rung, and the rung follows
    // the height.
    for (zk_int32 i = 0; i < 20 && chr.Ladder().GetClimbState() != ChrLadderCtrl::kClimbAtTop; ++i) {
        chr.Frame();
        if (chr.Ladder().GetClimbState() != ChrLadderCtrl::kClimbUp) continue;
        chr.MoveTo(chr.Y() + ChrLadderCtrl::kRungHeight);
        chr.Ladder().RefreshRung();
    }
    ASSERT_EQ(chr.Ladder().GetClimbState(), ChrLadderCtrl::kClimbAtTop);
    EXPECT_EQ(chr.Ladder().GetCurrentRung(), 7);
    // In the standing animation the exit waits for it to end; then the exit is at the top.
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::LadderEnd));
    chr.motion.nodeStates[0] = 0;
    chr.Frame();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderEnd));
    EXPECT_EQ(chr.status.ladderEnd, ChrLadderCtrl::kExitTop);
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOnLadder);
}

TEST_F(LadderTest, ARemoteClimberMountsWithoutTheApproachAndAbortsOnItsReport) {
    LadderCharacter chr(0);
    chr.op.SetLocallyDriven(false);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    Request(chr, handle, ChrLadderCtrl::kMountBottom);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOnLadder);
    EXPECT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateIdle);
    chr.manipulator.SetBit2(16, false);
    chr.Input(2, true);
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetClimbState(), ChrLadderCtrl::kClimbUp);
    chr.manipulator.SetBit3(21, true);
    chr.Frame();
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::LadderEnd));
    EXPECT_EQ(chr.status.ladderEnd, ChrLadderCtrl::kExitTop);
    chr.manipulator.SetBit3(23, true);
    chr.Frame();
    EXPECT_FALSE(chr.Ladder().IsAttached());
    chr.Frame();
    EXPECT_EQ(chr.Ladder().GetState(), ChrLadderCtrl::kStateOff);
    for (zk_int32 n : kLadderCounters) EXPECT_EQ(chr.Counter(n), 0) << n;
}

TEST_F(LadderTest, RandomStartsHitsAndEndsLeaveEveryLadderCounterAtZero) {
    std::mt19937 random(73);
    LadderCharacter chr(0);
    ASSERT_TRUE(chr.Ladder().Initialize(&chr));
    for (zk_int32 round = 0; round < 300; ++round) {
        switch (random() % 7) {
            case 0:
                Request(chr, handle, 2 + static_cast<zk_int32>(random() % 2));
                break;
            case 1:
                chr.manipulator.SetBit2(16, false);
                break;
            case 2:
                chr.Ladder().OnDamage(static_cast<zk_int32>(random() % 25));
                break;
            case 3:
                chr.Ladder().SetState(static_cast<zk_int32>(random() % 5));
                break;
            case 4:
                chr.motion.nodeStates[random() % 20] ^= kActive;
                break;
            case 5:
                chr.Input(static_cast<zk_int32>(random() % 4), (random() % 2) != 0);
                break;
            default:
                chr.op.SetLocallyDriven((random() % 4) != 0);
                break;
        }
        chr.Frame();
        for (zk_int32 n : kLadderCounters) ASSERT_GE(chr.Counter(n), 0);
        ASSERT_LE(chr.Counter(38), 2);
        ASSERT_LE(chr.Counter(96), 1);
    }
    chr.Ladder().SetState(ChrLadderCtrl::kStateOff);
    for (zk_int32 n : kLadderCounters) EXPECT_EQ(chr.Counter(n), 0) << n;
    EXPECT_EQ(chr.triggers.GetBlockCount(), 0);
    EXPECT_EQ(Registry().GetCount(), 0);
}

// ---- The ladder registry

TEST_F(LadderTest, TicketsCountFromOneAfterInitAndAnUnknownTicketLeavesNothing) {
    ChrLadderOccupancy& registry = Registry();
    registry.Init();
    LadderCharacter chr(0);
    EXPECT_EQ(registry.Enter(&ladder, &chr), 1);
    EXPECT_EQ(registry.Enter(&ladder, nullptr), 2);
    EXPECT_EQ(registry.Enter(nullptr, &chr), 3);
    registry.Leave(99);
    registry.Leave(0);
    EXPECT_EQ(registry.GetCount(), 3);
    registry.Leave(2);
    EXPECT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(registry.Find(2), nullptr);
    ASSERT_NE(registry.Find(1), nullptr);
    EXPECT_EQ(registry.Find(1)->ladder, &ladder);
    EXPECT_TRUE(registry.Find(1)->user.IsSet());
    // A ticket is never handed out twice, also after the one before it left.
    EXPECT_EQ(registry.Enter(&ladder, &chr), 4);
    registry.Init();
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_EQ(registry.Enter(&ladder, &chr), 1);
    registry.Init();
}

// Span 2 each, on a 12-rung ladder: the lower one on rung 2 holds rungs 0 to 2, the upper one on
// rung 8 holds 6 to 8, so the lower one may not move into rungs 7 to 9.
TEST_F(LadderTest, TheRegistryAsksTheOtherUsersOfTheSameLadderOnly) {
    LadderCharacter lower(0);
    LadderCharacter upper(1);
    LadderCharacter away(2);
    for (LadderCharacter* c : {&lower, &upper, &away}) ASSERT_TRUE(c->Ladder().Initialize(c));
    ChrLadderCtrlTestAccess::PlaceOnLadder(lower.Ladder(), &ladder, 12, 2);
    ChrLadderCtrlTestAccess::PlaceOnLadder(upper.Ladder(), &ladder, 12, 8);
    const ChrLadderOccupancy& registry = Registry();
    const zk_int32 ticket = lower.Ladder().GetLadderTicket();
    ASSERT_NE(ticket, 0);
    EXPECT_TRUE(registry.IsClear(5, ticket));
    EXPECT_FALSE(registry.IsClear(7, ticket));
    EXPECT_TRUE(registry.IsClear(10, ticket));
    EXPECT_FALSE(registry.IsClear(5, ticket + 100));

    EXPECT_TRUE(registry.IsUsedByOther(ticket, &upper));
    EXPECT_FALSE(registry.IsUsedByOther(ticket, &away));
    EXPECT_FALSE(registry.IsUsedByOther(ticket, nullptr));
    // s - h < step < s + H, with s = 8 and h = H = 2.
    EXPECT_FALSE(registry.OverlapsOther(ticket, 6, &upper));
    EXPECT_TRUE(registry.OverlapsOther(ticket, 7, &upper));
    EXPECT_TRUE(registry.OverlapsOther(ticket, 9, &upper));
    EXPECT_FALSE(registry.OverlapsOther(ticket, 10, &upper));
    EXPECT_FALSE(registry.OverlapsOther(ticket, 7, &away));

    // A newcomer with span 2 is kept off by the lower one; measured by the ladder's 10 rungs
    // (4 m) it is not.
    EXPECT_FALSE(registry.IsClearForCharacter(&away, &ladder));
    EXPECT_FALSE(registry.IsClearForCharacter(nullptr, &ladder));
    EXPECT_TRUE(registry.IsClearOnLadderObject(&away, &ladder));
    EXPECT_TRUE(registry.IsClearOnLadderObject(&lower, &ladder));
    EXPECT_FALSE(registry.IsClearOnLadderObject(nullptr, &ladder));
    MapEntity plain;
    EXPECT_FALSE(registry.IsClearOnLadderObject(&away, &plain));

    // An entry whose character has gone counts as absent: it blocks no one, is no other user and
    // its own ticket names no live character.
    const zk_int32 upperTicket = upper.Ladder().GetLadderTicket();
    upper.Unregister();
    EXPECT_EQ(registry.GetCount(), 2);
    EXPECT_TRUE(registry.IsClear(7, ticket));
    EXPECT_FALSE(registry.IsUsedByOther(ticket, &upper));
    EXPECT_FALSE(registry.OverlapsOther(ticket, 7, &upper));
    EXPECT_FALSE(registry.IsClear(5, upperTicket));

    // Leaving the ladder gives the ticket back.
    upper.Ladder().Finalize();
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_TRUE(registry.IsClear(7, ticket));
    lower.Ladder().Finalize();
    EXPECT_EQ(registry.GetCount(), 0);
}

}  // namespace ChrLadderCtrlTestDetail
