/*
 * Runs one thread that opens, closes and reads files for transfer tasks. The Request methods copy
 * a request into a shared queue under m_queueLock, mark its status word as queued and set the work
 * signal; TakeWork moves the requests into queues that only the thread uses. ReadChunk reads one
 * chunk at a time, straight into the destination or through a work buffer that the post-processor
 * and the cache writer share by use counts. Results go back through the atomic words each request
 * points to. CacheableFileLoader reuses these steps with its own Run and DoOpen.
 */
#include "ClassLibrary/Resource/FileLoader.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKStreamError.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/CacheableFileLoader.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKRSD {

namespace FileLoaderDetail {

constexpr zk_int32 kStopPollMicroseconds = 500;
constexpr zk_int32 kIdleWaitMicroseconds = 1000;
constexpr int kChallengeSetupSteps = 20;

template <class T>
void MakeQueueOn(ZKUT::PODVector<T>& vector, ZKKR::ZKAllocator* allocator) {
    // Rebuilding the vector loses its contents, so Initialize does this only while m_queuesCreated
    // is 0.
    vector.~PODVector<T>();
    new (&vector) ZKUT::PODVector<T>(allocator);
}

void Answer(std::atomic<zk_uint32>* word, zk_uint32 value) {
    if (word != nullptr) word->exchange(value, std::memory_order_acq_rel);
}

void ClearOutstanding(std::atomic<zk_uint8>* outstanding) {
    if (outstanding != nullptr) outstanding->exchange(0, std::memory_order_acq_rel);
}

// The fields every post-processor unit of a chunk carries.
template <class Unit>
Unit MakeUnit(const FileReadRequest& request, void* buffer, zk_uint32 chunk, bool first) {
    // Fields not set below, such as lastChunk and destinationSize, start at zero. Only the first
    // unit carries the destination, and a unit with a null buffer tells the post-processor to stop
    // the file.
    Unit unit{};
    unit.buffer = buffer;
    unit.key = request.path;
    unit.byteCount = chunk;
    unit.destination = first ? request.destination : nullptr;
    unit.readStatus = request.readStatus;
    unit.loaderStatus = request.loaderStatus;
    unit.task = request.task;
    unit.outstanding = request.outstanding;
    return unit;
}

const ZKSY::SettingsTable& Properties(const ZKSY::SettingsTable* properties) {
    return properties != nullptr ? *properties : *ZKSY::GetSystemProperties();
}

}  // namespace FileLoaderDetail

FileLoader::LocalQueues::LocalQueues(ZKKR::ZKAllocator* allocator)
    : ordinary(allocator), stream(allocator), idleTime(allocator), opens(allocator), closes(allocator) {}

bool FileLoader::LocalQueues::IsEmpty() const {
    return ordinary.empty() && stream.empty() && idleTime.empty() && opens.empty() && closes.empty();
}

FileLoader::FileLoader()
    : m_allocator(nullptr),
      m_postProcessor(nullptr),
      m_cacheWriter(nullptr),
      m_queuesCreated(0),
      m_thread(nullptr),
      m_running(0),
      m_onceReadSize(65536),
      m_workBuffers(nullptr),
      m_diskCache(nullptr),
      m_throttleSleep(0),
      m_throttleOn(0),
      m_lastReadTime(0),
      m_stopBits(0),
      m_paused(0),
      m_threadName("Core.Res.FileLoader") {}

// This stops the thread only for a plain FileLoader. A derived class has to call Finalize in its
// own destructor, because its Run must not outlive its members.
FileLoader::~FileLoader() { Finalize(); }

