// The loaders that do the resource loader's file input: the ROM loader (FileLoader, thread
// "Core.Res.FileLoader") and the HDD loader (CacheableFileLoader), which derives from it and also
// writes the disk cache.
//
// Contract: transfer tasks queue open, read and close requests (copies) under the queue lock; the
// loader thread moves them to its own queues and works without the lock. It answers only through
// the task's status words and outstanding byte, written by atomic exchange, so a task never waits
// on a lock of the loader. A status word is the last thing written for an answer: whatever the
// loader stored for the task before (the disk cache entry of a cache open, the data of a chunk) is
// visible to a reader that sees the word. Reads are cut into chunks of at most the once-read size;
// one chunk of the first ordinary read and one of every stream read per pass, so a long file holds
// up nothing for long. Chunks to be decompressed or decrypted travel to the post-processor in work
// buffers; chunks read in cache-write mode also go to the HDD loader's cache writer.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"

class FileHandle;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKFileInputStream;
}
namespace ZKSY {
class SettingsTable;
}

namespace ZKRSD {

class TransferTask;
class PostProcessor;
class WorkBufferPool;
class CacheSystem;
class CacheableFileLoader;

// A request's decryption parameters: a non-null transformation text sends its chunks to the
// post-processor's decryptor. The texts belong to the request and outlive the read.
struct DecryptionParameters {
    const zk_wchar* transformation;  // the decrypting stream's name
    const zk_wchar* key;             // the key kind's name
    const void* keyData;
    zk_uint32 keySize;
};

// An open request: what the loader opens and where it reports.
struct FileOpenRequest {
    const ZKTX::ZKWString* path;
    FileHandle* fileHandle;
    ZKIO::ZKFileInputStream* inputStream;
    zk_int32 readMode;
    zk_int32 patchFlag;
    std::atomic<zk_uint32>* openStatus;
    std::atomic<zk_uint32>* loaderStatus;
    TransferTask* task;  // its opened callback runs on the loader thread when the open succeeds
    // Where a cache open stores the disk cache entry it found; stored before the open status.
    void** diskCacheEntry;
    std::atomic<zk_uint8>* outstanding;
};

// A close request.
struct FileCloseRequest {
    const ZKTX::ZKWString* path;
    ZKIO::ZKFileInputStream* inputStream;
    std::atomic<zk_uint32>* openStatus;
    std::atomic<zk_uint8>* outstanding;
};

// A read request. The path pointer identifies the file downstream (post-processor units and cache
// writes of one read all carry the same pointer).
struct FileReadRequest {
    const ZKTX::ZKWString* path;
    zk_int32 fileOffset;  // -1: continue from the current position
    void* destination;    // null: read into work buffers
    zk_uint32 count;      // total bytes
    zk_uint32 done;       // bytes read so far; cleared when queued
    ZKIO::ZKFileInputStream* inputStream;
    std::atomic<zk_uint32>* readStatus;
    std::atomic<zk_uint32>* cacheWriteStatus;
    std::atomic<zk_uint32>* loaderStatus;
    zk_int32 readMode;  // 2: the chunks are also written into the disk cache
    zk_int32 patchFlag;
    const void* header;  // put in front of the first chunk of a decompressing read
    zk_uint32 headerSize;
    zk_uint32 decompressedSize;  // non-zero: the data go to the post-processor's decompressor
    void* diskCacheEntry;        // non-null: read from the disk cache device instead of the stream
    zk_uint32 entryBase;         // device reads: the entry position of the output's byte 0 (header included)
    DecryptionParameters decryption;
    TransferTask* task;
    TransferTask* nextTask;
    zk_int32 cacheTag;  // -1: none
    zk_uint8 priority;  // read before ordinary reads (set for decompressing reads)
    zk_uint8 streamRead;
    zk_uint8 idleTimeRead;  // cache-fill reads: only after a tenth of a second without other reads
    std::atomic<zk_uint8>* outstanding;
};

// A chunk handed to the HDD loader's cache writer. A null buffer stops the file's copy.
struct CacheWrite {
    void* buffer;
    const ZKTX::ZKWString* path;
    zk_uint32 byteCount;
    std::atomic<zk_uint32>* cacheWriteStatus;
    std::atomic<zk_uint32>* loaderStatus;
    TransferTask* task;
    zk_int32 patchFlag;
    zk_uint32 totalSize;
    zk_int32 cacheTag;  // -1: none
    zk_uint8 firstChunk;
    zk_uint8 lastChunk;
};

// The ROM loader, for files that are not on a fixed disk.
class FileLoader : public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kThreadStackSize = 8192;
    static constexpr zk_uint32 kStopBit = 0x1;
    // Read status words besides the task's own values (queued 3, chunk read 7); the open and
    // loader status values are the task's (12, 13; 14 to 18).
    static constexpr zk_uint32 kReadQueued = 3;
    static constexpr zk_uint32 kReadChunkDone = 7;

    FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;
    ~FileLoader() override;

    // The thread body: passes until Finalize.
    void Run(ZKKR::ZKThreadMessagePort& port) override;
    // Opens the request's file: 0 opened (result code 12), above 0 failed (result code 15, 16 or
    // 17 for the loader status), below 0 try again in a later pass (stream error -18).
    virtual zk_int32 DoOpen(const FileOpenRequest& request, zk_uint32& resultCode);
    // Reads the loader's settings (from properties, or the runtime's when null), creates the
    // queues and starts the thread (the HDD loader when cacheableLoader is this loader). The cache
    // writer is cacheableLoader when "Core.Resource.UseSystemCache" is true. Clears the stop bit.
    // False without an allocator or when the thread cannot be made.
    virtual bool Initialize(ZKKR::ZKAllocator* allocator, PostProcessor* postProcessor,
                            CacheableFileLoader* cacheableLoader, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                            const ZKSY::SettingsTable* properties = nullptr);
    // Stops and joins the thread, then destroys the queues. True.
    virtual bool Finalize();

