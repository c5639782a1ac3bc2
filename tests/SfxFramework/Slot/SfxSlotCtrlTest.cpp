// The slot control over a running Sfx system: world numbers, the no-slot number, handle ids,
// reuse of a slot's effect, group numbers, unbinding, the end forms with the active bit, world
// slots, pools, the per-frame move and the all-or-none creation at dummy polygons.
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "SfxFramework/Source/Handle/SfxTimedFadeList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/SfxParamTableWriter.h"
#include "Fixtures/SfxSlotTestSystem.h"

namespace SfxSlotCtrlTestDetail {

using ZKTest::SfxSlotEntry;
using ZKTest::TestSfxSlotCtrl;

// The default heap, refusing blocks once `left` reaches 0 (negative: never).
class LimitedHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Blocks really come from the default heap, so a test can run the rest of the system as usual
    // and starve just the control that is given this heap.
    LimitedHeap() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    // A refused request returns before the count goes up, so `blocks` holds granted requests only.
    // With left = 2 two requests are served and the third gets null; -1 is neither 0 nor positive,
    // so it stays as it is and nothing is refused.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (left == 0) return nullptr;
        if (left > 0) --left;
        ++blocks;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    zk_int32 left = -1;
    // Frees are not subtracted, so tests compare this with an earlier reading.
    zk_int32 blocks = 0;
};

// Searches the attached list only. An ended node has its handle id reset to -1 and is no longer
// found, so tests that look at a node after ending it must take the pointer first.
const SfxSlotCtrl::AttachedNode* NodeOf(const SfxSlotCtrl& slots, zk_int32 handleId) {
    for (const SfxSlotCtrl::AttachedNode* node = slots.GetAttachedList(); node != nullptr; node = node->next)
        if (node->handleId == handleId) return node;
    return nullptr;
}

// The live instance behind a node's handle, or null.
FFX::FXEffectInstance* InstanceOf(const SfxSlotCtrl::AttachedNode* node) {
    // Passes a null node through as null, so a failed look-up shows up as a missing instance and
    // not as a crash in here.
    return node != nullptr ? node->handle.GetInstance() : nullptr;
}

// The cast is unchecked: it relies on the effect's root being an FXCGObjectRoot.
FX4CG::FXCGObjectRoot* RootOf(const FX4CG::FXCGSfxCtrl& handle) {
    FFX::FXEffectInstance* instance = handle.GetInstance();
    return instance != nullptr ? static_cast<FX4CG::FXCGObjectRoot*>(instance->root) : nullptr;
}

// The root hands its user data out untyped; this cast relies on the data being an
// SfxUserDataRecord.
const SfxUserDataRecord* UserDataOf(const FX4CG::FXCGSfxCtrl& handle) {
    FX4CG::FXCGObjectRoot* root = RootOf(handle);
    return root != nullptr ? static_cast<const SfxUserDataRecord*>(root->GetUserData()) : nullptr;
}

// A Matrix44 keeps its translation in row 3, so At(4.0f) is a pure move of 4 along x and can be
// compared with an instance's local.position.x.
Matrix44 At(zk_float32 x) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {x, 0.0f, 0.0f, 1.0f};
    return m;
}

class SlotCtrlTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests may take a running system
    // for granted.
    void SetUp() override { ASSERT_TRUE(effects.IsRunning()); }

    // Fixes the arguments most tests don't care about. The `false` is the flag that
    // UpdateMovesAttachedEffectsUnlessFixedOrEnded sets to true to keep an effect where it was
    // made.
    zk_int32 Create(zk_int32 slot, zk_int32 effectId, zk_int32 dummyId = -1) {
        return slots.CreateSlotSfx(slot, effectId, dummyId, false, 0.0f, 0);
    }

    // Must stay declared before `slots`: members are destroyed in reverse order, so the control
    // goes while the system it works on still exists.
    ZKTest::SfxSlotTestSystem effects;
    TestSfxSlotCtrl slots;
};

}  // namespace SfxSlotCtrlTestDetail

using namespace SfxSlotCtrlTestDetail;

