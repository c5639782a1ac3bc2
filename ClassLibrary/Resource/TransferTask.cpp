/*
 * Carries one bound request through a state machine whose slow work runs on loader threads. The
 * task posts open, read and close requests holding the addresses of its own status words; the
 * loaders write those words and the handlers poll them to pick the next state. BindEntry comes
 * first, then TakeRequestRange and an open request; the task kinds add the reading states and the
 * final event. Endings run through FORCE_TERMINATE, an optional close, and Finish, after which
 * Recycle makes the task bindable again. Because loaders hold pointers into the task, the
 * outstanding mark has to clear before it moves past a request.
 */
#include "ClassLibrary/Resource/TransferTask.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/FileLoader.h"
#include "ClassLibrary/Resource/TransferTaskManager.h"
#include "ClassLibrary/Resource/ZKResourceInfo.h"
#include "ClassLibrary/Resource/ZKResourceInterpreter.h"
#include "ClassLibrary/Resource/ZKResourceLoadEvent.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace ZKRSD {

namespace TransferTaskDetail {

// SetState uses this group as a one-way door: from ERROR (10) a task may go on to FORCE_TERMINATE
// (11), but an unforced step from 11 back to PREPARE (5) panics.
bool IsClosingState(zk_int32 state) {
    return state == TransferTask::kStateWaitFileClose || state == TransferTask::kStateLoopEnd ||
           state == TransferTask::kStateError || state == TransferTask::kStateForceTerminate;
}

// Where a task keeps its path and file operators: the resource manager's back allocator, which
// every thread may use (a task is made on one thread and destroyed on another), or the default
// heap for a task made while no manager runs.
ZKKR::ZKAllocator* PathHeap() {
    ZKRS::ZKResourceManagerImpl* manager = ZKRS::GetResourceManagerImpl();
    return manager != nullptr && manager->GetBackAllocator() != nullptr && manager->IsInitialized()
               ? manager->GetBackAllocator()
               : ZKKR::GetDefaultHeap();
}

// The running resource manager, whose encrypted-archive utility makes and releases the tasks'
// decryption objects on its request allocator; null while none runs.
ZKRS::ZKResourceManagerImpl* RunningManager() {
    ZKRS::ZKResourceManagerImpl* manager = ZKRS::GetResourceManagerImpl();
    return manager != nullptr && manager->IsInitialized() ? manager : nullptr;
}

// The request factory's interpreter, else the resource manager's for the request flags; null
// when neither has one.
ZKRS::ZKResourceInterpreter* ChooseInterpreter(const ZKRS::ZKResourceRequest& request,
                                               TransferTaskManager* taskManager) {
    // A request's factory has the last word: when it answers null, the manager is not asked, and
    // TakeRequestRange falls back to the request's own range.
    if (request.interpreterFactory != nullptr)
        return request.interpreterFactory->CreateInterpreter(request.flags);
    if (taskManager != nullptr && taskManager->GetResourceManager() != nullptr)
        return taskManager->GetResourceManager()->FindInterpreter(request.flags);
    return nullptr;
}

}  // namespace TransferTaskDetail

// Only status 12 selects the opened names: state 3 gives FILE_OPENED with 12, but WAIT_FILE_OPEN
// with 1 or 13. States 7 and 12 have no case and end in the default.
const zk_wchar* TransferTask::GetStateName(zk_int32 state, zk_uint32 openStatus) {
    const bool opened = openStatus == kOpenSucceeded;
    switch (state) {
        case 0: return u"NONE";
        case 1: return opened ? u"PATCH_FILE_OPENED" : u"WAIT_PATCH_FILE_OPEN";
        case 2: return opened ? u"CACHE_FILE_OPENED" : u"WAIT_CACHE_FILE_OPEN";
        case 3: return opened ? u"FILE_OPENED" : u"WAIT_FILE_OPEN";
        case 4: return u"WAIT_FILE_CLOSE";
        case 5: return u"PREPARE";
        case 6: return u"LOADING";
        case 8: return u"LOOPEND";
        case 9: return u"SUSPEND";
        case 10: return u"ERROR";
        case 11: return u"FORCE_TERMINATE";
        case 13: return u"WAIT_NEXT_BUFFER_EMPTY";
        case 14: return u"WAIT_UNLOCK_BUFFER";
        case 15: return u"CHALLENGE_SETUP";
        default: return u"**UNKNOWN**";
    }
}

