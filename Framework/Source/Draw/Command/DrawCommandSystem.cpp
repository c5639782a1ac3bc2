/*
 * Replays recorded command lists on one dedicated thread and lets callers wait for them by ticket.
 * Submit takes a ticket from the fence and posts the list to the thread, whose loop hands it to
 * ReplayList; that executes it under the draw system's lock and then completes the fence. The
 * fence only counts, so a ticket stands for a position in the queue and not for a particular list.
 * Shutdown stops the thread before giving back the heap that lists and thread live on. The
 * remaining methods watch free command memory and turn it into a load level.
 */
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThreadMessage.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Graphics/ZKGraphicsThreadLocalSystem.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace DrawCommandSystemDetail {

// The list and its release byte, handed to the thread.
class TaskMessage : public ZKKR::ZKThreadMessage {
public:
    // The id passed to the base is what Run checks before it casts a message back to this type.
    TaskMessage(DrawCommandList* list, bool release)
        : ZKKR::ZKThreadMessage(DrawCommandThread::kTaskMessageId), list(list), release(release) {}
    DrawCommandList* list;
    bool release;
};

constexpr zk_int32 kNormalPriority = 3;
// Bounds how long a waiter sleeps between two tests of the completed count.
constexpr zk_uint32 kWaitMicroseconds = 1000;

}  // namespace DrawCommandSystemDetail

// ---- Fence.

DrawCommandFence::DrawCommandFence() {
    m_mutex.Create();
    m_event.Create();
}

DrawCommandFence::~DrawCommandFence() {
    m_event.Destroy();
    m_mutex.Destroy();
}

zk_uint64 DrawCommandFence::Issue() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    // The ticket is the issued count including this request, so it is reached once the completed
    // count has grown to the same number.
    const zk_uint64 ticket = ++m_issued;
    m_mutex.Unlock();
    return ticket;
}

void DrawCommandFence::Complete() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    ++m_completed;
    m_mutex.Unlock();
    // Pulsed after the count is raised and the mutex released, so a woken waiter finds the new
    // value and does not block on the lock.
    m_event.Pulse();
}

// Returns once at least ticket completions have been counted. With 3 completed, ticket 2 returns
// at once and ticket 5 needs two more. The mutex is not held while sleeping, or Complete could
// never raise the count.
void DrawCommandFence::Wait(zk_uint64 ticket) {
    for (;;) {
        m_mutex.Lock(ZKKR::kSyncInfinite);
        const bool reached = m_completed >= ticket;
        m_mutex.Unlock();
        if (reached) return;
        // A pulse between the test and the wait is missed; the bounded wait re-checks.
        m_event.Wait(static_cast<zk_int32>(DrawCommandSystemDetail::kWaitMicroseconds));
    }
}

zk_uint64 DrawCommandFence::GetIssued() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    const zk_uint64 value = m_issued;
    m_mutex.Unlock();
    return value;
}

zk_uint64 DrawCommandFence::GetCompleted() {
    m_mutex.Lock(ZKKR::kSyncInfinite);
    const zk_uint64 value = m_completed;
    m_mutex.Unlock();
    return value;
}

// ---- Thread.

DrawCommandThread::DrawCommandThread(DrawCommandSystem* owner) : m_owner(owner) {}

DrawCommandThread::~DrawCommandThread() {
    Stop();
}

bool DrawCommandThread::Start(ZKKR::ZKAllocator* allocator, zk_uint32 stackSize) {
    // A second Start is refused while a thread exists, so the running thread and its allocator are
    // not overwritten.
    if (m_thread != nullptr || allocator == nullptr) return false;
    void* block = allocator->Allocate(sizeof(ZKKR::ZKThread));
    if (block == nullptr) return false;
    m_thread = new (block) ZKKR::ZKThread(this, stackSize, 0, "DrawCommandThread", 0);
    // Kept because Stop must return the thread's memory to the allocator it came from.
    m_allocator = allocator;
    m_thread->SetPriority(DrawCommandSystemDetail::kNormalPriority);
    m_thread->Start();
    return true;
}

void DrawCommandThread::Post(DrawCommandList* list, bool release) {
    if (m_thread == nullptr) return;
    void* block = ZKKR::GetThreadMessageAllocator()->Allocate(sizeof(DrawCommandSystemDetail::TaskMessage));
    if (block == nullptr) {
        // Nothing can carry the list: it is dropped, and its ticket completed so no one waits.
        if (release && list != nullptr) list->Release();
        m_owner->SignalComplete();
        return;
    }
    auto* message = new (block) DrawCommandSystemDetail::TaskMessage(list, release);
    message->SetData(block);
    m_thread->PostMessage(message);
}

