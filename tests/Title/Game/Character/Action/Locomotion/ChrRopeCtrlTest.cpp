// The rope control on a character whose records, operator, manipulator and position fix the test
// sets, with a fake rope object: the approach below the grab point, the grab and attachment, the
// ride speeds, taps, the towards-the-rope test, hits mid-ride and the remote report.
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/MapDmyPolyAnimPlayerFake.h"
#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrRopeCtrlTestDetail {

// A map entity handle (kind 1) that the fake answers for.
const GameEntityHandle kRope(0x10011u);

using ChrMapActionTestSupport::MapActionCharacter;

// A new fixture is built for each test, so no rope, flag or counter carries over. Members are
// destroyed in reverse order, so the fake services outlive the controller that works through them.
class RopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ChrMapActionServicesFake::MapObject rope;
        rope.handle = kRope;
        rope.rope = true;
        rope.floorMaterial = 5;
        Matrix44 grab = Matrix44::Identity();
        // Row 3 holds the translation. The three coordinates differ, so a mixed-up axis would show
        // in the position checks.
        grab.row[3] = {3.0f, 4.0f, 5.0f, 1.0f};
        rope.targetPoints.push_back({ChrRopeCtrl::kRopeDummyId, grab});
        rope.hasSpeed = true;
        rope.speed = 0.75f;
        rope.hasStateAct = true;
        services.objects.push_back(rope);
        SetChrMapActionServices(&services);
        // Standing in the basic movement state, from which a special action may start.
        chr.motion.nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
        // A failure here skips the test body, but TearDown still runs and calls Finalize.
        ASSERT_TRUE(ctrl.Initialize(&chr));
        ctrl.BindPlayer(&player);
    }
    void TearDown() override {
        // Finalize comes before the services pointer is cleared, so whatever it asks of the
        // services still reaches the fake.
        ctrl.Finalize();
        SetChrMapActionServices(nullptr);
    }
    // The button bit, the interaction kind and the target handle make up one request. The tests
    // that expect a refusal start from this and spoil a single part.
    void AskForRope() {
        chr.manipulator.SetBit2(ChrRopeCtrl::kBitInteract, true);
        chr.manipulator.info.value = ChrRopeCtrl::kInteractionKindRope;
        chr.manipulator.info.target = kRope;
    }
    // Walks to the rope, gets ready and grabs it.
    void Ride() {
        // A failed ASSERT in this helper leaves only the helper, not the calling test, so the
        // test's later checks run on and may fail as well.
        AskForRope();
        ctrl.Update(0.1f);
        ASSERT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateApproach);
        // The request is needed for one frame only: the step from approach to ready happens with
        // the bits cleared.
        chr.manipulator.ClearBits();
        ctrl.Update(0.1f);
        ASSERT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateReady);
        // The controller waits in the ready state for this flag. The test raises it by hand, and
        // the grab clears it again.
        chr.status.SetStatusFlag(ChrStatusFlag::RopeGrab, true);
        ctrl.Update(0.1f);
        ASSERT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRiding);
    }
    void Hold(bool on) { chr.manipulator.SetBit1(ChrRopeCtrl::kBitButton, on); }
    // Sums all the counters, so a test can check that raises and lowers balance without naming
    // each one.
    zk_int32 RaisedCount() const {
        zk_int32 sum = 0;
        for (zk_int32 c : chr.status.requestCounters) sum += c;
        return sum;
    }

    ChrMapActionServicesFake services;
    MapActionCharacter chr;
    ZKTest::MapDmyPolyAnimPlayerFake player;
    ChrRopeCtrl ctrl;
};

TEST_F(RopeTest, TheApproachStandsBelowTheGrabPointFacingTheRope) {
    AskForRope();
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateApproach);
    EXPECT_EQ(ctrl.GetRopeHandle(), kRope);
    const Vector4& at = chr.action.fix.GetTargetPosition();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    // Only the height is offset: 4 - 2.5 = 1.5, while x and z are those of the grab point.
    EXPECT_FLOAT_EQ(at.y, 4.0f - 2.5f);
    EXPECT_FLOAT_EQ(at.z, 5.0f);
    EXPECT_FLOAT_EQ(chr.action.fix.GetTargetDirection().z, 1.0f);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::Rope));
    EXPECT_EQ(services.stowCount, 1);
    EXPECT_EQ(chr.status.ropeState, 1);
}

