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

namespace StreamTransferTaskDetail {
constexpr zk_uint64 kContinueOffset = 0xFFFFFFFFull;
constexpr zk_uint16 kInterpreterHeaderRead = 0x4;
constexpr zk_uint16 kInterpreterHeaderPending = 0x8;
constexpr zk_uint16 kInterpreterPrepareAgain = 0x20;
}  // namespace StreamTransferTaskDetail

using StreamTransferTaskDetail::kInterpreterHeaderPending;
using StreamTransferTaskDetail::kInterpreterHeaderRead;

StreamTransferTask::StreamTransferTask()
    : m_parentQueue(nullptr),
      m_loop(0),
      m_loopCount(0),
      m_streamBuffer(nullptr),
      m_headerBlock(nullptr),
      m_streamBufferSize(0),
      m_bytesLeftInBuffer(0),
      m_request() {}

StreamTransferTask::~StreamTransferTask() {}

bool StreamTransferTask::InitializeFromEntry(const TransferTaskEntry& entry) {
    if (entry.request == nullptr) return false;
    ZKKR::ZKAllocator* kept = m_request.allocator;
    static_cast<ZKRS::ZKResourceStreamRequest&>(m_request) =
        *static_cast<const ZKRS::ZKResourceStreamRequest*>(entry.request);
    if (entry.request->allocator == nullptr) m_request.allocator = kept;
    if (!m_request.IsValid()) return false;
    ZKKR::ZKAllocator* allocator = m_request.allocator;
    if (allocator == nullptr && entry.manager != nullptr) allocator = entry.manager->GetAllocator();
    if (!Bind(m_request.key.path != nullptr ? m_request.key.path : m_request.path.c_str(), entry.taskManager, entry.info,
              allocator, m_request.flags, -1))
        return false;
    SetCacheFill(entry.cacheFill);
    m_parentQueue = static_cast<ZKRS::ZKResourceStreamLoadEventQueue*>(entry.queue);
    m_loop = m_request.loop;
    m_loopCount = 0;
    m_streamBuffer = nullptr;
    m_headerBlock = nullptr;
    m_streamBufferSize = 0;
    m_bytesLeftInBuffer = 0;
    m_openedCallback = nullptr;
    m_openedArgument = nullptr;
    SetState(kStateNone, true);
    return true;
}