// Both ranges include their ends: 10001 to 10010 is ten numbers, -16270 to -16251 is twenty.
TEST(SfxSlotCtrlNumbers, WorldNumbersAreTheTenWorldSlotsAndTheTwentyWorldGroups) {
    struct Case {
        zk_int32 slot;
        bool world;
    };
    // Each range is tried at both ends and one step outside them, which catches an off-by-one on
    // either side.
    for (const Case& c : {Case{10001, true}, Case{10010, true}, Case{10000, false}, Case{10011, false},
                          Case{-16270, true}, Case{-16269, true}, Case{-16251, true}, Case{-16250, false},
                          Case{-16271, false}, Case{0, false}, Case{-1, false}, Case{-16384, false}})
        EXPECT_EQ(SfxSlotCtrl::IsWorldSlotNumber(c.slot), c.world) << c.slot;
}

// A plain TEST, since the fixture would already have a running system before the first create.
TEST(SfxSlotCtrlNumbers, WithoutAReadySystemNothingIsCreated) {
    TestSfxSlotCtrl slots;
    // The source is static and so shared by all controls; it is cleared so that the first create
    // finds no system at all.
    SfxSlotCtrl::SetSystemSource(nullptr);
    EXPECT_EQ(slots.CreateSlotSfx(5, 100, -1, false, 0.0f, 0), -1);
    ZKTest::SfxSlotTestSystem effects;
    ASSERT_TRUE(effects.IsRunning());
    // Now a system exists and runs but reports itself not ready; creates must refuse this the same
    // way as having no system.
    effects.SetReady(false);
    EXPECT_EQ(slots.CreateSlotSfx(5, 100, -1, false, 0.0f, 0), -1);
    EXPECT_EQ(slots.CreateWorldSlotSfx(10001, 100, -1, At(0.0f), -1.0f, false, 0.0f), -1);
    EXPECT_EQ(slots.GetAttachedList(), nullptr);
    effects.SetReady(true);
    // The id is 1 although three creates came before it: a refused create uses up no id.
    EXPECT_EQ(slots.CreateSlotSfx(5, 100, -1, false, 0.0f, 0), 1);
}

// Attached and world creates each accept only their own kind of number, and the no-slot number
// belongs to neither.
TEST_F(SlotCtrlTest, NoSlotAndWorldNumbersAreRefusedByAttachedCreatesAndNoSlotIsIgnoredByEnds) {
    EXPECT_EQ(Create(SfxSlotCtrl::kNoSlot, 100), -1);
    EXPECT_FALSE(slots.CreateSlotSfxAtDummyPolys(SfxSlotCtrl::kNoSlot, 100, -1, false, 0.0f, 0));
    EXPECT_EQ(slots.CreateWorldSlotSfx(SfxSlotCtrl::kNoSlot, 100, -1, At(0.0f), -1.0f, false, 0.0f), -1);
    EXPECT_EQ(Create(10001, 100), -1);
    EXPECT_EQ(Create(-16260, 100), -1);
    // The reverse case: an ordinary slot number given to the world create.
    EXPECT_EQ(slots.CreateWorldSlotSfx(5, 100, -1, At(0.0f), -1.0f, false, 0.0f), -1);
    EXPECT_EQ(Create(5, -1), -1) << "a negative effect id";
    EXPECT_EQ(slots.GetAttachedList(), nullptr);

    const zk_int32 id = Create(5, 100);
    // None of the seven refusals above has moved the id counter.
    ASSERT_EQ(id, 1);
    slots.EndSlotSfx(SfxSlotCtrl::kNoSlot, 0.0f);
    slots.DeleteSlotSfx(SfxSlotCtrl::kNoSlot);
    slots.ForceDeleteSlotSfx(SfxSlotCtrl::kNoSlot);
    slots.UnbindSlot(SfxSlotCtrl::kNoSlot);
    // -1 is what a failed create returns and what ended nodes carry as their id, so passing it on
    // must not touch a live effect.
    slots.EndSfxByHandleId(-1, 0.0f);
    slots.DeleteSfxByHandleId(-1);
    EXPECT_EQ(slots.GetHandleId(5), id);
    EXPECT_EQ(slots.GetHandleId(SfxSlotCtrl::kNoSlot), -1);
}

