// The effect request list on an effect slot control: requests found or added (the found flag, soft
// ends never found, permanent entries taken first), the grace frame and its absence, untouched
// entries ended softly or deleted by handle or by slot id, and slot or handle ids of -1 ending
// nothing.
#include "Title/Source/Game/Sound/EffectRequestList.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Sfx/SfxSlotCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

namespace EffectRequestListTest {

using Entry = EffectRequestList::Entry;

int Count(const EffectRequestList& list) {
    int n = 0;
    for (const Entry* entry = list.GetHead(); entry != nullptr; entry = entry->next) ++n;
    return n;
}

TEST(EffectRequestList, RequestsAreFoundOrTakeAFreeEntryOrANewOne) {
    SfxSlotCtrl slots("TestEffectSlots");
    SfxSlotCtrl other("OtherEffectSlots");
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
    EXPECT_TRUE(GetSfxSlotCtrlRecord(&slots).endedSlots.empty());
    EXPECT_EQ(list.Request(nullptr, 7, 1, 2, &slots, false), nullptr);
}

TEST(EffectRequestList, TouchedEntriesStayAndUntouchedOnesEndAfterTheirGraceFrame) {
    SfxSlotCtrl slots("TestEffectSlots");
    SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(&slots);
    EffectRequestList list;
    ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
    ASSERT_GT(slots.CreateSlotSfx(10, 500, 0), 0);
    ASSERT_GT(slots.CreateSlotSfx(11, 501, 0), 0);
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
    EXPECT_FALSE(slots.IsSlotLive(11));
    EXPECT_TRUE(slots.IsSlotLive(10));
    // The last touch carries the entry through one untouched update; the second ends it.
    list.Update();
    EXPECT_TRUE(slots.IsSlotLive(10));
    EXPECT_NE(kept->flags & EffectRequestList::kInUse, 0);
    list.Update();
    EXPECT_FALSE(slots.IsSlotLive(10));
    EXPECT_TRUE(record.endedSlots.empty());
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
        SfxSlotCtrl slots("TestEffectSlots");
        SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(&slots);
        // Two effects share the slot; a handle names only the second.
        ASSERT_GT(slots.CreateSlotSfx(20, 600, 0), 0);
        const zk_int32 handle = slots.CreateSlotSfx(20, 601, 0);
        ASSERT_GT(handle, 0);
        EffectRequestList list;
        ASSERT_TRUE(list.Init(nullptr));
        // Two requests beyond the permanent entries: the ended one is unlinked and freed.
        ASSERT_NE(list.Request(nullptr, 0, 30, -1, &slots, false), nullptr);
        ASSERT_NE(list.Request(nullptr, 0, 31, -1, &slots, false), nullptr);
        Entry* entry = list.Request(nullptr, 0, 20, -1, &slots, c.softEnd);
        ASSERT_NE(entry, nullptr);
        list.SetNoGrace(entry);
        if (c.withHandle) list.SetHandle(entry, handle);
        list.Update();
        list.Update();
        EXPECT_EQ(Count(list), 2);
        // By handle only the second effect ends; by slot id both do.
        EXPECT_EQ(record.FindLive(20, 600) != nullptr, c.withHandle);
        EXPECT_EQ(record.FindLive(20, 601), nullptr);
        const auto& ended = c.withHandle ? record.endedHandles : record.endedSlots;
        const auto& untouched = c.withHandle ? record.endedSlots : record.endedHandles;
        EXPECT_TRUE(untouched.empty());
        if (c.softEnd) {
            ASSERT_EQ(ended.size(), 1u);
            EXPECT_EQ(ended[0].first, c.withHandle ? handle : 20);
            EXPECT_EQ(ended[0].second, EffectRequestList::kSoftEndFade);
        } else {
            EXPECT_TRUE(ended.empty());
        }
    }
}

TEST(EffectRequestList, SlotAndHandleIdsOfMinusOneEndNothing) {
    SfxSlotCtrl slots("TestEffectSlots");
    SfxSlotCtrlRecord& record = GetSfxSlotCtrlRecord(&slots);
    // An effect made under slot id -1 (as one-off effects are) is not ended by slot id -1.
    const zk_int32 handle = slots.CreateSlotSfx(-1, 700, 0);
    ASSERT_GT(handle, 0);
    slots.EndSlotSfx(-1, 1.0f);
    slots.DeleteSlotSfx(-1);
    slots.EndSfxByHandleId(-1, 1.0f);
    slots.DeleteSfxByHandleId(-1);
    EXPECT_TRUE(slots.IsSlotLive(-1));
    EXPECT_TRUE(record.endedSlots.empty());
    EXPECT_TRUE(record.endedHandles.empty());

    // A request of slot id -1 without a handle therefore ends nothing, in either mode; with the
    // handle attached it ends that effect.
    EffectRequestList list;
    ASSERT_TRUE(list.Init(ZKKR::GetDefaultHeap()));
    Entry* plain = list.Request(nullptr, 0, -1, -1, &slots, false);
    Entry* soft = list.Request(nullptr, 0, -1, -1, &slots, true);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(soft, nullptr);
    list.SetNoGrace(plain);
    list.SetNoGrace(soft);
    list.Update();
    list.Update();
    EXPECT_TRUE(slots.IsSlotLive(-1));
    EXPECT_TRUE(record.endedSlots.empty());
    Entry* held = list.Request(nullptr, 0, -1, -1, &slots, false);
    list.SetHandle(held, handle);
    list.SetNoGrace(held);
    list.Update();
    list.Update();
    EXPECT_FALSE(slots.IsSlotLive(-1));

    // Operations on an entry that is not in the list change nothing.
    Entry stray;
    list.Touch(&stray);
    list.SetNoGrace(&stray);
    list.SetHandle(&stray, 5);
    list.Touch(nullptr);
    EXPECT_EQ(stray.flags, 0);
    EXPECT_EQ(stray.handle, -1);
}

}  // namespace EffectRequestListTest