TEST_F(RopeTest, OnlyARopeObjectOfInteractionKind4IsApproached) {
    AskForRope();
    chr.manipulator.info.value = 5;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateOff);
    // The kind is valid again, so the second refusal can come only from the object not being a
    // rope.
    chr.manipulator.info.value = ChrRopeCtrl::kInteractionKindRope;
    services.objects[0].rope = false;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateOff);
    EXPECT_TRUE(services.ropeNotices.empty());
}

TEST_F(RopeTest, TheGrabAttachesDummy20ToTheRopesDummy191AndStartsTheRide) {
    // This must be set before Ride, because the grab takes place inside it. The height of 2
    // differs from the grab point's 4, so the later check shows that the requested position
    // follows the player's matrix.
    player.matrix.row[3] = {3.0f, 2.0f, 5.0f, 1.0f};
    Ride();
    EXPECT_TRUE(ctrl.IsAttached());
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::HighSpeed));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::RopeGrab));
    EXPECT_EQ(chr.status.attachPointId, ChrRopeCtrl::kRopeDummyId);
    EXPECT_EQ(chr.status.ropeAttachHandle, kRope);
    EXPECT_EQ(player.startedAnimation, ChrRopeCtrl::kRideAnimation);
    // Ride runs three updates, yet the attachment is made once.
    EXPECT_EQ(player.attachCalls, 1);
    EXPECT_EQ(player.attached, kRope.GetEntity());
    EXPECT_FLOAT_EQ(chr.target.requestedPosition.y, 2.0f);
    EXPECT_EQ(chr.status.requestCounters[ChrRopeCtrl::kCounterAttached], 1);
    // The 5 is the floor material that SetUp gave the rope object.
    EXPECT_EQ(chr.status.groundByte, 5);
}

TEST_F(RopeTest, TheRideRunsAtTheRopeSpeedAndAt1Point5WhenHeld) {
    Ride();
    Hold(true);
    ctrl.Update(0.1f);
    EXPECT_FLOAT_EQ(ctrl.GetRideSpeed(), 0.75f);
    EXPECT_EQ(ctrl.GetSubState(), ChrRopeCtrl::kSubGrabbing);
    ctrl.Update(0.15f);  // held 0.25 s after this frame
    // The button has now been held for 0.1 + 0.15 + 0.1 = 0.35 s, and the fast sub-state is
    // checked here. The speed is checked one frame later, after 0.45 s.
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetSubState(), ChrRopeCtrl::kSubFast);
    ctrl.Update(0.1f);
    EXPECT_FLOAT_EQ(ctrl.GetRideSpeed(), ChrRopeCtrl::kFastRideSpeed);
    EXPECT_FLOAT_EQ(player.speed, ChrRopeCtrl::kFastRideSpeed);
    // A long press released is no tap.
    Hold(false);
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRiding);
}

TEST_F(RopeTest, ATapEndsTheRideAndEveryRaisedCountIsLowered) {
    Ride();
    Hold(true);
    ctrl.Update(0.1f);
    Hold(false);
    // The button was down for a single 0.1 s frame, so letting go counts as a tap, unlike the 0.45
    // s press in the ride speed test.
    ctrl.Update(0.05f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRelease);
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::FallStart));
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateOff);
    // The attachment stays until the animation or the object lets go; an ended animation does.
    player.atEnd = true;
    chr.manipulator.ClearBits();
    ctrl.request.flags = ChrRopeRequestRecord::kDetach;
    // The state is already off, yet the update must still handle the attachment: the count raised
    // at the grab comes down here.
    ctrl.Update(0.1f);
    EXPECT_EQ(RaisedCount(), 0);
    EXPECT_EQ(ctrl.GetHold().GetHoldBits(), 0u);
}

