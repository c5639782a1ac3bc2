// Navigation tasks: every search on the navigation graph is a context that an entity fills in and
// a task that the task manager runs on the task workers between two entity passes. Each thread
// that runs tasks has its own search workspace, so searches run in parallel without locks.
// Contexts are created, referenced and released on the main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace ZKKR {
class ZKAllocator;
}

class NvNaviGraphCostEstimator;
class NvNaviGraphData;
class NvNaviGraphParts;
class NvNaviGraphWorld;
class NvSearchWorkspace;

// The head of every search context: a count changed on the main thread only, and the state.
class NvTaskContext {
public:
    static constexpr zk_int32 kStateCreated = -1;
    static constexpr zk_int32 kStateSucceeded = 2;
    static constexpr zk_int32 kStateFailed = 3;

    explicit NvTaskContext(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~NvTaskContext() {}
    NvTaskContext(const NvTaskContext&) = delete;
    NvTaskContext& operator=(const NvTaskContext&) = delete;

    void AddRef() { ++m_refCount; }
    // Destroys the context and frees it to its allocator when the last reference goes.
    void Unref();
    zk_int32 GetRefCount() const { return m_refCount; }

    zk_int32 state = kStateCreated;
    // The pending list's link (one pending list holds a context at a time).
    NvTaskContext* pendingNext = nullptr;

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_int32 m_refCount = 0;
};

struct NvNaviNodePathFindingContext : NvTaskContext {
    static constexpr zk_int32 kMaxPath = 256;
    using NvTaskContext::NvTaskContext;

    const NvNaviGraphParts* part = nullptr;
    const NvNaviGraphCostEstimator* estimator = nullptr;
    zk_int32 startId = -1;
    zk_int32 goalId = -1;
    zk_int32 originId = -1;
    zk_uint32 capabilityBits = 0;
    zk_float32 maxCost = 3.4028235e38f;
    zk_int16 startIndex = 0x7FFF;
    zk_int16 goalIndex = 0x7FFF;
    zk_int32 searchState = 0;
    zk_float32 pathCost = 0.0f;
    zk_int16 nodes[kMaxPath] = {};
    zk_int16 triangles[kMaxPath] = {};
    zk_int32 pathLength = 0;

    // Sets the ids and the indices taken from them (id & 0x7FFF).
    void SetEnds(zk_int32 start, zk_int32 goal);
};

struct NvNaviGatePathFindingContext : NvTaskContext {
    static constexpr zk_int32 kMaxEnds = 32;
    static constexpr zk_int32 kMaxPath = 128;
    using NvTaskContext::NvTaskContext;

    const NvNaviGraphData* data = nullptr;
    const NvNaviGraphCostEstimator* estimator = nullptr;
    zk_int32 startIds[kMaxEnds] = {};
    zk_float32 startCosts[kMaxEnds] = {};
    zk_int16 startIndices[kMaxEnds] = {};
    zk_int32 startCount = 0;
    zk_int32 goalIds[kMaxEnds] = {};
    zk_int32 goalCount = 0;
    zk_int32 goalElementId = -1;
    zk_uint32 capabilityBits = 0;
    zk_float32 maxCost = 3.4028235e38f;
    zk_int32 goalPartIndex = 127;
    zk_int32 startPartIndex = 127;
    Vector4 goalPosition{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 searchState = 0;
    zk_float32 resultCost = 0.0f;
    zk_int16 path[kMaxPath] = {};
    zk_int32 pathLength = 0;

    // Adds a start gate with its cost; false when 32 are set already.
    bool AddStart(zk_int32 gateId, zk_float32 cost);
    bool AddGoal(zk_int32 gateId);
    NvNaviGatePathFindingContext(const NvNaviGatePathFindingContext&) = delete;
};

struct NvNaviPolyNearestSearchContext : NvTaskContext {
    using NvTaskContext::NvTaskContext;

    Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 capabilityBits = 0;
    zk_float32 radius = 10.0f;
    zk_int32 elementId = -1;
    const NvNaviGraphWorld* world = nullptr;
    zk_int32 resultId = -1;
};

// A cost-ordered walk over the gate links of an area from up to 32 start gates: every part a reached
// gate touches, with the cheapest cost it was reached at. Nodes are keyed by gate id.
struct NvNaviPartsCollectContext : NvTaskContext {
    static constexpr zk_int32 kMaxStarts = 32;
    static constexpr zk_int32 kMaxResults = 128;
    using NvTaskContext::NvTaskContext;