bool StreamTransferTask::SetupTransfer() {
    if (m_info == nullptr) ZK_PANIC("Agent not properly initialized.");
    ZKRS::ZKResourceInterpreter* interpreter = nullptr;
    if (m_request.interpreterFactory != nullptr) {
        interpreter = m_request.interpreterFactory->CreateInterpreter(m_request.flags);
    } else if (m_taskManager != nullptr && m_taskManager->GetResourceManager() != nullptr) {
        interpreter = m_taskManager->GetResourceManager()->FindInterpreter(m_request.flags);
    }
    m_path.assign(m_request.path.c_str());
    m_bufferSize = m_request.bufferSize;
    if (interpreter != nullptr) {
        m_interpreter = interpreter;
        m_interpreterFlags |= kInterpreterHeaderPending;
    } else {
        m_rangeStart = m_request.start;
        m_rangeEnd = m_request.end;
    }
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

bool StreamTransferTask::IsCancelRequested() const { return (GetCancelWord() & kCancelRequested) != 0; }

void StreamTransferTask::PrepareStream() {
    bool loopFromHeader = false;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0) {
        ZKRS::InterpreterResult result;
        const bool ok = (m_interpreterFlags & kInterpreterHeaderRead) != 0
                            ? m_interpreter->ParseHeader(result, m_request, m_headerBlock)
                            : m_interpreter->GetHeaderRange(result, m_request);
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
        m_rangeStart = result.start;
        m_rangeEnd = result.end;
        m_bufferSize = result.size;
        if ((result.flags & 1) != 0)
            m_interpreterFlags |= kInterpreterHeaderPending;
        else
            m_interpreterFlags &= static_cast<zk_uint16>(~kInterpreterHeaderPending);
        m_bytesLeftInBuffer = static_cast<zk_uint32>(result.end - result.start);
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
        if (m_rangeEnd == 0) {
            m_rangeStart = 0;
            m_rangeEnd = GetOpenedFileSize();
        }
        if (m_bufferSize == 0) m_bufferSize = static_cast<zk_uint32>(m_rangeEnd - m_rangeStart);
        m_remainingBytes = static_cast<zk_uint32>(m_rangeEnd - m_rangeStart);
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
    void* buffer = m_parentQueue->AcquireStreamBuffer();
    if (buffer == nullptr) return false;
    m_streamBuffer = buffer;
    m_streamBufferSize = m_parentQueue->GetStreamBufferSize();
    m_bytesLeftInBuffer = m_streamBufferSize;
    return true;
}

zk_uint32 StreamTransferTask::NextCount() const {
    return m_bytesLeftInBuffer < m_remainingBytes ? m_bytesLeftInBuffer : m_remainingBytes;
}

bool StreamTransferTask::IssueRead(zk_uint32 count) {
    FileReadRequest read{};
    read.path = &m_path;
    read.inputStream = &m_inputStream;
    read.destination = static_cast<zk_uint8*>(m_streamBuffer) + (m_streamBufferSize - m_bytesLeftInBuffer);
    read.count = count;
    read.fileOffset =
        m_currentOffset == StreamTransferTaskDetail::kContinueOffset ? -1 : static_cast<zk_int32>(m_currentOffset);
    m_currentOffset = StreamTransferTaskDetail::kContinueOffset;
    read.readStatus = &m_readStatus;
    read.cacheWriteStatus = &m_expectedReadStatus;
    read.loaderStatus = &m_loaderStatus;
    read.readMode = kReadFileNoCache;
    read.patchFlag = m_patchFlag;
    read.diskCacheEntry = LoadDiskCacheEntry();
    if ((m_request.options & ZKRS::kRequestOptionDecryptParameters) != 0)
        read.decryption = DecryptionParameters{m_request.decryptorText.c_str(), m_request.decryptParameterText.c_str(),
                                               m_request.keyBytes.data(), m_request.keySize};
    read.task = this;
    read.cacheTag = -1;
    read.streamRead = IsStream() ? 1 : 0;
    read.outstanding = &m_requestOutstanding;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0)
        m_interpreterFlags |= kInterpreterHeaderRead;
    m_readStatus.store(0, std::memory_order_release);
    m_expectedReadStatus.store(kReadComplete, std::memory_order_release);
    m_bytesInFlight = count;
    m_requestOutstanding.store(1, std::memory_order_release);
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
        m_info->SetDone(true);
        m_info->AppendOutput(m_streamBuffer, m_streamBufferSize - m_bytesLeftInBuffer);
        // The buffer is the client's now, until it returns it to the queue; a header pass still
        // parses it.
        m_headerBlock = m_streamBuffer;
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
        m_interpreterFlags |= StreamTransferTaskDetail::kInterpreterPrepareAgain;
        SetState(kStatePrepare, true);
        return;
    }
    RequestClose();
}

void StreamTransferTask::TerminateStream() {
    if (IsRequestOutstanding()) return;
    const zk_uint32 status = m_loaderStatus.load(std::memory_order_acquire);
    if (status == kLoaderNone && m_bytesInFlight != 0 && !IsReadFinished()) return;
    if (status == kLoaderStreamError21) SetTaskFlags(kFlagStreamError21);
    if (status == kLoaderStreamError) SetTaskFlags(kFlagReadFailed);
    m_info->SetStreamEnded(true);
    if (HasTaskFlags(kFlagFileOpened) && !HasTaskFlags(kFlagFileClosed)) {
        RequestClose();
        return;
    }
    SetTaskFlags(kFlagFileClosed);
    DestroyInterpreter();
    Finish();
}