bool FileLoader::Initialize(ZKKR::ZKAllocator* allocator, PostProcessor* postProcessor,
                            CacheableFileLoader* cacheableLoader, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                            const ZKSY::SettingsTable* properties) {
    using namespace ZKSY::SystemProperty;
    if (allocator == nullptr) return false;
    const ZKSY::SettingsTable& table = FileLoaderDetail::Properties(properties);
    m_workBuffers = workBuffers;
    m_allocator = allocator;
    m_diskCache = diskCache;
    const zk_int32 onceReadSize = ZKSY::GetSystemProperty(table, ResourceOnceReadSize);
    // A chunk has to hold at least one byte or a read would make no progress, so a setting of 0 or
    // less becomes 1.
    m_onceReadSize = onceReadSize > 0 ? static_cast<zk_uint32>(onceReadSize) : 1u;
    if (m_queuesCreated == 0) {
        FileLoaderDetail::MakeQueueOn(m_readQueue, allocator);
        FileLoaderDetail::MakeQueueOn(m_openQueue, allocator);
        FileLoaderDetail::MakeQueueOn(m_closeQueue, allocator);
        m_queuesCreated = 1;
    }
    m_postProcessor = postProcessor;
    // With the system cache switched off there is no writer, and ReadChunk panics on a read that
    // is still in kReadFileFillCache mode.
    m_cacheWriter = ZKSY::GetSystemProperty(table, ResourceUseSystemCache) ? cacheableLoader : nullptr;
    m_workSignal.Set(true);
    if (m_thread == nullptr) {
        const bool hdd = cacheableLoader != nullptr && static_cast<FileLoader*>(cacheableLoader) == this;
        m_threadName = hdd ? "Core.Res.CacheableFileLoader" : "Core.Res.FileLoader";
        const zk_int32 workGroup =
            ZKSY::GetSystemProperty(table, hdd ? ResourceHDDFileLoaderWorkGroup : ResourceROMFileLoaderWorkGroup);
        const zk_int32 temporaryHeapSize = ZKSY::GetSystemProperty(table, ResourceFileLoaderTempHeapSize);
        m_thread = new (ZKRF::GetReflectionHeap())
            ZKKR::ZKThread(this, kThreadStackSize, workGroup, m_threadName, temporaryHeapSize);
        if (m_thread == nullptr) return false;
        // The flag is set before Start, since Run tests it first and would end at once on 0. The
        // queues and settings above are ready by then for the same reason.
        m_running.store(1, std::memory_order_release);
        m_thread->Start();
    }
    m_stopBits.store(0, std::memory_order_release);
    return true;
}

bool FileLoader::Finalize() {
    if (m_thread != nullptr) {
        // The flag is cleared before the signals are set: a thread woken by either signal must
        // find it at 0. The pause signal is needed too, because ApplyThrottle may be waiting on
        // it.
        m_running.store(0, std::memory_order_release);
        m_workSignal.Set(true);
        m_pauseSignal.Set(true);
        m_thread->Wait(ZKKR::kSyncInfinite);
        ZKKR::DeleteObject(m_thread, ZKRF::GetReflectionHeap());
        m_thread = nullptr;
    }
    // The queues are destroyed only after the join, as the thread reads them in TakeWork until it
    // ends.
    if (m_queuesCreated != 0) {
        m_readQueue.Destroy();
        m_openQueue.Destroy();
        m_closeQueue.Destroy();
        m_queuesCreated = 0;
    }
    return true;
}

bool FileLoader::RequestOpen(const FileOpenRequest& request) {
    {
        ZKKR::ScopedLock lock(m_queueLock);
        // The queued status is written before the lock is released, so it cannot overwrite the
        // result of a thread that has already carried out the open.
        FileLoaderDetail::Answer(request.openStatus, TransferTask::kOpenQueued);
        m_openQueue.push_back(request);
    }
    m_workSignal.Set(true);
    return true;
}

bool FileLoader::RequestRead(const FileReadRequest& request) {
    {
        ZKKR::ScopedLock lock(m_queueLock);
        FileLoaderDetail::Answer(request.readStatus, kReadQueued);
        m_readQueue.push_back(request);
        // The progress fields are reset in the queued copy, so whatever the caller left in them
        // has no effect.
        m_readQueue.back().done = 0;
        m_readQueue.back().entryBase = 0;
    }
    m_workSignal.Set(true);
    return true;
}

