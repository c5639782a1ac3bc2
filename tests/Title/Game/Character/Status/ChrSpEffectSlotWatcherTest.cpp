#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"

namespace ChrSpEffectSlotWatcherTest {

// Effects by id: an added effect is active until it is removed or the test lets it expire; the
// engine may refuse every addition.
class ScriptedEffects : public ChrSpEffectCtrl {
public:
    zk_uint16 AddSpEffect(const SpEffectRequest& request) override {
        added.push_back(request);
        if (refuse) return 0;
        active.push_back(request.effectId);
        return 1;
    }
    bool RemoveSpEffect(zk_int32 effectId) override {
        removed.push_back(effectId);
        return Expire(effectId);
    }
    bool HasSpEffect(zk_int32 effectId) const override {
        return std::find(active.begin(), active.end(), effectId) != active.end();
    }
    bool Expire(zk_int32 effectId) {
        auto it = std::find(active.begin(), active.end(), effectId);
        if (it == active.end()) return false;
        active.erase(it);
        return true;
    }

    std::vector<SpEffectRequest> added;
    std::vector<zk_int32> removed;
    std::vector<zk_int32> active;
    bool refuse = false;
};

// Counts the blocks it has handed out and not had back; refuses while told to.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override {
        if (refuse) return nullptr;
        void* block = ZKForwardingAllocatorTo::Allocate(size);
        if (block) ++live;
        return block;
    }
    void Free(void* block) override {
        if (block) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_int32 live = 0;
    bool refuse = false;
};

class SlotWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(watcher.Bind(&heap, &effects)); }

    CountingAllocator heap;
    ScriptedEffects effects;
    ChrSpEffectSlotWatcher watcher;
};

TEST_F(SlotWatcherTest, AnEventKeepsItsEffectWhileItRunsAndLosesItTwoPassesAfterItStops) {
    EXPECT_EQ(heap.live, ChrSpEffectSlotWatcher::kPooledCount);
    SpEffectWatchEntry* entry = watcher.Watch(1, 40, 5000, 18, 3, false);
    EXPECT_TRUE(effects.added.empty());  // nothing before the first pass
    watcher.Update();
    ASSERT_EQ(effects.added.size(), 1u);
    const SpEffectRequest& request = effects.added[0];
    EXPECT_EQ(request.effectId, 5000);
    EXPECT_EQ(request.count, 1);
    EXPECT_EQ(request.key, -1.0f);
    EXPECT_EQ(request.stateTypeIndex, SpEffect::GetStateTypeIndex(18));
    EXPECT_EQ(request.overlapMode, 3);
    EXPECT_EQ(request.carriedByte, 0);

    // Watching or touching every frame keeps it; the same event answers the same entry.
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        if (frame % 2 == 0)
            EXPECT_EQ(watcher.Watch(1, 40, 5000, 18, 3, false), entry);
        else
            watcher.Touch(entry);
        watcher.Update();
    }
    EXPECT_TRUE(effects.removed.empty());
    EXPECT_EQ(effects.added.size(), 1u);

    watcher.Update();  // the first frame without the event: ending, still active
    EXPECT_TRUE(entry->Has(SpEffectWatchEntry::kEnding));
    EXPECT_TRUE(effects.removed.empty());
    watcher.Touch(entry);  // too late: an ending entry is not revived
    watcher.Update();
    EXPECT_EQ(effects.removed, std::vector<zk_int32>{5000});
    EXPECT_FALSE(entry->Has(SpEffectWatchEntry::kInUse));
    EXPECT_EQ(watcher.CountEntries(), ChrSpEffectSlotWatcher::kPooledCount);
}

TEST_F(SlotWatcherTest, AnotherEffectOrPersistenceUnderTheSameEventReplacesTheOld) {
    SpEffectWatchEntry* first = watcher.Watch(2, 7, 100, 0, 1, false);
    watcher.Update();
    SpEffectWatchEntry* second = watcher.Watch(2, 7, 200, 0, 1, false);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->Has(SpEffectWatchEntry::kEnding));
    watcher.Update();
    EXPECT_EQ(effects.removed, std::vector<zk_int32>{100});
    ASSERT_EQ(effects.added.size(), 2u);
    EXPECT_EQ(effects.added[1].effectId, 200);

    // Another track kind or key is another event; a change of persistence alone also replaces.
    SpEffectWatchEntry* otherTrack = watcher.Watch(3, 7, 200, 0, 1, false);
    EXPECT_NE(otherTrack, second);
    EXPECT_FALSE(second->Has(SpEffectWatchEntry::kEnding));
    SpEffectWatchEntry* persistent = watcher.Watch(2, 7, 200, 0, 1, true);
    EXPECT_NE(persistent, second);
    EXPECT_TRUE(second->Has(SpEffectWatchEntry::kEnding));

    // Replaced before its first pass: the old effect was never added, so nothing is removed.
    effects.active.push_back(400);  // the same id, added by someone else
    watcher.Watch(5, 1, 400, 0, 1, false);
    watcher.Watch(5, 1, 500, 0, 1, false);
    effects.removed.clear();
    watcher.Update();
    EXPECT_EQ(effects.removed, std::vector<zk_int32>{200});  // the replaced added one only
    EXPECT_TRUE(effects.HasSpEffect(400));
    std::vector<zk_int32> addedIds;
    for (const SpEffectRequest& request : effects.added) addedIds.push_back(request.effectId);
    EXPECT_NE(std::find(addedIds.begin(), addedIds.end(), 500), addedIds.end());
    EXPECT_EQ(std::find(addedIds.begin(), addedIds.end(), 400), addedIds.end());
}

