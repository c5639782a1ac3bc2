#include "ClassLibrary/Resource/FileTransferTask.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"

namespace ZKRSD {

namespace FileTransferTaskDetail {

// Read mode 4 keeps the file open for a caller that reads it itself; no interpreter pass runs then.
constexpr zk_int32 kReadModeKeepOpen = 4;

}  // namespace FileTransferTaskDetail

FileTransferTask::FileTransferTask()
    : m_destinationBuffer(nullptr),
      m_destinationSize(0),
      m_destinationAllocator(nullptr),
      m_ownsBuffer(0),
      m_presetResult(0),
      m_request(),
      m_headerBuffer{} {
    m_boundRequest = &m_request;
}

FileTransferTask::~FileTransferTask() { FreeOwnedBuffer(); }

bool FileTransferTask::InitializeFromEntry(const TransferTaskEntry& entry) {
    if (entry.request == nullptr) return false;
    ZKKR::ZKAllocator* kept = m_request.allocator;
    static_cast<ZKRS::ZKResourceFileRequest&>(m_request) = *static_cast<const ZKRS::ZKResourceFileRequest*>(entry.request);
    if (!BindEntry(entry, kept, m_request.cacheTag)) return false;
    m_destinationBuffer = nullptr;
    m_destinationSize = 0;
    m_destinationAllocator = nullptr;
    m_ownsBuffer = 0;
    m_presetResult = 0;
    m_openedCallback = m_request.openedCallback;
    m_openedArgument = m_request.userData;
    SetState(kStateNone, true);
    return true;
}

bool FileTransferTask::EndIfTerminating(bool force) {
    if (m_taskManager == nullptr || !m_taskManager->IsTerminationRequested()) return false;
    SetTaskFlags(kFlagTerminated);
    SetState(kStateForceTerminate, force);
    return true;
}

bool FileTransferTask::SetupTransfer() {
    if (m_info == nullptr) ZK_PANIC("Agent not properly initialized.");
    if (EndIfTerminating(true)) return true;
    // The disk cache keeps raw copies of files: a cache fill copies the bytes as they are stored,
    // so no interpreter reads a header or decompresses anything.
    TakeRequestRange(!IsCacheFill());
    m_info->SetRequestFlags(m_request.flags);

    const bool onFixedDisk = m_selectedLoader != nullptr && m_selectedLoader == m_cacheableLoader;
    if (IsCacheFill()) {
        // The disk cache copies slow media onto the fixed disk; a file already there needs no copy,
        // and the HDD loader would take any cache-mode open for a cache open and never open the file.
        if (onFixedDisk) {
            m_presetResult = ZKRS::kLoadResultNoData;
            SetTaskFlags(kFlagFileClosed);
            SetState(kStateForceTerminate, true);
            return true;
        }
        if (m_cacheableLoader == nullptr || !m_cacheableLoader->IsCacheEnabled()) {
            SetState(kStateForceTerminate, true);
            return true;
        }
        m_readMode = kReadFileFillCache;
    } else if (onFixedDisk || m_request.HasFlag(ZKRS::kRequestFlagReadOriginal)) {
        m_readMode = kReadFile;
    } else if (m_cacheableLoader != nullptr && m_cacheableLoader->GetCacheManager().IsCacheable(m_path.c_str())) {
        m_readMode = kReadCacheCopy;
    } else {
        m_readMode = kReadFile;
    }

    if (!m_request.HasFlag(ZKRS::kRequestFlagNoPatch)) m_patchFlag = ZKIO::IsPatchedPath(m_path.c_str()) ? 1 : 0;
    if (m_request.HasFlag(ZKRS::kRequestFlagClientOwnsOutput)) m_info->SetClientOwnsOutput();
    if (m_bufferAllocator == nullptr) ZK_PANIC("logical error. No Allocator.");

    FileLoader* target;
    zk_int32 next;
    if (m_readMode != kReadFile) {
        target = m_cacheableLoader;
        next = kStateWaitCacheFileOpen;
    } else {
        target = m_selectedLoader;
        next = m_patchFlag != 0 ? kStateWaitPatchFileOpen : kStateWaitFileOpen;
    }
    if (m_request.HasFlag(ZKRS::kRequestFlagDcx) && !IsCacheFill()) SetTaskFlags(kFlagCompressed);
    m_savedReadMode = m_readMode;
    PostOpenRequest(target, m_readMode);
    SetState(next, true);
    return true;
}

void FileTransferTask::PrepareFile() {
    using FileTransferTaskDetail::kReadModeKeepOpen;
    if (EndIfTerminating(false)) return;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0 &&
        m_readMode != kReadModeKeepOpen) {
        ZKRS::InterpreterResult result;
        const bool parsing = (m_interpreterFlags & kInterpreterHeaderRead) != 0;
        // A DCX header was read into the task's own 48 bytes; any other header into the buffer
        // allocated for it.
        const void* header = HasTaskFlags(kFlagCompressed) ? static_cast<const void*>(m_headerBuffer) : m_destinationBuffer;
        const bool ok = parsing ? m_interpreter->ParseHeader(result, m_request, header)
                                : m_interpreter->GetHeaderRange(result, m_request);
        if (!ok) {
            m_errorReason = 6;
            SetState(kStateError, false);
            SetTaskFlags(kFlagInterpreterFailure);
            return;
        }
        // The header pass reported the start; the data pass stays quiet.
        if (parsing && HasTaskFlags(kFlagCompressed)) SetTaskFlags(kFlagSuppressStarted);
        if (result.end == -1) result.end = GetOpenedFileSize();
        if (result.size == 0) {
            const zk_int64 length = result.end - result.start;
            if (length == 0) {
                FinishEmpty();
                return;
            }
            result.size = static_cast<zk_uint32>(length);
        }
        AdoptHeaderResult(result);
    }
    if (m_remainingBytes == 0) {
        BeginDataPass();
        // An empty file or range, or a buffer of no bytes: the request ends with no data.
        if (m_rangeStart <= m_rangeEnd && (m_bufferSize == 0 || m_remainingBytes == 0)) {
            FinishEmpty();
            return;
        }
    }
    if (m_rangeStart > m_rangeEnd) {
        m_errorReason = 7;
        SetState(kStateError, false);
        return;
    }
    if (RangePassesFileEnd()) {
        // The loader would fail the read as short (-252) once the buffer was there; failing it
        // now means a size taken from a damaged file, which no heap may be able to give, ends the
        // request instead of leaving it waiting for that buffer.
        SetTaskFlags(kFlagReadFailed);
        SetState(kStateForceTerminate, false);
        return;
    }
    if (AllocateBuffer()) {
        BeginLoading(false);
        return;
    }
    PostResult(ZKRS::kLoadResultBufferUnavailable);
    SetState(kStateChallengeSetup, false);
}

