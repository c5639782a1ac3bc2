// The search workspace, the open list and the task manager: node memory beyond the fixed block,
// first-in first-out order among equal costs, the run that marks and destroys every queued task,
// and the contexts beyond one run's list that fail instead of reporting empty success.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"
#include "Title/Source/Game/Navigation/NvTaskManager.h"

namespace NvTaskManagerTest {

// Counts the blocks it hands out and still holds.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    // A failed allocation returns null and is not counted, and Free leaves null out as well, so
    // live is the number of blocks still to be returned.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        live += block != nullptr;
        return block;
    }
    void* Allocate(zk_size_t size) override {
        void* block = ZKForwardingAllocatorTo::Allocate(size);
        live += block != nullptr;
        return block;
    }
    void Free(void* block) override {
        live -= block != nullptr;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_int32 live = 0;
};

TEST(NvSearchWorkspace, NodesBeyondTheFixedBlockComeInChunksThatEndWithTheFrame) {
    // Two allocators keep the fixed block and the chunks apart, so chunks.live counts chunks
    // alone. They are declared before the workspace and so outlive it.
    CountingAllocator fixed;
    CountingAllocator chunks;
    NvSearchWorkspace workspace;
    ASSERT_TRUE(workspace.Init(&fixed, &chunks));
    EXPECT_EQ(workspace.GetFreeFixedCount(), 1536);
    {
        NvSearchNodeTable table(&workspace);
        // The keys go 65 beyond the fixed block. Two chunks for 65 nodes show that one is filled
        // before the next is taken.
        for (zk_uint32 key = 0; key < 1536 + 65; ++key) {
            bool created = false;
            NvSearchNode* node = table.Get(key, &created);
            ASSERT_NE(node, nullptr) << key;
            EXPECT_TRUE(created);
            EXPECT_EQ(node->extra, -1);
            // The fixed block is used up first: with rising keys, 0 to 1535 get its nodes and the
            // later ones come from chunks.
            EXPECT_EQ((node->state & NvSearchNode::kFixed) != 0, key < 1536) << key;
        }
        EXPECT_EQ(table.Find(1536 + 64)->key, 1536u + 64u);
        EXPECT_EQ(workspace.GetFreeFixedCount(), 0);
        EXPECT_EQ(workspace.GetChunkCount(), 2);
        EXPECT_EQ(chunks.live, 2);
        // The flag starts as true, so the false below proves that Get wrote it for a key that was
        // already present.
        bool created = true;
        EXPECT_EQ(table.Get(5, &created)->key, 5u);
        EXPECT_FALSE(created);
    }
    // The table gave every node back; the frame's end returns the chunks.
    EXPECT_EQ(workspace.GetFreeFixedCount(), 1536);
    // The chunks may go only after the table has ended, because its nodes beyond the fixed block
    // lie in them.
    workspace.ReleaseChunks();
    EXPECT_EQ(chunks.live, 0);
    EXPECT_EQ(workspace.GetChunkCount(), 0);
}

TEST(NvSearchWorkspace, WithoutNodesTheTableAnswersNone) {
    NvSearchWorkspace workspace;
    // There are no fixed nodes and no allocator for chunks, so the first request already finds
    // nothing. The caller must be ready for null, and may itself pass null for the created flag.
    ASSERT_TRUE(workspace.Init(nullptr, nullptr, 0));
    NvSearchNodeTable table(&workspace);
    EXPECT_EQ(table.Get(1, nullptr), nullptr);
}

TEST(NvSearchOpenList, EqualCostsLeaveInInsertionOrderAndLoweringMovesUp) {
    NvSearchNode nodes[5];
    const zk_float32 costs[5] = {3.0f, 1.0f, 3.0f, 1.0f, 2.0f};
    NvSearchOpenList open;
    for (zk_int32 i = 0; i < 5; ++i) {
        nodes[i].key = static_cast<zk_uint32>(i);
        nodes[i].f = costs[i];
        // The list works on the caller's nodes and orders them by f, so f has to be set before the
        // insert.
        open.Insert(&nodes[i]);
        EXPECT_TRUE(nodes[i].IsOpen());
    }
    // Node 2 (cost 3) drops to 1: it goes behind the nodes of cost 1 that came first.
    nodes[2].f = 1.0f;
    // The new cost is written before Lower is called, which then finds the place for it. The order
    // goes from 1, 3, 4, 0, 2 to 1, 3, 2, 4, 0.
    open.Lower(&nodes[2]);
    std::vector<zk_uint32> order;
    // Pop marks the node as closed and returns null once the list is empty, which ends the loop.
    while (NvSearchNode* node = open.Pop()) {
        EXPECT_TRUE(node->IsClosed());
        EXPECT_FALSE(node->IsOpen());
        order.push_back(node->key);
    }
    EXPECT_EQ(order, (std::vector<zk_uint32>{1, 3, 2, 4, 0}));
    EXPECT_EQ(open.GetCount(), 0);
}

