/*
 * Creates navigation search contexts, queues one task for each, and runs the queue on a worker
 * pool or the calling thread. RunTasks marks contexts succeeded, Execute changes that to failed
 * when a search fails, and the queue is then destroyed. Contexts are reference counted: the task
 * holds one reference until the run ends, so a requester that reads results later must hold its
 * own, as NvPendingList does. Each thread finds its node memory through a thread-local pointer set
 * in OnThreadBegin and cleared in OnThreadEnd.
 */
#include "Title/Source/Game/Navigation/NvTaskManager.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Navigation/NvSearchWorkspace.h"

namespace NvTaskManagerDetail {
// The workspace of the thread running tasks: set by the manager when the thread begins a run.
thread_local NvSearchWorkspace* t_workspace = nullptr;
// Room for one run's nodes and the linear heap's rounding.
constexpr zk_uint32 kListBytes =
    static_cast<zk_uint32>(NvTaskManager::kMaxTasksPerRun * sizeof(MtTaskNode) + 64);
}  // namespace NvTaskManagerDetail

void NvTaskContext::Unref() {
    if (--m_refCount > 0) return;
    // The allocator is copied out first because the member ends with the object. Without an
    // allocator the context is destroyed but its memory is not freed.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~NvTaskContext();
    if (allocator != nullptr) allocator->Free(this);
}

void NvNaviNodePathFindingContext::SetEnds(zk_int32 start, zk_int32 goal) {
    startId = start;
    goalId = goal;
    // The index is the low 15 bits of the id: 0x18003 gives 3.
    startIndex = static_cast<zk_int16>(start & 0x7FFF);
    goalIndex = static_cast<zk_int16>(goal & 0x7FFF);
}

// False means the arrays are full and the gate was not stored. The index kept beside the id is its
// low 10 bits, so 0xC05 gives 5.
bool NvNaviGatePathFindingContext::AddStart(zk_int32 gateId, zk_float32 cost) {
    if (startCount >= kMaxEnds) return false;
    startIds[startCount] = gateId;
    startCosts[startCount] = cost;
    startIndices[startCount] = static_cast<zk_int16>(gateId & 0x3FF);
    ++startCount;
    return true;
}

bool NvNaviGatePathFindingContext::AddGoal(zk_int32 gateId) {
    if (goalCount >= kMaxEnds) return false;
    goalIds[goalCount++] = gateId;
    return true;
}

bool NvNaviPartsCollectContext::AddStart(zk_int32 gateId, zk_float32 cost) {
    if (startCount >= kMaxStarts) return false;
    startGateIds[startCount] = gateId;
    startCosts[startCount] = cost;
    ++startCount;
    return true;
}

// Only failure is written, as RunTasks has already set the state to succeeded. The cast holds
// because CreateContext pairs this task type with its context type.
void NvNaviPartsCollectTask::Execute(MtTaskContext* context) {
    auto& search = static_cast<NvNaviPartsCollectContext&>(*m_context);
    if (!Search(search, WorkspaceOf(context))) search.state = NvTaskContext::kStateFailed;
}

NvTask::NvTask(NvTaskContext* context) : m_context(context) {
    if (m_context != nullptr) m_context->AddRef();
}

NvTask::~NvTask() {
    if (m_context != nullptr) m_context->Unref();
}

void NvTask::Run(MtTaskContext* context, zk_uint32) { Execute(context); }

// Null outside a run, and on a thread whose worker index has no workspace.
NvSearchWorkspace* NvTask::WorkspaceOf(MtTaskContext*) { return NvTaskManagerDetail::t_workspace; }

void NvNaviNodePathFindingTask::Execute(MtTaskContext* context) {
    auto& search = static_cast<NvNaviNodePathFindingContext&>(*m_context);
    if (!Search(search, WorkspaceOf(context))) search.state = NvTaskContext::kStateFailed;
}