bool FileLoader::RequestClose(const FileCloseRequest& request) {
    {
        ZKKR::ScopedLock lock(m_queueLock);
        FileLoaderDetail::Answer(request.openStatus, TransferTask::kCloseQueued);
        m_closeQueue.push_back(request);
    }
    m_workSignal.Set(true);
    return true;
}

void FileLoader::SetThrottle(bool enable, zk_uint32 sleepMicroseconds) {
    // The sleep time is stored before the switch, so a thread that sees the throttle newly turned
    // on also sees its duration.
    m_throttleSleep.store(enable ? sleepMicroseconds : 0, std::memory_order_release);
    m_throttleOn.store(enable ? 1 : 0, std::memory_order_release);
}

void FileLoader::Pause(bool pause) {
    // A throttle that is on with a sleep of 0 makes ApplyThrottle wait on the pause signal.
    // Pausing resets that signal, and resuming sets it and lets the thread go on.
    m_throttleSleep.store(0, std::memory_order_release);
    m_throttleOn.store(pause ? 1 : 0, std::memory_order_release);
    m_paused.store(pause ? 1 : 0, std::memory_order_release);
    m_pauseSignal.Set(!pause);
}

bool FileLoader::SharedQueuesEmpty() const {
    // The caller must hold m_queueLock, otherwise a request could arrive between the three tests.
    return m_readQueue.empty() && m_openQueue.empty() && m_closeQueue.empty();
}

void FileLoader::Run(ZKKR::ZKThreadMessagePort&) {
    LocalQueues local(m_allocator);
    while (IsRunning()) {
        // New requests are fetched on every pass, so a priority read waits for at most the chunks
        // of one pass and not for a whole file.
        TakeWork(local);
        if (local.IsEmpty()) {
            if (!WaitForWork()) break;
            continue;
        }
        ApplyThrottle();
        // Opens and closes wait until no reads are pending, and idle-time reads wait until there
        // are no opens or closes either.
        if (!local.HasReads()) {
            if (!local.closes.empty() || !local.opens.empty()) {
                CarryOutCloses(local);
                CarryOutOpens(local);
            } else if (!local.idleTime.empty()) {
                ServeIdleTimeRead(local);
            }
        }
        // One pass reads one chunk of the first ordinary request but one chunk of each stream
        // request, so streams advance side by side.
        ReadOne(local.ordinary);
        ReadAll(local.stream);
    }
}

void FileLoader::TakeWork(LocalQueues& local) {
    ZKKR::ScopedLock lock(m_queueLock);
    // Priority reads go ahead of everything already waiting, in the order they were queued, but
    // never ahead of a read under way whose file holds a post-processor slot: pre-empting it could
    // leave every slot to files whose next chunks no longer come.
    const auto holdsSlot = [](const ReadQueue& queue) -> zk_size_t {
        if (queue.empty()) return 0;
        const FileReadRequest& front = queue.front();
        const bool postProcessed = front.decompressedSize != 0 || front.decryption.transformation != nullptr;
        return postProcessed && front.done != 0 ? 1 : 0;
    };
    // Each value is the index where the next priority read goes in. With a decompressing read A
    // under way and B waiting, priority reads P and Q give A, P, Q, B. Were A a plain read, they
    // would go in front of it, and A would later resume from its done count.
    zk_size_t priorityOrdinary = holdsSlot(local.ordinary);
    zk_size_t priorityStream = holdsSlot(local.stream);
    zk_size_t priorityIdle = holdsSlot(local.idleTime);
    for (const FileReadRequest& request : m_readQueue) {
        // A request marked both as stream and as idle-time read counts as a stream read. The
        // choice of index below tests in the same order, so queue and index belong together.
        ReadQueue& target = request.streamRead != 0 ? local.stream
                            : request.idleTimeRead != 0 ? local.idleTime
                                                        : local.ordinary;
        if (request.priority != 0) {
            zk_size_t& front = request.streamRead != 0 ? priorityStream
                               : request.idleTimeRead != 0 ? priorityIdle
                                                           : priorityOrdinary;
            target.insert(target.begin() + front, request);
            ++front;
        } else {
            target.push_back(request);
        }
    }
    m_readQueue.clear();
    for (const FileOpenRequest& request : m_openQueue) local.opens.push_back(request);
    m_openQueue.clear();
    for (const FileCloseRequest& request : m_closeQueue) local.closes.push_back(request);
    m_closeQueue.clear();
}