    // Queue a request (a copy) and wake the thread; true. Virtual so that a scripted loader can
    // stand in for the thread.
    virtual bool RequestOpen(const FileOpenRequest& request);
    virtual bool RequestRead(const FileReadRequest& request);
    virtual bool RequestClose(const FileCloseRequest& request);

    // Stop bit: queued opens and reads in progress end with loader status 18.
    void RequestStop() { m_stopBits.fetch_or(kStopBit, std::memory_order_acq_rel); }
    bool IsStopRequested() const { return (m_stopBits.load(std::memory_order_acquire) & kStopBit) != 0; }
    // Throttle on: before each pass sleep sleepMicroseconds, or wait on the pause signal when 0.
    void SetThrottle(bool enable, zk_uint32 sleepMicroseconds);
    // Pausing turns the throttle on with no sleep and resets the pause signal; resuming sets it.
    void Pause(bool pause);
    // Whether the last Pause paused (the pause signal is reset).
    bool IsPaused() const { return m_paused.load(std::memory_order_acquire) != 0; }

    // Performance-counter value of the last chunk read that was not an idle-time read.
    zk_uint64 GetLastReadTime() const { return m_lastReadTime.load(std::memory_order_acquire); }
    zk_uint32 GetOnceReadSize() const { return m_onceReadSize; }
    CacheableFileLoader* GetCacheWriter() const { return m_cacheWriter; }
    bool IsThrottled() const { return m_throttleOn.load(std::memory_order_acquire) != 0; }
    zk_uint32 GetThrottleSleep() const { return m_throttleSleep.load(std::memory_order_acquire); }
    ZKKR::ZKThread* GetThread() const { return m_thread; }
    // The thread's name: "Core.Res.FileLoader" or "Core.Res.CacheableFileLoader".
    const char* GetThreadName() const { return m_threadName; }

protected:
    typedef ZKUT::PODVector<FileReadRequest> ReadQueue;
    typedef ZKUT::PODVector<FileOpenRequest> OpenQueue;
    typedef ZKUT::PODVector<FileCloseRequest> CloseQueue;

    // The thread's own queues; the thread works on them without the queue lock.
    struct LocalQueues {
        explicit LocalQueues(ZKKR::ZKAllocator* allocator);
        bool HasReads() const { return !ordinary.empty() || !stream.empty(); }
        bool IsEmpty() const;
        ReadQueue ordinary;  // priority and ordinary reads
        ReadQueue stream;
        ReadQueue idleTime;
        OpenQueue opens;
        CloseQueue closes;
    };

    // ---- The steps of a pass, for the loaders' Run ----
    // Moves the shared requests into the local queues (priority reads to the front).
    void TakeWork(LocalQueues& local);
    // With no local work: resets the work signal when the shared queues are empty too, then waits
    // on it. False when the loop shall end (not running).
    bool WaitForWork();
    // Sleeps the throttle sleep, or waits on the pause signal, when the throttle is on.
    void ApplyThrottle();
    void CarryOutCloses(LocalQueues& local);
    void CarryOutOpens(LocalQueues& local);
    // One chunk of the first idle-time read, unless either loader read less than 0.1 s ago (then
    // a sleep of 1 ms).
    void ServeIdleTimeRead(LocalQueues& local);
    // One chunk of the first read of the queue; a complete read leaves the queue.
    void ReadOne(ReadQueue& queue);
    // One chunk of every read of the queue.
    void ReadAll(ReadQueue& queue);
    // Reads one chunk of the request; answers whether the request is complete.
    bool ReadChunk(FileReadRequest& request);
    // Tells the cache writer and the post-processor to drop a failed read's file and waits until
    // both answered 18.
    void StopDownstream(const FileReadRequest& request);
    // The ROM loader's open: file handle, patch source, input stream.
    zk_int32 OpenFileStream(const FileOpenRequest& request, zk_uint32& resultCode);
    // Maps the stream's open failure: -1 for -18 (again later), else 1 with 16, 15 or 17.
    static zk_int32 MapOpenFailure(zk_int32 streamError, zk_uint32& resultCode);
    bool IsRunning() const { return m_running.load(std::memory_order_acquire) != 0; }
    bool SharedQueuesEmpty() const;

    ZKKR::ZKAllocator* m_allocator;
    PostProcessor* m_postProcessor;
    CacheableFileLoader* m_cacheWriter;
    ReadQueue m_readQueue;
    OpenQueue m_openQueue;
    CloseQueue m_closeQueue;
    zk_uint8 m_queuesCreated;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_workSignal;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainConditionSignal> m_pauseSignal;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_queueLock;
    ZKKR::ZKThread* m_thread;
    std::atomic<zk_uint8> m_running;
    zk_uint32 m_onceReadSize;
    WorkBufferPool* m_workBuffers;
    CacheSystem* m_diskCache;
    std::atomic<zk_uint32> m_throttleSleep;
    std::atomic<zk_uint32> m_throttleOn;
    std::atomic<zk_uint64> m_lastReadTime;
    std::atomic<zk_uint32> m_stopBits;
    std::atomic<zk_uint8> m_paused;
    const char* m_threadName;
};

}  // namespace ZKRSD