bool FileTransferTask::RangePassesFileEnd() {
    // A cache fill takes no buffer. A header's range is held to the file too: a DCX header that
    // states no uncompressed size leaves the buffer to a compressed range its profile may stretch.
    if (IsCacheFill()) return false;
    return m_rangeEnd > GetOpenedFileSize();
}

void FileTransferTask::FinishEmpty() {
    // The data (none) is complete: HandOver posts 1 with no output, a cache fill ends with 5.
    m_errorReason = 10;
    m_remainingBytes = 0;
    MarkDataComplete();
    SetState(kStateError, false);
}

void FileTransferTask::BeginLoading(bool fromRetry) {
    if (m_rangeStart != 0) m_currentOffset = static_cast<zk_uint64>(m_rangeStart);
    IssueRead(m_remainingBytes, fromRetry);
    SetState(kStateLoading, false);
    NotifyStarted();
}

bool FileTransferTask::AllocateBuffer() {
    if (!MayAllocate()) return false;
    FreeOwnedBuffer();
    if (IsCacheFill()) return true;
    if (HasTaskFlags(kFlagCompressed) && m_readMode != FileTransferTaskDetail::kReadModeKeepOpen &&
        (m_interpreterFlags & kInterpreterHeaderRead) == 0) {
        if (m_bufferSize != kHeaderSize) ZK_PANIC("dcx header size error");
        m_destinationBuffer = m_headerBuffer;
        m_destinationSize = kHeaderSize;
        m_ownsBuffer = 0;
        return true;
    }
    if (m_bufferAllocator == nullptr) ZK_PANIC("Allocator is NULL...");
    void* buffer = m_bufferAllocator->AllocateAligned(m_bufferSize, m_request.GetEffectiveAlignment());
    if (buffer == nullptr) return false;
    m_destinationBuffer = buffer;
    m_destinationSize = m_bufferSize;
    m_destinationAllocator = m_bufferAllocator;
    m_ownsBuffer = 1;
    SetTaskFlags(kFlagBufferAllocated);
    if (TransferTask* next = GetNextTask()) next->SetMayAllocate(true);
    return true;
}

void FileTransferTask::FreeOwnedBuffer() {
    if (m_destinationBuffer != nullptr && m_ownsBuffer != 0) ZKKR::HeapDelete(m_destinationBuffer, m_destinationAllocator);
    m_destinationBuffer = nullptr;
    m_destinationSize = 0;
    m_destinationAllocator = nullptr;
    m_ownsBuffer = 0;
}