bool FileLoader::WaitForWork() {
    {
        ZKKR::ScopedLock lock(m_queueLock);
        // The signal is reset only under the lock and with the queues empty. Request methods set
        // it after their push, so a request arriving later wakes the thread.
        if (SharedQueuesEmpty()) m_workSignal.Set(false);
    }
    // Tested after the reset, because that reset may have removed the signal Finalize had set to
    // end the thread.
    if (!IsRunning()) return false;
    m_workSignal.Lock(ZKKR::kSyncInfinite);
    return true;
}

void FileLoader::ApplyThrottle() {
    // This runs once per pass that has work, so the sleep spaces out passes and not single
    // requests.
    if (m_throttleOn.load(std::memory_order_acquire) == 0) return;
    const zk_uint32 sleep = m_throttleSleep.load(std::memory_order_acquire);
    if (sleep != 0)
        ZKKR::SleepMicroseconds(static_cast<zk_int32>(sleep));
    else
        m_pauseSignal.Lock(ZKKR::kSyncInfinite);
}

void FileLoader::CarryOutCloses(LocalQueues& local) {
    for (const FileCloseRequest& request : local.closes) {
        // The stream is closed first and the status answered last. Whoever sees kCloseSucceeded
        // can count on the stream being closed and the outstanding flag being cleared.
        if (request.inputStream != nullptr) request.inputStream->Close();
        FileLoaderDetail::ClearOutstanding(request.outstanding);
        FileLoaderDetail::Answer(request.openStatus, TransferTask::kCloseSucceeded);
    }
    local.closes.clear();
}

void FileLoader::CarryOutOpens(LocalQueues& local) {
    zk_size_t i = 0;
    for (; i < local.opens.size(); ++i) {
        const FileOpenRequest& request = local.opens[i];
        // During a stop the opens are answered without touching a file, so the waiting tasks are
        // let go quickly.
        if (IsStopRequested()) {
            FileLoaderDetail::ClearOutstanding(request.outstanding);
            FileLoaderDetail::Answer(request.loaderStatus, TransferTask::kLoaderStopping);
            continue;
        }
        zk_uint32 resultCode = TransferTask::kLoaderNone;
        const zk_int32 result = DoOpen(request, resultCode);
        // Busy: this open and every later one wait for the next pass, in order.
        if (result < 0) break;
        FileLoaderDetail::ClearOutstanding(request.outstanding);
        // Whatever DoOpen stored for the task (its disk cache entry) is published by this exchange.
        FileLoaderDetail::Answer(result == 0 ? request.openStatus : request.loaderStatus, resultCode);
    }
    // Only the opens dealt with are removed. If the second of three is busy, i is 1: the first
    // goes, and the other two stay in order for the next pass.
    local.opens.erase(local.opens.begin(), local.opens.begin() + i);
}

