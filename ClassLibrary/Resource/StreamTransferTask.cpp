#include "ClassLibrary/Resource/StreamTransferTask.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRSD {

StreamTransferTask::StreamTransferTask()
    : m_loop(0),
      m_loopCount(0),
      m_streamBuffer(nullptr),
      m_headerResult(),
      m_headerState(kHeaderNone),
      m_streamBufferSize(0),
      m_bytesLeftInBuffer(0),
      m_request() {
    m_boundRequest = &m_request;
}

StreamTransferTask::~StreamTransferTask() {}

bool StreamTransferTask::InitializeFromEntry(const TransferTaskEntry& entry) {
    if (entry.request == nullptr) return false;
    ZKKR::ZKAllocator* kept = m_request.allocator;
    static_cast<ZKRS::ZKResourceStreamRequest&>(m_request) =
        *static_cast<const ZKRS::ZKResourceStreamRequest*>(entry.request);
    if (!BindEntry(entry, kept, -1)) return false;
    m_loop = m_request.loop;
    m_loopCount = 0;
    m_streamBuffer = nullptr;
    m_headerState = kHeaderNone;
    m_streamBufferSize = 0;
    m_bytesLeftInBuffer = 0;
    m_openedCallback = nullptr;
    m_openedArgument = nullptr;
    SetState(kStateNone, true);
    return true;
}

bool StreamTransferTask::SetupTransfer() {
    if (m_info == nullptr) ZK_PANIC("Agent not properly initialized.");
    TakeRequestRange(true);
    m_info->SetRequestFlags(0);
    m_info->SetStream(true);
    if (m_bufferAllocator == nullptr) ZK_PANIC("logical error. No Allocator.");
    m_readMode = kReadFile;
    m_savedReadMode = kReadFile;
    PostOpenRequest(m_selectedLoader, kReadFile);
    SetState(kStateWaitFileOpen, true);
    return true;
}

void StreamTransferTask::ResetLoopCount() { m_loopCount = m_loop != 0 ? kEndlessLoop : 0; }

void StreamTransferTask::PrepareStream() {
    bool loopFromHeader = false;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0) {
        ZKRS::InterpreterResult result;
        bool ok;
        if ((m_interpreterFlags & kInterpreterHeaderRead) != 0) {
            ok = m_headerState == kHeaderParsed;
            result = m_headerResult;
            m_headerState = kHeaderNone;
        } else {
            ok = m_interpreter->GetHeaderRange(result, m_request);
        }
        if (!ok) {
            m_errorReason = 6;
            SetState(kStateError, false);
            return;
        }
        if (result.end == -1) result.end = GetOpenedFileSize();
        if (result.size == 0) {
            result.size = static_cast<zk_uint32>(result.end - result.start);
            if (result.size == 0) {
                m_errorReason = 10;
                SetState(kStateError, false);
                return;
            }
        }
        AdoptHeaderResult(result);
        // The room left is the buffer's, not the range's: a buffer still held (taken for a pass
        // that did not come) is read into from where it stands, and a new one starts empty.
        m_currentOffset = static_cast<zk_uint64>(result.start);
        if (result.loopCount != 0) {
            m_loop = 1;
            m_loopCount = result.loopCount;
            loopFromHeader = true;
        } else {
            ResetLoopCount();
        }
    }
    if (m_remainingBytes == 0) {
        BeginDataPass();
        // The interpreter's loop count holds for this data pass.
        if (!loopFromHeader) ResetLoopCount();
    }
    if (m_rangeStart > m_rangeEnd) {
        m_errorReason = 7;
        SetState(kStateError, false);
        return;
    }
    if (m_rangeStart != 0) m_currentOffset = static_cast<zk_uint64>(m_rangeStart);
    if (!AcquireBuffer()) {
        SetState(kStateWaitBuffer, false);
        return;
    }
    IssueRead(NextCount());
    SetState(kStateLoading, false);
    NotifyStarted();
}

bool StreamTransferTask::AcquireBuffer() {
    if (m_streamBuffer != nullptr) return true;
    if (m_parentQueue == nullptr) ZK_PANIC("Parent loadEventQueue is NULL...");
    void* buffer = StreamQueue()->AcquireStreamBuffer();
    if (buffer == nullptr) return false;
    m_streamBuffer = buffer;
    m_streamBufferSize = StreamQueue()->GetStreamBufferSize();
    m_bytesLeftInBuffer = m_streamBufferSize;
    return true;
}

