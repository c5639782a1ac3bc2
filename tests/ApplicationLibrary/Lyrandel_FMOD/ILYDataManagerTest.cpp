/*
 * Checks how the handle registry gives out, reuses and retires handles. A handle holds a slot
 * index in its low 16 bits and a generation in the high 16, so the tests mask with 0xFFFF or shift
 * by 16 to look at one half. Each test reserves slots, adds objects and reads the registry back.
 * Generations come from one counter per element type that outlives a registry, so only the wrap
 * test expects fixed generation numbers.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ILYDataManagerTest {

struct Item {
    int value;
};
// A kind of its own, so the counter these tests walk is touched by nothing else.
struct CountedItem {
    int value;
};

TEST(ILYDataManagerTest, FullRegistryRefusesAndStaleHandlesResolveToNothing) {
    ZKLY::ILYDataManager<Item*> registry;
    registry.Reserve(10);
    Item items[11];
    ZKLY::LYHandle handles[10];
    for (int i = 0; i < 10; ++i) {
        handles[i] = registry.Add(&items[i]);
        ASSERT_NE(handles[i], 0u);
        EXPECT_EQ(handles[i] & 0xFFFFu, static_cast<zk_uint32>(i));
    }
    // Ten slots are taken, so the eleventh Add has none left and answers 0, a value no live handle
    // has because generations start at 1.
    EXPECT_EQ(registry.Add(&items[10]), 0u);
    EXPECT_EQ(registry.Get(handles[3]), &items[3]);

    registry.Release(handles[3]);
    EXPECT_EQ(registry.Get(handles[3]), nullptr);
    ZKLY::LYHandle again = registry.Add(&items[10]);
    EXPECT_EQ(again & 0xFFFFu, 3u);
    // Slot 3 is the one free slot, so it is taken again; only the new generation keeps handles[3]
    // from resolving to items[10].
    EXPECT_NE(again >> 16, handles[3] >> 16);
    EXPECT_EQ(registry.Get(handles[3]), nullptr);
    EXPECT_EQ(registry.Get(again), &items[10]);

    EXPECT_EQ(registry.Get(0), nullptr);
    // Slot 65535 with generation 0 and, next, slot 40 with generation 1 both lie past the ten
    // reserved slots, so neither may lead to an object.
    EXPECT_EQ(registry.Get(0xFFFFu), nullptr);
    EXPECT_EQ(registry.Get((1u << 16) | 40u), nullptr);
    // Releasing a stale handle changes nothing.
    registry.Release(handles[3]);
    EXPECT_EQ(registry.Get(again), &items[10]);
    EXPECT_EQ(registry.GetLiveCount(), 10u);
}

TEST(ILYDataManagerTest, FreedSlotsAreReusedLastFreedFirst) {
    ZKLY::ILYDataManager<Item*> registry;
    registry.Reserve(8);
    Item items[8];
    ZKLY::LYHandle handles[6];
    for (int i = 0; i < 6; ++i) handles[i] = registry.Add(&items[i]);
    registry.Release(handles[2]);
    registry.Release(handles[5]);
    ZKLY::LYHandle first = registry.Add(&items[6]);
    ZKLY::LYHandle second = registry.Add(&items[7]);
    EXPECT_EQ(first & 0xFFFFu, 5u);
    EXPECT_EQ(second & 0xFFFFu, 2u);
    EXPECT_NE(first, handles[5]);
    EXPECT_NE(second, handles[2]);
    // The survivors keep their order; the new handles follow.
    std::vector<ZKLY::LYHandle> expected{handles[0], handles[1], handles[3], handles[4], first, second};
    EXPECT_EQ(registry.GetLiveHandles(), expected);
}

TEST(ILYDataManagerTest, RegistriesOfOneKindShareOneCounter) {
    ZKLY::ILYDataManager<Item*> a;
    ZKLY::ILYDataManager<Item*> b;
    a.Reserve(2);
    b.Reserve(2);
    Item item{1};
    ZKLY::LYHandle fromA = a.Add(&item);
    ZKLY::LYHandle fromB = b.Add(&item);
    EXPECT_EQ(fromA & 0xFFFFu, 0u);
    EXPECT_EQ(fromB & 0xFFFFu, 0u);
    // The remainder covers the wrap: generation 7 is followed by 7 % 65535 + 1 = 8, and 65535 by 0
    // + 1 = 1, so the check holds wherever earlier tests left the counter.
    EXPECT_EQ((fromB >> 16), ((fromA >> 16) % 0xFFFFu) + 1u);
    EXPECT_EQ(b.Get(fromA), nullptr);
}

TEST(ILYDataManagerTest, GenerationWrapsToOneAfter65535) {
    ZKLY::ILYDataManager<CountedItem*> registry;
    registry.Reserve(1);
    CountedItem item{0};
    ZKLY::LYHandle handle = 0;
    // Each Add moves the counter on by one, and the release empties the single slot for the next
    // round. The loop ends once generation 65535 has been given out.
    while (ZKLY::LYGenerationCounter<CountedItem*>::Peek() < 0xFFFFu) {
        handle = registry.Add(&item);
        registry.Release(handle);
    }
    EXPECT_EQ(handle >> 16, 0xFFFFu);
    handle = registry.Add(&item);
    EXPECT_EQ(handle >> 16, 1u);
    EXPECT_EQ(registry.Get(handle), &item);
}

TEST(ILYDataManagerTest, FindHandleAnswersTheFirstLiveHandleOfTheObject) {
    ZKLY::ILYDataManager<Item*> registry;
    registry.Reserve(4);
    Item a{1};
    Item b{2};
    ZKLY::LYHandle first = registry.Add(&a);
    registry.Add(&b);
    ZKLY::LYHandle second = registry.Add(&a);
    EXPECT_EQ(registry.FindHandle(&a), first);
    registry.Release(first);
    EXPECT_EQ(registry.FindHandle(&a), second);
    Item absent{3};
    EXPECT_EQ(registry.FindHandle(&absent), 0u);
}


TEST(ILYDataManagerTest, FullCapacityFillsWithoutSpillingIntoTheGeneration) {
    ZKLY::ILYDataManager<Item*> registry;
    // Asking for more than 65535 slots answers false yet still reserves that many, so a false
    // answer does not mean an empty registry.
    EXPECT_FALSE(registry.Reserve(70000));
    EXPECT_EQ(registry.GetCapacity(), 0xFFFFu);
    Item item{0};
    ZKLY::LYHandle last = 0;
    for (zk_uint32 i = 0; i < 0xFFFFu; ++i) last = registry.Add(&item);
    EXPECT_EQ(last & 0xFFFFu, 0xFFFEu);
    EXPECT_EQ(registry.Get(last), &item);
    EXPECT_EQ(registry.Add(&item), 0u);
    EXPECT_TRUE(registry.Reserve(0xFFFFu));
}

// One thread adds and releases while another resolves handles without the lock: every answer is
// the added object or nothing.
TEST(ILYDataManagerTest, GetRacingAddAnswersTheObjectOrNothing) {
    ZKLY::ILYDataManager<Item*> registry;
    registry.Reserve(256);
    Item item{7};
    std::atomic<ZKLY::LYHandle> latest{0};
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread getter([&] {
        while (!done.load(std::memory_order_acquire)) {
            // Relaxed order means that seeing a handle does not promise seeing the slot's
            // contents, so Get itself has to answer rightly for a slot in the middle of a change.
            Item* got = registry.Get(latest.load(std::memory_order_relaxed));
            if (got != nullptr && got != &item) wrong.fetch_add(1);
        }
    });
    for (int round = 0; round < 200; ++round) {
        std::vector<ZKLY::LYHandle> handles;
        for (int i = 0; i < 256; ++i) {
            ZKLY::LYHandle handle = registry.Add(&item);
            handles.push_back(handle);
            latest.store(handle, std::memory_order_relaxed);
        }
        for (ZKLY::LYHandle handle : handles) registry.Release(handle);
    }
    done.store(true, std::memory_order_release);
    getter.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace ILYDataManagerTest