    struct PartCost {
        zk_uint32 partKey = 0;
        zk_float32 cost = 0.0f;
    };

    const NvNaviGraphWorld* world = nullptr;
    const NvNaviGraphCostEstimator* estimator = nullptr;
    zk_int32 startGateIds[kMaxStarts] = {};
    zk_float32 startCosts[kMaxStarts] = {};
    zk_int32 startCount = 0;
    // Kept with the request; the walk reads the file's link costs alone.
    zk_uint32 capabilityBits = 0;
    zk_float32 maxCost = 3.4028235e38f;
    zk_int32 searchState = 0;
    // Ascending cost.
    PartCost results[kMaxResults];
    zk_int32 resultCount = 0;

    // False when 32 are set already.
    bool AddStart(zk_int32 gateId, zk_float32 cost);
    NvNaviPartsCollectContext(const NvNaviPartsCollectContext&) = delete;
};

// One pass of straightening a node path: lists goal end first, indices into them.
struct NvNaviNodePathSmoothingContext : NvTaskContext {
    static constexpr zk_int32 kMaxNodes = 128;
    using NvTaskContext::NvTaskContext;

    const NvNaviGraphParts* part = nullptr;
    const NvNaviGraphCostEstimator* estimator = nullptr;
    zk_int16 nodes[kMaxNodes];
    zk_uint32 flags[kMaxNodes] = {};
    zk_int32 count = 0;
    zk_int32 agentIndex = 0;
    zk_int32 anchorIndex = 0;
    zk_int32 limit = 0;
    zk_float32 clearanceRadius = 0.3f;
    zk_uint32 capabilityBits = 0;
    zk_uint8 finished = 0;

    NvNaviNodePathSmoothingContext(const NvNaviNodePathSmoothingContext&) = delete;
};

// One queued search. Run executes it on the thread's workspace; the task manager destroys the
// task after the run (the list's Reset never touches it).
class NvTask : public MtTaskItem {
public:
    explicit NvTask(NvTaskContext* context);
    ~NvTask() override;
    void Run(MtTaskContext* context, zk_uint32 userValue) override;
    virtual void Execute(MtTaskContext* context) = 0;
    virtual bool GetFirstFlag() const { return false; }
    virtual bool GetSecondFlag() const { return false; }

    NvTaskContext* GetContext() const { return m_context; }
    NvTask* next = nullptr;

protected:
    // The workspace the task manager gave the running thread.
    static NvSearchWorkspace* WorkspaceOf(MtTaskContext* context);

    NvTaskContext* m_context;
};

class NvNaviNodePathFindingTask : public NvTask {
public:
    using NvTask::NvTask;
    void Execute(MtTaskContext* context) override;
    bool GetFirstFlag() const override { return true; }
    // The search itself on a workspace; true when the goal was reached.
    static bool Search(NvNaviNodePathFindingContext& search, NvSearchWorkspace* workspace);
};

class NvNaviGatePathFindingTask : public NvTask {
public:
    using NvTask::NvTask;
    void Execute(MtTaskContext* context) override;
    static bool Search(NvNaviGatePathFindingContext& search, NvSearchWorkspace* workspace);
};

class NvNaviNodePathSmoothingTask : public NvTask {
public:
    using NvTask::NvTask;
    // Runs one pass and always succeeds.
    void Execute(MtTaskContext* context) override;
    // One pass: tests up to four targets from the limit towards the goal and drops the nodes the
    // straight corridor from the anchor makes unnecessary.
    static void Smooth(NvNaviNodePathSmoothingContext& smoothing);
};

class NvNaviPartsCollectTask : public NvTask {
public:
    using NvTask::NvTask;
    void Execute(MtTaskContext* context) override;
    static bool Search(NvNaviPartsCollectContext& search, NvSearchWorkspace* workspace);
};

class NvNaviPolyNearestSearchTask : public NvTask {
public:
    using NvTask::NvTask;
    void Execute(MtTaskContext* context) override;
};

// The contexts an entity waits for: a singly linked list holding one reference each.
class NvPendingList {
public:
    NvPendingList() = default;
    ~NvPendingList() { Drop(); }
    NvPendingList(const NvPendingList&) = delete;
    NvPendingList& operator=(const NvPendingList&) = delete;

