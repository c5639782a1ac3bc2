// The application's file loading service: the one door through which the game reads files. It
// owns the loader (the queue set: four weighted queues over the class library's loader), the
// archive-set selector that rewrites archive paths (the flag byte: -1 until SetFlag), five slots
// of mounted archives and the count of frames without main-queue work.
//
// Contract: main thread only. One service is the process's at a time: Initialize publishes it
// (GetFileLoadingService), Finalize withdraws it. The slots keep the caller's name pointers, so
// mount names must outlive the service (the application passes constant names).
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKFileDevice;
}
namespace ZKEBL {
enum class MountResult;
}
class FileLoadingQueueSet;
class FileReadOperation;

struct FileLoadingServiceSettings {
    // Frames a read may go unanswered before it fails (half a minute at 60 frames a second).
    static constexpr zk_uint32 kDefaultLoadBoundFrames = 1800;
    // Polls (a millisecond apart) a settling tick waits at most for the reads it has not waited
    // for before.
    static constexpr zk_uint32 kDefaultSettlePollBound = 2000;

    ZKKR::ZKAllocator* allocator;                 // the service, its queue set, the loader
    ZKKR::ZKAllocator* dataAllocator;             // read data by default
    ZKKR::ZKAllocator* alternativeDataAllocator;  // read data of flag 0x40 (may be null)
    zk_uint32 lowPriorityHeapSize;                // 0: no low-priority heap
    zk_uint32 loadBoundFrames = kDefaultLoadBoundFrames;  // 0: the default
    zk_uint32 settlePollBound = kDefaultSettlePollBound;  // 0: the default
};

class FileLoadingService {
public:
    static constexpr zk_int32 kMountSlotCount = 5;
    static constexpr zk_uint32 kLowPriorityHeapSize = 0xC00000;

    struct MountSlot {
        const zk_wchar* name = nullptr;
        ZKIO::ZKFileDevice* device = nullptr;
        bool archive = false;
    };

    FileLoadingService();
    FileLoadingService(const FileLoadingService&) = delete;
    FileLoadingService& operator=(const FileLoadingService&) = delete;
    ~FileLoadingService();

    // The application's settings: the system heap, the file-data heap, the global heap and a
    // 12 MiB low-priority heap.
    static FileLoadingServiceSettings GetDefaultSettings();
    // Creates the queue set on the allocator and initialises it with the settings; publishes the
    // service. False when the queue set cannot be made or its loader cannot start.
    bool Initialize(const FileLoadingServiceSettings& settings);
    // Unmounts the recorded archives in reverse slot order (slot 4 first), shuts the queue set down
    // (it waits for its queues) and frees it; the allocators and the loader are cleared.
    void Finalize();

    // Told of each archive Finalize releases, after it is unmounted (for the application's log).
    // Null: nobody. The caller keeps the context alive while the listener is set.
    typedef void (*UnmountListener)(zk_int32 slot, const zk_wchar* mountName, void* context);
    void SetUnmountListener(UnmountListener listener, void* context) {
        m_unmountListener = listener;
        m_unmountContext = context;
    }