void FileTransferTask::IssueRead(zk_uint32 count, bool fromRetry) {
    FileReadRequest read{};
    FillReadRequest(read);
    read.idleTimeRead = IsCacheFill() ? 1 : 0;
    read.nextTask = GetNextTask();

    const bool headerRead = m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0 &&
                            (m_interpreterFlags & kInterpreterHeaderRead) == 0;
    zk_int64 offset = m_currentOffset == kContinueOffset ? -1 : static_cast<zk_int64>(m_currentOffset);
    if (HasTaskFlags(kFlagCompressed) && (m_interpreterFlags & kInterpreterHeaderRead) != 0) {
        // The loader puts the header in front of the data, so the file is read on after it.
        read.destination = m_destinationBuffer;
        read.header = m_headerBuffer;
        read.headerSize = kHeaderSize;
        read.decompressedSize = m_destinationSize;
        read.priority = fromRetry ? 0 : 1;
        if (offset != -1) offset += kHeaderSize;
    } else if (m_destinationBuffer != nullptr) {
        // A range longer than the buffer reads only what fits; the rest is reported as left over.
        if (count > m_destinationSize) count = m_destinationSize;
        read.destination = static_cast<zk_uint8*>(m_destinationBuffer) + (m_destinationSize - count);
    }
    read.count = count;
    read.fileOffset = static_cast<zk_int32>(offset);
    m_currentOffset = kContinueOffset;

    if (headerRead) {
        read.readMode = kReadFileNoCache;
        m_interpreterFlags |= kInterpreterHeaderRead;
    } else {
        const zk_uint8 infoFlags = m_info != nullptr ? m_info->GetRequestFlags() : zk_uint8(0xFF);
        read.readMode = infoFlags != 0xFF && (infoFlags & ZKRS::kRequestFlagNoCacheWrite) != 0 ? kReadFileNoCache : m_readMode;
    }
    MarkReadIssued(count);
    if (m_currentLoader != nullptr) m_currentLoader->RequestRead(read);
}

void FileTransferTask::LoadingFile() {
    const zk_uint32 status = m_loaderStatus.load(std::memory_order_acquire);
    if (status == kLoaderStopping) {
        SetTaskFlags(kFlagTerminated);
        SetState(kStateForceTerminate, false);
        return;
    }
    if (m_info != nullptr && m_info->IsCancelled()) {
        ForceTerminate();
        SetTaskFlags(kFlagTerminated);
        return;
    }
    if (status == kLoaderStreamError21 || status == kLoaderStreamError) {
        SetTaskFlags(status == kLoaderStreamError21 ? kFlagStreamError21 : kFlagReadFailed);
        SetState(kStateForceTerminate, false);
        return;
    }
    if (IsCancelRequested()) {
        SetState(kStateForceTerminate, false);
        return;
    }
    if (m_bytesInFlight != 0 && !IsReadFinished()) return;
    m_remainingBytes -= m_bytesInFlight;
    m_bytesInFlight = 0;
    SetState(HasTaskFlags(kFlagStreamPaused) ? kStateSuspend : kStateLoopEnd, false);
}

void FileTransferTask::LoopEndFile() {
    if (m_bytesInFlight != 0) return;
    if (m_interpreter != nullptr && (m_interpreterFlags & kInterpreterHeaderPending) != 0 &&
        m_readMode != FileTransferTaskDetail::kReadModeKeepOpen) {
        m_interpreterFlags |= kInterpreterPrepareAgain;
        SetState(kStatePrepare, true);
        return;
    }
    if (m_readMode == FileTransferTaskDetail::kReadModeKeepOpen) {
        RequestClose();
        return;
    }
    // A read cut to its buffer left bytes unread: NotifyFinished ends it with -256, so nothing is
    // handed over and the buffer stays the task's to free.
    if (m_remainingBytes != 0 && !m_inputStream.IsAtEnd()) {
        RequestClose();
        return;
    }
    if (!IsCacheFill()) {
        if (m_destinationBuffer == nullptr || m_ownsBuffer == 0) ZK_PANIC("File Load Failed...");
        m_info->SetOutput(m_destinationBuffer, m_destinationSize);
        m_destinationBuffer = nullptr;
        m_destinationSize = 0;
        m_destinationAllocator = nullptr;
        m_ownsBuffer = 0;
    }
    CheckDigest();
    MarkDataComplete();
    RequestClose();
}

void FileTransferTask::TerminateFile() {
    if (TakeLoaderVerdict()) CloseOrFinish();
}

