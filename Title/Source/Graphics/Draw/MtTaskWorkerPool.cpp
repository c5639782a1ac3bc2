// Workers wait for a start or callback message, then for the shared semaphore, so the order of
// posting and releasing does not matter; each signals its own done event, which the caller waits
// for in turn.
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace MtTaskWorkerPoolDetail {

// Denormal, exception, infinity, rounding and precision control: the whole control word.
constexpr unsigned int kFloatControlMask = 0x030F031F;
constexpr zk_uint32 kQueueSpinCount = 4000;

template <class Message, class... Args>
Message* NewMessage(Args... args) {
    void* block = ZKKR::GetThreadMessageAllocator()->Allocate(sizeof(Message));
    if (block == nullptr) return nullptr;
    Message* message = new (block) Message(args...);
    message->SetData(block);
    return message;
}

// The settings hold thread priority values (0 normal, -15 idle up to 15 time-critical); the thread
// takes the index of that value in its table. -1 for a value the table lacks.
zk_int32 PriorityIndex(zk_int32 value) {
    for (zk_int32 i = 0; i < ZKKR::ZKThread::kPriorityCount; ++i)
        if (ZKKR::ZKThread::kPriorityTable[i] == value) return i;
    return -1;
}

}  // namespace MtTaskWorkerPoolDetail

// ---- MtTaskWorkerThread --------------------------------------------------------------------

MtTaskWorkerThread::MtTaskWorkerThread() = default;

MtTaskWorkerThread::~MtTaskWorkerThread() { Stop(); }

bool MtTaskWorkerThread::Start(MtTaskWorkerPool* pool, ZKKR::ZKPlainSemaphore* semaphore, zk_uint32 index,
                               zk_uint32 stackSize, zk_int32 priority) {
    Stop();
    m_pool = pool;
    m_semaphore = semaphore;
    m_index = index;
    if (!m_done.IsCreated()) return false;
    ZKKR::ZKAllocator* heap = ZKRF::GetReflectionHeap();
    ZKKR::ZKThread* thread = new (heap) ZKKR::ZKThread(this, stackSize, 0, kThreadName, 0);
    if (thread == nullptr) return false;
    // A value the system would refuse leaves the thread at the normal priority.
    const zk_int32 priorityIndex = MtTaskWorkerPoolDetail::PriorityIndex(priority);
    if (priorityIndex >= 0) thread->SetPriority(priorityIndex);
    unsigned int control = 0;
    _controlfp_s(&control, 0, 0);
    m_floatControl = control;
    m_thread = thread;
    thread->Start();
    return true;
}

void MtTaskWorkerThread::Stop() {
    if (m_thread == nullptr) return;
    // The quit message lives in the worker, so ending the thread never waits on a heap: a message
    // without a data block is only destructed when the send releases it.
    ZKKR::ZKThreadMessage* quit = new (m_quitMessage) ZKKR::ZKThreadMessage(MtTaskWorkerMessages::kQuit);
    m_thread->SendMessage(quit);
    m_thread->Wait(ZKKR::kSyncInfinite);
    ZKKR::DeleteObject(m_thread, ZKRF::GetReflectionHeap());
    m_thread = nullptr;
}

bool MtTaskWorkerThread::Post(ZKKR::ZKThreadMessage* message) {
    if (m_thread == nullptr || message == nullptr) {
        if (message != nullptr) message->Release();
        return false;
    }
    m_thread->PostMessage(message);
    return true;
}

bool MtTaskWorkerThread::PostStart(MtTaskQueueOut* queue, MtTaskWorkerThreadEventHandler* handler) {
    return Post(MtTaskWorkerPoolDetail::NewMessage<TaskStartMsg>(queue, handler));
}

bool MtTaskWorkerThread::PostCallback(MtTaskWorkerThreadCallback* callback) {
    return Post(MtTaskWorkerPoolDetail::NewMessage<TaskCallbackMsg>(callback));
}

void MtTaskWorkerThread::WaitDone() { m_done.Wait(ZKKR::kSyncInfinite); }

void MtTaskWorkerThread::Run(ZKKR::ZKThreadMessagePort& port) {
    _controlfp_s(nullptr, m_floatControl, MtTaskWorkerPoolDetail::kFloatControlMask);
    const zk_int32 graphicsSettings[1] = {0};
    ZKGraphicsThreadLocalSystem::Initialize(graphicsSettings, false);
    ZKKR::ZKThreadMessage* quit = nullptr;
    while (quit == nullptr) {
        ZKKR::ZKThreadMessage* message = port.Receive(true);
        if (message == nullptr) continue;
        switch (message->GetMessageId()) {
            case MtTaskWorkerMessages::kStart: {
                TaskStartMsg* start = static_cast<TaskStartMsg*>(message);
                MtTaskQueueOut* queue = start->queue;
                MtTaskWorkerThreadEventHandler* handler = start->handler;
                ZKKR::ReplyThreadMessage(message);
                m_semaphore->Lock(ZKKR::kSyncInfinite);
                MtTaskWorkerPool::RunQueue(queue, handler, m_index);
                m_done.Signal();
                break;
            }
            case MtTaskWorkerMessages::kCallback: {
                MtTaskWorkerThreadCallback* callback = static_cast<TaskCallbackMsg*>(message)->callback;
                ZKKR::ReplyThreadMessage(message);
                m_semaphore->Lock(ZKKR::kSyncInfinite);
                MtTaskContext context{0, m_index};
                if (callback != nullptr) callback->Run(&context);
                m_done.Signal();
                break;
            }
            case MtTaskWorkerMessages::kQuit:
                quit = message;
                break;
            default:
                ZKKR::ReplyThreadMessage(message);
                break;
        }
    }
    ZKKR::ReplyThreadMessage(quit);
    ZKGraphicsThreadLocalSystem::Finalize();
}