TEST(NvTaskManager, ARunMarksEveryTaskAndTheNodeSearchOfStartAtGoalGivesOneEntry) {
    CountingAllocator heap;
    {
        NvTaskManager tasks(&heap);
        // The first argument is the graph world, and there is none. A search whose start is its
        // goal can still succeed, as it needs no neighbours.
        ASSERT_TRUE(tasks.Init(nullptr, &heap));
        EXPECT_EQ(tasks.GetWorkspaceCount(), 1);
        NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->state, NvTaskContext::kStateCreated);
        EXPECT_EQ(search->startIndex, 0x7FFF);
        EXPECT_EQ(search->maxCost, 3.4028235e38f);
        search->SetEnds(0x02028007, 0x02028007);
        NvNaviPolyNearestSearchContext* nearest = tasks.CreatePolyNearestSearchContext();
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(nearest->radius, 10.0f);
        NvPendingList pending;
        pending.Add(search);
        pending.Add(nearest);
        EXPECT_FALSE(pending.AllDone());
        EXPECT_EQ(tasks.GetQueuedCount(), 2);
        tasks.RunTasks();
        EXPECT_EQ(tasks.GetQueuedCount(), 0);
        EXPECT_TRUE(pending.AllDone());
        EXPECT_EQ(search->state, NvTaskContext::kStateSucceeded);
        EXPECT_EQ(search->searchState, 2);
        EXPECT_EQ(search->pathLength, 1);
        // The path stores the index within the part, 7, and not the full id 0x02028007.
        EXPECT_EQ(search->nodes[0], 7);
        EXPECT_EQ(search->pathCost, 0.0f);
        // Without a graph world the nearest search keeps -1 and still succeeds.
        EXPECT_EQ(nearest->state, NvTaskContext::kStateSucceeded);
        EXPECT_EQ(nearest->resultId, -1);
        // The tasks went with the run; the pending list holds the last references.
        EXPECT_EQ(search->GetRefCount(), 1);
        pending.Drop();
        EXPECT_TRUE(pending.AllDone());
    }
    EXPECT_EQ(heap.live, 0);
}

TEST(NvTaskManager, ASearchThatCannotReachTheGoalFails) {
    CountingAllocator heap;
    NvTaskManager tasks(&heap);
    ASSERT_TRUE(tasks.Init(nullptr, &heap));
    NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
    // The ends are two different nodes, and without a world there is no link to follow from the
    // first, so the search runs out of nodes.
    search->SetEnds(0x8001, 0x8002);
    // The gate search keeps its initial ends and fails too, unlike the nearest search, which
    // succeeds without a world and reports -1.
    NvNaviGatePathFindingContext* gates = tasks.CreateGatePathFindingContext();
    EXPECT_EQ(gates->goalPartIndex, 127);
    NvPendingList pending;
    pending.Add(search);
    pending.Add(gates);
    tasks.RunTasks();
    EXPECT_EQ(search->state, NvTaskContext::kStateFailed);
    EXPECT_EQ(search->searchState, 3);
    EXPECT_EQ(gates->state, NvTaskContext::kStateFailed);
}

TEST(NvTaskManager, TasksBeyondOneRunsListFailInsteadOfSucceedingEmpty) {
    CountingAllocator heap;
    {
        NvTaskManager tasks(&heap);
        ASSERT_TRUE(tasks.Init(nullptr, &heap));
        NvPendingList pending;
        const zk_int32 count = NvTaskManager::kMaxTasksPerRun + 3;
        for (zk_int32 i = 0; i < count; ++i) {
            NvNaviNodePathFindingContext* search = tasks.CreateNodePathFindingContext();
            ASSERT_NE(search, nullptr);
            // Each search starts at its own goal and would succeed if it ran, so a failure can
            // come only from the limit on one run.
            search->SetEnds(0x8000 | i, 0x8000 | i);
            pending.Add(search);
        }
        tasks.RunTasks();
        zk_int32 succeeded = 0;
        zk_int32 failed = 0;
        // The list is linked through the contexts themselves. The cast below holds because nothing
        // but node searches was added.
        for (NvTaskContext* context = pending.GetFirst(); context != nullptr; context = context->pendingNext) {
            auto* search = static_cast<NvNaviNodePathFindingContext*>(context);
            if (search->state == NvTaskContext::kStateSucceeded) {
                ++succeeded;
                EXPECT_EQ(search->pathLength, 1);
            } else {
                ++failed;
                EXPECT_EQ(search->state, NvTaskContext::kStateFailed);
                EXPECT_EQ(search->pathLength, 0);
            }
        }
        EXPECT_EQ(succeeded, NvTaskManager::kMaxTasksPerRun);
        EXPECT_EQ(failed, 3);
    }
    // Drop is not called in this test, so a count of 0 shows that the pending list releases its
    // references when it ends. It is declared after the manager and therefore ends first.
    EXPECT_EQ(heap.live, 0);
}

TEST(NvTaskManager, AContextWhoseRequesterLetGoIsFreedWithItsTask) {
    CountingAllocator heap;
    NvTaskManager tasks(&heap);
    ASSERT_TRUE(tasks.Init(nullptr, &heap));
    // The count is taken after Init, so the manager's own blocks do not enter the comparison.
    const zk_int32 before = heap.live;
    // The returned context is not kept or added to a list. The two new blocks are the context and
    // its task, and the run has to free both.
    ASSERT_NE(tasks.CreateNodePathFindingContext(), nullptr);
    EXPECT_EQ(heap.live, before + 2);
    tasks.RunTasks();
    EXPECT_EQ(heap.live, before);
}

}  // namespace NvTaskManagerTest
