// The base of the resource loader's transfer tasks: one posted request carried from its queue
// through open, read and close to its final event.
//
// Contract: a task lives in a pool chunk for the life of the pool and is bound, set up, stepped,
// finished and recycled once per request it serves. The status words are written by loader threads
// (atomic exchange) and read by the stepping thread (atomic load); the cancel word is changed by
// compare-and-exchange from any thread and never again once the data-complete bit is set. Step is
// serialised by the task kinds; a task never steps back out of its closing group (4, 8, 10, 11)
// unless forced. Every operation here is a few field writes; the cost of a task is its loader work.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKIO {
class ZKEncryptedBinderLightObjectInterface;
}
namespace ZKRS {
class ZKResourceInfo;
class ZKResourceRequest;
class ZKResourceLoadEventQueue;
class ZKResourceManagerImpl;
class ZKResourceInterpreter;
struct InterpreterResult;
}  // namespace ZKRS

namespace ZKRSD {

class TransferTaskManager;
class FileLoader;
class CacheableFileLoader;
class PostProcessor;
struct FileReadRequest;

// What a queue hands a pooled task when it turns a pending request into a task.
struct TransferTaskEntry {
    ZKRS::ZKResourceLoadEventQueue* queue;
    ZKRS::ZKResourceManagerImpl* manager;
    TransferTaskManager* taskManager;
    ZKRS::ZKResourceInfo* info;
    const ZKRS::ZKResourceRequest* request;  // the file or stream request of the entry
    bool cacheFill;                          // entry type 4: only fill the disk cache
};

class TransferTask {
public:
    enum State : zk_int32 {
        kStateNone = 0,
        kStateWaitPatchFileOpen = 1,
        kStateWaitCacheFileOpen = 2,
        kStateWaitFileOpen = 3,
        kStateWaitFileClose = 4,
        kStatePrepare = 5,
        kStateLoading = 6,
        kStateLoopEnd = 8,
        kStateSuspend = 9,
        kStateError = 10,
        kStateForceTerminate = 11,
        kStateWaitNextBufferEmpty = 13,
        kStateWaitUnlockBuffer = 14,
        kStateChallengeSetup = 15,
    };
    enum TaskFlag : zk_uint32 {
        kFlagFileOpened = 0x1,
        kFlagFileClosed = 0x2,
        kFlagFinished = 0x4,
        kFlagStreamError21 = 0x8,
        kFlagReadFailed = 0x10,
        kFlagForcedTermination = 0x20,
        kFlagSuccessPending = 0x40,
        kFlagStreamPaused = 0x80,
        kFlagServedByCache = 0x100,
        kFlagHandedOver = 0x200,
        kFlagCompressed = 0x400,
        kFlagBufferAllocated = 0x800,
        kFlagInterpreterFailure = 0x1000,
        kFlagTerminated = 0x2000,
        kFlagSuppressStarted = 0x4000,
    };
    enum CancelBit : zk_uint32 {
        kCancelRequested = 0x1,
        kCancelFlag = 0x2,
        kCancelDataComplete = 0x4,
    };
    enum OpenStatus : zk_uint32 {
        kOpenNone = 0,
        kOpenQueued = 1,
        kCloseQueued = 2,
        kOpenSucceeded = 12,
        kCloseSucceeded = 13,
    };
    enum LoaderStatus : zk_uint32 {
        kLoaderNone = 14,
        kLoaderOpenFailed = 15,
        kLoaderStreamError21 = 16,
        kLoaderStreamError = 17,
        kLoaderStopping = 18,
    };
    enum ReadMode : zk_int32 {
        kReadFile = 0,
        kReadCacheCopy = 1,
        kReadFileFillCache = 2,
        kReadFileNoCache = 3,
    };
    // The read status a finished read leaves in both the read status and the expected status.
    static constexpr zk_uint32 kReadComplete = 11;
    // Interpreter flag bits.
    static constexpr zk_uint16 kInterpreterHeaderRead = 0x4;     // the header read was issued
    static constexpr zk_uint16 kInterpreterHeaderPending = 0x8;  // the header is still to be parsed
    static constexpr zk_uint16 kInterpreterPrepareAgain = 0x20;  // parsed: prepare the data pass
    typedef void (*OpenedCallback)(void* argument);

