// The per-frame task list: bump-allocated nodes and items, append order, self-destroying items
// and the timing ring.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Fixtures/CappedAllocator.h"

namespace MtTaskListTest {

struct StepInfo {
    int32_t step;
};

// Owner of bound items: records the steps it ran and the items destroyed.
class Recorder {
public:
    void Step(MtTaskContext*, StepInfo* info) { steps.push_back(info->step); }
    void Touch(MtTaskContext* context) { touchedBy.push_back(context->workerIndex); }

    std::vector<int32_t> steps;
    std::vector<uint32_t> touchedBy;
};

// A bound item that counts its destructions.
struct CountedItem : TMtTaskItem1<Recorder, StepInfo> {
    CountedItem(Recorder* owner, int32_t step, int32_t* destroyed)
        : TMtTaskItem1(owner, &Recorder::Step, StepInfo{step}), destroyed(destroyed) {}
    ~CountedItem() override { ++*destroyed; }
    int32_t* destroyed;
};

void Drain(MtTaskList& list, uint32_t workerIndex) {
    MtTaskContext context{0, workerIndex};
    while (MtTaskNode* node = list.TakeNext()) node->item->Run(&context, node->userValue);
}

TEST(MtTaskList, ItemsRunInAppendOrderCallTheirOwnerAndDestroyThemselves) {
    ZKTest::CappedAllocator heap;
    MtTaskList list;
    ASSERT_TRUE(list.Init(&heap, 4096));
    Recorder recorder;
    int32_t destroyed = 0;
    for (int32_t step : {1, 2, 3}) {
        CountedItem* item = list.NewItem<CountedItem>(&recorder, step, &destroyed);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(list.Append(item, 77));
    }
    auto* touch = list.NewItem<TMtTaskItem<Recorder>>(&recorder, &Recorder::Touch);
    ASSERT_TRUE(list.Append(touch, 0));
    EXPECT_FALSE(list.Append(nullptr, 0));

    Drain(list, 4);
    EXPECT_EQ(recorder.steps, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(recorder.touchedBy, (std::vector<uint32_t>{4}));
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.TakeNext(), nullptr);
}

TEST(MtTaskList, TheBufferBoundsNodesAndItemsAndResetRewindsIt) {
    ZKTest::CappedAllocator heap;
    MtTaskList list;
    Recorder recorder;
    int32_t destroyed = 0;
    CountedItem outside(&recorder, 9, &destroyed);

    // Room for exactly one node: it fits, then neither a second node nor an item does.
    ASSERT_TRUE(list.Init(&heap, sizeof(MtTaskNode)));
    EXPECT_TRUE(list.Append(&outside, 0));
    EXPECT_FALSE(list.Append(&outside, 0));
    EXPECT_EQ(list.AllocItem(1, 1), nullptr);
    MtTaskNode* node = list.TakeNext();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->item, &outside);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(list.TakeNext(), nullptr);

    // Taking a node frees no room; Reset gives it back and empties the queue.
    EXPECT_FALSE(list.Append(&outside, 0));
    list.Reset();
    EXPECT_TRUE(list.Append(&outside, 0));
    list.Reset();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(list.Append(&outside, 0));

    ASSERT_TRUE(list.Init(&heap, 256));
    EXPECT_EQ(list.AllocItem(8, 12), nullptr);  // not a power of two
    EXPECT_EQ(list.AllocItem(8, 0), nullptr);
    void* aligned = list.AllocItem(8, 64);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);

    // No buffer: before Init, after Release, and when the allocator refuses.
    list.Release();
    EXPECT_FALSE(list.HasBuffer());
    EXPECT_FALSE(list.Append(&outside, 0));
    EXPECT_EQ(list.AllocItem(4, 4), nullptr);
    EXPECT_FALSE(list.Init(&heap, ZKTest::CappedAllocator::kCap + 1));
    EXPECT_FALSE(list.Append(&outside, 0));
}

TEST(MtTaskList, TheTimingRingReportsTheTicksOfTheLastNineAdditions) {
    MtTaskTimingRing ring;
    for (int i = 0; i < 10; ++i) ring.Add(5);
    EXPECT_EQ(ring.GetRecentTotal(), 45u);
    ring.Add(100);  // the oldest of the nine drops out
    EXPECT_EQ(ring.GetRecentTotal(), 140u);

    MtTaskTimingRing fresh;
    fresh.Add(7);
    EXPECT_EQ(fresh.GetRecentTotal(), 7u);
}

}  // namespace MtTaskListTest
