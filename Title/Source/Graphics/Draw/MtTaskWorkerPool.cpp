// Runs: Execute opens the run (a new sequence number in the run state word) and wakes workers;
// each worker joins by raising the state's active count, claims batches of nodes by moving the
// shared cursor along the list with one compare-and-swap each, and leaves by lowering the count.
// When the caller finds the cursor at the end it closes the run: a worker that has not joined by
// then stays out, and the caller sleeps only while workers are still inside.
// Callbacks: workers wait for a callback message, then for the shared semaphore, so the order of
// posting and releasing does not matter; each signals its own done event, which the caller waits
// for in turn.
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace MtTaskWorkerPoolDetail {

// Denormal, exception, infinity, rounding and precision control: the whole control word.
constexpr unsigned int kFloatControlMask = 0x030F031F;
// Batches per thread a run aims for (smaller batches balance better at the end of a run), and the
// largest batch.
constexpr zk_uint32 kBatchesPerThread = 16;
constexpr zk_uint32 kMaxBatch = 64;

// Sleeps while the word holds the value (returns at once when it no longer does).
void FutexWait(std::atomic<zk_uint32>* word, zk_uint32 value) {
    syscall(SYS_futex, reinterpret_cast<zk_uint32*>(word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void FutexWakeAll(std::atomic<zk_uint32>* word) {
    syscall(SYS_futex, reinterpret_cast<zk_uint32*>(word), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// How long an idle worker and a waiting caller keep looking before they sleep: runs come in bursts
// within a frame, and a sleeping thread costs a system call to wake and a scheduler round to come
// back. Each looks only at a word of its own or at the run state, never at a lock.
constexpr zk_int64 kLookBeforeSleepNanoseconds = 50000;

// Pauses until the condition holds or the time is up; whether it holds.
template <class Condition>
bool LookFor(Condition condition) {
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point start = Clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (condition()) return true;
            __builtin_ia32_pause();
        }
        if (std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count() >=
            kLookBeforeSleepNanoseconds)
            return condition();
    }
}

// Runs one node, charging its timing ring when it has one (the clock is read only then).
void RunNode(MtTaskNode* node, MtTaskContext* context) {
    RunCharged(node->timing, [&] { node->item->Run(context, node->userValue); });
}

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
    // Announced first: the send waits for the answer, and the thread receives it once it is queued.
    AnnounceMessage();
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
    AnnounceMessage();
    return true;
}

void MtTaskWorkerThread::AnnounceMessage() {
    m_announced.fetch_add(1, std::memory_order_release);
    Wake();
}

void MtTaskWorkerThread::Wake() {
    m_wake.fetch_add(1, std::memory_order_seq_cst);
    if (m_sleeping.load(std::memory_order_seq_cst) != 0) MtTaskWorkerPoolDetail::FutexWakeAll(&m_wake);
}

bool MtTaskWorkerThread::PostCallback(MtTaskWorkerThreadCallback* callback) {
    return Post(MtTaskWorkerPoolDetail::NewMessage<TaskCallbackMsg>(callback));
}

void MtTaskWorkerThread::WaitDone() { m_done.Wait(ZKKR::kSyncInfinite); }

void MtTaskWorkerThread::Run(ZKKR::ZKThreadMessagePort& port) {
    _controlfp_s(nullptr, m_floatControl, MtTaskWorkerPoolDetail::kFloatControlMask);
    const zk_int32 graphicsSettings[1] = {0};
    ZKGraphicsThreadLocalSystem::Initialize(graphicsSettings, false);
    // Configure waits for this: a worker's start-up reads process-wide settings, and a worker
    // that no run wakes would otherwise never be ordered with what the caller changes next.
    m_done.Signal();
    ZKKR::ZKThreadMessage* quit = nullptr;
    zk_uint32 received = 0;
    zk_uint64 lastRun = 0;
    zk_uint32 lastAhead = 0;
    while (quit == nullptr) {
        // Read before looking for work: a wake after this read makes the sleep below return.
        const zk_uint32 wake = m_wake.load(std::memory_order_seq_cst);
        if (m_announced.load(std::memory_order_acquire) != received) {
            ++received;
            ZKKR::ZKThreadMessage* message = port.Receive(true);
            if (message == nullptr) continue;
            switch (message->GetMessageId()) {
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
            continue;
        }
        if (m_pool->TakePart(this, &lastRun)) continue;
        m_pool->PassWakeAhead(this, &lastAhead);
        if (MtTaskWorkerPoolDetail::LookFor([&] { return m_wake.load(std::memory_order_relaxed) != wake; })) continue;
        m_sleeping.store(1, std::memory_order_seq_cst);
        if (m_wake.load(std::memory_order_seq_cst) == wake) MtTaskWorkerPoolDetail::FutexWait(&m_wake, wake);
        m_sleeping.store(0, std::memory_order_relaxed);
    }
    ZKKR::ReplyThreadMessage(quit);
    ZKGraphicsThreadLocalSystem::Finalize();
}

// ---- MtTaskWorkerPool ----------------------------------------------------------------------

MtTaskWorkerPool::MtTaskWorkerPool(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_workerAllocator(allocator) {}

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
    // The next workers start without having seen the last wake-ahead: the count it left is
    // cleared so that, passed on by them, it wakes no one.
    m_aheadCount.store(0, std::memory_order_relaxed);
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
    for (zk_int32 i = 0; i < running; ++i) m_workers[i].WaitDone();
    m_runningCount = running;
    return true;
}

bool MtTaskWorkerPool::Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                               bool callerTakesPart) {
    return Execute(list, handler, wanted, callerTakesPart, m_settings.callerKeepsMicroseconds);
}

bool MtTaskWorkerPool::Execute(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                               bool callerTakesPart, zk_uint32 callerKeepsMicroseconds) {
    return Run(list, handler, wanted, callerTakesPart, callerKeepsMicroseconds, nullptr);
}

bool MtTaskWorkerPool::ExecuteBeside(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                                     bool callerTakesPart, MtTaskCallerWork* callerFirst) {
    return Run(list, handler, wanted, callerTakesPart, 0, callerFirst);
}

bool MtTaskWorkerPool::Run(MtTaskList* list, MtTaskWorkerThreadEventHandler* handler, zk_int32 wanted,
                           bool callerTakesPart, zk_uint32 callerKeepsMicroseconds, MtTaskCallerWork* callerFirst) {
    if (wanted <= 0 || list == nullptr) return false;
    const bool callerRuns = m_settings.callerTakesPart && callerTakesPart;
    if (callerRuns) --wanted;
    if (!callerRuns && m_runningCount == 0) return false;
    const zk_int32 used = wanted < m_runningCount ? wanted : m_runningCount;
    const zk_uint32 count = list->GetCount();
    // The caller alone, or one item or none for a caller that takes part: waking a worker could
    // only add its wake-up to the run. A caller with work of its own leaves even one item to a
    // worker.
    if (used == 0 || (callerRuns && (count == 0 || (count == 1 && callerFirst == nullptr)))) {
        if (callerFirst != nullptr) callerFirst->Run();
        ExecuteOnCallingThread(list, handler);
        return true;
    }
    const zk_uint32 threads = static_cast<zk_uint32>(used) + (callerRuns ? 1u : 0u);
    zk_uint32 batch = count / (threads * MtTaskWorkerPoolDetail::kBatchesPerThread);
    if (batch < 1) batch = 1;
    if (batch > MtTaskWorkerPoolDetail::kMaxBatch) batch = MtTaskWorkerPoolDetail::kMaxBatch;

    // The run is closed and empty here: the last one's workers have all left.
    m_runHandler = handler;
    m_runWorkers = used;
    m_runBatch = batch;
    m_runCount = count;
    ++m_runSequence;
    m_cursor.store(list->GetFirst(), std::memory_order_relaxed);
    // A caller that takes part starts alone and wakes the workers once its own pace says that
    // what is left is worth their wake-ups.
    const zk_uint32 keepMicroseconds = callerRuns ? callerKeepsMicroseconds : 0;
    m_runState.store((m_runSequence << 32) | (keepMicroseconds == 0 ? kRunShared : 0), std::memory_order_release);
    if (keepMicroseconds == 0) WakePair(0);
    if (callerFirst != nullptr) callerFirst->Run();

    if (callerRuns) {
        MtTaskContext context{0, 0};
        if (handler != nullptr) handler->OnThreadBegin(&context);
        MtTaskNode* end = nullptr;
        MtTaskNode* first = ClaimBatch(&end);
        if (keepMicroseconds != 0 && first != nullptr) first = RunAloneWhileWorthIt(first, &end, &context, keepMicroseconds);
        if (first != nullptr) RunBatches(first, end, &context);
        if (handler != nullptr) handler->OnThreadEnd(&context);
    }
    // Without the caller the run lasts until the workers have taken every node: the first to find
    // none left closes it.
    if (callerRuns) m_runState.fetch_or(kRunClosed, std::memory_order_acq_rel);
    // The finished word only rings the bell; the state says whether the run is over. The caller
    // says it waits before its last look at the state, so the last worker out rings.
    auto over = [this] {
        const zk_uint64 state = m_runState.load(std::memory_order_acquire);
        return (state & kRunClosed) != 0 && (state & kRunActiveMask) == 0;
    };
    bool announced = false;
    const bool seen = MtTaskWorkerPoolDetail::LookFor(over);
    while (!seen) {
        const zk_uint32 finished = m_finished.load(std::memory_order_seq_cst);
        const zk_uint64 state = m_runState.load(std::memory_order_seq_cst);
        if ((state & kRunClosed) != 0 && (state & kRunActiveMask) == 0) break;
        if (!announced) {
            m_callerWaiting.store(1, std::memory_order_seq_cst);
            announced = true;
            continue;
        }
        MtTaskWorkerPoolDetail::FutexWait(&m_finished, finished);
    }
    if (announced) m_callerWaiting.store(0, std::memory_order_relaxed);
    list->Reset();
    return true;
}

void MtTaskWorkerPool::WakeAhead(zk_int32 count) {
    if (count <= 0 || m_runningCount == 0) return;
    m_aheadCount.store(count < m_runningCount ? count : m_runningCount, std::memory_order_relaxed);
    m_aheadSequence.fetch_add(1, std::memory_order_release);
    m_workers[0].Wake();
}

void MtTaskWorkerPool::PassWakeAhead(MtTaskWorkerThread* worker, zk_uint32* lastAhead) {
    const zk_uint32 ahead = m_aheadSequence.load(std::memory_order_acquire);
    if (ahead == *lastAhead) return;
    *lastAhead = ahead;
    // Never past the workers there are: a count can outlast a smaller configuration's start.
    const zk_int32 asked = m_aheadCount.load(std::memory_order_relaxed);
    const zk_int32 count = asked < m_workerCount ? asked : m_workerCount;
    const zk_int32 position = static_cast<zk_int32>(worker - m_workers);
    for (zk_int32 i = 2 * position + 1; i <= 2 * position + 2 && i < count; ++i) m_workers[i].Wake();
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
    while (MtTaskNode* node = queue->Pop()) MtTaskWorkerPoolDetail::RunNode(node, &context);
    if (handler != nullptr) handler->OnThreadEnd(&context);
}

MtTaskNode* MtTaskWorkerPool::ClaimBatch(MtTaskNode** end) { return ClaimNodes(m_runBatch, end); }

MtTaskNode* MtTaskWorkerPool::ClaimNodes(zk_uint64 count, MtTaskNode** end) {
    MtTaskNode* first = m_cursor.load(std::memory_order_acquire);
    for (;;) {
        if (first == nullptr) return nullptr;
        // The links do not change during a run: every thread may walk them.
        MtTaskNode* after = first->next;
        for (zk_uint64 i = 1; i < count && after != nullptr; ++i) after = after->next;
        if (m_cursor.compare_exchange_weak(first, after, std::memory_order_acq_rel, std::memory_order_acquire)) {
            *end = after;
            return first;
        }
    }
}

void MtTaskWorkerPool::RunBatches(MtTaskNode* first, MtTaskNode* end, MtTaskContext* context) {
    while (first != nullptr) {
        for (MtTaskNode* node = first; node != end;) {
            // The link is read before the item runs: nothing of the node is needed after.
            MtTaskNode* next = node->next;
            MtTaskWorkerPoolDetail::RunNode(node, context);
            node = next;
        }
        first = ClaimBatch(&end);
    }
}

MtTaskNode* MtTaskWorkerPool::RunAloneWhileWorthIt(MtTaskNode* first, MtTaskNode** end, MtTaskContext* context,
                                                   zk_uint32 keepMicroseconds) {
    typedef std::chrono::steady_clock Clock;
    const Clock::time_point start = Clock::now();
    const zk_uint64 total = m_runCount;
    zk_uint64 done = 0;
    // Alone, the caller takes 1, 1, 2, 4, 8... batches at a time and looks at the clock after
    // each take: a handful of claims and clock reads for a run of tiny items, the first look
    // after one batch for a run of large ones, and no take longer than the time already spent.
    zk_uint64 take = 1;
    while (first != nullptr) {
        for (MtTaskNode* node = first; node != *end;) {
            MtTaskNode* next = node->next;
            MtTaskWorkerPoolDetail::RunNode(node, context);
            node = next;
            ++done;
        }
        if (done >= total) return nullptr;
        const zk_uint64 elapsed = static_cast<zk_uint64>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
        // The rest at the pace so far, against what the caller keeps to itself; the pace counts
        // once it rests on an eighth of that time, so a cold first item of a run of tiny ones
        // (cache misses, the handler's begin) does not pass for the pace of the run.
        const zk_uint64 keep = static_cast<zk_uint64>(keepMicroseconds) * 1000u;
        if (elapsed * 8 >= keep && elapsed * (total - done) >= keep * done) {
            m_runState.fetch_or(kRunShared, std::memory_order_release);
            WakePair(0);
            return ClaimBatch(end);
        }
        first = ClaimNodes(take * m_runBatch, end);
        take *= 2;
    }
    return nullptr;
}

void MtTaskWorkerPool::WakePair(zk_int32 first) {
    for (zk_int32 i = first; i < first + 2 && i < m_runWorkers; ++i) m_workers[i].Wake();
}

bool MtTaskWorkerPool::TakePart(MtTaskWorkerThread* worker, zk_uint64* lastRun) {
    zk_uint64 state = m_runState.load(std::memory_order_acquire);
    for (;;) {
        if ((state & (kRunClosed | kRunShared)) != kRunShared || (state >> 32) == *lastRun) return false;
        if (m_runState.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    *lastRun = state >> 32;
    const zk_int32 position = static_cast<zk_int32>(worker - m_workers);
    if (position >= m_runWorkers) {
        // Woken for an earlier run that wanted more workers than this one.
        LeaveRun();
        return true;
    }
    // The first batch is taken before waking others or beginning: a worker that finds nothing
    // left takes no part at all.
    MtTaskNode* end = nullptr;
    MtTaskNode* first = ClaimBatch(&end);
    if (first != nullptr) {
        if (m_cursor.load(std::memory_order_relaxed) != nullptr) WakePair(2 * position + 2);
        MtTaskContext context{0, worker->GetIndex()};
        MtTaskWorkerThreadEventHandler* handler = m_runHandler;
        if (handler != nullptr) handler->OnThreadBegin(&context);
        RunBatches(first, end, &context);
        if (handler != nullptr) handler->OnThreadEnd(&context);
    }
    LeaveRun();
    return true;
}

void MtTaskWorkerPool::LeaveRun() {
    // A run without the caller closes when a worker finds every node taken.
    if (m_cursor.load(std::memory_order_acquire) == nullptr) m_runState.fetch_or(kRunClosed, std::memory_order_acq_rel);
    const zk_uint64 state = m_runState.fetch_sub(1, std::memory_order_seq_cst);
    if ((state & kRunClosed) == 0 || (state & kRunActiveMask) != 1) return;
    m_finished.fetch_add(1, std::memory_order_seq_cst);
    if (m_callerWaiting.load(std::memory_order_seq_cst) != 0) MtTaskWorkerPoolDetail::FutexWakeAll(&m_finished);
}