TEST_F(SlotCtrlTest, HandleIdsCountFromOneAndAreNeverReused) {
    EXPECT_EQ(Create(5, 100), 1);
    EXPECT_EQ(Create(6, 100), 2);
    // The force delete empties the slot and the update then frees the node, so the next create
    // could reuse the memory. The id must still be a fresh one, or an old id kept by a caller
    // would reach the new effect.
    slots.ForceDeleteSlotSfx(5);
    slots.Update(0.0f);
    EXPECT_EQ(Create(5, 100), 3) << "a freed node's id is not handed out again";
    slots.Clear();
    EXPECT_EQ(slots.GetAttachedList(), nullptr);
    EXPECT_EQ(Create(5, 100), 4) << "Clear keeps the counter";
    // Setting the control up again, here with pools of two, leaves the counter alone as well: the
    // next id is 5 and not 1.
    ASSERT_TRUE(slots.Initialize(2));
    EXPECT_EQ(Create(5, 100), 5);
}

TEST_F(SlotCtrlTest, TheSameSlotEffectAndDummyGiveTheSameIdAnotherEffectDeletesTheFirst) {
    const zk_int32 first = Create(5, 100, 7);
    ASSERT_GT(first, 0);
    // Reuse needs slot, effect id and dummy id all equal. The call then makes no node and returns
    // the id already in place.
    EXPECT_EQ(Create(5, 100, 7), first);
    EXPECT_EQ(ZKTest::AttachedSlots(slots).size(), 1u) << "one effect";
    FFX::FXEffectInstance* firstInstance = InstanceOf(NodeOf(slots, first));
    ASSERT_NE(firstInstance, nullptr);
    EXPECT_EQ(firstInstance->GetEntity() != nullptr, true);

    // Another dummy id or effect id: the first is deleted (root only, while active).
    const zk_int32 second = Create(5, 100, 8);
    EXPECT_EQ(second, first + 1);
    const zk_int32 third = Create(5, 101, 8);
    EXPECT_EQ(third, second + 1);
    // New nodes go in at the front, so index 0 is the third effect. The two replaced ones are
    // still listed behind it because only Update removes nodes.
    const std::vector<SfxSlotEntry> all = ZKTest::AttachedSlots(slots);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].handleId, third);
    EXPECT_EQ(all[0].effectId, 101);
    EXPECT_EQ(all[0].dummyId, 8);
    // An ended node gives up both its id and its slot number, so no look-up by either can return
    // it while it waits to be removed.
    for (zk_size_t i = 1; i < all.size(); ++i) {
        EXPECT_TRUE(all[i].ended) << i;
        EXPECT_EQ(all[i].handleId, -1) << i;
        EXPECT_EQ(all[i].slot, SfxSlotCtrl::kNoSlot) << i;
    }
    EXPECT_EQ(slots.GetHandleId(5), third);
    // Ended nodes whose effect is gone leave the list at the next update.
    slots.Update(0.0f);
    EXPECT_EQ(ZKTest::AttachedSlots(slots).size(), 1u);
}