TransferTask::TransferTask()
    : m_parentQueue(nullptr),
      m_boundRequest(nullptr),
      m_bufferAllocator(nullptr),
      m_info(nullptr),
      m_taskManager(nullptr),
      m_selectedLoader(nullptr),
      m_cacheableLoader(nullptr),
      m_currentLoader(nullptr),
      m_postProcessor(nullptr),
      m_cacheTag(0),
      m_flagByte(0),
      m_state(kStateNone),
      m_errorReason(0),
      m_readStatus(0),
      m_expectedReadStatus(0),
      m_openStatus(kOpenNone),
      m_loaderStatus(kLoaderNone),
      m_readMode(kReadFile),
      m_savedReadMode(kReadFile),
      m_patchFlag(0),
      m_nextTask(nullptr),
      m_fileHandle(TransferTaskDetail::PathHeap()),
      m_inputStream(),
      m_path(TransferTaskDetail::PathHeap()),
      m_interpreter(nullptr),
      m_rangeStart(0),
      m_rangeEnd(0),
      m_currentOffset(kContinueOffset),
      m_bufferSize(0),
      m_interpreterFlags(0),
      m_remainingBytes(0),
      m_bytesInFlight(0),
      m_openedCallback(nullptr),
      m_openedArgument(nullptr),
      m_diskCacheEntry(nullptr),
      m_decryptionObject(nullptr),
      m_taskFlags(0),
      m_mayAllocate(1),
      m_cancelWord(0),
      m_requestOutstanding(0),
      m_digestState(kDigestUnchecked) {}

TransferTask::~TransferTask() {}

// The flag byte goes too, and with it the cache-fill mark, so a caller that needs the mark sets it
// again afterwards. The outstanding and may-allocate words are not touched; Bind resets them. The
// loader status starts at 14, not 0, because CheckLoader takes an unlisted value for a failed
// open.
void TransferTask::ClearProgressFields() {
    m_flagByte = 0;
    m_state.store(kStateNone);
    m_errorReason = 0;
    m_readStatus.store(0);
    m_expectedReadStatus.store(0);
    m_openStatus.store(kOpenNone);
    m_loaderStatus.store(kLoaderNone);
    m_rangeStart = 0;
    m_rangeEnd = 0;
    m_remainingBytes = 0;
    m_bytesInFlight = 0;
    m_taskFlags.store(0);
    m_cancelWord.store(0);
    m_currentOffset = kContinueOffset;
    m_digestState = kDigestUnchecked;
}

// The parent queue, the bound request and the decryption object stay as they are; Recycle lets go
// of the queue and the decryption object.
void TransferTask::ClearRequestFields() {
    ClearProgressFields();
    m_bufferAllocator = nullptr;
    m_info = nullptr;
    m_taskManager = nullptr;
    m_selectedLoader = nullptr;
    m_cacheableLoader = nullptr;
    m_currentLoader = nullptr;
    m_postProcessor = nullptr;
    m_readMode = kReadFile;
    m_savedReadMode = kReadFile;
    m_patchFlag = 0;
    SetNextTask(nullptr);
    m_interpreter = nullptr;
    m_bufferSize = 0;
    m_interpreterFlags = 0;
    m_diskCacheEntry = nullptr;
}

// Clearing comes first, so that without a task manager the loaders stay null instead of keeping
// those of the last request.
bool TransferTask::Bind(const zk_wchar* path, TransferTaskManager* taskManager, ZKRS::ZKResourceInfo* info,
                        ZKKR::ZKAllocator* bufferAllocator, zk_uint8 flags, zk_int32 cacheTag) {
    ClearRequestFields();
    m_bufferAllocator = bufferAllocator;
    m_info = info;
    m_taskManager = taskManager;
    if (taskManager != nullptr) {
        // A request that forbids the patch asks for the unpatched medium.
        const bool passThrough = !(flags != 0xFF && (flags & 0x02) != 0);
        // The value 0xFF also contains bit 0x02 and is therefore tested separately: flags 0x02
        // give passThrough false, while 0x00 and 0xFF give true.
        m_selectedLoader = taskManager->SelectLoader(path, passThrough);
        m_cacheableLoader = taskManager->GetHddLoader();
        m_postProcessor = taskManager->GetPostProcessor();
    }
    m_currentLoader = m_selectedLoader;
    m_cacheTag = cacheTag;
    m_requestOutstanding.store(0);
    if (info != nullptr) info->MarkLoading();
    m_mayAllocate.store(1);
    ZKRS::ZKResourceManagerImpl* manager = TransferTaskDetail::RunningManager();
    // The object is made on the manager's request allocator, so Recycle has to close it with that
    // same allocator.
    if (manager != nullptr && manager->GetEncryptedBinderUtility() != nullptr)
        m_decryptionObject = manager->GetEncryptedBinderUtility()->OpenObject(path, manager->GetRequestAllocator());
    return true;
}