zk_int32 FileLoader::MapOpenFailure(zk_int32 streamError, zk_uint32& resultCode) {
    // Busy is the one case that leaves resultCode alone, since nothing is answered and the open is
    // tried again.
    if (streamError == ZKIO::kStreamErrorBusy) return -1;
    if (streamError == ZKIO::kStreamErrorMediumRemoved)
        resultCode = TransferTask::kLoaderStreamError21;
    else if (streamError == ZKIO::kStreamErrorNotFound)
        resultCode = TransferTask::kLoaderOpenFailed;
    else
        resultCode = TransferTask::kLoaderStreamError;
    return 1;
}

zk_int32 FileLoader::OpenFileStream(const FileOpenRequest& request, zk_uint32& resultCode) {
    FileHandle* handle = request.fileHandle;
    handle->Open(request.path->c_str());
    // A patched open without a patch operator fails with the same code as a missing file. For
    // other opens both patch settings are turned off, so the handle carries none over from earlier
    // use.
    if (request.patchFlag != 0) {
        handle->SetForcePatch(true);
        if (!handle->HasPatchOperator()) {
            resultCode = TransferTask::kLoaderOpenFailed;
            return 1;
        }
    } else {
        handle->SetForcePatch(false);
        handle->SetUsePatch(false);
    }
    if (request.inputStream->Open(handle, false)) {
        resultCode = TransferTask::kOpenSucceeded;
        // The callback runs on the loader's thread, before CarryOutOpens answers the open status.
        if (request.task != nullptr) request.task->CallOpenedCallback();
        return 0;
    }
    return MapOpenFailure(request.inputStream->GetError(), resultCode);
}

zk_int32 FileLoader::DoOpen(const FileOpenRequest& request, zk_uint32& resultCode) {
    return OpenFileStream(request, resultCode);
}

void FileLoader::ServeIdleTimeRead(LocalQueues& local) {
    // The later of the two loaders' read times counts, so normal reading on either one holds
    // idle-time reads back.
    zk_uint64 last = GetLastReadTime();
    if (m_cacheWriter != nullptr) {
        const zk_uint64 writer = m_cacheWriter->GetLastReadTime();
        if (writer > last) last = writer;
    }
    const zk_uint64 now = ZKKR::GetPerformanceCounter();
    // The other loader may store its time after now was taken, or at a later count. The test keeps
    // the unsigned difference from wrapping to a huge idle time.
    const zk_uint64 elapsed = now > last ? now - last : 0;
    // True for less than a tenth of a second. At 10,000,000 counts per second, 1,000,000 must have
    // passed. Until then the request stays queued, and the short sleep lets the next pass look for
    // new work.
    if (elapsed * 10u < ZKKR::GetPerformanceFrequency()) {
        ZKKR::SleepMicroseconds(FileLoaderDetail::kIdleWaitMicroseconds);
        return;
    }
    ReadOne(local.idleTime);
}

void FileLoader::ReadOne(ReadQueue& queue) {
    if (queue.empty()) return;
    // True from ReadChunk means the request is finished, whether it succeeded, failed or was
    // stopped. Otherwise it stays in front for its next chunk.
    if (ReadChunk(queue.front())) queue.erase(queue.begin());
}

void FileLoader::ReadAll(ReadQueue& queue) {
    zk_size_t i = 0;
    while (i < queue.size()) {
        // After an erase the next request sits at index i, so the index moves only when the
        // current request stays.
        if (ReadChunk(queue[i]))
            queue.erase(queue.begin() + i);
        else
            ++i;
    }
}