void StreamTransferTask::ParseHeaderBlock() {
    // Once delivered, the block may be returned and read into by another stream before PREPARE
    // runs, so it is parsed now.
    m_headerResult = ZKRS::InterpreterResult{};
    const bool parsed = m_interpreter->ParseHeader(m_headerResult, m_request, m_streamBuffer);
    m_headerState = parsed ? kHeaderParsed : kHeaderRejected;
}

zk_uint32 StreamTransferTask::NextCount() const {
    return m_bytesLeftInBuffer < m_remainingBytes ? m_bytesLeftInBuffer : m_remainingBytes;
}

bool StreamTransferTask::IssueRead(zk_uint32 count) {
    FileReadRequest read{};
    FillReadRequest(read);
    read.destination = static_cast<zk_uint8*>(m_streamBuffer) + (m_streamBufferSize - m_bytesLeftInBuffer);
    read.count = count;
    read.fileOffset = m_currentOffset == kContinueOffset ? -1 : static_cast<zk_int32>(m_currentOffset);
    m_currentOffset = kContinueOffset;
    read.readMode = kReadFileNoCache;
    read.streamRead = 1;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0)
        m_interpreterFlags |= kInterpreterHeaderRead;
    MarkReadIssued(count);
    return m_selectedLoader != nullptr && m_selectedLoader->RequestRead(read);
}

void StreamTransferTask::LoadingStream() {
    const zk_uint32 status = m_loaderStatus.load(std::memory_order_acquire);
    if (status == kLoaderStreamError21 || status == kLoaderStreamError) {
        SetTaskFlags(status == kLoaderStreamError21 ? kFlagStreamError21 : kFlagReadFailed);
        SetState(kStateForceTerminate, false);
        return;
    }
    if (status == kLoaderStopping) {
        // A stopping loader drops the read unanswered.
        ForceTerminate();
        return;
    }
    if (m_bytesInFlight != 0 && !IsReadFinished()) return;
    const zk_uint32 count = m_bytesInFlight;
    m_remainingBytes -= count;
    m_bytesLeftInBuffer -= count;
    m_bytesInFlight = 0;
    if (m_remainingBytes == 0 || m_bytesLeftInBuffer == 0) {
        const zk_uint16 headerPass = kInterpreterHeaderPending | kInterpreterHeaderRead;
        const bool headerBlock = m_interpreter != nullptr && (m_interpreterFlags & headerPass) == headerPass;
        if (m_remainingBytes == 0 && headerBlock) ParseHeaderBlock();
        m_info->SetDone(true);
        m_info->AppendOutput(m_streamBuffer, m_streamBufferSize - m_bytesLeftInBuffer);
        // The buffer is the client's now, until it returns it to the queue.
        m_streamBuffer = nullptr;
        PostResult(ZKRS::kLoadResultStreamBlockReady);
    }
    // A cancelled stream ends once its read is in; a looping one would never end otherwise.
    if (IsCancelRequested()) {
        SetState(kStateForceTerminate, false);
        return;
    }
    if (m_remainingBytes != 0 || m_loop != 0)
        SetState(kStateWaitNextBufferEmpty, false);
    else if (HasTaskFlags(kFlagStreamPaused))
        SetState(kStateSuspend, false);
    else
        NextStreamRead();
}

void StreamTransferTask::NextStreamRead() {
    if (m_loop != 0 && m_remainingBytes == 0) {
        if (m_loopCount != kEndlessLoop) --m_loopCount;
        if (m_loopCount < 0) {
            SetState(kStateLoopEnd, false);
            return;
        }
        m_currentOffset = static_cast<zk_uint64>(m_rangeStart);
        m_remainingBytes = static_cast<zk_uint32>(m_rangeEnd - m_rangeStart);
        IssueRead(NextCount());
        SetState(kStateLoading, false);
        return;
    }
    if (m_loop == 0 && m_remainingBytes == 0) {
        SetState(kStateLoopEnd, false);
        return;
    }
    if (m_loopCount == -1 || m_inputStream.IsAtEnd() || m_remainingBytes == 0) {
        SetState(kStateLoopEnd, false);
        return;
    }
    if (IssueRead(NextCount())) SetState(kStateLoading, false);
}

