// The player's start-up member over a network carrying its names: "StartUp" with its kind and
// hold in the first update only, the hold released with status flag 97, "NPCAction" with its
// category, and a network without the names.
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Source/Game/Character/Action/Player/PlayerStartUpRequest.h"

namespace PlayerStartUpMotionCtrlTest {

using namespace MotionSubTestSupport;

using StartUpTest = MotionSubTest;

TEST_F(StartUpTest, StartUpIsSentOnlyInTheFirstUpdateAndTheHoldEndsWithFlag97) {
    PlayerStartUpMotionCtrl member(world.heap());
    // Bind has to come before the first Update, because it ties the member to the character whose
    // status flags it reads and to the motion control whose network it writes.
    ASSERT_TRUE(member.Bind(&chr, motion.get()));
    // The request holder raises flag 3 in its first update only.
    PlayerStartUpRequest request(nullptr);
    request.Init(&chr);
    request.Request(6, 1);
    // The send and the hold last for different times. StartUp is pending in frame 0 only, while
    // the holding state, the category 6 and IsStartUp stay through all three frames.
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // The request updates before the member because the member acts on the flags this call
        // sets. Swapped, frame 0 would run without the first-update flag and send nothing.
        request.Update();
        member.Update(1.0f / 30.0f);
        EXPECT_EQ(net->IsPending("StartUp"), frame == 0);
        EXPECT_TRUE(member.IsHolding());
        EXPECT_FLOAT_EQ(net->Param("StartUpCategory"), 6.0f);
        EXPECT_FLOAT_EQ(net->Param("IsStartUp"), 1.0f);
        // Takes out what was sent in this frame. Otherwise the StartUp of frame 0 would still be
        // pending in frame 1 and would look like a second send.
        net->Consume();
    }
    // Only the hold flag changes here and the request is not updated again, so the end of the hold
    // can come from nothing else.
    chr.status.SetStatusFlag(ChrStatusFlag::StartUpHold, false);
    member.Update(1.0f / 30.0f);
    EXPECT_FALSE(member.IsHolding());
    EXPECT_FLOAT_EQ(net->Param("IsStartUp"), 0.0f);
    member.Unbind();
}

TEST_F(StartUpTest, AStartUpWithoutHoldLeavesIsStartUpClear) {
    PlayerStartUpMotionCtrl member(world.heap());
    ASSERT_TRUE(member.Bind(&chr, motion.get()));
    // The flag and the kind are set straight on the status, without a request holder, so the hold
    // flag stays clear. The request still goes out, but IsStartUp remains 0.
    chr.status.SetStatusFlag(ChrStatusFlag::FirstUpdate, true);
    chr.status.startUpKind = 2;
    member.Update(1.0f / 30.0f);
    EXPECT_TRUE(net->IsPending("StartUp"));
    EXPECT_FALSE(member.IsHolding());
    EXPECT_FLOAT_EQ(net->Param("IsStartUp"), 0.0f);
}

TEST_F(StartUpTest, NpcActionIsSentWithItsCategoryWhileFlag4IsSet) {
    PlayerStartUpMotionCtrl member(world.heap());
    ASSERT_TRUE(member.Bind(&chr, motion.get()));
    // An update with the flag clear comes first, to show that NPCAction depends on the flag and is
    // not sent merely by updating.
    member.Update(1.0f / 30.0f);
    EXPECT_FALSE(net->IsPending("NPCAction"));
    chr.status.SetStatusFlag(ChrStatusFlag::NpcAction, true);
    chr.status.npcActionCategory = 9;
    member.Update(1.0f / 30.0f);
    EXPECT_TRUE(net->IsPending("NPCAction"));
    EXPECT_FALSE(net->IsPending("StartUp"));
    EXPECT_FLOAT_EQ(net->Param("NPCActionCategory"), 9.0f);
}

class WithoutNamesTest : public MotionSubTest {
protected:
    // Static, because it builds the argument for the base constructor and so runs before the base
    // object exists.
    static NetworkOptions Options() {
        NetworkOptions options;
        options.omit = {"StartUp", "NPCAction", "ControlParameters|IsStartUp"};
        return options;
    }
    WithoutNamesTest() : MotionSubTest(Options()) {}
};

TEST_F(WithoutNamesTest, RequestsTheNetworkLacksAreNotSent) {
    PlayerStartUpMotionCtrl member(world.heap());
    // Missing names do not make Bind fail. The entries concerned are invalid, and the member
    // leaves those requests unsent.
    ASSERT_TRUE(member.Bind(&chr, motion.get()));
    EXPECT_FALSE(member.GetRequestTable().IsValid(PlayerStartUpMotionCtrl::kStartUp));
    // Both flags are raised, so either request would show up in Pending if its invalid entry were
    // not skipped.
    chr.status.SetStatusFlag(ChrStatusFlag::FirstUpdate, true);
    chr.status.SetStatusFlag(ChrStatusFlag::NpcAction, true);
    member.Update(1.0f / 30.0f);
    EXPECT_TRUE(net->Pending().empty());
    EXPECT_FALSE(member.IsHolding());
    // A missing motion control does make Bind fail, unlike missing names.
    EXPECT_FALSE(member.Bind(&chr, nullptr));
}

}  // namespace PlayerStartUpMotionCtrlTest