void FileLoader::StopDownstream(const FileReadRequest& request) {
    // Both words start with the awaited value, so a side that gets no stop message counts as
    // answered. Each word is set to 0 before its message is posted.
    std::atomic<zk_uint32> cacheWord(TransferTask::kLoaderStopping);
    std::atomic<zk_uint32> postWord(TransferTask::kLoaderStopping);
    // ReadChunk takes kReadComplete in the cache status word to mean that no chunk has been posted
    // yet, so in that case the writer has nothing to stop.
    if (request.readMode == TransferTask::kReadFileFillCache && m_cacheWriter != nullptr &&
        request.cacheWriteStatus != nullptr &&
        request.cacheWriteStatus->load(std::memory_order_acquire) != TransferTask::kReadComplete) {
        cacheWord.store(0, std::memory_order_release);
        CacheWrite write{};
        write.path = request.path;
        write.cacheWriteStatus = &cacheWord;
        write.loaderStatus = request.loaderStatus;
        write.task = request.task;
        write.patchFlag = request.patchFlag;
        write.totalSize = request.count;
        write.cacheTag = request.cacheTag;
        m_cacheWriter->PostCacheWrite(write);
    }
    // While the read status is still kReadQueued, the post-processor has had no unit of this file
    // and holds nothing for it.
    if (m_postProcessor != nullptr && request.readStatus->load(std::memory_order_acquire) != kReadQueued) {
        if (request.decompressedSize != 0) {
            postWord.store(0, std::memory_order_release);
            DecompressionUnit unit = FileLoaderDetail::MakeUnit<DecompressionUnit>(request, nullptr, 0, false);
            unit.readStatus = &postWord;
            m_postProcessor->PostDecompression(unit);
        } else if (request.decryption.transformation != nullptr) {
            // A decryption under way holds a slot until its last chunk, which will not come.
            postWord.store(0, std::memory_order_release);
            DecryptionUnit unit = FileLoaderDetail::MakeUnit<DecryptionUnit>(request, nullptr, 0, false);
            unit.readStatus = &postWord;
            m_postProcessor->PostDecryption(unit);
        }
    }
    // The posted messages point at the two words on this stack, so the method must not return
    // before both are answered. It also means that neither side uses the task's memory any longer.
    while (cacheWord.load(std::memory_order_acquire) != TransferTask::kLoaderStopping ||
           postWord.load(std::memory_order_acquire) != TransferTask::kLoaderStopping)
        ZKKR::SleepMicroseconds(FileLoaderDetail::kStopPollMicroseconds);
}