    // The state's name; open-wait states name the opened form when the open status is 12.
    // "**UNKNOWN**" for states without a name.
    static const zk_wchar* GetStateName(zk_int32 state, zk_uint32 openStatus);

    TransferTask();
    TransferTask(const TransferTask&) = delete;
    TransferTask& operator=(const TransferTask&) = delete;

    // Code 2 through the parent queue, unless the started event is suppressed (flag 0x4000).
    virtual void NotifyStarted();
    // Posts the task's final result.
    virtual void NotifyFinished() = 0;
    // Code 6 through the parent queue.
    virtual void NotifyManager();
    virtual ~TransferTask();
    // Clears the task and binds it to a request's path, info and buffer allocator; with an
    // encrypted-archive utility installed, asks it for the path's decryption object. Always true.
    virtual bool Bind(const zk_wchar* path, TransferTaskManager* taskManager, ZKRS::ZKResourceInfo* info,
                      ZKKR::ZKAllocator* bufferAllocator, zk_uint8 flags, zk_int32 cacheTag);
    // Back to a poolable task: releases the decryption object through the encrypted-archive
    // utility and lets go of the parent queue and of the request's allocator. The task kinds
    // extend it.
    virtual bool Recycle(ZKKR::ZKAllocator* allocator);
    // Runs the state handlers; false stops the manager's walk of its active list.
    virtual bool Step() = 0;
    // Chooses the loader and sends the open request; false finishes the task at once.
    virtual bool SetupTransfer() = 0;
    virtual bool Restart() = 0;
    virtual bool IsStream() = 0;
    // Hands the completed result to the client; the manager calls it in admission order.
    virtual void HandOver() = 0;
    // Takes over a queue's pending request; false drops the request. The task kinds implement it.
    virtual bool InitializeFromEntry(const TransferTaskEntry& entry);

    // Unless forced, a change from the closing group (4, 8, 10, 11) to a state outside it panics
    // "Tried to shift into lower priority.".
    void SetState(zk_int32 state, bool force);
    zk_int32 GetState() const { return m_state.load(std::memory_order_acquire); }
    const zk_wchar* GetStateName() const { return GetStateName(GetState(), m_openStatus.load()); }
    // Task flag 0x20, state 11; answers the previous state.
    zk_int32 ForceTerminate();
    // Ends a task that will not be stepped any further: NotifyFinished, close, state 0, flag 0x4.
    void Finish();
    // Sets the cancel request (with flag, the cancel flag too) unless the data is complete.
    bool RequestCancel(bool flag);
    bool HasLoaderStatus() const { return m_loaderStatus.load() != kLoaderNone; }
    // Hands the file to the current loader for closing and forces state 4.
    bool RequestClose();
    // Clears the interpreter, range, buffer size and interpreter flags; offset back to "continue".
    bool ResetTransferFields();