void NvNaviGatePathFindingTask::Execute(MtTaskContext* context) {
    auto& search = static_cast<NvNaviGatePathFindingContext&>(*m_context);
    if (!Search(search, WorkspaceOf(context))) search.state = NvTaskContext::kStateFailed;
}

// The link lives in the context itself, so a context can be in only one pending list at a time,
// and only once.
void NvPendingList::Add(NvTaskContext* context) {
    if (context == nullptr) return;
    context->AddRef();
    context->pendingNext = nullptr;
    if (m_last != nullptr)
        m_last->pendingNext = context;
    else
        m_first = context;
    m_last = context;
    ++m_count;
}

// An empty list counts as done.
bool NvPendingList::AllDone() const {
    for (const NvTaskContext* context = m_first; context != nullptr; context = context->pendingNext)
        if (context->state != NvTaskContext::kStateSucceeded && context->state != NvTaskContext::kStateFailed)
            return false;
    return true;
}

void NvPendingList::Drop() {
    NvTaskContext* context = m_first;
    m_first = m_last = nullptr;
    m_count = 0;
    while (context != nullptr) {
        // The link is read before Unref, which may free the context.
        NvTaskContext* next = context->pendingNext;
        context->pendingNext = nullptr;
        context->Unref();
        context = next;
    }
}

NvTaskManager::NvTaskManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

NvTaskManager::~NvTaskManager() {
    // Tasks never run still hold references to their contexts, so they are destroyed here, before
    // the list and the workspaces go.
    DestroyQueued();
    m_list.Release();
    if (m_workspaces != nullptr) {
        for (zk_int32 i = 0; i < m_workspaceCount; ++i) m_workspaces[i].~NvSearchWorkspace();
        m_allocator->Free(m_workspaces);
    }
}

bool NvTaskManager::Init(MtTaskWorkerPool* pool, ZKKR::ZKAllocator* chunkAllocator) {
    // A second Init is refused once the workspaces exist, even if the first returned false after
    // making them.
    if (m_allocator == nullptr || m_workspaces != nullptr) return false;
    m_pool = pool;
    zk_int32 threads = 1;
    if (pool != nullptr) {
        // One workspace per thread that can run tasks: 3 running workers plus a participating
        // caller make 4.
        threads = pool->GetRunningCount() + (pool->GetSettings().callerTakesPart ? 1 : 0);
        if (threads < 1) threads = 1;
    }
    void* block = m_allocator->AllocateAligned(sizeof(NvSearchWorkspace) * static_cast<zk_size_t>(threads),
                                               alignof(NvSearchWorkspace));
    if (block == nullptr) return false;
    m_workspaces = static_cast<NvSearchWorkspace*>(block);
    m_workspaceCount = threads;
    ZKKR::ZKAllocator* chunks = chunkAllocator != nullptr ? chunkAllocator : GetTempHeapAllocator();
    bool made = true;
    for (zk_int32 i = 0; i < threads; ++i) {
        new (&m_workspaces[i]) NvSearchWorkspace();
        // Init stands before made so that it still runs for the remaining workspaces after one has
        // failed.
        made = m_workspaces[i].Init(m_allocator, chunks) && made;
    }
    return m_list.Init(m_allocator, NvTaskManagerDetail::kListBytes) && made;
}

NvSearchWorkspace* NvTaskManager::GetWorkspace(zk_int32 index) const {
    return index >= 0 && index < m_workspaceCount ? &m_workspaces[index] : nullptr;
}

template <class Context, class Task>
Context* NvTaskManager::CreateContext() {
    if (m_allocator == nullptr) return nullptr;
    void* block = m_allocator->AllocateAligned(sizeof(Context), alignof(Context));
    if (block == nullptr) return nullptr;
    Context* context = new (block) Context(m_allocator);
    // The task's reference keeps the context; without a task the half-made context goes again.
    context->AddRef();
    void* taskBlock = m_allocator->AllocateAligned(sizeof(Task), alignof(Task));
    Task* task = taskBlock != nullptr ? new (taskBlock) Task(context) : nullptr;
    // Drops the creation reference. With a task, the task's own reference keeps the context alive;
    // without one, the count reaches zero and the context is freed, so null is returned.
    context->Unref();
    if (task == nullptr) return nullptr;
    // Tasks are pushed at the front, so the newest is first in the queue. The returned context is
    // borrowed from its task and lasts only until the queue is destroyed, unless the caller adds a
    // reference.
    task->next = m_queued;
    m_queued = task;
    ++m_queuedCount;
    return context;
}