bool FileLoader::ReadChunk(FileReadRequest& request) {
    using FileLoaderDetail::Answer;
    using FileLoaderDetail::ClearOutstanding;
    if (IsStopRequested()) {
        // Chunks already handed to the post-processor or the cache writer still use the task's
        // destination and slots: they are stopped before the task hears of the stop and lets go.
        if (request.done != 0) StopDownstream(request);
        ClearOutstanding(request.outstanding);
        Answer(request.loaderStatus, TransferTask::kLoaderStopping);
        return true;
    }
    const bool decompressing = request.decompressedSize != 0;
    // The file's header was read earlier. It is placed before the data in the first chunk, so the
    // decompressor receives the file from its beginning.
    const bool prefixed = decompressing && request.header != nullptr && request.headerSize != 0;
    // With offset 4144 and a header of 48 bytes the base is 4096. The first chunk is then read
    // from 4096 + 0 + 48 = 4144, and a second one after 65536 bytes from 69632.
    if (request.fileOffset != -1 && request.diskCacheEntry != nullptr) {
        // The device has no stream position: the read starts at its offset within the entry, and
        // the header put in front of a decompressing read's data lies just before it there.
        request.entryBase = static_cast<zk_uint32>(request.fileOffset) - (prefixed ? request.headerSize : 0);
    } else if (request.fileOffset != -1) {
        request.inputStream->Seek(request.fileOffset, 0);
        // Only whole files go into the disk cache.
        if (request.fileOffset != 0 && request.readMode == TransferTask::kReadFileFillCache)
            request.readMode = TransferTask::kReadFile;
    }
    // The offset is used once. If it stayed, each later chunk would seek back to the start instead
    // of going on from the stream's position.
    request.fileOffset = -1;

    const bool decrypting = request.decryption.transformation != nullptr;
    zk_uint8* buffer = nullptr;
    bool pooled = false;
    // Decrypting reads also go through work buffers: the post-processor writes the destination.
    if (!decompressing && !decrypting && request.destination != nullptr) {
        buffer = static_cast<zk_uint8*>(request.destination) + request.done;
    } else {
        // A work buffer must hold a full chunk, up to m_onceReadSize bytes. The use taken here
        // belongs to this method, which releases it on both the failing and the normal way out.
        buffer = static_cast<zk_uint8*>(m_workBuffers->Acquire());
        pooled = true;
    }

    // The count includes the header bytes put in front. For 150000 bytes and a chunk size of
    // 65536, the chunks are 65536, 65536 and 18928.
    const zk_uint32 remaining = request.count - request.done;
    const zk_uint32 chunk = remaining < m_onceReadSize ? remaining : m_onceReadSize;
    zk_uint32 headerBytes = 0;
    if (prefixed && request.done == 0) {
        headerBytes = request.headerSize < chunk ? request.headerSize : chunk;
        std::memcpy(buffer, request.header, headerBytes);
    }
    zk_int32 obtained = 0;
    bool fromStream = false;
    if (request.diskCacheEntry != nullptr && m_diskCache != nullptr) {
        const zk_uint32 wanted = chunk - headerBytes;
        // The device answers 0 for success and has no partial result, so any other answer counts
        // as nothing obtained.
        obtained = m_diskCache->Read(request.diskCacheEntry, request.entryBase + request.done + headerBytes,
                                     buffer + headerBytes, wanted) == 0
                       ? static_cast<zk_int32>(wanted)
                       : 0;
    } else {
        fromStream = true;
        // When the header alone fills the chunk, the stream is not asked at all.
        obtained = chunk == headerBytes ? 0 : request.inputStream->Read(buffer + headerBytes, chunk - headerBytes);
    }
    // The header bytes are added so that the total can be compared with chunk. A negative result
    // stays negative and is treated as a failure.
    if (obtained >= 0) obtained += static_cast<zk_int32>(headerBytes);
    // Idle-time reads are not recorded, otherwise each of their chunks would hold back the next by
    // a tenth of a second.
    if (request.idleTimeRead == 0) m_lastReadTime.store(ZKKR::GetPerformanceCounter(), std::memory_order_release);

    const zk_int32 streamError = fromStream ? request.inputStream->GetError() : 0;
    // A short read, or a whole chunk from a stream that reports an error, ends the read.
    if (obtained <= 0 || static_cast<zk_uint32>(obtained) != chunk || streamError != 0) {
        if (pooled) m_workBuffers->Release(buffer);
        ClearOutstanding(request.outstanding);
        // The downstream users are stopped before the task hears of the error, because it may free
        // its destination as soon as the loader status changes.
        StopDownstream(request);
        Answer(request.loaderStatus, streamError == ZKIO::kStreamErrorMediumRemoved
                                         ? TransferTask::kLoaderStreamError21
                                         : TransferTask::kLoaderStreamError);
        return true;
    }
    request.done += chunk;
    const bool complete = request.done >= request.count;

    ZKIO::ZKEncryptedBinderLightObjectInterface* cipher =
        request.task != nullptr ? request.task->GetDecryptionObject() : nullptr;
    // Header bytes did not come from this read, so they stay out of the digest and the decryption.
    // Including them would shift the cipher's position.
    const zk_uint32 fed = chunk - headerBytes;
    if (request.readMode == TransferTask::kReadFileFillCache) {
        if (m_cacheWriter == nullptr) ZK_PANIC("m_pCacheManager is NULL...");
        if (chunk == 0) ZK_PANIC("Bad Task was about to be assigned.");
        void* copy = buffer;
        // The copy is made only when this chunk really needs deciphering. Its use passes to the
        // cache writer, while the original buffer keeps the one taken above.
        if (cipher != nullptr && cipher->NeedsDecryption(fed)) {
            // The chunk is about to be deciphered in place: the cache keeps what the file holds.
            copy = m_workBuffers->Acquire();
            std::memcpy(copy, buffer, chunk);
        } else {
            // A chunk read into the destination is not a work buffer: AddUse and the writer's
            // Release ignore it, and the task keeps its destination until the copy is written.
            m_workBuffers->AddUse(buffer);
        }
        CacheWrite write{};
        write.buffer = copy;
        write.path = request.path;
        write.byteCount = chunk;
        write.cacheWriteStatus = request.cacheWriteStatus;
        write.loaderStatus = request.loaderStatus;
        write.task = request.task;
        write.patchFlag = request.patchFlag;
        write.totalSize = request.count;
        write.cacheTag = request.cacheTag;
        // The status word still holds kReadComplete before a file's first chunk. PostCacheWrite
        // replaces it, so it has to be tested before the post, and later chunks then count as not
        // first.
        write.firstChunk = request.cacheWriteStatus != nullptr &&
                                   request.cacheWriteStatus->load(std::memory_order_acquire) == TransferTask::kReadComplete
                               ? 1
                               : 0;
        write.lastChunk = complete ? 1 : 0;
        m_cacheWriter->PostCacheWrite(write);
    }
    if (cipher != nullptr) {
        // The digest covers the bytes as they are stored, so it is updated before they are
        // deciphered in place. Advance runs even for a chunk that needs no decryption, which keeps
        // the position right for the next one.
        cipher->UpdateDigest(buffer + headerBytes, fed);
        if (cipher->NeedsDecryption(fed)) cipher->Decrypt(buffer + headerBytes, fed);
        cipher->Advance(fed);
    }
    if (decompressing || decrypting) {
        if (chunk == 0) ZK_PANIC("Bad Task was about to be assigned.");
        // This use belongs to the post-processor. The buffer therefore survives the release at the
        // end of this method.
        m_workBuffers->AddUse(buffer);
        // The first unit of a file (the read still reads "queued") carries the destination.
        const bool first = request.readStatus->load(std::memory_order_acquire) == kReadQueued;
        if (decompressing) {
            DecompressionUnit unit = FileLoaderDetail::MakeUnit<DecompressionUnit>(request, buffer, chunk, first);
            unit.destinationSize = first ? request.decompressedSize : 0;
            unit.lastChunk = complete ? 1 : 0;
            m_postProcessor->PostDecompression(unit);
        } else {
            DecryptionUnit unit = FileLoaderDetail::MakeUnit<DecryptionUnit>(request, buffer, chunk, first);
            unit.destinationSize = first ? request.count : 0;
            // The transformation parameters go with every unit of the file, while the destination
            // and its size go only with the first.
            unit.parameters = request.decryption;
            unit.lastChunk = complete ? 1 : 0;
            m_postProcessor->PostDecryption(unit);
        }
    } else {
        // A direct read is finished here, so the loader answers it. For the other reads the status
        // word and the outstanding flag travel in the unit and are left to the post-processor.
        ClearOutstanding(request.outstanding);
        Answer(request.readStatus, complete ? TransferTask::kReadComplete : kReadChunkDone);
    }
    if (pooled) m_workBuffers->Release(buffer);

    if (complete && request.task != nullptr) {
        // The finished task is stepped on this thread, so it moves on without waiting for its next
        // regular step.
        request.task->Step();
        // A task in challenge setup gets up to 20 more steps with 500 microseconds between them,
        // about 10 milliseconds in all. After that the loader goes on, whatever state the task is
        // in.
        for (int i = 0; i < FileLoaderDetail::kChallengeSetupSteps &&
                        request.task->GetState() == TransferTask::kStateChallengeSetup;
             ++i) {
            ZKKR::SleepMicroseconds(FileLoaderDetail::kStopPollMicroseconds);
            request.task->Step();
        }
        if (request.nextTask != nullptr) request.nextTask->Step();
    }
    return complete;
}

}  // namespace ZKRSD