// Unlike a slot number, a negative group number never reuses: three equal creates give three nodes
// with ids 1, 2 and 3.
TEST_F(SlotCtrlTest, GroupNumbersAddANodeEachTimeAndEndTogether) {
    const zk_int32 a = Create(-3, 100);
    const zk_int32 b = Create(-3, 100);
    const zk_int32 c = Create(-3, 100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(slots.GetHandleId(-3), c) << "the newest";
    const zk_int32 other = Create(-4, 100);
    // One call ends all nodes carrying the number, not just the newest that GetHandleId reports;
    // group -4 must stay untouched.
    slots.EndSlotSfx(-3, 1.0f);
    EXPECT_EQ(slots.GetHandleId(-3), -1);
    EXPECT_EQ(slots.GetHandleId(-4), other);
    zk_int32 ended = 0;
    for (const SfxSlotEntry& entry : ZKTest::AttachedSlots(slots)) {
        if (!entry.ended) continue;
        ++ended;
        EXPECT_TRUE(entry.running) << "an end while active lets the effect run out";
    }
    // The total makes sure the loop above really met the three nodes of group -3 and that the one
    // of -4 is not among them.
    EXPECT_EQ(ended, 3);
}

// Unbinding swaps the slot number for kUnboundSlot and leaves the effect running, so the slot is
// free for another effect while this one plays on.
TEST_F(SlotCtrlTest, AnUnboundSlotIsOutOfReachOfSlotOperationsButKeepsFollowing) {
    const zk_int32 id = Create(5, 100);
    slots.UnbindSlot(5);
    const SfxSlotCtrl::AttachedNode* node = NodeOf(slots, id);
    ASSERT_NE(node, nullptr);
    // The slot number is packed into the node's flags next to bits such as kEndedBit, so it has to
    // be read through SlotOf.
    EXPECT_EQ(SfxSlotCtrl::SlotOf(node->flags), SfxSlotCtrl::kUnboundSlot);
    EXPECT_EQ(slots.GetHandleId(5), -1);
    slots.DeleteSlotSfx(5);
    EXPECT_EQ((node->flags & SfxSlotCtrl::kEndedBit), 0u) << "nothing found";
    FFX::FXEffectInstance* instance = InstanceOf(node);
    ASSERT_NE(instance, nullptr);
    // Moving the owner and updating shows that following does not depend on the slot number.
    slots.owner = At(4.0f);
    slots.Update(0.0f);
    EXPECT_FLOAT_EQ(instance->local.position.x, 4.0f);
    // By handle id it is still reached.
    slots.ForceDeleteSfxByHandleId(id);
    // Reading the node is still valid here: the delete empties the handle, but the node itself is
    // freed by a later Update.
    EXPECT_TRUE(node->handle.IsEmpty());
}

// Ids are unique across both lists, so one call serves either. The world create gets the higher id
// because both kinds draw from the same counter.
TEST_F(SlotCtrlTest, UnbindingByHandleIdRenumbersTheNodeInEitherList) {
    const zk_int32 attached = Create(5, 100);
    const zk_int32 world = slots.CreateWorldSlotSfx(10003, 100, -1, At(1.0f), -1.0f, false, 0.0f);
    ASSERT_GT(world, attached);
    slots.UnbindSfxByHandleId(attached);
    slots.UnbindSfxByHandleId(world);
    EXPECT_EQ(slots.GetHandleId(5), -1);
    EXPECT_EQ(slots.GetHandleId(10003), -1);
    EXPECT_EQ(ZKTest::AttachedSlots(slots)[0].slot, SfxSlotCtrl::kUnboundSlot);
    EXPECT_EQ(ZKTest::WorldSlots(slots)[0].slot, SfxSlotCtrl::kUnboundSlot);
}

// Of the five forms only an end while active lets the effect play out. With the active bit off,
// even an end stops it at once and queues nothing.
TEST_F(SlotCtrlTest, EndFormsWhileActiveAndInactive) {
    struct Case {
        const char* what;
        bool active;
        // Lambdas without captures convert to plain function pointers, so each row can carry its
        // own call.
        void (*form)(SfxSlotCtrl&);
        // This one value decides what is expected of the handle, the fade queue and whether the
        // node outlives the update.
        bool stillRunning;
    };
    const Case cases[] = {
        {"end, active: queued with delay 0 and the mode", true, [](SfxSlotCtrl& s) { s.EndSlotSfx(5, 2.0f); }, true},
        {"delete, active: root only", true, [](SfxSlotCtrl& s) { s.DeleteSlotSfx(5); }, false},
        {"force delete", true, [](SfxSlotCtrl& s) { s.ForceDeleteSlotSfx(5); }, false},
        {"end, inactive: at once", false, [](SfxSlotCtrl& s) { s.EndSlotSfx(5, 2.0f); }, false},
        {"delete, inactive: at once", false, [](SfxSlotCtrl& s) { s.DeleteSlotSfx(5); }, false},
    };
    SfxTimedFadeList* fades = effects.Get()->GetFades();
    ASSERT_NE(fades, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control per case, so each starts with the active bit and slot 5 untouched by the
        // case before.
        TestSfxSlotCtrl control;
        const zk_int32 id = control.CreateSlotSfx(5, 100, -1, false, 0.0f, 0);
        const SfxSlotCtrl::AttachedNode* node = NodeOf(control, id);
        ASSERT_NE(node, nullptr);
        const PosQuat parent{};
        // The list gives out const nodes, hence the cast. The address of `parent` serves as a
        // marker: if the root still points to it after the form has run, the effect has kept its
        // parent.
        const_cast<FX4CG::FXCGSfxCtrl&>(node->handle).SetParentMatrix(&parent);
        ASSERT_EQ(RootOf(node->handle)->parentPlacement, &parent);
        control.SetActive(c.active);
        EXPECT_EQ((node->handle.GetInstance()->status & 1u) != 0, c.active) << "status flag 0 follows the active bit";
        // The fade list belongs to the system and outlives each case's control, so only the
        // difference in its count says anything about this case.
        const zk_int32 fadesBefore = fades->GetCount();
        c.form(control);
        EXPECT_EQ(!node->handle.IsEmpty(), c.stillRunning);
        EXPECT_EQ(fades->GetCount() - fadesBefore, c.stillRunning ? 1 : 0);
        if (c.stillRunning) {
            // A new fade goes in at the head, so this is the entry just queued, and it carries the
            // 2.0f given to EndSlotSfx.
            EXPECT_FLOAT_EQ(fades->GetHead()->duration, 2.0f);
            EXPECT_EQ(RootOf(node->handle)->parentPlacement, &parent) << "an end keeps following";
        }
        EXPECT_NE(node->flags & SfxSlotCtrl::kEndedBit, 0u);
        EXPECT_EQ(node->handleId, -1);
        EXPECT_EQ(control.GetHandleId(5), -1);
        control.Update(0.0f);
        // Update frees an ended node only once its handle is empty. For the queued end the effect
        // is still running, so the node has to stay.
        EXPECT_EQ(control.GetAttachedList() != nullptr, c.stillRunning) << "the node stays while its effect runs";
    }
}

TEST_F(SlotCtrlTest, ByHandleIdTheFirstNodeOfEachListIsReached) {
    const zk_int32 a = Create(-3, 100);
    const zk_int32 b = Create(-3, 100);
    // Both nodes share group -3, so a call by slot number would hit both; the id picks out one and
    // leaves b as the group's newest.
    slots.DeleteSfxByHandleId(a);
    EXPECT_EQ(slots.GetHandleId(-3), b);
    // The deleted node is still in the list, but with id -1, so a search for its old id finds
    // nothing.
    EXPECT_EQ(NodeOf(slots, a), nullptr);
    const zk_int32 w = slots.CreateWorldSlotSfx(-16260, 100, -1, At(0.0f), -1.0f, false, 0.0f);
    // The id belongs to a world node, so the call has to look beyond the attached list; group -3
    // must come through unchanged.
    slots.EndSfxByHandleId(w, 0.0f);
    EXPECT_EQ(slots.GetHandleId(-16260), -1);
    EXPECT_EQ(slots.GetHandleId(-3), b);
}

TEST_F(SlotCtrlTest, WorldSlotsArePlacedByTheirMatrixReusedOnlyWhenEverythingMatches) {
    const zk_int32 first = slots.CreateWorldSlotSfx(10002, 100, 3, At(2.0f), -1.0f, false, 0.0f);
    ASSERT_GT(first, 0);
    EXPECT_EQ(slots.CreateWorldSlotSfx(10002, 100, 3, At(2.0f), -1.0f, false, 0.0f), first);
    const SfxSlotCtrl::WorldNode* node = slots.GetWorldList();
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->handle.GetInstance(), nullptr);
    EXPECT_FLOAT_EQ(node->handle.GetInstance()->local.position.x, 2.0f);
    // World nodes must start on a 16-byte boundary, so their allocation has to ask for that
    // alignment.
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(node) % 16, 0u);
    // Another matrix: the first is deleted and a new one made.
    const zk_int32 moved = slots.CreateWorldSlotSfx(10002, 100, 3, At(3.0f), -1.0f, false, 0.0f);
    EXPECT_EQ(moved, first + 1);
    EXPECT_EQ(slots.GetHandleId(10002), moved);
    // The replaced node still counts, since no Update has run yet.
    EXPECT_EQ(ZKTest::WorldSlots(slots).size(), 2u);
    EXPECT_EQ(slots.GetAttachedList(), nullptr) << "world slots keep their own list";
    // An end time queues an end after that many seconds (mode 0).
    SfxTimedFadeList* fades = effects.Get()->GetFades();
    const zk_int32 fadesBefore = fades->GetCount();
    const zk_int32 timed = slots.CreateWorldSlotSfx(-16255, 100, -1, At(0.0f), 1.5f, false, 0.0f);
    EXPECT_EQ(fades->GetCount(), fadesBefore + 1);
    // timeLeft is the wait before the end and duration the mode it ends with: 1.5 and 0 here.
    // Until the wait is over the effect keeps its slot, as the look-up below shows.
    EXPECT_FLOAT_EQ(fades->GetHead()->timeLeft, 1.5f);
    EXPECT_FLOAT_EQ(fades->GetHead()->duration, 0.0f);
    EXPECT_EQ(slots.GetHandleId(-16255), timed);
    EXPECT_EQ(slots.CreateWorldSlotSfx(10004, 100, -1, At(0.0f), -1.0f, false, 0.0f) > 0, true);
    EXPECT_EQ(fades->GetCount(), fadesBefore + 1) << "a negative end time queues nothing";
    slots.Update(0.0f);
    EXPECT_GT(slots.defaultPlacements, 0) << "world slots move by their matrix";
}