// ---- MtTaskWorkerPool ----------------------------------------------------------------------

MtTaskWorkerPool::MtTaskWorkerPool(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_workerAllocator(allocator), m_queue(MtTaskWorkerPoolDetail::kQueueSpinCount) {}

MtTaskWorkerPool::~MtTaskWorkerPool() { Stop(); }

void MtTaskWorkerPool::Stop() {
    // Workers first: none may still be waiting on the semaphore when it goes.
    if (m_workers != nullptr) {
        for (zk_int32 i = 0; i < m_workerCount; ++i) m_workers[i].~MtTaskWorkerThread();
        m_workerAllocator->Free(m_workers);
        m_workers = nullptr;
    }
    m_workerCount = 0;
    m_runningCount = 0;
    if (m_semaphore != nullptr) {
        ZKKR::DeleteObject(m_semaphore, m_allocator);
        m_semaphore = nullptr;
    }
}

bool MtTaskWorkerPool::Configure(const MtTaskWorkerSettings& settings) {
    Stop();
    if (settings.workerCount <= 0 && !settings.callerTakesPart) return false;
    m_settings = settings;
    zk_int32 running = settings.workerCount < 0 ? 0 : settings.workerCount;
    if (running > MtTaskWorkerSettings::kMaxWorkers) running = MtTaskWorkerSettings::kMaxWorkers;
    if (running == 0) return true;
    if (m_allocator == nullptr) return false;

    m_semaphore = new (m_allocator) ZKKR::ZKPlainSemaphore(0, running);
    if (m_semaphore == nullptr || m_semaphore->Create() != 0) {
        Stop();
        return false;
    }
    void* block = m_workerAllocator->AllocateAligned(sizeof(MtTaskWorkerThread) * running, alignof(MtTaskWorkerThread));
    if (block == nullptr) {
        Stop();
        return false;
    }
    m_workers = static_cast<MtTaskWorkerThread*>(block);
    for (zk_int32 i = 0; i < running; ++i) new (&m_workers[i]) MtTaskWorkerThread();
    m_workerCount = running;
    const zk_uint32 first = settings.callerTakesPart ? 1 : 0;
    for (zk_int32 i = 0; i < running; ++i) {
        // A worker without a thread would never answer a run: give up on the whole pool.
        if (!m_workers[i].Start(this, m_semaphore, first + static_cast<zk_uint32>(i), settings.stackSize,
                                settings.priorities[i])) {
            Stop();
            return false;
        }
        m_workers[i].SetPerWorkerValue(settings.perWorkerValue);
    }
    m_runningCount = running;
    return true;
}

bool MtTaskWorkerPool::Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                               bool callerTakesPart) {
    if (wanted <= 0 || list == nullptr) return false;
    const bool callerRuns = m_settings.callerTakesPart && callerTakesPart;
    if (callerRuns) --wanted;
    if (!callerRuns && m_runningCount == 0) return false;
    const zk_int32 used = wanted < m_runningCount ? wanted : m_runningCount;
    if (used == 0) {
        // The caller alone: no lock needed.
        ExecuteOnCallingThread(list, handler);
        return true;
    }
    m_queue.SetList(list);
    // Only workers that got their message are released and waited for (a message the heap could
    // not give leaves its worker out of the run).
    zk_int32 posted = 0;
    while (posted < used && m_workers[posted].PostStart(&m_queue, handler)) ++posted;
    if (posted == 0 && !callerRuns) {
        m_queue.SetList(nullptr);
        return false;
    }
    m_usedCount = posted;
    if (posted > 0) m_semaphore->Release(posted);
    if (callerRuns) RunQueue(&m_queue, handler, 0);
    for (zk_int32 i = 0; i < posted; ++i) m_workers[i].WaitDone();
    m_queue.SetList(nullptr);
    list->Reset();
    m_usedCount = 0;
    return true;
}

bool MtTaskWorkerPool::Broadcast(MtTaskWorkerThreadCallback* callback, zk_int32 count) {
    if (count <= 0) return false;
    const zk_int32 used = count < m_runningCount ? count : m_runningCount;
    zk_int32 posted = 0;
    while (posted < used && m_workers[posted].PostCallback(callback)) ++posted;
    if (posted > 0) m_semaphore->Release(posted);
    for (zk_int32 i = 0; i < posted; ++i) m_workers[i].WaitDone();
    return posted == used;
}

void MtTaskWorkerPool::ExecuteOnCallingThread(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler) {
    if (list == nullptr) return;
    MtTaskLocalQueueOut local;
    local.SetList(list);
    RunQueue(&local, handler, 0);
    list->Reset();
}

const MtTaskWorkerThread* MtTaskWorkerPool::GetWorker(zk_int32 i) const {
    return i >= 0 && i < m_workerCount ? &m_workers[i] : nullptr;
}

void MtTaskWorkerPool::RunQueue(MtTaskQueueOut* queue, MtTaskWorkerThreadEventHandler* handler, zk_uint32 index) {
    MtTaskContext context{0, index};
    if (handler != nullptr) handler->OnThreadBegin(&context);
    while (MtTaskNode* node = queue->Pop()) {
        const zk_uint64 before = ZKKR::GetPerformanceCounter();
        node->item->Run(&context, node->userValue);
        const zk_uint64 after = ZKKR::GetPerformanceCounter();
        if (node->timing != nullptr && after > before) node->timing->Add(after - before);
    }
    if (handler != nullptr) handler->OnThreadEnd(&context);
}