NvNaviNodePathFindingContext* NvTaskManager::CreateNodePathFindingContext() {
    return CreateContext<NvNaviNodePathFindingContext, NvNaviNodePathFindingTask>();
}

NvNaviGatePathFindingContext* NvTaskManager::CreateGatePathFindingContext() {
    return CreateContext<NvNaviGatePathFindingContext, NvNaviGatePathFindingTask>();
}

NvNaviNodePathSmoothingContext* NvTaskManager::CreateNodePathSmoothingContext() {
    NvNaviNodePathSmoothingContext* context =
        CreateContext<NvNaviNodePathSmoothingContext, NvNaviNodePathSmoothingTask>();
    if (context != nullptr)
        for (zk_int16& node : context->nodes) node = -1;
    return context;
}

NvNaviPartsCollectContext* NvTaskManager::CreatePartsCollectContext() {
    return CreateContext<NvNaviPartsCollectContext, NvNaviPartsCollectTask>();
}

NvNaviPolyNearestSearchContext* NvTaskManager::CreatePolyNearestSearchContext() {
    return CreateContext<NvNaviPolyNearestSearchContext, NvNaviPolyNearestSearchTask>();
}

void NvTaskManager::RunTasks() {
    if (m_queued == nullptr) return;
    zk_int32 appended = 0;
    // The walk goes from newest to oldest, so when more than kMaxTasksPerRun are queued, the
    // earliest created ones fail.
    for (NvTask* task = m_queued; task != nullptr; task = task->next) {
        // A task the list cannot take would leave its context reporting success with empty results.
        const bool fits = appended < kMaxTasksPerRun && m_list.Append(task, 0);
        // The state is set before anything executes; setting it afterwards would overwrite a
        // failure reported by a search.
        task->GetContext()->state = fits ? NvTaskContext::kStateSucceeded : NvTaskContext::kStateFailed;
        if (fits) ++appended;
    }
    bool ran = false;
    // No more threads than the workspaces made at Init: a pool configured with more workers since
    // would hand the extra ones no workspace. A run long enough for the pool wakes the workers at
    // once.
    if (m_pool != nullptr && appended >= m_poolTasksFrom)
        ran = m_pool->Execute(&m_list, this, m_workspaceCount, true, 0);
    m_lastRunOnPool = ran;
    // Short runs, a missing pool and a pool that did not execute the list all end up here.
    if (!ran) MtTaskWorkerPool::ExecuteOnCallingThread(&m_list, this);
    DestroyQueued();
}

void NvTaskManager::DestroyQueued() {
    // The list is emptied before the tasks appended to it are freed.
    m_list.Reset();
    while (m_queued != nullptr) {
        NvTask* task = m_queued;
        m_queued = task->next;
        task->~NvTask();
        m_allocator->Free(task);
    }
    m_queuedCount = 0;
}

// Call it only when no search is running, since chunk nodes still in use would be freed.
void NvTaskManager::EndFrame() {
    for (zk_int32 i = 0; i < m_workspaceCount; ++i) m_workspaces[i].ReleaseChunks();
}

void NvTaskManager::OnThreadBegin(MtTaskContext* context) {
    // Without a context the index becomes -1 after the cast, and GetWorkspace answers null.
    const zk_uint32 index = context != nullptr ? context->workerIndex : 0xFFFFFFFFu;
    NvTaskManagerDetail::t_workspace = GetWorkspace(static_cast<zk_int32>(index));
}

void NvTaskManager::OnThreadEnd(MtTaskContext*) { NvTaskManagerDetail::t_workspace = nullptr; }
