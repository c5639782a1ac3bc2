// The working core of the application's file loading service: it starts and ends the class
// library's resource manager, owns four weighted load-event queues and an optional private heap
// for low-priority reads, posts reads for file read operations and, on the main thread, turns the
// queues' final events into calls on those operations.
//
// Contract: Initialize, StartRead, OpenRead, Poll, DrainQueue, WaitUntilIdle and Shutdown run on
// the main thread; the loader's threads only fill the queues. Each entry's lock guards its posted
// flag and pending count and is never held while an operation is called. Poll costs one pass over
// the queued events; WaitUntilIdle sleeps a millisecond per round until nothing is outstanding.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "Framework/Source/Memory/HeapMemory.h"

namespace ZKRS {
class ZKResourceFileLoadEventQueue;
}
namespace ZKEBL {
class ZKEncryptedBinderLightUtility;
}
class FileOperation;
class FileReadOperation;

// FileReadFlags: what a client asks of a read.
enum FileReadFlag : zk_uint32 {
    kFileReadDcx = 0x01,           // decompress when the file is a DCX file
    kFileReadOriginal = 0x04,      // read the file itself, not the disk cache's copy; no cache write
    kFileReadNoPatch = 0x08,       // no patch file, loader selection without its flag
    kFileReadLowPriority = 0x10,   // queue 2 and the low-priority heap
    kFileReadHighPriority = 0x20,  // queue 0 (ignored with 0x10)
    kFileReadAlternativeHeap = 0x40,  // data into the alternative data allocator
    kFileReadReserved = 0x100,     // no effect
};

// One of the four queues with its bookkeeping.
struct FileLoadQueueEntry {
    ZKKR::ZKPlainLightMutex lock;
    ZKRS::ZKResourceFileLoadEventQueue* queue = nullptr;
    zk_int32 pendingCount = 0;
    bool posted = false;
};

class FileLoadingQueueSet {
public:
    static constexpr zk_int32 kQueueCount = 4;
    static constexpr zk_int32 kQueueWeights[kQueueCount] = {40, 30, 20, 10};
    static constexpr zk_uint32 kResourceSlotCount = 896;
    static constexpr zk_uint32 kFileTaskCount = 896;
    static constexpr zk_uint32 kStreamTaskCount = 6;
    static constexpr zk_uint32 kOutputAlignment = 128;

    FileLoadingQueueSet();
    FileLoadingQueueSet(const FileLoadingQueueSet&) = delete;
    FileLoadingQueueSet& operator=(const FileLoadingQueueSet&) = delete;
    // Shuts down what is still up.
    ~FileLoadingQueueSet();

    // allocator: operations, the queue array, the resource manager; dataAllocator: read data by
    // default; alternativeDataAllocator (may be null): data of reads with flag 0x40;
    // lowPriorityHeapSize: 0 makes no low-priority heap. True.
    bool Initialize(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* dataAllocator,
                    ZKKR::ZKAllocator* alternativeDataAllocator, zk_uint32 lowPriorityHeapSize);
    // Posts a read of [offset, offset + length) of the path (offset 0 and a negative length: the
    // whole file) for the operation. A read of no path, or of a negative length from an offset
    // above 0, is not posted and ends failed on the next poll. Null, with the operation destroyed
    // at once, when the queues do not exist.
    FileReadOperation* StartRead(FileReadOperation* operation, const zk_wchar* path, zk_uint32 readFlags,
                                 zk_int32 offset, zk_int32 length);
    // StartRead for a new plain operation made on the allocator.
    FileReadOperation* OpenRead(const zk_wchar* path, zk_uint32 readFlags, zk_int32 offset, zk_int32 length);
    // The per-frame drain of all four queues; recomputes the busy flags.
    void Poll();
    // Drains one queue as Poll does; answers the entry's pending count.
    zk_int32 DrainQueue(FileLoadQueueEntry& entry);
    // Drains until nothing is outstanding, sleeping a millisecond between rounds; once no read has
    // answered for the idle wait bound, the reads still outstanding are given up (with frames 0),
    // so that a read that never answers cannot hold the shutdown. The bound is the machine's own
    // time: under a manual clock the sleeps do not block, and a count of rounds would give up on
    // reads that a busy loader answers a little later.
    static constexpr zk_uint32 kIdleWaitBoundMilliseconds = 10000;
    void WaitUntilIdle();
    void SetIdleWaitBound(zk_uint32 milliseconds) { m_idleWaitBoundMilliseconds = milliseconds; }