    // The loader's tick: drains the queues, completing finished loads on the calling (main)
    // thread; when settling, it then waits for the reads no settling tick has waited for yet.
    // Waits pump through it, so it does not count frames.
    void Tick();
    // Settling (off by default) makes a tick wait for the loads queued since the last one, so
    // that a load takes no frame at all: for a run on a virtual clock, where what a frame finds
    // loaded must not depend on how fast the loader threads happened to run. Each read is waited
    // for by one tick only, for at most the settle poll bound (polls a millisecond apart): a read
    // still unanswered then is left to the load bound, and later ticks do not wait for it, so a
    // read that never answers costs the frames no more than the polls of the tick that found it.
    void SetSettling(bool settling) { m_settling = settling; }
    bool IsSettling() const { return m_settling; }
    // Once per frame from the application's update: Tick, then every unanswered read ages by a
    // frame, and those past the load bound fail (load state 3 for their resources) with a line;
    // then the idle frame count goes back to 0 while queue 0 or 1 has reads pending, else up by
    // one.
    void Update();
    zk_uint32 GetLoadBoundFrames() const { return m_loadBoundFrames; }
    zk_uint32 GetSettlePollBound() const { return m_settlePollBound; }
    // Where the service's lines go: a read given up for want of an answer, a settling tick that
    // stopped waiting. Null, the default: nowhere.
    typedef void (*LineWriter)(const char* line);
    void SetLineWriter(LineWriter writer) { m_lineWriter = writer; }
    // The loader's wait: until no queue holds pending loads.
    void WaitUntilIdle();
    // Whether any queue held pending loads at the last tick.
    bool IsBusy() const;
    // Under the low-priority queue's lock, whether it has reads pending.
    bool HasLowPriorityLoads() const { return HasPrefetchPending(); }
    // Blocks until the low-priority queue has no reads pending, ticking the loader every 100 ms;
    // a read that never answers is given up after the load bound (in steps). Returns at once when
    // none are pending. Main thread only.
    void WaitLowPriorityIdle();
    bool HasPrefetchPending() const;
    // A query the application's callers ask of the service; this service always answers false.
    bool GetReservedQuery() const { return false; }
    // The selector becomes 1 (true) or 0 (false).
    void SetFlag(bool flag) { SetArchiveSet(flag); }
    void SetArchiveSet(bool flag) { m_archiveSet = flag ? 1 : 0; }
    zk_int8 GetArchiveSet() const { return m_archiveSet; }
    zk_uint32 GetIdleFrameCount() const { return m_idleFrameCount; }

    // The queue set's StartRead and OpenRead on the rewritten path.
    FileReadOperation* StartRead(FileReadOperation* operation, const zk_wchar* path, zk_uint32 readFlags,
                                 zk_int32 offset, zk_int32 length);
    FileReadOperation* OpenRead(const zk_wchar* path, zk_uint32 readFlags, zk_int32 offset, zk_int32 length);
    // With a selector of 0 or 1, a path under "gamedata:/", "parts:/", "menu:/" or "orvane:/"
    // becomes "0" or "1" followed by the path (true); otherwise nothing is rewritten (false).
    bool RewritePath(ZKTX::ZKWString& output, const zk_wchar* path) const;
    // Mounts the encrypted archive of the header (its data file is the header's name with ".bdt"
    // in the same folder) under the name with the key file; on success records the name in the
    // first free slot (a mount without a free slot stays mounted but unrecorded). False, with the
    // slots unchanged, when the mount fails; result (when given) says why.
    bool MountArchive(const zk_wchar* mountName, const zk_wchar* headerPath, const zk_wchar* keyPath,
                      ZKEBL::MountResult* result = nullptr);

    FileLoadingQueueSet* GetQueueSet() const { return m_queueSet; }
    const MountSlot& GetMountSlot(zk_int32 index) const { return m_mounts[index]; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    ZKKR::ZKAllocator* GetDataAllocator() const { return m_dataAllocator; }

private:
    static void NoteGivenUp(const zk_wchar* path, zk_uint32 frames, void* context);
    void WriteLine(const char* line) const {
        if (m_lineWriter != nullptr) m_lineWriter(line);
    }

    ZKKR::ZKAllocator* m_allocator;
    ZKKR::ZKAllocator* m_dataAllocator;
    FileLoadingQueueSet* m_queueSet;
    MountSlot m_mounts[kMountSlotCount];
    zk_int8 m_archiveSet;
    zk_uint32 m_idleFrameCount;
    bool m_settling = false;
    zk_uint32 m_loadBoundFrames = FileLoadingServiceSettings::kDefaultLoadBoundFrames;
    zk_uint32 m_settlePollBound = FileLoadingServiceSettings::kDefaultSettlePollBound;
    LineWriter m_lineWriter = nullptr;
    UnmountListener m_unmountListener;
    void* m_unmountContext;
};

// The process's service while one is initialised, else null.
FileLoadingService* GetFileLoadingService();

class Memory;
// Reads the whole file through the service's OpenRead (flags 0) and Wait, and copies the bytes
// into the memory; false when there is no service or the read failed or was cancelled (the memory
// then holds nothing). An empty file succeeds with an empty memory.
bool LoadFileToMemory(Memory& memory, const zk_wchar* path);