TEST_F(SlotCtrlTest, UpdateMovesAttachedEffectsUnlessFixedOrEnded) {
    const zk_int32 moving = Create(5, 100);
    // Created with the fixed flag set: it is placed once at creation and later updates leave it
    // there.
    const zk_int32 fixed = slots.CreateSlotSfx(6, 100, -1, true, 0.0f, 0);
    const zk_int32 ended = Create(7, 100);
    // Ended before the owner moves. As the control is active the effect runs on, so its node is
    // still listed after the update.
    slots.EndSlotSfx(7, 1.0f);
    slots.owner = At(9.0f);
    slots.Update(0.0f);
    // Both effects started at x = 0 with the owner; after the move to 9 only the one that follows
    // has changed.
    EXPECT_FLOAT_EQ(InstanceOf(NodeOf(slots, moving))->local.position.x, 9.0f);
    EXPECT_FLOAT_EQ(InstanceOf(NodeOf(slots, fixed))->local.position.x, 0.0f);
    (void)ended;
    for (const SfxSlotEntry& entry : ZKTest::AttachedSlots(slots)) {
        if (!entry.ended) continue;
        EXPECT_TRUE(entry.running);
    }
}

TEST_F(SlotCtrlTest, PoolNodesAreTakenFirstAndReturnedThenTheNodeAllocatorServes) {
    // Declared before the control so that it outlives it, since the control's nodes come from this
    // heap.
    LimitedHeap heap;
    TestSfxSlotCtrl pooled(&heap);
    ASSERT_TRUE(pooled.Initialize(2));
    EXPECT_TRUE(pooled.HasAttachedPool());
    EXPECT_TRUE(pooled.HasWorldPool());
    const zk_int32 poolBlocks = heap.blocks;
    // One block for each pool, attached and world; each pool holds the two nodes asked for.
    EXPECT_EQ(poolBlocks, 2);
    pooled.CreateSlotSfx(1, 100, -1, false, 0.0f, 0);
    pooled.CreateSlotSfx(2, 100, -1, false, 0.0f, 0);
    EXPECT_EQ(heap.blocks, poolBlocks) << "both from the pool";
    EXPECT_NE(pooled.GetAttachedList()->flags & SfxSlotCtrl::kPooledBit, 0u);
    pooled.CreateSlotSfx(3, 100, -1, false, 0.0f, 0);
    EXPECT_EQ(heap.blocks, poolBlocks + 1) << "the third from the node allocator";
    // The pool is used up and the heap now refuses too, so no source of nodes is left.
    heap.left = 0;
    EXPECT_EQ(pooled.CreateSlotSfx(4, 100, -1, false, 0.0f, 0), -1) << "no node";
    pooled.ForceDeleteSlotSfx(1);
    // The force delete alone does not give the node back; Update does. The heap still refuses at
    // this point, so the create that follows can only succeed with the returned pool node.
    pooled.Update(0.0f);
    EXPECT_NE(pooled.CreateSlotSfx(4, 100, -1, false, 0.0f, 0), -1) << "the freed pool node is taken again";

    // A pool that cannot be had: nodes on demand.
    LimitedHeap refusing;
    refusing.left = 0;
    TestSfxSlotCtrl bare(&refusing);
    // Initialize reports success even without its pools, because they only save allocations. The
    // create below fails for another reason: a node on demand comes from the same refusing heap.
    EXPECT_TRUE(bare.Initialize(4));
    EXPECT_FALSE(bare.HasAttachedPool());
    EXPECT_EQ(bare.CreateSlotSfx(1, 100, -1, false, 0.0f, 0), -1);
}