    // Reads that have not answered yet are aged once a frame. A read older than the bound is given
    // up: its operation fails at once (result -256, OnFailed), its queue's pending count drops, the
    // listener hears of its path, and the loader's late answer, if one ever comes, only lets the
    // service's reference go. Answers how many reads were given up.
    zk_uint32 AgeReads(zk_uint32 boundFrames);
    // Told of each read given up, with the frames it was given (0: the final wait gave up on it).
    // Null: nobody.
    typedef void (*GiveUpListener)(const zk_wchar* path, zk_uint32 frames, void* context);
    void SetGiveUpListener(GiveUpListener listener, void* context) {
        m_giveUpListener = listener;
        m_giveUpContext = context;
    }
    // Whether a read that no settling wait has waited for yet is outstanding, and marking every
    // outstanding read as waited for (a settling tick waits for each read once).
    bool HasUnsettledReads() const;
    zk_uint32 MarkReadsSettled();
    // Reads posted whose final event has not come yet, those given up included.
    zk_size_t GetOutstandingReadCount() const { return m_outstanding.size(); }
    bool IsBusy() const { return m_busy; }
    bool IsMainQueueBusy() const { return m_mainQueueBusy; }
    // Whether queue 3 has reads pending.
    bool HasPrefetchPending();
    // The map prefetcher's entry: takes no action, false.
    bool PrefetchFile(const zk_wchar* path, zk_uint32 mapId);
    void Shutdown();

    // Null before Initialize and after Shutdown, or for an index outside 0..3.
    FileLoadQueueEntry* GetEntry(zk_int32 index);
    zk_int32 GetPendingCount(zk_int32 index);
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    ZKKR::ZKAllocator* GetDataAllocator() const { return m_dataAllocator; }
    ZKKR::ZKAllocator* GetAlternativeDataAllocator() const { return m_alternativeDataAllocator; }
    // The low-priority heap's allocator, null when there is none.
    ZKKR::ZKAllocator* GetLowPriorityAllocator() {
        return m_lowPriorityHeap.IsLive() ? m_lowPriorityHeap.GetAllocator() : nullptr;
    }
    const HeapMemory& GetLowPriorityHeap() const { return m_lowPriorityHeap; }
    ZKEBL::ZKEncryptedBinderLightUtility* GetEncryptedBinderUtility() const { return m_binderUtility; }

private:
    // A read between its post and its final event.
    struct OutstandingRead {
        FileReadOperation* operation;
        zk_int32 queue;
        zk_uint32 age;    // frames seen
        bool settled;     // a settling wait has waited for it
        bool givenUp;     // failed by AgeReads; its final event only releases the reference
    };
    // Calls the operation for a final result and releases the service's reference; answers
    // whether the pending count goes down.
    bool Complete(FileOperation* operation, zk_int32 result);
    // Gives up the reads that pass: see AgeReads.
    template <class Passes>
    zk_uint32 GiveUp(Passes passes, zk_uint32 frames);
    void UpdateBusy();
    void DestroyEntries();

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_dataAllocator;
    ZKKR::ZKAllocator* m_alternativeDataAllocator;
    BiHeapMemory m_lowPriorityHeap;
    zk_uint32 m_lowPriorityHeapSize;
    void* m_lowPriorityBlock;
    FileLoadQueueEntry* m_entries;
    bool m_busy;
    bool m_mainQueueBusy;
    ZKEBL::ZKEncryptedBinderLightUtility* m_binderUtility;
    std::vector<OutstandingRead> m_outstanding;
    GiveUpListener m_giveUpListener = nullptr;
    void* m_giveUpContext = nullptr;
    zk_uint32 m_idleWaitBoundMilliseconds = kIdleWaitBoundMilliseconds;
};