TEST_F(SlotWatcherTest, APersistentEntryLastsUntilItsEffectExpiresByItself) {
    SpEffectWatchEntry* entry = watcher.Watch(1, 9, 300, 0, 1, true);
    for (zk_int32 frame = 0; frame < 5; ++frame) watcher.Update();
    EXPECT_FALSE(entry->Has(SpEffectWatchEntry::kEnding));
    EXPECT_TRUE(effects.removed.empty());
    effects.Expire(300);
    watcher.Update();
    EXPECT_TRUE(entry->Has(SpEffectWatchEntry::kEnding));
    watcher.Update();
    EXPECT_EQ(effects.removed, std::vector<zk_int32>{300});
    EXPECT_FALSE(entry->Has(SpEffectWatchEntry::kInUse));
}

TEST_F(SlotWatcherTest, ABurstFreesItsExtraEntriesAndKeepsThePooledPair) {
    for (zk_uint16 key = 1; key <= 5; ++key) watcher.Watch(1, key, 1000 + key, 0, 1, false);
    EXPECT_EQ(watcher.CountEntries(), 5);
    EXPECT_EQ(heap.live, 5);
    watcher.Update();
    watcher.Update();
    watcher.Update();
    EXPECT_EQ(effects.removed.size(), 5u);
    EXPECT_EQ(watcher.CountEntries(), ChrSpEffectSlotWatcher::kPooledCount);
    EXPECT_EQ(heap.live, ChrSpEffectSlotWatcher::kPooledCount);
    for (const SpEffectWatchEntry* e = watcher.GetFirst(); e != nullptr; e = e->next)
        EXPECT_EQ(e->flags, SpEffectWatchEntry::kPooled);

    // Two events at a time reuse the pooled pair and allocate nothing.
    for (zk_int32 frame = 0; frame < 4; ++frame) {
        watcher.Watch(1, 1, 1, 0, 1, false);
        watcher.Watch(1, 2, 2, 0, 1, false);
        watcher.Update();
    }
    EXPECT_EQ(heap.live, ChrSpEffectSlotWatcher::kPooledCount);
}

TEST_F(SlotWatcherTest, WithoutMemoryAnEventIsNotWatchedAndARefusedEffectEndsItsEntry) {
    watcher.Watch(1, 1, 1, 0, 1, false);
    watcher.Watch(1, 2, 2, 0, 1, false);
    heap.refuse = true;
    SpEffectWatchEntry* dummy = watcher.Watch(1, 3, 3, 0, 1, false);
    ASSERT_NE(dummy, nullptr);
    watcher.Touch(dummy);
    EXPECT_EQ(watcher.CountEntries(), 2);
    heap.refuse = false;

    effects.refuse = true;
    SpEffectWatchEntry* refused = watcher.Watch(4, 4, 44, 0, 1, true);
    watcher.Update();
    EXPECT_TRUE(refused->Has(SpEffectWatchEntry::kAdded));
    watcher.Update();  // untouched and not active: ending even though persistent
    EXPECT_TRUE(refused->Has(SpEffectWatchEntry::kEnding));
}

TEST_F(SlotWatcherTest, DestroyingTheWatcherRemovesEveryEffectItAddedAndFreesEveryEntry) {
    {
        ChrSpEffectSlotWatcher own;
        ASSERT_TRUE(own.Bind(&heap, &effects));
        for (zk_uint16 key = 1; key <= 3; ++key) own.Watch(1, key, 10 * key, 0, 1, false);
        own.Update();
        own.Watch(1, 9, 90, 0, 1, false);  // never added: nothing to remove
    }
    std::vector<zk_int32> removed = effects.removed;
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<zk_int32>{10, 20, 30}));
    EXPECT_EQ(heap.live, ChrSpEffectSlotWatcher::kPooledCount);  // the fixture's own watcher
}

}  // namespace ChrSpEffectSlotWatcherTest