// Does nothing when no thread exists, so it can be called repeatedly, as happens when Shutdown is
// followed by the destructor.
void DrawCommandThread::Stop() {
    if (m_thread == nullptr) return;
    // The quit message lives here, so stopping never waits on a heap; it queues behind every list.
    alignas(ZKKR::ZKThreadMessage) unsigned char storage[sizeof(ZKKR::ZKThreadMessage)];
    auto* quit = new (storage) ZKKR::ZKThreadMessage(kQuitMessageId);
    m_thread->SendMessage(quit);
    // The thread must have ended before its object is destroyed and before the quit message's
    // stack storage goes out of scope.
    m_thread->Wait(ZKKR::kSyncInfinite);
    // The object was built with placement new, so its destructor is called by hand and the block
    // is freed separately.
    m_thread->~ZKThread();
    m_allocator->Free(m_thread);
    m_thread = nullptr;
    m_allocator = nullptr;
}

// The thread's body. The thread-local graphics state is set up and finalized here because both
// must happen on the thread that uses it. Each message received is replied to once, including
// those with an unknown id.
void DrawCommandThread::Run(ZKKR::ZKThreadMessagePort& port) {
    const zk_int32 graphicsSettings[1] = {0};
    ZKGraphicsThreadLocalSystem::Initialize(graphicsSettings, false);
    for (;;) {
        ZKKR::ZKThreadMessage* message = port.Receive(true);
        if (message == nullptr) continue;
        if (message->GetMessageId() == kQuitMessageId) {
            ZKKR::ReplyThreadMessage(message);
            break;
        }
        if (message->GetMessageId() != kTaskMessageId) {
            ZKKR::ReplyThreadMessage(message);
            continue;
        }
        auto* task = static_cast<DrawCommandSystemDetail::TaskMessage*>(message);
        // Both fields are copied out before the reply, after which the message is no longer
        // touched. The reply therefore means only that the list was taken; that it was replayed is
        // told by the fence.
        DrawCommandList* list = task->list;
        const bool release = task->release;
        ZKKR::ReplyThreadMessage(message);
        m_owner->ReplayList(list, release);
    }
    ZKGraphicsThreadLocalSystem::Finalize();
}

// ---- System.

DrawCommandSystem::DrawCommandSystem() : m_thread(this), m_heap(kHeapId) {
    m_submitLock.Create();
    m_countLock.Create();
}

DrawCommandSystem::~DrawCommandSystem() {
    Shutdown();
    m_countLock.Destroy();
    m_submitLock.Destroy();
}

// With a parent heap, a block of size bytes is cut from it and made into a private heap for the
// lists; without one, the given allocator is used and size is ignored. Answers false when already
// initialized.
bool DrawCommandSystem::Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* parentHeap,
                                   zk_uint32 size) {
    if (m_initialized) return false;
    if (parentHeap != nullptr) {
        m_heapBlock = parentHeap->AllocateAligned(size, 16);
        if (m_heapBlock == nullptr || !m_heap.CreateOnBuffer(m_heapBlock, size, "DrawCmdBuffer")) {
            if (m_heapBlock != nullptr) parentHeap->Free(m_heapBlock);
            m_heapBlock = nullptr;
            return false;
        }
        m_parentHeap = parentHeap;
        // The answer is remembered so that Shutdown unregisters only a heap that was registered.
        m_heapRegistered = AppMemoryManager::RegisterHeap(&m_heap);
        m_listAllocator = m_heap.GetAllocator();
    } else {
        m_listAllocator = allocator;
    }
    if (m_listAllocator == nullptr || !m_thread.Start(m_listAllocator, kThreadStackSize)) {
        // Shutdown returns at once unless this flag is set; raising it lets the normal teardown
        // release the heap made above.
        m_initialized = true;
        Shutdown();
        return false;
    }
    m_initialized = true;
    return true;
}

void DrawCommandSystem::Shutdown() {
    if (!m_initialized) return;
    // Must come first: the quit message queues behind the submitted lists, so they are replayed
    // while their heap still exists, and the thread object itself was allocated from
    // m_listAllocator.
    m_thread.Stop();
    if (m_heapBlock != nullptr) {
        if (m_heapRegistered) AppMemoryManager::UnregisterHeap(&m_heap);
        m_heapRegistered = false;
        // The heap lies inside the block, so it is released before the block goes back to the
        // parent.
        m_heap.Release();
        m_parentHeap->Free(m_heapBlock);
        m_heapBlock = nullptr;
    }
    m_parentHeap = nullptr;
    m_listAllocator = nullptr;
    m_initialized = false;
}

DrawSystem* DrawCommandSystem::GetDrawSystem() const {
    // An explicitly set system takes precedence; otherwise the current one is looked up on each
    // call, so a list uses whatever is current when it is replayed.
    return m_drawSystem != nullptr ? m_drawSystem : DrawSystem::GetCurrent();
}