    // ---- What the transfer task manager reads and grants ----
    zk_uint32 GetTaskFlags() const { return m_taskFlags.load(std::memory_order_acquire); }
    bool HasTaskFlags(zk_uint32 bits) const { return (GetTaskFlags() & bits) != 0; }
    void SetTaskFlags(zk_uint32 bits) { m_taskFlags.fetch_or(bits, std::memory_order_acq_rel); }
    void ClearTaskFlags(zk_uint32 bits) { m_taskFlags.fetch_and(~bits, std::memory_order_acq_rel); }
    bool IsFinished() const { return HasTaskFlags(kFlagFinished); }
    bool HasDestinationBuffer() const { return HasTaskFlags(kFlagBufferAllocated); }
    zk_uint32 GetCancelWord() const { return m_cancelWord.load(std::memory_order_acquire); }
    bool IsDataComplete() const { return (GetCancelWord() & kCancelDataComplete) != 0; }
    bool IsCancelRequested() const { return (GetCancelWord() & kCancelRequested) != 0; }
    // Sets the data-complete bit; a cancel request is refused from then on.
    void MarkDataComplete() { m_cancelWord.fetch_or(kCancelDataComplete, std::memory_order_acq_rel); }
    bool IsCacheFill() const { return (m_flagByte & 1) != 0; }
    void SetCacheFill(bool cacheFill) { m_flagByte = cacheFill ? zk_uint8(m_flagByte | 1) : zk_uint8(m_flagByte & ~1); }
    bool MayAllocate() const { return m_mayAllocate.load(std::memory_order_acquire) != 0; }
    void SetMayAllocate(bool may) { m_mayAllocate.store(may ? 1 : 0, std::memory_order_release); }
    // The manager links a task behind this one while the loader thread may be allocating this
    // one's buffer and passing the grant on; the link is read and written on both threads.
    TransferTask* GetNextTask() const { return m_nextTask.load(std::memory_order_seq_cst); }
    void SetNextTask(TransferTask* next) { m_nextTask.store(next, std::memory_order_seq_cst); }
    ZKRS::ZKResourceInfo* GetInfo() const { return m_info; }
    TransferTaskManager* GetTaskManager() const { return m_taskManager; }
    zk_int32 GetErrorReason() const { return m_errorReason; }
    zk_int32 GetReadMode() const { return m_readMode; }
    FileLoader* GetCurrentLoader() const { return m_currentLoader; }
    const ZKTX::ZKWString& GetPath() const { return m_path; }
    bool IsRequestOutstanding() const { return m_requestOutstanding.load(std::memory_order_acquire) != 0; }
    // The per-file decryption context Bind got from the resource manager's encrypted-archive
    // utility; null when none is installed or it has no object for the path.
    ZKIO::ZKEncryptedBinderLightObjectInterface* GetDecryptionObject() const { return m_decryptionObject; }

    // The loader thread calls it when the open succeeded.
    void CallOpenedCallback() {
        if (m_openedCallback != nullptr) m_openedCallback(m_openedArgument);
    }

    // Link of the pool's free list.
    TransferTask* poolNext = nullptr;

protected:
    // The offset of a read that continues where the last one ended (low word 0xFFFFFFFF, high
    // word 0).
    static constexpr zk_uint64 kContinueOffset = 0xFFFFFFFFull;

    // What the shared first part of the open-wait handlers found.
    enum LoaderCheck {
        kCheckPending,  // nothing yet: step again later
        kCheckEnded,    // the task went to FORCE_TERMINATE
        kCheckOpenFailed,
    };

    // What the task kinds share of taking over an entry, after they copied its request into their
    // own (the one m_boundRequest names): the allocator kept from the last request when the entry
    // names none, else the manager's; the binding; the cache-fill mark; the parent queue. False
    // when the request is not valid.
    bool BindEntry(const TransferTaskEntry& entry, ZKKR::ZKAllocator* keptAllocator, zk_int32 cacheTag);
    // The set-up the task kinds share: the request's path and buffer size, then either an
    // interpreter (the request factory's, else the resource manager's for the request flags), which
    // names the range later, or, with none or when `interpret` is false, the request's own range.
    void TakeRequestRange(bool interpret);
    // Before the first read of a data pass: a range that ends at 0 is the whole file, a buffer size
    // of 0 is the range's size, and the whole range is left to read.
    void BeginDataPass();
    // Takes a parsed header's range and buffer size; the header stays pending when the result's
    // flag asks for another header pass.
    void AdoptHeaderResult(const ZKRS::InterpreterResult& result);
    // The fields of a read request every task kind fills the same way.
    void FillReadRequest(FileReadRequest& read);
    // The read of `count` bytes is about to go to the loader: the status words start over and the
    // request is outstanding.
    void MarkReadIssued(zk_uint32 count);
    // FORCE_TERMINATE's wait: false while a loader request is outstanding or the read in flight
    // goes on; then the loader's read failure, if any, goes into the task flags.
    bool TakeLoaderVerdict();
    // FORCE_TERMINATE's end: an open file is closed first, else the task finishes.
    void CloseOrFinish();
    // The file is closed: the interpreter goes and the task finishes.
    void FinishClosed();
    // Restart's reset: progress and transfer fields cleared (the cache-fill mark kept), the input
    // back at its start.
    void ResetForRestart();
    // What NotifyFinished decides alike for every kind once the failure flags and the cancel word
    // are passed: never opened -254; not closed -256 (and back to FORCE_TERMINATE); bytes left that
    // the input still had -256; 0 when none of these holds.
    zk_int32 CheckCompletion();
    // Posts `code` for the bound request through the parent queue.
    void PostResult(zk_int32 code);
    // Posts a final code that is not a success: success is no longer pending.
    void PostFailure(zk_int32 code);