void FileTransferTask::RetryBuffer() {
    if (EndIfTerminating(false)) return;
    if (IsCancelRequested()) {
        SetState(kStateForceTerminate, false);
        return;
    }
    if (AllocateBuffer()) BeginLoading(true);
}

void FileTransferTask::RunHandler(zk_int32 state) {
    if (RunBaseHandler(state)) return;
    switch (state) {
        case kStatePrepare: PrepareFile(); break;
        case kStateLoading: LoadingFile(); break;
        case kStateLoopEnd: LoopEndFile(); break;
        case kStateForceTerminate: TerminateFile(); break;
        case kStateChallengeSetup: RetryBuffer(); break;
        default: break;
    }
}

bool FileTransferTask::Step() {
    ZKKR::ScopedLock lock(m_bufferLock);
    for (;;) {
        const zk_int32 state = GetState();
        if (state == kStateSuspend || state == kStateWaitUnlockBuffer) ZK_PANIC("Invalid State...");
        if (state == kStateNone) break;
        RunHandler(state);
        const zk_int32 after = GetState();
        if (after == state || after == kStateNone) break;
    }
    return true;
}

zk_int32 FileTransferTask::FinalCode() {
    const zk_uint32 flags = GetTaskFlags();
    const zk_uint32 cancel = GetCancelWord();
    if (m_presetResult != 0) return m_presetResult;
    if ((flags & kFlagTerminated) != 0) return ZKRS::kLoadResultCancelled;
    if ((flags & kFlagReadFailed) != 0) return ZKRS::kLoadResultReadFailed;
    if ((flags & kFlagStreamError21) != 0) return ZKRS::kLoadResultReadStreamError;
    if ((flags & kFlagForcedTermination) != 0) return ZKRS::kLoadResultCancelled;
    if ((cancel & kCancelRequested) != 0)
        return (cancel & kCancelFlag) != 0 ? ZKRS::kLoadResultCancelledByFlag : ZKRS::kLoadResultCancelled;
    if (const zk_int32 code = CheckCompletion(); code != 0) return code;
    if ((flags & kFlagServedByCache) != 0) {
        NotifyStarted();
        return ZKRS::kLoadResultNoData;
    }
    if (IsCacheFill()) return ZKRS::kLoadResultNoData;
    if ((flags & kFlagInterpreterFailure) != 0) return ZKRS::kLoadResultHeaderRejected;
    if (HasFailedDigest()) return ZKRS::kLoadResultIntegrityFailed;
    return 0;
}

void FileTransferTask::NotifyFinished() {
    const zk_int32 code = FinalCode();
    if (code == 0) {
        // Success: HandOver reports it, in admission order.
        SetTaskFlags(kFlagSuccessPending);
        return;
    }
    if (m_info != nullptr && m_info->GetOutputBuffer() != nullptr)
        m_info->ReleaseOutput();
    else
        FreeOwnedBuffer();
    PostFailure(code);
}

void FileTransferTask::HandOver() {
    const zk_uint32 cancel = GetCancelWord();
    const bool succeeded = (cancel & kCancelDataComplete) != 0 && (cancel & kCancelRequested) == 0 && !IsCacheFill() &&
                           !HasFailedDigest();
    // A failure found after the data was complete is posted by NotifyFinished when the task
    // finishes; the info is let go only after that (the manager asks again on a later pass).
    if (!succeeded && !IsFinished()) return;
    if (succeeded) {
        if (m_parentQueue == nullptr) ZK_PANIC("Parent loadEventQueue is NULL...");
        if (m_request.key.path == nullptr) ZK_PANIC("Invalid Load State...");
        if (m_info != nullptr) m_info->SetDone(true);
        PostResult(ZKRS::kLoadResultComplete);
    } else if (m_info != nullptr) {
        m_info->SetDone(false);
    }
    // Last: once the task lets go, the slot (and its info) may be freed and taken by another
    // request.
    ZKRS::ZKResourceManagerImpl* manager = m_taskManager != nullptr ? m_taskManager->GetResourceManager() : nullptr;
    if (manager != nullptr && m_info != nullptr) manager->MarkTaskDone(m_info);
    SetTaskFlags(kFlagHandedOver);
}

bool FileTransferTask::Restart() {
    ResetForRestart();
    m_presetResult = 0;
    return true;
}

bool FileTransferTask::Recycle(ZKKR::ZKAllocator* allocator) {
    if (!HasTaskFlags(kFlagHandedOver)) HandOver();
    FreeOwnedBuffer();
    m_request.ClearChain();
    m_presetResult = 0;
    return TransferTask::Recycle(allocator);
}

}  // namespace ZKRSD