// The decryption object is closed before its pointer is dropped, and the parent queue goes last.
// From then on the task cannot post events: PostResult panics until BindEntry names a queue again.
bool TransferTask::Recycle(ZKKR::ZKAllocator*) {
    ClearProgressFields();
    ZKRS::ZKResourceManagerImpl* manager = TransferTaskDetail::RunningManager();
    if (m_decryptionObject != nullptr && manager != nullptr && manager->GetEncryptedBinderUtility() != nullptr)
        manager->GetEncryptedBinderUtility()->CloseObject(m_decryptionObject, manager->GetRequestAllocator());
    m_decryptionObject = nullptr;
    if (m_boundRequest != nullptr) m_boundRequest->allocator = nullptr;
    m_parentQueue = nullptr;
    return true;
}

// The base has no request copy of its own to fill, so it refuses the entry and the request is
// dropped.
bool TransferTask::InitializeFromEntry(const TransferTaskEntry&) { return false; }

// The task kind must have copied the entry's request into the one m_boundRequest names before this
// call, since path, flags and allocator are read from that copy.
bool TransferTask::BindEntry(const TransferTaskEntry& entry, ZKKR::ZKAllocator* keptAllocator,
                             zk_int32 cacheTag) {
    ZKRS::ZKResourceRequest& request = *m_boundRequest;
    if (entry.request->allocator == nullptr) request.allocator = keptAllocator;
    if (!request.IsValid()) return false;
    ZKKR::ZKAllocator* allocator = request.allocator;
    if (allocator == nullptr && entry.manager != nullptr) allocator = entry.manager->GetAllocator();
    // The key's path is preferred; the request's own path string serves only when the key has
    // none.
    if (!Bind(request.key.path != nullptr ? request.key.path : request.path.c_str(), entry.taskManager,
              entry.info, allocator, request.flags, cacheTag))
        return false;
    // This has to follow Bind, which clears the flag byte that holds the mark.
    SetCacheFill(entry.cacheFill);
    m_parentQueue = entry.queue;
    return true;
}

// With an interpreter the range stays as Bind left it, 0 to 0, until AdoptHeaderResult fills it
// in. The pending bit records that a header pass must come before the data pass.
void TransferTask::TakeRequestRange(bool interpret) {
    const ZKRS::ZKResourceRequest& request = *m_boundRequest;
    ZKRS::ZKResourceInterpreter* interpreter =
        interpret ? TransferTaskDetail::ChooseInterpreter(request, m_taskManager) : nullptr;
    m_path.assign(request.path.c_str());
    m_bufferSize = request.bufferSize;
    if (interpreter != nullptr) {
        m_interpreter = interpreter;
        m_interpreterFlags |= kInterpreterHeaderPending;
    } else {
        m_rangeStart = request.start;
        m_rangeEnd = request.end;
    }
}

// The file must be open by now, because its size may be needed. For a 5000-byte file, a range of
// 100 to 0 becomes 0 to 5000, so the start is dropped as well; a range of 100 to 400 with buffer
// size 64 keeps both and leaves 300 bytes to read.
void TransferTask::BeginDataPass() {
    if (m_rangeEnd == 0) {
        m_rangeStart = 0;
        m_rangeEnd = GetOpenedFileSize();
    }
    if (m_bufferSize == 0) m_bufferSize = static_cast<zk_uint32>(m_rangeEnd - m_rangeStart);
    m_remainingBytes = static_cast<zk_uint32>(m_rangeEnd - m_rangeStart);
}