zk_uint64 DrawCommandSystem::Submit(DrawCommandList* list, bool releaseAfterReplay) {
    // One lock covers both taking the ticket and posting. If thread A drew ticket 7 and B ticket 8
    // but B posted first, B's replay would bring the count to 7 and wake A's waiter before A's
    // list had run.
    m_submitLock.Lock(ZKKR::kSyncInfinite);
    const zk_uint64 ticket = m_fence.Issue();
    if (m_thread.IsRunning()) {
        // A null list (a recording that could not be ended) still queues behind the lists before
        // it: completing its ticket at once would also mark those earlier tickets reached.
        m_thread.Post(list, releaseAfterReplay);
    } else {
        // No thread: the ticket is reached at once so that its waiter does not hang.
        if (list != nullptr && releaseAfterReplay) list->Release();
        m_fence.Complete();
    }
    m_submitLock.Unlock();
    return ticket;
}

void DrawCommandSystem::WaitForTicket(zk_uint64 ticket) {
    m_fence.Wait(ticket);
}

void DrawCommandSystem::SignalComplete() {
    m_fence.Complete();
}

// Runs on the command thread. Whichever path is taken, the fence is completed once, even for a
// null list or without a draw system, because a skipped completion would leave later tickets one
// short.
void DrawCommandSystem::ReplayList(DrawCommandList* list, bool release) {
    DrawSystem* drawSystem = GetDrawSystem();
    if (drawSystem != nullptr && list != nullptr) {
        DrawSystemLock lock(drawSystem);
        {
            // The inner scope destroys the executor before the list it worked on can be released.
            DrawCommandExecutor executor(drawSystem->GetDevice());
            executor.Execute(list);
        }
        if (release) list->Release();
        m_countLock.Lock(ZKKR::kSyncInfinite);
        // Counted before the signal, so a caller woken by its ticket already sees its list in
        // GetReplayedCount. Lists that were not executed are not counted.
        ++m_replayed;
        m_countLock.Unlock();
        SignalComplete();
        return;
    }
    if (list != nullptr) {
        ZKKR::TraceWithCategory("DrawCommandSystem",
                                "a list was submitted with no draw system to replay it on\n");
        if (release) list->Release();
    }
    SignalComplete();
}

zk_uint32 DrawCommandSystem::GetFreeSize() const {
    // Without an allocator the answer is 0, which IsCommandMemoryLow treats as low for any
    // threshold above 0.
    return m_listAllocator != nullptr ? m_listAllocator->GetFreeSize() : 0;
}

bool DrawCommandSystem::IsCommandMemoryLow(zk_int32 kind) const {
    const zk_uint32 threshold =
        kind == 1 ? m_thresholdKind1 : (kind == 2 ? m_thresholdKind2 : m_thresholdOther);
    return GetFreeSize() < threshold;
}

// Call once per frame with the frame's duration. The level rises one step on every call that finds
// too little memory, but falls only after the hold time has run out, so that it does not flicker
// around the limit. Once the timer is down, it falls one step per call while memory stays
// plentiful.
void DrawCommandSystem::UpdateLoadLevel(zk_float32 frameTime) {
    const zk_uint32 freeSize = m_lastFrameFreeSize;
    if (m_holdTimer > 0.0f) m_holdTimer -= frameTime;
    if (m_loadLevel > 0 && m_holdTimer <= 0.0f && freeSize > kLowerAbove) --m_loadLevel;
    if (m_loadLevel < kMaxLoadLevel && freeSize < kRaiseBelow) {
        ++m_loadLevel;
        // Each raise restarts the hold; at the top level there is no raise, so the timer keeps
        // running down.
        m_holdTimer = kHoldSeconds;
    }
    m_countLock.Lock(ZKKR::kSyncInfinite);
    // Read and cleared under one lock, so commands dropped meanwhile go into the next report
    // instead of being lost. The trace itself runs outside the lock.
    const zk_uint32 dropped = m_droppedCommands;
    m_droppedCommands = 0;
    m_countLock.Unlock();
    if (dropped != 0)
        ZKKR::TraceWithCategory("DrawCommandSystem", "%u draw commands dropped: command memory ran out\n",
                                dropped);
}

void DrawCommandSystem::AddDroppedCommands(zk_uint32 count) {
    if (count == 0) return;
    m_countLock.Lock(ZKKR::kSyncInfinite);
    m_droppedCommands += count;
    m_countLock.Unlock();
}

// Covers only the time since the last UpdateLoadLevel, which resets the count.
zk_uint32 DrawCommandSystem::GetDroppedCommands() const {
    m_countLock.Lock(ZKKR::kSyncInfinite);
    const zk_uint32 value = m_droppedCommands;
    m_countLock.Unlock();
    return value;
}

zk_uint64 DrawCommandSystem::GetReplayedCount() const {
    m_countLock.Lock(ZKKR::kSyncInfinite);
    const zk_uint64 value = m_replayed;
    m_countLock.Unlock();
    return value;
}
