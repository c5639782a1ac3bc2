// The transfer task of a file request: reads a whole file or a byte range into one destination
// buffer, optionally after reading and parsing a header through an interpreter (DCX files: a
// 48-byte header pass, then the compressed range decompressed into a buffer of the uncompressed
// size).
//
// Contract: made in a pool chunk, bound to one request at a time by InitializeFromEntry, driven by
// the transfer task manager's thread (SetupTransfer once, Step until finished, HandOver in
// admission order, Recycle). Every request ends with exactly one final event through the parent
// queue: 1 (data handed over, or an empty range), 5 (cache fill) or a negative result code; -247
// (no destination buffer yet) and 2 (started) are progress events. Step is serialised by the
// task's buffer lock. A DCX header is read into a buffer inside the task, so nothing is allocated
// before the uncompressed size is known.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRSD {

class FileTransferTask : public TransferTask {
public:
    static constexpr zk_uint32 kHeaderSize = 48;

    FileTransferTask();
    ~FileTransferTask() override;

    // Posts the final result, or marks success pending for HandOver.
    void NotifyFinished() override;
    // Hands over when not done yet, then back to a poolable task.
    bool Recycle(ZKKR::ZKAllocator* allocator) override;
    // Runs the state handlers while the state changes.
    bool Step() override;
    // Chooses interpreter, read mode and loader and sends the open request.
    bool SetupTransfer() override;
    bool Restart() override;
    bool IsStream() override { return false; }
    // Once per task: code 1 when the data is complete and not cancelled.
    void HandOver() override;
    bool InitializeFromEntry(const TransferTaskEntry& entry) override;

    // For tests and reports.
    const ChainedFileRsrcRequest& GetRequest() const { return m_request; }
    zk_uint16 GetInterpreterFlags() const { return m_interpreterFlags; }
    zk_uint32 GetBufferSize() const { return m_bufferSize; }

private:
    void RunHandler(zk_int32 state);
    // The final code, in the order the flags are tested; 0 for a success that HandOver posts.
    zk_int32 FinalCode();
    void PrepareFile();
    void LoadingFile();
    void LoopEndFile();
    void TerminateFile();
    void RetryBuffer();
    // The read of the remaining bytes into the new buffer, then LOADING and the started event.
    void BeginLoading(bool fromRetry);
    bool AllocateBuffer();
    void IssueRead(zk_uint32 count, bool fromRetry);
    // Whether the range to read (a request's or a header's, not a cache fill's) ends past the
    // opened file's end.
    bool RangePassesFileEnd();
    // Frees a destination buffer that the task still owns.
    void FreeOwnedBuffer();
    // Ends the request with code 1 and no data (empty file or empty range).
    void FinishEmpty();
    // When the manager is terminating: marks the task terminated and moves it to FORCE_TERMINATE
    // (`force` as SetState takes it), and answers true.
    bool EndIfTerminating(bool force);

    void* m_destinationBuffer;
    zk_uint32 m_destinationSize;
    ZKKR::ZKAllocator* m_destinationAllocator;
    zk_uint8 m_ownsBuffer;
    // A result decided before anything was opened (a cache fill of a file on a fixed disk).
    zk_int32 m_presetResult;
    ChainedFileRsrcRequest m_request;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_bufferLock;
    alignas(16) zk_uint8 m_headerBuffer[kHeaderSize];
};

}  // namespace ZKRSD
