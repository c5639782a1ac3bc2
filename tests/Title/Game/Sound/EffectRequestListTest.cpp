// The effect request list on an effect slot control: requests found or added (the found flag, soft
// ends never found, permanent entries taken first), the grace frame and its absence, untouched
// entries ended softly or deleted by handle or by slot id, and a handle id of -1, slot id -1 or the
// no-slot number ending nothing.
#include "Title/Source/Game/Sound/EffectRequestList.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Fixtures/SfxSlotTestSystem.h"

namespace EffectRequestListTest {

using Entry = EffectRequestList::Entry;

using ZKTest::TestSfxSlotCtrl;

bool IsSlotLive(const SfxSlotCtrl& slots, zk_int32 slot) { return slots.GetHandleId(slot) != -1; }

// The effects of the control: ended and still running (a soft end), ended and gone (a delete).
struct EndCounts {
    int softly = 0;
    int atOnce = 0;
};
EndCounts CountEnds(const SfxSlotCtrl& slots) {
    EndCounts counts;
    for (const ZKTest::SfxSlotEntry& entry : ZKTest::AttachedSlots(slots)) {
        if (!entry.ended) continue;
        if (entry.running)
            ++counts.softly;
        else
            ++counts.atOnce;
    }
    return counts;
}

int Count(const EffectRequestList& list) {
    int n = 0;
    for (const Entry* entry = list.GetHead(); entry != nullptr; entry = entry->next) ++n;
    return n;
}

TEST(EffectRequestList, RequestsAreFoundOrTakeAFreeEntryOrANewOne) {
    ZKTest::SfxSlotTestSystem effects;
    TestSfxSlotCtrl slots;
    TestSfxSlotCtrl other;
    ASSERT_GT(slots.CreateSlotSfx(1, 500, -1, false, 0.0f, 0), 0);
    EffectRequestList list;
    // Before Init there is nowhere to take an entry from.
    bool found = true;
    EXPECT_EQ(list.Request(&found, 0, 1, 2, &slots, false), nullptr);
    EXPECT_FALSE(found);

    ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
    ASSERT_EQ(Count(list), 2);
    const Entry* firstPermanent = list.GetHead();
    Entry* a = list.Request(&found, 7, 1, 2, &slots, false);
    ASSERT_EQ(a, firstPermanent);
    EXPECT_FALSE(found);
    EXPECT_EQ(a->handle, -1);
    EXPECT_EQ(a->flags, EffectRequestList::kPermanent | EffectRequestList::kInUse | EffectRequestList::kTouched |
                            EffectRequestList::kGrace);
    EXPECT_EQ(list.Request(&found, 7, 1, 2, &slots, false), a);
    EXPECT_TRUE(found);
    EXPECT_EQ(list.Find(7, 1, 2, &slots, false), a);
    // Any key that differs is another request.
    EXPECT_EQ(list.Find(8, 1, 2, &slots, false), nullptr);
    EXPECT_EQ(list.Find(7, 3, 2, &slots, false), nullptr);
    EXPECT_EQ(list.Find(7, 1, 3, &slots, false), nullptr);
    EXPECT_EQ(list.Find(7, 1, 2, &other, false), nullptr);
    // A soft-end request is never found: each call takes an entry, the third a new one at the head.
    Entry* soft = list.Request(&found, 7, 1, 2, &slots, true);
    ASSERT_NE(soft, nullptr);
    EXPECT_NE(soft, a);
    EXPECT_FALSE(found);
    EXPECT_TRUE((soft->flags & EffectRequestList::kSoftEnd) != 0);
    Entry* again = list.Request(nullptr, 7, 1, 2, &slots, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(list.GetHead(), again);
    EXPECT_EQ(again->flags & EffectRequestList::kPermanent, 0);
    EXPECT_EQ(Count(list), 3);
    // Nor does a soft-end entry answer a plain request of the same keys.
    EXPECT_EQ(list.Find(7, 1, 2, &slots, true), nullptr);
    list.SetHandle(a, 42);
    EXPECT_EQ(a->handle, 42);

    // Clear frees every entry and ends nothing; the list can take no entry after it.
    list.Clear();
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_TRUE(IsSlotLive(slots, 1));
    EXPECT_EQ(list.Request(nullptr, 7, 1, 2, &slots, false), nullptr);
}

TEST(EffectRequestList, TouchedEntriesStayAndUntouchedOnesEndAfterTheirGraceFrame) {
    ZKTest::SfxSlotTestSystem effects;
    TestSfxSlotCtrl slots;
    EffectRequestList list;
    ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
    ASSERT_GT(slots.CreateSlotSfx(10, 500, 0, false, 0.0f, 0), 0);
    ASSERT_GT(slots.CreateSlotSfx(11, 501, 0, false, 0.0f, 0), 0);
    Entry* kept = list.Request(nullptr, 0, 10, -1, &slots, false);
    Entry* hurried = list.Request(nullptr, 0, 11, -1, &slots, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(hurried, nullptr);
    list.SetNoGrace(hurried);

    // Touched every frame, an entry stays however many updates run.
    for (int i = 0; i < 4; ++i) {
        list.Touch(kept);
        list.Update();
    }
    // Without grace the entry ends in the first update that finds it untouched.
    EXPECT_EQ(hurried->flags & EffectRequestList::kInUse, 0);
    EXPECT_FALSE(IsSlotLive(slots, 11));
    EXPECT_TRUE(IsSlotLive(slots, 10));
    // The last touch carries the entry through one untouched update; the second ends it.
    list.Update();
    EXPECT_TRUE(IsSlotLive(slots, 10));
    EXPECT_NE(kept->flags & EffectRequestList::kInUse, 0);
    list.Update();
    EXPECT_FALSE(IsSlotLive(slots, 10));
    EXPECT_EQ(CountEnds(slots).softly, 0) << "both were deleted, not ended";
    // Both permanent entries are free again, with no handle, for the next request.
    EXPECT_EQ(Count(list), 2);
    for (const Entry* entry = list.GetHead(); entry != nullptr; entry = entry->next) {
        EXPECT_EQ(entry->flags, EffectRequestList::kPermanent);
        EXPECT_EQ(entry->handle, -1);
    }
    // A touch given without grace still keeps the entry through that frame's update.
    Entry* late = list.Request(nullptr, 0, 12, -1, &slots, false);
    list.SetNoGrace(late);
    list.Update();
    EXPECT_NE(late->flags & EffectRequestList::kInUse, 0);
    list.Touch(late);
    list.Update();
    EXPECT_NE(late->flags & EffectRequestList::kInUse, 0);
    list.Update();
    EXPECT_EQ(late->flags & EffectRequestList::kInUse, 0);
}

TEST(EffectRequestList, AnEndedEntryEndsItsEffectSoftlyOrAtOnceByHandleOrBySlot) {
    struct Case {
        bool softEnd;
        bool withHandle;
    };
    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "soft end " << c.softEnd << ", handle " << c.withHandle);
        ZKTest::SfxSlotTestSystem effects;
        TestSfxSlotCtrl slots;
        // Two effects share the group -20; a handle names only the second.
        ASSERT_GT(slots.CreateSlotSfx(-20, 600, 0, false, 0.0f, 0), 0);
        const zk_int32 handle = slots.CreateSlotSfx(-20, 601, 0, false, 0.0f, 0);
        ASSERT_GT(handle, 0);
        EffectRequestList list;
        ASSERT_TRUE(list.Init(nullptr));
        // Two requests beyond the permanent entries: the ended one is unlinked and freed.
        ASSERT_NE(list.Request(nullptr, 0, 30, -1, &slots, false), nullptr);
        ASSERT_NE(list.Request(nullptr, 0, 31, -1, &slots, false), nullptr);
        Entry* entry = list.Request(nullptr, 0, -20, -1, &slots, c.softEnd);
        ASSERT_NE(entry, nullptr);
        list.SetNoGrace(entry);
        if (c.withHandle) list.SetHandle(entry, handle);
        list.Update();
        list.Update();
        EXPECT_EQ(Count(list), 2);
        // By handle only the second effect ends; by slot id both do. A soft end lets the
        // effect run out; otherwise it goes at once.
        const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(slots);
        EXPECT_EQ(ZKTest::FindLiveSlot(live, -20, 600) != nullptr, c.withHandle);
        EXPECT_EQ(ZKTest::FindLiveSlot(live, -20, 601), nullptr);
        const int ended = c.withHandle ? 1 : 2;
        const EndCounts counts = CountEnds(slots);
        EXPECT_EQ(counts.softly, c.softEnd ? ended : 0);
        EXPECT_EQ(counts.atOnce, c.softEnd ? 0 : ended);
    }
}

TEST(EffectRequestList, AHandleIdOfMinusOneEndsNothingAndNeitherDoSlotIdsMinusOneAndNoSlot) {
    ZKTest::SfxSlotTestSystem effects;
    // One-off effects live in group -1. A request of slot id -1 (or of the no-slot number)
    // without a handle names none of them and ends nothing, in either mode; with a handle
    // attached it ends that effect alone.
    for (const zk_int16 slotId : {EffectRequestList::kNoSlotId, static_cast<zk_int16>(SfxSlotCtrl::kNoSlot)}) {
        SCOPED_TRACE(testing::Message() << "slot id " << slotId);
        TestSfxSlotCtrl slots;
        EffectRequestList list;
        ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
        const zk_int32 other = slots.CreateSlotSfx(-1, 700, 0, false, 0.0f, 0);
        const zk_int32 handle = slots.CreateSlotSfx(-1, 701, 0, false, 0.0f, 0);
        ASSERT_GT(other, 0);
        ASSERT_GT(handle, 0);
        slots.EndSfxByHandleId(-1, 1.0f);
        slots.DeleteSfxByHandleId(-1);
        slots.EndSlotSfx(SfxSlotCtrl::kNoSlot, 1.0f);
        slots.DeleteSlotSfx(SfxSlotCtrl::kNoSlot);
        EXPECT_EQ(CountEnds(slots).softly + CountEnds(slots).atOnce, 0);
        Entry* plain = list.Request(nullptr, 0, slotId, -1, &slots, false);
        Entry* soft = list.Request(nullptr, 0, slotId, -1, &slots, true);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(soft, nullptr);
        list.SetNoGrace(plain);
        list.SetNoGrace(soft);
        list.Update();
        list.Update();
        EXPECT_EQ(CountEnds(slots).softly + CountEnds(slots).atOnce, 0);
        Entry* held = list.Request(nullptr, 0, slotId, -1, &slots, false);
        list.SetHandle(held, handle);
        list.SetNoGrace(held);
        list.Update();
        list.Update();
        const std::vector<ZKTest::SfxSlotEntry> live = ZKTest::LiveSlots(slots);
        EXPECT_EQ(ZKTest::FindLiveSlot(live, -1, 701), nullptr);
        EXPECT_NE(ZKTest::FindLiveSlot(live, -1, 700), nullptr);
    }

    // Operations on an entry that is not in the list change nothing.
    EffectRequestList list;
    ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
    Entry stray;
    list.Touch(&stray);
    list.SetNoGrace(&stray);
    list.SetHandle(&stray, 5);
    list.Touch(nullptr);
    EXPECT_EQ(stray.flags, 0);
    EXPECT_EQ(stray.handle, -1);
}

}  // namespace EffectRequestListTest