TEST_F(SlotCtrlTest, AGroupAtDummyPolygonsMakesOneEffectAtEachOrNone) {
    slots.dummies.counts[30] = 3;
    // The 99 shows that new ids are appended and what the caller already had in the list is kept.
    std::vector<zk_int32> ids = {99};
    ASSERT_TRUE(slots.CreateSlotSfxAtDummyPolys(-3, 100, 30, false, 0.0f, 0, &ids));
    EXPECT_EQ(ids, (std::vector<zk_int32>{99, 1, 2, 3}));
    EXPECT_EQ(ZKTest::LiveSlots(slots).size(), 3u);
    for (const SfxSlotEntry& entry : ZKTest::LiveSlots(slots)) EXPECT_EQ(entry.dummyId, 30);

    // The third creation fails: the two made are deleted and the list is left alone.
    LimitedHeap heap;
    TestSfxSlotCtrl limited(&heap);
    limited.dummies.counts[30] = 3;
    // This control has no pool, so each node takes one block: two effects are made and the third
    // node is refused.
    heap.left = 2;
    std::vector<zk_int32> none;
    EXPECT_FALSE(limited.CreateSlotSfxAtDummyPolys(-3, 100, 30, false, 0.0f, 0, &none));
    EXPECT_TRUE(none.empty());
    // LiveSlots leaves ended nodes out, so the two effects taken back don't show here even before
    // an update.
    EXPECT_TRUE(ZKTest::LiveSlots(limited).empty());
    EXPECT_EQ(limited.GetHandleId(-3), -1);

    // No dummy polygon of the id, or a world group: false.
    slots.dummies.counts[31] = 0;
    EXPECT_FALSE(slots.CreateSlotSfxAtDummyPolys(-5, 100, 31, false, 0.0f, 0));
    EXPECT_EQ(slots.CreateSlotSfx(5, 100, 31, false, 0.0f, 0), -1);
    EXPECT_FALSE(slots.CreateSlotSfxAtDummyPolys(-16260, 100, 30, false, 0.0f, 0));
    // A slot number 0 or more takes one effect; the owner's dummy ids need no dummy polygon.
    ids.clear();
    // Id 30 still has three dummy polygons, yet slot 8 can hold one effect only, so one id comes
    // back.
    EXPECT_TRUE(slots.CreateSlotSfxAtDummyPolys(8, 100, 30, false, 0.0f, 0, &ids));
    EXPECT_EQ(ids.size(), 1u);
    // Nothing is set up in `counts` for -2, and still one effect is made. The list was not cleared
    // in between, hence a size of 2.
    EXPECT_TRUE(slots.CreateSlotSfxAtDummyPolys(-6, 100, -2, false, 0.0f, 0, &ids));
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(SlotCtrlTest, SetActiveReachesEveryEffectEndedOnesIncluded) {
    const zk_int32 a = Create(5, 100);
    const zk_int32 b = Create(6, 100);
    // Ended while active, so the effect runs on under a node no slot look-up can find. SetActive
    // has to reach it by walking the list.
    slots.EndSlotSfx(6, 1.0f);
    slots.SetActive(false);
    EXPECT_FALSE(slots.IsActive());
    // No Update runs in this test, so both nodes are still listed, and both handles hold an
    // instance that can be read without a null check.
    for (const SfxSlotCtrl::AttachedNode* node = slots.GetAttachedList(); node != nullptr; node = node->next)
        EXPECT_EQ(node->handle.GetInstance()->status & 1u, 0u);
    slots.SetActive(true);
    for (const SfxSlotCtrl::AttachedNode* node = slots.GetAttachedList(); node != nullptr; node = node->next)
        EXPECT_NE(node->handle.GetInstance()->status & 1u, 0u);
    (void)a;
    (void)b;
}

TEST_F(SlotCtrlTest, SlotNumbersAreSixteenBitAsCallersGiveThem) {
    // 0xC087 is the group -16249, 0x10005 is slot 5.
    const zk_int32 id = Create(0xC087, 100);
    EXPECT_EQ(slots.GetHandleId(-16249), id);
    // Only the low 16 bits count: 0x10005 keeps 0x0005 and the upper bit is dropped.
    EXPECT_EQ(Create(0x10005, 100), id + 1);
    EXPECT_EQ(slots.GetHandleId(5), id + 1);
}

TEST_F(SlotCtrlTest, EffectsThatTakeTargetPointsGetThemWithTheirPlacementEachUpdate) {
    // Two effects that differ only in the table's target points byte, so any difference between
    // them below comes from that byte.
    SfxParamTableWriter::Row takes;
    takes.effectId = 200;
    takes.targetPointsByte = 1;
    SfxParamTableWriter::Row plain;
    plain.effectId = 201;
    const std::vector<zk_uint8> table = SfxParamTableWriter::Write({takes, plain});
    ASSERT_TRUE(effects.Get()->AddSfxParamTable(table.data(), static_cast<zk_uint32>(table.size())));
    slots.targetPoints.points[0] = {1.0f, 2.0f, 3.0f, 1.0f};
    slots.targetPoints.points[3] = {7.0f, 8.0f, 9.0f, 1.0f};
    // The count is less than the highest point filled in. Point 3 still arrives below, so the
    // count is passed along as a value and does not limit which points are copied.
    slots.targetPoints.count = 2;
    const zk_int32 a = Create(5, 200);
    const zk_int32 b = Create(6, 201);
    slots.owner = At(6.0f);
    slots.Update(0.0f);
    const SfxUserDataRecord* sent = UserDataOf(NodeOf(slots, a)->handle);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->targetPointCount, 2);
    EXPECT_EQ(sent->point0.y, 2.0f);
    EXPECT_EQ(sent->point3.z, 9.0f);
    // Effect 201 is moved by the same update without this call, so the counter stays at 1 for two
    // live effects.
    EXPECT_EQ(slots.slotPlacements, 1) << "only the effect that takes target points asks for them";
    EXPECT_FLOAT_EQ(InstanceOf(NodeOf(slots, a))->local.position.x, 6.0f);
    EXPECT_FLOAT_EQ(InstanceOf(NodeOf(slots, b))->local.position.x, 6.0f);
    EXPECT_EQ(UserDataOf(NodeOf(slots, b)->handle)->targetPointCount, 0);

    // With the byte set a group number takes one effect, as a slot number does.
    slots.dummies.counts[30] = 3;
    EXPECT_TRUE(slots.CreateSlotSfxAtDummyPolys(-3, 200, 30, false, 0.0f, 0));
    // Effects a and b plus one new one. Without the byte, the three dummy polygons would have
    // brought the total to 5.
    EXPECT_EQ(ZKTest::LiveSlots(slots).size(), 3u);
}

TEST_F(SlotCtrlTest, AStartOffsetReachesEveryEffectOfBothLists) {
    const zk_int32 a = Create(5, 100);
    slots.CreateWorldSlotSfx(10001, 100, -1, At(0.0f), -1.0f, false, 0.0f);
    // A single call covers attached and world effects alike; the value ends up in each root's user
    // data.
    slots.SetStartOffsetAll(0.75f);
    EXPECT_FLOAT_EQ(UserDataOf(NodeOf(slots, a)->handle)->startOffset, 0.75f);
    EXPECT_FLOAT_EQ(UserDataOf(slots.GetWorldList()->handle)->startOffset, 0.75f);
}