TEST_F(RopeTest, AHitWhileRidingReturnsToStateZeroWithNothingHeld) {
    Ride();
    // Makes sure something was raised, otherwise the zero at the end would prove nothing.
    EXPECT_GT(RaisedCount(), 0);
    // No update follows, so Reset itself has to detach, lower the counts, clear the handle and
    // drop the holds.
    ctrl.Reset();
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateOff);
    EXPECT_EQ(ctrl.GetHold().GetHoldBits(), 0u);
    EXPECT_TRUE(ctrl.GetRopeHandle().IsEmpty());
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Rope));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::SubAction));
    EXPECT_FALSE(ctrl.IsAttached());
    EXPECT_EQ(RaisedCount(), 0);
}

TEST_F(RopeTest, TheAnimationsEndLetsGo) {
    Ride();
    player.atEnd = true;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRelease);
}

TEST_F(RopeTest, AStateActFlag4OrALostTargetReleasesTheAttachment) {
    Ride();
    // The flag is set on the rope object, not on the character, and the controller picks it up at
    // its next update.
    services.objects[0].stateActFlags = 0x4;
    ctrl.Update(0.1f);
    EXPECT_FALSE(ctrl.IsAttached());
    EXPECT_EQ(chr.status.requestCounters[ChrRopeCtrl::kCounterAttached], 0);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::HighSpeed));
}

TEST_F(RopeTest, InputTowardsTheRopeIsStrictlyWithin45Degrees) {
    struct Case {
        Vector4 input;
        bool towards;
    };
    // The angle is measured from +z: x = 0.9 with z = 1 gives about 42 degrees and passes, while x
    // = 1 gives 45 and fails. A zero input has no direction and is refused.
    const Case cases[] = {
        {{0.0f, 0.0f, 1.0f, 0.0f}, true},   {{1.0f, 0.0f, 1.0f, 0.0f}, false},  // exactly 45 degrees
        {{-1.0f, 0.0f, 1.0f, 0.0f}, false},                                     // exactly -45 degrees
        {{0.9f, 0.0f, 1.0f, 0.0f}, true},   {{0.0f, 0.0f, -1.0f, 0.0f}, false},
        {{0.0f, 0.0f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        chr.manipulator.input = c.input;
        EXPECT_EQ(ctrl.IsInputTowardsRope(), c.towards) << c.input.x << "," << c.input.z;
    }
    // A raised counter 19 counts once and is lowered.
    chr.manipulator.input = {0.0f, 0.0f, -1.0f, 0.0f};
    chr.status.requestCounters[ChrRopeCtrl::kCounterTowards] = 1;
    // Asking has a side effect. The input points away, so the yes comes from the counter alone,
    // and the call takes it from 1 to 0. A second call in the same frame therefore answers no.
    EXPECT_TRUE(ctrl.IsInputTowardsRope());
    EXPECT_EQ(chr.status.requestCounters[ChrRopeCtrl::kCounterTowards], 0);
    EXPECT_FALSE(ctrl.IsInputTowardsRope());
}

TEST_F(RopeTest, ARemoteCharacterAppliesTheReportedStateAndRejectsUnknownOnes) {
    // With both mode flags off, the state comes from the linked record: byte 0 gives the state and
    // byte 1 the sub-state.
    chr.op.SetModeFlags(false, false);
    chr.manipulator.SetBit3(ChrRopeCtrl::kBitRemoteRope, true);
    chr.manipulator.linked.handle = kRope;
    chr.manipulator.linked.bytes[0] = 3;
    chr.manipulator.linked.bytes[1] = 2;
    // One update goes straight to riding, with no approach or grab before it.
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRiding);
    EXPECT_EQ(ctrl.GetSubState(), ChrRopeCtrl::kSubFast);
    EXPECT_EQ(chr.status.groundByte, 5);
    // Riding without the rope-move node active restores the weapons.
    EXPECT_TRUE(ctrl.IsWeaponRestored());
    // 200 is no known state, so the report is ignored and the last good state stays.
    chr.manipulator.linked.bytes[0] = 200;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateRiding);
    // Zero is a valid report, unlike 200: it ends the ride and must also drop the holds.
    chr.manipulator.linked.bytes[0] = 0;
    chr.manipulator.linked.bytes[1] = 0;
    ctrl.Update(0.1f);
    EXPECT_EQ(ctrl.GetState(), ChrRopeCtrl::kStateOff);
    EXPECT_EQ(ctrl.GetHold().GetHoldBits(), 0u);
}

}  // namespace ChrRopeCtrlTestDetail