// The header's values replace the request's buffer size. An end of 0 is allowed here, as
// BeginDataPass later turns it into the whole file.
void TransferTask::AdoptHeaderResult(const ZKRS::InterpreterResult& result) {
    m_rangeStart = result.start;
    m_rangeEnd = result.end;
    m_bufferSize = result.size;
    if ((result.flags & 1) != 0)
        m_interpreterFlags |= kInterpreterHeaderPending;
    else
        m_interpreterFlags &= static_cast<zk_uint16>(~kInterpreterHeaderPending);
}

// The loader gets addresses, not copies, of the path, stream and status words, so the task must
// not be recycled or reused while the read is outstanding.
void TransferTask::FillReadRequest(FileReadRequest& read) {
    const ZKRS::ZKResourceRequest& request = *m_boundRequest;
    read.path = &m_path;
    read.inputStream = &m_inputStream;
    read.readStatus = &m_readStatus;
    read.cacheWriteStatus = &m_expectedReadStatus;
    read.loaderStatus = &m_loaderStatus;
    read.patchFlag = m_patchFlag;
    read.diskCacheEntry = LoadDiskCacheEntry();
    read.cacheTag = m_cacheTag;
    read.task = this;
    read.outstanding = &m_requestOutstanding;
    // These pointers lead into the bound request's own strings and key bytes, so the request copy
    // must stay unchanged until the read is answered.
    if ((request.options & ZKRS::kRequestOptionDecryptParameters) != 0)
        read.decryption =
            DecryptionParameters{request.decryptorText.c_str(), request.decryptParameterText.c_str(),
                                 request.keyBytes.data(), request.keySize};
}

// Call this before the read is handed over; afterwards it could wipe out an answer the loader had
// already written. The cache-write status starts at 11, so a read that writes no cache is finished
// by its read status alone. The outstanding mark is stored last, with release order, so a thread
// that sees it also sees the reset words.
void TransferTask::MarkReadIssued(zk_uint32 count) {
    m_readStatus.store(0, std::memory_order_release);
    m_expectedReadStatus.store(kReadComplete, std::memory_order_release);
    m_bytesInFlight = count;
    m_requestOutstanding.store(1, std::memory_order_release);
}

// The outstanding mark is tested first, because until it clears the loader may still write the
// words read below. With loader status 14, 4096 bytes in flight and a read status of 0, the answer
// is false and the task waits for a later step.
bool TransferTask::TakeLoaderVerdict() {
    if (IsRequestOutstanding()) return false;
    const zk_uint32 status = m_loaderStatus.load(std::memory_order_acquire);
    if (status == kLoaderStreamError21) {
        SetTaskFlags(kFlagStreamError21);
    } else if (status == kLoaderStreamError) {
        SetTaskFlags(kFlagReadFailed);
    } else if (status == kLoaderNone && m_bytesInFlight != 0 && !IsReadFinished()) {
        // Any other loader status ended the read: a stopping loader drops it unanswered.
        return false;
    }
    return true;
}

// After RequestClose the task waits in state 4, and HandleWaitFileClose reaches FinishClosed. A
// file that was never opened has nothing to wait for and goes there directly.
void TransferTask::CloseOrFinish() {
    if (HasTaskFlags(kFlagFileOpened) && !HasTaskFlags(kFlagFileClosed)) {
        RequestClose();
        return;
    }
    FinishClosed();
}

// The closed flag must be set before Finish, whose final event is decided by CheckCompletion:
// without the flag an opened file would be reported as cancelled. A task that never opened gets
// the flag too, but there the missing opened flag is tested first.
void TransferTask::FinishClosed() {
    SetTaskFlags(kFlagFileClosed);
    DestroyInterpreter();
    Finish();
}

// The mark is saved first because ClearProgressFields wipes it. The task flags are cleared as
// well, so the file counts as not opened until an open wait succeeds again.
void TransferTask::ResetForRestart() {
    const bool cacheFill = IsCacheFill();
    ClearProgressFields();
    SetCacheFill(cacheFill);
    ResetTransferFields();
    m_inputStream.Seek(0, 0);
}