bool StreamTransferTask::Step() {
    ZKKR::ScopedLock lock(m_stepLock);
    switch (GetState()) {
        case kStateWaitPatchFileOpen: HandleWaitPatchFileOpen(); break;
        case kStateWaitCacheFileOpen: HandleWaitCacheFileOpen(); break;
        case kStateWaitFileOpen: HandleWaitFileOpen(); break;
        case kStateWaitFileClose: HandleWaitFileClose(); break;
        case kStatePrepare: PrepareStream(); break;
        case kStateLoading: LoadingStream(); break;
        case kStateLoopEnd: LoopEndStream(); break;
        case kStateSuspend:
            if (IsCancelRequested())
                SetState(kStateForceTerminate, false);
            else if (!HasTaskFlags(kFlagStreamPaused))
                NextStreamRead();
            break;
        case kStateError: HandleError(); break;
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

void StreamTransferTask::PostResult(zk_int32 code) {
    if (m_parentQueue == nullptr) ZK_PANIC("Parent loadEventQueue is NULL...");
    m_parentQueue->PostEvent(m_request.key, code, m_request.userData);
}

void StreamTransferTask::NotifyStarted() { PostResult(ZKRS::kLoadResultStarted); }

void StreamTransferTask::NotifyManager() { PostResult(ZKRS::kLoadResultNotification); }

void StreamTransferTask::ReturnHeldBuffer() {
    // A buffer taken for a block that was never delivered goes back to the queue's ring.
    if (m_streamBuffer != nullptr && m_parentQueue != nullptr) m_parentQueue->ReturnStreamBuffer(m_streamBuffer);
    m_streamBuffer = nullptr;
}

void StreamTransferTask::NotifyFinished() {
    if (m_info != nullptr) m_info->SetOutputSize(m_streamBufferSize - m_bytesLeftInBuffer);
    ReturnHeldBuffer();
    const zk_uint32 flags = GetTaskFlags();
    zk_int32 code;
    if ((flags & kFlagStreamError21) != 0) {
        code = ZKRS::kLoadResultReadStreamError;
    } else if ((flags & kFlagReadFailed) != 0) {
        code = ZKRS::kLoadResultReadFailed;
    } else if ((flags & kFlagForcedTermination) != 0 || IsCancelRequested()) {
        code = ZKRS::kLoadResultCancelled;
    } else if ((flags & kFlagFileOpened) == 0) {
        code = ZKRS::kLoadResultOpenFailed;
    } else if ((flags & kFlagFileClosed) == 0) {
        SetState(kStateForceTerminate, true);
        code = ZKRS::kLoadResultCancelled;
    } else if (m_remainingBytes != 0 && !m_inputStream.IsAtEnd()) {
        code = ZKRS::kLoadResultCancelled;
    } else if (HasFailedDigest()) {
        code = ZKRS::kLoadResultIntegrityFailed;
    } else {
        // Success: Recycle reports it, after the last block.
        SetTaskFlags(kFlagSuccessPending);
        return;
    }
    if (m_info != nullptr && m_info->GetStreamOutputCount() != 0) m_info->ReleaseOutput();
    ClearTaskFlags(kFlagSuccessPending);
    PostResult(code);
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
    TransferTask::Recycle(allocator);
    m_request.ClearChain();
    m_request.allocator = nullptr;
    m_parentQueue = nullptr;
    SetState(kStateNone, true);
    return true;
}

bool StreamTransferTask::Restart() {
    const bool cacheFill = IsCacheFill();
    ClearProgressFields();
    SetCacheFill(cacheFill);
    ResetTransferFields();
    m_loopCount = 0;
    m_streamBuffer = nullptr;
    m_streamBufferSize = 0;
    m_bytesLeftInBuffer = 0;
    m_inputStream.Seek(0, 0);
    SetState(kStateNone, true);
    return true;
}

}  // namespace ZKRSD
