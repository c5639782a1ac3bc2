// The draw command system: the "DrawCmdBuffer" heap every recorded list is allocated from, the
// "DrawCommandThread" that replays submitted lists on the device under the draw system's lock,
// the completion fence the main thread waits on, and the load level (0 to 12) that tells the
// renderer to draw less while the command heap runs low.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace ZKKR {
class ZKAllocator;
}

class DrawCommandList;
class DrawCommandSystem;
class DrawSystem;

// Tickets and their completion: both counts start at 1, so ticket 1 is reached at once.
class DrawCommandFence {
public:
    DrawCommandFence();
    ~DrawCommandFence();
    DrawCommandFence(const DrawCommandFence&) = delete;
    DrawCommandFence& operator=(const DrawCommandFence&) = delete;

    zk_uint64 Issue();
    void Complete();
    // Returns once the completed count has reached ticket; re-checks under the mutex at least
    // every millisecond, so a pulse missed between test and wait costs no more than that.
    void Wait(zk_uint64 ticket);
    zk_uint64 GetIssued();
    zk_uint64 GetCompleted();

private:
    zk_uint64 m_issued = 1;
    zk_uint64 m_completed = 1;
    ZKKR::ZKPlainLightMutex m_mutex;
    ZKKR::ZKPlainEventSignal m_event;
};

// The replay thread: takes one list per task message, replays it, signals completion.
class DrawCommandThread : public ZKKR::ZKRunnable {
public:
    static constexpr zk_int32 kTaskMessageId = 0;
    static constexpr zk_int32 kQuitMessageId = 1;

    explicit DrawCommandThread(DrawCommandSystem* owner);
    ~DrawCommandThread() override;
    DrawCommandThread(const DrawCommandThread&) = delete;
    DrawCommandThread& operator=(const DrawCommandThread&) = delete;

    // Creates and starts the thread "DrawCommandThread" at normal priority; false when it could
    // not be made or one already runs.
    bool Start(ZKKR::ZKAllocator* allocator, zk_uint32 stackSize);
    // Posts a list (asynchronous); release: free the list after its replay.
    void Post(DrawCommandList* list, bool release);
    // Sends the quit message behind every list already posted and waits for the thread's end.
    void Stop();
    bool IsRunning() const { return m_thread != nullptr; }

    void Run(ZKKR::ZKThreadMessagePort& port) override;

private:
    ZKKR::ZKThread* m_thread = nullptr;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    DrawCommandSystem* m_owner;
};

class DrawCommandSystem {
public:
    static constexpr zk_int32 kHeapId = 6;
    static constexpr zk_uint32 kDefaultHeapSize = 0x1C0000;
    static constexpr zk_uint32 kThreadStackSize = 0x8000;
    static constexpr zk_int32 kMaxLoadLevel = 12;
    static constexpr zk_uint32 kRaiseBelow = 0x60000;
    static constexpr zk_uint32 kLowerAbove = 0xA0000;
    static constexpr zk_float32 kHoldSeconds = 5.0f;

    DrawCommandSystem();
    ~DrawCommandSystem();
    DrawCommandSystem(const DrawCommandSystem&) = delete;
    DrawCommandSystem& operator=(const DrawCommandSystem&) = delete;

    // With a parent heap: makes the "DrawCmdBuffer" heap of size bytes inside it and takes lists
    // from it; without: takes lists from allocator. Then starts the thread. False (nothing left
    // running) when the heap or the thread cannot be made.
    bool Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* parentHeap, zk_uint32 size);
    // Stops the thread (after every list already submitted) and destroys the heap it made.
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }

    // The draw system whose lock and device replay uses; null (the default) means
    // DrawSystem::GetCurrent() at each replay.
    void SetDrawSystem(DrawSystem* drawSystem) { m_drawSystem = drawSystem; }
    DrawSystem* GetDrawSystem() const;

    // Hands a finished list to the thread and answers its ticket (2 for the first). A null list
    // replays nothing; its ticket is reached once the lists before it have been replayed.
    zk_uint64 Submit(DrawCommandList* list, bool releaseAfterReplay);
    void WaitForTicket(zk_uint64 ticket);
    void SignalComplete();
    DrawCommandFence& GetFence() { return m_fence; }

    // Where lists are allocated (null before Initialize and after Shutdown).
    ZKKR::ZKAllocator* GetAllocator() const { return m_listAllocator; }
    zk_uint32 GetFreeSize() const;
    // Kind 1: free size below 0x20000; kind 2: below 0x60000; any other kind: below 0x20000.
    bool IsCommandMemoryLow(zk_int32 kind) const;

    // Written by the application after each frame's recording.
    void SetLastFrameFreeSize(zk_uint32 freeSize) { m_lastFrameFreeSize = freeSize; }
    zk_uint32 GetLastFrameFreeSize() const { return m_lastFrameFreeSize; }
    // Once per frame: steps the load level and logs the commands dropped since the last call.
    void UpdateLoadLevel(zk_float32 frameTime);
    zk_int32 GetLoadLevel() const { return m_loadLevel; }
    zk_float32 GetHoldTimer() const { return m_holdTimer; }

    // Recordings that ran out of command memory report their dropped commands here; the count
    // is logged once per frame by UpdateLoadLevel and then starts again.
    void AddDroppedCommands(zk_uint32 count);
    zk_uint32 GetDroppedCommands() const;
    // Lists replayed by the thread since Initialize.
    zk_uint64 GetReplayedCount() const;

    // Called on the draw command thread for each list.
    void ReplayList(DrawCommandList* list, bool release);

private:
    ZKKR::ZKAllocator* m_listAllocator = nullptr;
    DrawCommandFence m_fence;
    ZKKR::ZKPlainLightMutex m_submitLock;
    DrawCommandThread m_thread;
    ZKKR::ZKAllocator* m_parentHeap = nullptr;
    RegularHeapMemory m_heap;
    void* m_heapBlock = nullptr;  // taken from the parent heap while the system made its heap
    bool m_heapRegistered = false;
    zk_uint32 m_thresholdOther = 0x20000;
    zk_uint32 m_thresholdKind2 = 0x60000;
    zk_uint32 m_thresholdKind1 = 0x20000;
    zk_uint32 m_lastFrameFreeSize = 0;
    zk_float32 m_holdTimer = 0.0f;
    zk_int32 m_loadLevel = 0;
    DrawSystem* m_drawSystem = nullptr;
    mutable ZKKR::ZKPlainLightMutex m_countLock;
    zk_uint32 m_droppedCommands = 0;
    zk_uint64 m_replayed = 0;
    bool m_initialized = false;
};