zk_int32 TransferTask::CheckCompletion() {
    const zk_uint32 flags = GetTaskFlags();
    if ((flags & kFlagFileOpened) == 0) return ZKRS::kLoadResultOpenFailed;
    if ((flags & kFlagFileClosed) == 0) {
        SetState(kStateForceTerminate, true);
        return ZKRS::kLoadResultCancelled;
    }
    // Running out of input is not an error: with 500 bytes left and the stream at its end the
    // result is 0, but with more input still there the read was cut short and counts as cancelled.
    if (m_remainingBytes != 0 && !m_inputStream.IsAtEnd()) return ZKRS::kLoadResultCancelled;
    return 0;
}

void TransferTask::PostResult(zk_int32 code) {
    if (m_parentQueue == nullptr) ZK_PANIC("Parent loadEventQueue is NULL...");
    m_parentQueue->PostEvent(m_boundRequest->key, code, m_boundRequest->userData);
}

// The success flag is cleared before the event goes out, so whoever reacts to the event no longer
// finds success pending.
void TransferTask::PostFailure(zk_int32 code) {
    ClearTaskFlags(kFlagSuccessPending);
    PostResult(code);
}

void TransferTask::NotifyStarted() {
    if (!HasTaskFlags(kFlagSuppressStarted)) PostResult(ZKRS::kLoadResultStarted);
}

void TransferTask::NotifyManager() { PostResult(ZKRS::kLoadResultNotification); }

// The check and the store are two separate steps, so this relies on state changes being serialised
// by the caller. The release store pairs with the acquire load in GetState.
void TransferTask::SetState(zk_int32 state, bool force) {
    if (!force && TransferTaskDetail::IsClosingState(GetState()) && !TransferTaskDetail::IsClosingState(state))
        ZK_PANIC("Tried to shift into lower priority.");
    m_state.store(state, std::memory_order_release);
}

// The flag is set before the state, so a thread that reads state 11 also finds the reason for it.
// No force is needed, since 11 belongs to the closing group and can be entered from any state.
zk_int32 TransferTask::ForceTerminate() {
    const zk_int32 previous = GetState();
    SetTaskFlags(kFlagForcedTermination);
    SetState(kStateForceTerminate, false);
    return previous;
}

// The finished flag makes a second call harmless and is set last: whoever sees it finds the final
// event posted and the handle closed. NotifyFinished runs first because it still needs the flags
// and counters of the transfer.
void TransferTask::Finish() {
    if (IsFinished()) return;
    NotifyFinished();
    m_fileHandle.Close();
    SetState(kStateNone, true);
    SetTaskFlags(kFlagFinished);
}

// The answer is true even when the request came too late. With flag set, a word of 0 becomes 3,
// while a word of 4 stays 4.
bool TransferTask::RequestCancel(bool flag) {
    const zk_uint32 bits = flag ? (kCancelRequested | kCancelFlag) : kCancelRequested;
    zk_uint32 word = m_cancelWord.load(std::memory_order_acquire);
    // A failed exchange reloads the word, so a data-complete bit set in the meantime ends the loop
    // instead of being joined by a cancel bit.
    while ((word & kCancelDataComplete) == 0) {
        if (m_cancelWord.compare_exchange_weak(word, word | bits, std::memory_order_acq_rel)) break;
    }
    return true;
}

bool TransferTask::RequestClose() {
    FileCloseRequest request{&m_path, &m_inputStream, &m_openStatus, &m_requestOutstanding};
    // Marked before the hand-over, since the loader has the mark's address and may answer at once;
    // a later store could cover that answer and leave the task waiting.
    m_requestOutstanding.store(1);
    if (m_currentLoader != nullptr) m_currentLoader->RequestClose(request);
    SetState(kStateWaitFileClose, true);
    return true;
}

bool TransferTask::ResetTransferFields() {
    m_interpreter = nullptr;
    m_rangeStart = 0;
    m_rangeEnd = 0;
    m_bufferSize = 0;
    m_interpreterFlags = 0;
    m_currentOffset = kContinueOffset;
    return true;
}

// The read mode and patch flag are copied into the request, so both must be final before this
// call. A retry also has to put the loader status back to 14 first, or CheckLoader would read the
// earlier failure as the answer to the new open.
void TransferTask::PostOpenRequest(FileLoader* loader, zk_int32 readMode) {
    FileOpenRequest request{&m_path,        &m_fileHandle, &m_inputStream, readMode,          m_patchFlag,
                            &m_openStatus,  &m_loaderStatus, this,         &m_diskCacheEntry, &m_requestOutstanding};
    m_requestOutstanding.store(1);
    // Remembered because RequestClose sends the close to the loader that got the last open.
    m_currentLoader = loader;
    if (loader != nullptr) loader->RequestOpen(request);
}