    // Runs the handler of a state the base owns (the open waits, the close wait, ERROR); false for
    // the task kinds' own states.
    bool RunBaseHandler(zk_int32 state);
    // The handlers of the states the base owns.
    void HandleWaitPatchFileOpen();
    void HandleWaitCacheFileOpen();
    void HandleWaitFileOpen();
    void HandleWaitFileClose();
    void HandleError();
    LoaderCheck CheckLoader();
    // Posts an open request of the task's file to the loader and marks it outstanding.
    void PostOpenRequest(FileLoader* loader, zk_int32 readMode);
    // Destroys the task's interpreter, if any, freed to the heap that owns it.
    void DestroyInterpreter();
    // The disk cache entry a cache open stored on the HDD loader's thread (acquire), or null.
    void* LoadDiskCacheEntry() const;
    // The opened file's size: the disk cache entry's when the disk cache device holds the file,
    // else the file handle's.
    zk_int64 GetOpenedFileSize();
    // The read in flight is complete: its read status and its cache-write status both read 11.
    bool IsReadFinished() const;
    // After the last chunk of a read of the whole file: checks the encrypted-archive digest once,
    // when the decryption object keeps one (a digest covers the whole entry, so a range or a
    // repeated read cannot be checked).
    void CheckDigest();
    bool HasFailedDigest() const { return m_digestState == kDigestFailed; }
    // The state, status words, range, counters, flags and cancel word (what Recycle resets).
    void ClearProgressFields();
    // All of the above and every request binding (what Bind resets).
    void ClearRequestFields();

    // The queue that takes the task's events, and the task kind's own copy of the request it
    // serves (set by the kind once; the copy lives as long as the task).
    ZKRS::ZKResourceLoadEventQueue* m_parentQueue;
    ZKRS::ZKResourceRequest* m_boundRequest;
    ZKKR::ZKAllocator* m_bufferAllocator;
    ZKRS::ZKResourceInfo* m_info;
    TransferTaskManager* m_taskManager;
    FileLoader* m_selectedLoader;
    CacheableFileLoader* m_cacheableLoader;
    FileLoader* m_currentLoader;
    PostProcessor* m_postProcessor;
    zk_int32 m_cacheTag;
    zk_uint8 m_flagByte;
    std::atomic<zk_int32> m_state;
    zk_int32 m_errorReason;
    std::atomic<zk_uint32> m_readStatus;
    std::atomic<zk_uint32> m_expectedReadStatus;
    std::atomic<zk_uint32> m_openStatus;
    std::atomic<zk_uint32> m_loaderStatus;
    zk_int32 m_readMode;
    zk_int32 m_savedReadMode;
    zk_int32 m_patchFlag;
    std::atomic<TransferTask*> m_nextTask;
    FileHandle m_fileHandle;
    ZKIO::ZKFileInputStream m_inputStream;
    ZKTX::ZKWString m_path;
    ZKRS::ZKResourceInterpreter* m_interpreter;
    zk_int64 m_rangeStart;
    zk_int64 m_rangeEnd;
    zk_uint64 m_currentOffset;
    zk_uint32 m_bufferSize;
    zk_uint16 m_interpreterFlags;
    zk_uint32 m_remainingBytes;
    zk_uint32 m_bytesInFlight;
    OpenedCallback m_openedCallback;
    void* m_openedArgument;
    void* m_diskCacheEntry;
    ZKIO::ZKEncryptedBinderLightObjectInterface* m_decryptionObject;
    std::atomic<zk_uint32> m_taskFlags;
    std::atomic<zk_uint32> m_mayAllocate;
    std::atomic<zk_uint32> m_cancelWord;
    std::atomic<zk_uint8> m_requestOutstanding;
    enum DigestState : zk_uint8 { kDigestUnchecked = 0, kDigestPassed = 1, kDigestFailed = 2 };
    zk_uint8 m_digestState;
};

}  // namespace ZKRSD
