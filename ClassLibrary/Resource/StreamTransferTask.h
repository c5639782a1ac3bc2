// The transfer task of a stream request: reads a range block by block into the stream queue's
// fixed buffers, hands each filled buffer to the request's info with code 3, and may loop over the
// range (endlessly, or a loop count the interpreter gives).
//
// Contract: made in a pool chunk, bound by InitializeFromEntry, driven by the transfer task
// manager's thread (and by a loader when a read completes): one handler per Step, under the
// task's step lock.
// The pause flag (0x80) is set and cleared from other threads through the queue. Success is
// posted as code 1 only at Recycle, after the last code 3; failures end with one negative code
// (never -246 or -255). A stream with no free buffer waits (state 12 or 13) until its client
// returns one.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRS {
class ZKResourceStreamLoadEventQueue;
}

namespace ZKRSD {

class StreamTransferTask : public TransferTask {
public:
    static constexpr zk_int32 kEndlessLoop = 0x7FFFFFFF;
    // Waits for a free buffer, then issues the next read.
    static constexpr zk_int32 kStateWaitBuffer = 12;

    StreamTransferTask();
    ~StreamTransferTask() override;

    // Posts a failure at once; success waits for Recycle.
    void NotifyFinished() override;
    // Posts code 1 when success is pending and lets go of the info, then back to a poolable task.
    bool Recycle(ZKKR::ZKAllocator* allocator) override;
    // One handler; true when the state has none.
    bool Step() override;
    bool SetupTransfer() override;
    bool Restart() override;
    bool IsStream() override { return true; }
    void HandOver() override {}
    bool InitializeFromEntry(const TransferTaskEntry& entry) override;

    // For tests and reports.
    zk_int32 GetLoopCount() const { return m_loopCount; }
    const ChainedStreamRsrcRequest& GetRequest() const { return m_request; }

private:
    void PrepareStream();
    // The final code: the read failures in the reverse order of the file task's, and no -246 or
    // -255; 0 for a success that Recycle posts.
    zk_int32 FinalCode();
    void LoadingStream();
    void NextStreamRead();
    void LoopEndStream();
    void TerminateStream();
    // Takes a free buffer; false when none is free.
    bool AcquireBuffer();
    // Answers whether the read was handed to the loader.
    bool IssueRead(zk_uint32 count);
    zk_uint32 NextCount() const;
    void ResetLoopCount();
    // Gives a buffer taken for a block that was never delivered back to the queue.
    void ReturnHeldBuffer();
    // The block in the stream buffer ends a header pass: parses it before it is delivered, for
    // the next PREPARE to take.
    void ParseHeaderBlock();
    // What a header pass's parse left for PREPARE (the result is valid when parsed).
    enum HeaderState : zk_uint8 { kHeaderNone = 0, kHeaderParsed = 1, kHeaderRejected = 2 };

    // The parent queue, which holds the stream buffers.
    ZKRS::ZKResourceStreamLoadEventQueue* StreamQueue() const;

    zk_uint8 m_loop;
    zk_int32 m_loopCount;
    void* m_streamBuffer;
    ZKRS::InterpreterResult m_headerResult;
    HeaderState m_headerState;
    zk_uint32 m_streamBufferSize;
    zk_uint32 m_bytesLeftInBuffer;
    ChainedStreamRsrcRequest m_request;
    // Loader threads step a task when its read completes, beside the manager's thread.
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_stepLock;
};

}  // namespace ZKRSD