// False tells the task kind to handle the state itself, for example PREPARE, LOADING or
// FORCE_TERMINATE.
bool TransferTask::RunBaseHandler(zk_int32 state) {
    switch (state) {
        case kStateWaitPatchFileOpen: HandleWaitPatchFileOpen(); return true;
        case kStateWaitCacheFileOpen: HandleWaitCacheFileOpen(); return true;
        case kStateWaitFileOpen: HandleWaitFileOpen(); return true;
        case kStateWaitFileClose: HandleWaitFileClose(); return true;
        case kStateError: HandleError(); return true;
        default: return false;
    }
}

// Called after the open status showed no success. A stopping loader (18) or a cancelled info ends
// the task before stream errors are looked at, so those are not recorded as read failures then.
// Status 14 means no answer yet; 15 and unlisted values count as a failed open, which each handler
// treats in its own way.
TransferTask::LoaderCheck TransferTask::CheckLoader() {
    const zk_uint32 status = m_loaderStatus.load(std::memory_order_acquire);
    if (status == kLoaderStopping) {
        SetTaskFlags(kFlagTerminated);
    } else if (m_info != nullptr && m_info->IsCancelled()) {
        SetTaskFlags(kFlagForcedTermination | kFlagTerminated);
    } else if (status == kLoaderStreamError21) {
        SetTaskFlags(kFlagStreamError21);
    } else if (status == kLoaderStreamError) {
        SetTaskFlags(kFlagReadFailed);
    } else if (status == kLoaderNone) {
        return kCheckPending;
    } else {
        return kCheckOpenFailed;
    }
    SetState(kStateForceTerminate, false);
    return kCheckEnded;
}

// A cancel request takes effect here only once the open has succeeded. By then the opened flag is
// set, so CloseOrFinish knows there is a file to close.
void TransferTask::HandleWaitFileOpen() {
    if (m_openStatus.load(std::memory_order_acquire) == kOpenSucceeded) {
        SetTaskFlags(kFlagFileOpened);
        SetState(IsCancelRequested() ? kStateForceTerminate : kStatePrepare, false);
        return;
    }
    if (CheckLoader() != kCheckOpenFailed) return;
    m_errorReason = 4;
    SetState(kStateError, false);
}

void TransferTask::HandleWaitPatchFileOpen() {
    if (m_openStatus.load(std::memory_order_acquire) == kOpenSucceeded) {
        SetTaskFlags(kFlagFileOpened);
        if (IsCancelRequested()) {
            SetState(kStateForceTerminate, false);
            return;
        }
        if (m_patchFlag == 0) ZK_PANIC("Invalid State...");
        SetState(kStatePrepare, false);
        return;
    }
    if (CheckLoader() != kCheckOpenFailed) return;
    // No patch file after all: open the requested file, through the disk cache when a cache read
    // mode was chosen.
    m_loaderStatus.store(kLoaderNone);
    // Cleared before the new open request copies it, and before HandleWaitCacheFileOpen reads it:
    // with the flag gone, a cache miss leads to the plain file and not back to this state.
    m_patchFlag = 0;
    m_selectedLoader = m_taskManager != nullptr ? m_taskManager->SelectLoader(m_path.c_str(), false) : m_selectedLoader;
    FileLoader* target = m_selectedLoader;
    zk_int32 next = kStateWaitFileOpen;
    // The mode may have been changed by an earlier cache miss. With saved mode 1 and a patch: the
    // cache miss sets mode 2 and waits for the patch file; that open fails, mode 1 returns and the
    // cache is tried without the patch; a second miss sets mode 2 again and opens the plain file.
    if (m_readMode != kReadFile) {
        m_readMode = m_savedReadMode;
        target = m_cacheableLoader;
        next = kStateWaitCacheFileOpen;
    }
    PostOpenRequest(target, m_readMode);
    SetState(next, false);
}