void StreamTransferTask::LoopEndStream() {
    if (m_bytesInFlight != 0) return;
    if (m_loop == 0) CheckDigest();
    m_info->SetStreamEnded(true);
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0) {
        m_interpreterFlags |= kInterpreterPrepareAgain;
        SetState(kStatePrepare, true);
        return;
    }
    RequestClose();
}

void StreamTransferTask::TerminateStream() {
    if (!TakeLoaderVerdict()) return;
    m_info->SetStreamEnded(true);
    CloseOrFinish();
}

bool StreamTransferTask::Step() {
    ZKKR::ScopedLock lock(m_stepLock);
    const zk_int32 state = GetState();
    if (RunBaseHandler(state)) return true;
    switch (state) {
        case kStatePrepare: PrepareStream(); break;
        case kStateLoading: LoadingStream(); break;
        case kStateLoopEnd: LoopEndStream(); break;
        case kStateSuspend:
            if (IsCancelRequested())
                SetState(kStateForceTerminate, false);
            else if (!HasTaskFlags(kFlagStreamPaused))
                NextStreamRead();
            break;
        case kStateForceTerminate: TerminateStream(); break;
        case kStateWaitBuffer:
            if (IsCancelRequested()) {
                SetState(kStateForceTerminate, false);
            } else if (AcquireBuffer()) {
                IssueRead(NextCount());
                SetState(kStateLoading, false);
                NotifyStarted();
            }
            break;
        case kStateWaitNextBufferEmpty:
            if (IsCancelRequested())
                SetState(kStateForceTerminate, false);
            else if (AcquireBuffer())
                NextStreamRead();
            break;
        case kStateWaitUnlockBuffer:
            SetState(kStateLoading, false);
            NextStreamRead();
            break;
        case kStateChallengeSetup: return false;
        default: break;
    }
    return true;
}

ZKRS::ZKResourceStreamLoadEventQueue* StreamTransferTask::StreamQueue() const {
    return static_cast<ZKRS::ZKResourceStreamLoadEventQueue*>(m_parentQueue);
}

void StreamTransferTask::ReturnHeldBuffer() {
    // A buffer taken for a block that was never delivered goes back to the queue's ring.
    if (m_streamBuffer != nullptr && m_parentQueue != nullptr)
        StreamQueue()->ReturnStreamBuffer(m_streamBuffer);
    m_streamBuffer = nullptr;
}

zk_int32 StreamTransferTask::FinalCode() {
    const zk_uint32 flags = GetTaskFlags();
    if ((flags & kFlagStreamError21) != 0) return ZKRS::kLoadResultReadStreamError;
    if ((flags & kFlagReadFailed) != 0) return ZKRS::kLoadResultReadFailed;
    if ((flags & kFlagForcedTermination) != 0 || IsCancelRequested()) return ZKRS::kLoadResultCancelled;
    if (const zk_int32 code = CheckCompletion(); code != 0) return code;
    if (HasFailedDigest()) return ZKRS::kLoadResultIntegrityFailed;
    return 0;
}

void StreamTransferTask::NotifyFinished() {
    if (m_info != nullptr) m_info->SetOutputSize(m_streamBufferSize - m_bytesLeftInBuffer);
    ReturnHeldBuffer();
    const zk_int32 code = FinalCode();
    if (code == 0) {
        // Success: Recycle reports it, after the last block.
        SetTaskFlags(kFlagSuccessPending);
        return;
    }
    if (m_info != nullptr && m_info->GetStreamOutputCount() != 0) m_info->ReleaseOutput();
    PostFailure(code);
}

bool StreamTransferTask::Recycle(ZKKR::ZKAllocator* allocator) {
    if (m_info != nullptr) {
        const bool success = HasTaskFlags(kFlagSuccessPending);
        m_info->SetDone(success);
        if (success) PostResult(ZKRS::kLoadResultComplete);
        ZKRS::ZKResourceManagerImpl* manager = m_taskManager != nullptr ? m_taskManager->GetResourceManager() : nullptr;
        if (manager != nullptr) manager->MarkTaskDone(m_info);
    }
    ReturnHeldBuffer();
    m_request.ClearChain();
    return TransferTask::Recycle(allocator);
}

bool StreamTransferTask::Restart() {
    ResetForRestart();
    m_loopCount = 0;
    m_streamBuffer = nullptr;
    m_streamBufferSize = 0;
    m_bytesLeftInBuffer = 0;
    m_headerState = kHeaderNone;
    return true;
}

}  // namespace ZKRSD
