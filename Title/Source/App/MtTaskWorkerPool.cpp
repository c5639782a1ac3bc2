/*
 * Gives the worker pool and its threads bodies that start no thread and run no task: calls with a
 * success result answer false, and the others return at once. Callers have to read false from
 * Execute as nothing having run, the way MorphemeUpdatePass::Run turns it into 0.
 */
#include "Title/Source/App/MtTaskWorkerPool.h"

MtTaskWorkerThread::MtTaskWorkerThread() = default;
MtTaskWorkerThread::~MtTaskWorkerThread() { Stop(); }
bool MtTaskWorkerThread::Start(MtTaskWorkerPool*, ZKKR::ZKPlainSemaphore*, zk_uint32, zk_uint32, zk_int32) { return false; }
void MtTaskWorkerThread::Stop() {}
void MtTaskWorkerThread::PostStart(MtTaskQueueOut*, MtTaskWorkerThreadEventHandler*) {}
void MtTaskWorkerThread::PostCallback(MtTaskWorkerThreadCallback*) {}
void MtTaskWorkerThread::WaitDone() {}
void MtTaskWorkerThread::Run(ZKKR::ZKThreadMessagePort&) {}

MtTaskWorkerPool::MtTaskWorkerPool(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_workerAllocator(allocator), m_queue(4000u) {}
MtTaskWorkerPool::~MtTaskWorkerPool() { Stop(); }
bool MtTaskWorkerPool::Configure(const MtTaskWorkerSettings&) { return false; }
// The list is left untouched, so emptying it stays with the caller.
bool MtTaskWorkerPool::Execute(MtTaskList*, MtTaskWorkerThreadEventHandler*, zk_int32, bool) { return false; }
bool MtTaskWorkerPool::Broadcast(MtTaskWorkerThreadCallback*, zk_int32) { return false; }
void MtTaskWorkerPool::ExecuteOnCallingThread(MtTaskList*, MtTaskWorkerThreadEventHandler*) {}
void MtTaskWorkerPool::Stop() {}
// Null for every index, so a caller has to test the result before using it.
const MtTaskWorkerThread* MtTaskWorkerPool::GetWorker(zk_int32) const { return nullptr; }
void MtTaskWorkerPool::RunQueue(MtTaskQueueOut*, MtTaskWorkerThreadEventHandler*, zk_uint32) {}