    // Takes a reference; appended at the end so the list keeps issue order.
    void Add(NvTaskContext* context);
    // Every listed context has state 2 or 3 (true for an empty list).
    bool AllDone() const;
    // Releases every reference.
    void Drop();
    NvTaskContext* GetFirst() const { return m_first; }
    zk_int32 GetCount() const { return m_count; }
    bool IsEmpty() const { return m_first == nullptr; }

private:
    NvTaskContext* m_first = nullptr;
    NvTaskContext* m_last = nullptr;
    zk_int32 m_count = 0;
};

class NvTaskManager : public MtTaskWorkerThreadEventHandler {
public:
    // One run's list holds this many tasks; the rest of the queue fails.
    static constexpr zk_int32 kMaxTasksPerRun = 2048;
    // A run of fewer tasks stays on the calling thread; from this many on the workers are woken
    // as it opens. A search task takes one or two microseconds and a run holds 15 to 200 of them:
    // on four threads each task runs a quarter slower, the workers take part for about half the
    // run, and the tasks the workers ran cost the calling thread several times more to destroy
    // afterwards, so route planning gains a tenth or a fifth on four threads and at times loses
    // (NvRoutePlanningBench, pool on every run). The figure is above what a run holds: the
    // searches stay on the calling thread until the runs are made worth the workers.
    static constexpr zk_int32 kPoolTasksFrom = kMaxTasksPerRun + 1;

    // Contexts, tasks and the fixed search nodes come from the allocator.
    explicit NvTaskManager(ZKKR::ZKAllocator* allocator);
    ~NvTaskManager() override;
    NvTaskManager(const NvTaskManager&) = delete;
    NvTaskManager& operator=(const NvTaskManager&) = delete;

    // One workspace per thread that runs tasks (the pool's workers, and the calling thread when the
    // pool lets it take part; one for the calling thread alone without a pool). Overflow chunks come
    // from chunkAllocator (the temporary heap when null). False when the workspaces or the list's
    // buffer cannot be had.
    bool Init(MtTaskWorkerPool* pool, ZKKR::ZKAllocator* chunkAllocator = nullptr);

    NvNaviNodePathFindingContext* CreateNodePathFindingContext();
    NvNaviGatePathFindingContext* CreateGatePathFindingContext();
    NvNaviPolyNearestSearchContext* CreatePolyNearestSearchContext();
    NvNaviNodePathSmoothingContext* CreateNodePathSmoothingContext();
    NvNaviPartsCollectContext* CreatePartsCollectContext();

    // Runs every queued task: the first 2048 are marked succeeded and run, on the pool from
    // kPoolTasksFrom tasks on (the calling thread taking part, on no more threads than workspaces
    // were made at Init), else on the calling thread; any beyond are marked failed without
    // running; then every queued task is destroyed.
    void RunTasks();
    // Frees the frame's overflow chunks of every workspace.
    void EndFrame();

    void OnThreadBegin(MtTaskContext* context) override;
    void OnThreadEnd(MtTaskContext* context) override;

    // The tasks from which a run goes to the pool (kPoolTasksFrom unless set); the searches find
    // the same either way.
    void SetPoolTasksFrom(zk_int32 tasks) { m_poolTasksFrom = tasks; }
    // Whether the last run went to the pool.
    bool LastRunOnPool() const { return m_lastRunOnPool; }
    zk_int32 GetQueuedCount() const { return m_queuedCount; }
    zk_int32 GetWorkspaceCount() const { return m_workspaceCount; }
    NvSearchWorkspace* GetWorkspace(zk_int32 index) const;

private:
    template <class Context, class Task>
    Context* CreateContext();
    void DestroyQueued();

    ZKKR::ZKAllocator* m_allocator;
    MtTaskWorkerPool* m_pool = nullptr;
    MtTaskList m_list;
    NvTask* m_queued = nullptr;
    zk_int32 m_queuedCount = 0;
    NvSearchWorkspace* m_workspaces = nullptr;
    zk_int32 m_workspaceCount = 0;
    zk_int32 m_poolTasksFrom = kPoolTasksFrom;
    bool m_lastRunOnPool = false;
};