void TransferTask::HandleWaitCacheFileOpen() {
    // The HDD loader stores the entry on its thread, before the open status; read it atomically.
    if (m_openStatus.load(std::memory_order_acquire) == kOpenSucceeded ||
        LoadDiskCacheEntry() != nullptr) {
        SetTaskFlags(kFlagFileOpened);
        // This test precedes the cancel test, so a fill that found its file in the cache is marked
        // as served even if a cancel arrived too.
        if (m_readMode == kReadFileFillCache) {
            // The disk cache already holds the file: nothing to read.
            SetTaskFlags(kFlagServedByCache);
            SetState(kStateForceTerminate, false);
        } else if (IsCancelRequested()) {
            SetState(kStateForceTerminate, false);
        } else if (m_readMode == kReadCacheCopy) {
            SetState(kStatePrepare, false);
        } else {
            ZK_PANIC("Invalid State...");
        }
        return;
    }
    if (CheckLoader() != kCheckOpenFailed) return;
    // The disk cache lacks the file: read the requested file and fill the cache with it.
    m_loaderStatus.store(kLoaderNone);
    // Mode 2 makes the coming read fill the cache as well. m_savedReadMode keeps the original
    // choice, in case a patch open fails and the cache is tried again.
    m_readMode = kReadFileFillCache;
    PostOpenRequest(m_selectedLoader, kReadFileFillCache);
    SetState(m_patchFlag != 0 ? kStateWaitPatchFileOpen : kStateWaitFileOpen, false);
}

// The open status word also reports the close: it moves from 12 to 13, and until 13 appears the
// task stays in state 4.
void TransferTask::HandleWaitFileClose() {
    if (m_openStatus.load(std::memory_order_acquire) != kCloseSucceeded) return;
    FinishClosed();
}

void TransferTask::DestroyInterpreter() {
    ZKRS::ZKResourceInterpreter* interpreter = m_interpreter;
    m_interpreter = nullptr;
    // The cast to void pointer yields the start of the complete object, which is the address that
    // was allocated. The interpreter pointer itself may lie inside that object, where the heap
    // lookup could miss.
    if (interpreter != nullptr) ZKKR::DeleteObject(interpreter, ZKKR::GetAllocatorOf(dynamic_cast<void*>(interpreter)));
}

// The field is a plain pointer whose address went out with the open request, so atomic_ref
// supplies the atomic read. Acquire order makes the entry's contents, such as its size, visible
// along with the pointer.
void* TransferTask::LoadDiskCacheEntry() const {
    return std::atomic_ref<void*>(const_cast<void*&>(m_diskCacheEntry)).load(std::memory_order_acquire);
}

zk_int64 TransferTask::GetOpenedFileSize() {
    if (void* entry = LoadDiskCacheEntry()) return static_cast<zk_int64>(static_cast<const CacheIndexNode*>(entry)->size);
    // The stream's handle is preferred when it has one; the task's own handle is the fallback.
    const FileHandle* handle = m_inputStream.GetHandle() != nullptr ? m_inputStream.GetHandle() : &m_fileHandle;
    return static_cast<zk_int64>(handle->GetSize());
}

bool TransferTask::IsReadFinished() const {
    return m_readStatus.load(std::memory_order_acquire) == kReadComplete &&
           m_expectedReadStatus.load(std::memory_order_acquire) == kReadComplete;
}

// The state is set to passed up front, so files without a digest and partial reads do not count as
// failed, and a second call returns at once. For a 5000-byte file, a range of 0 to 4000 is left
// unchecked.
void TransferTask::CheckDigest() {
    if (m_digestState != kDigestUnchecked) return;
    m_digestState = kDigestPassed;
    if (m_decryptionObject == nullptr || !m_decryptionObject->HasDigest()) return;
    if (m_rangeStart != 0 || m_rangeEnd != GetOpenedFileSize()) return;
    // The salt has to enter the digest after the data and before the comparison, so these two
    // calls cannot change places.
    m_decryptionObject->UpdateDigestWithSalt();
    m_digestState = m_decryptionObject->VerifyDigest() ? kDigestPassed : kDigestFailed;
}

// ERROR only passes through: the next state is the common ending, where an open file is closed.
// Both states are in the closing group, so no force is needed.
void TransferTask::HandleError() { SetState(kStateForceTerminate, false); }

}  // namespace ZKRSD
