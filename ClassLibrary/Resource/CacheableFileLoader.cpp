/*
 * Serves opens, reads and closes on one loader thread and has the same thread write cache copies
 * of files. Chunks and tag commands come in through PostCacheWrite and PostCacheTagCommand, which
 * queue them under a lock and set the work signal. Run moves them into local lists, and WriteChunk
 * passes each chunk to a cache file or the disk cache device through one of two slots. A file's
 * chunks must come in order, because later ones find their slot by the path pointer that the first
 * one stored. Finalize ends the thread before it frees the lists and handles.
 */
#include "ClassLibrary/Resource/CacheableFileLoader.h"

#include <atomic>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKRSD {

namespace CacheableFileLoaderDetail {

// Cache-write status words: posted, and the task's own "done" and "stopping".
constexpr zk_uint32 kCacheWritePosted = 4;
constexpr zk_uint32 kCacheWriteDone = 11;
constexpr zk_uint32 kCacheWriteStopped = 18;

// A write without a status word is allowed and simply gets no answer. The release half of the
// exchange makes everything done before it visible to a thread that reads the new value with
// acquire.
void AnswerCacheWrite(const CacheWrite& write, zk_uint32 value) {
    if (write.cacheWriteStatus != nullptr) write.cacheWriteStatus->exchange(value, std::memory_order_acq_rel);
}

template <class T>
void MakeListOn(ZKUT::PODVector<T>& vector, ZKKR::ZKAllocator* allocator) {
    // The allocator is given at construction, so the vector is destroyed and built again in place.
    // Whatever it held is lost, which is why Initialize guards the shared lists with their created
    // flags.
    vector.~PODVector<T>();
    new (&vector) ZKUT::PODVector<T>(allocator);
}

}  // namespace CacheableFileLoaderDetail

using CacheableFileLoaderDetail::AnswerCacheWrite;
using CacheableFileLoaderDetail::kCacheWriteDone;
using CacheableFileLoaderDetail::kCacheWriteStopped;

// The writer starts out closed, so a chunk posted before Initialize is answered by PostCacheWrite
// itself instead of waiting in a list that no thread empties.
CacheableFileLoader::CacheableFileLoader()
    : m_cacheWritesCreated(0), m_blockedTagsCreated(0), m_commandsCreated(0), m_writerClosed(1) {
    for (FileSlot& slot : m_fileSlots) {
        slot.path = nullptr;
        slot.handle = nullptr;
    }
    for (DeviceSlot& slot : m_deviceSlots) {
        slot.path = nullptr;
        slot.record = CacheWriteRecord();
    }
}

// The thread runs this class's Run and uses its members, so it has to end here. By the time the
// base destructor calls its own Finalize, these members are gone.
CacheableFileLoader::~CacheableFileLoader() { Finalize(); }

bool CacheableFileLoader::Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                                     PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                                     const ZKSY::SettingsTable* properties) {
    if (allocator == nullptr || postProcessor == nullptr) return false;
    m_allocator = allocator;
    // The created flags let a second Initialize keep the lists, with any chunks, tags or commands
    // still in them.
    if (m_cacheWritesCreated == 0) {
        CacheableFileLoaderDetail::MakeListOn(m_cacheWrites, allocator);
        m_cacheWritesCreated = 1;
    }
    if (m_blockedTagsCreated == 0) {
        CacheableFileLoaderDetail::MakeListOn(m_blockedTags, allocator);
        m_blockedTagsCreated = 1;
    }
    if (m_commandsCreated == 0) {
        CacheableFileLoaderDetail::MakeListOn(m_commands, allocator);
        m_commands.reserve(kCommandReserve);
        m_commandsCreated = 1;
    }
    CacheableFileLoaderDetail::MakeListOn(m_skipped, allocator);
    for (FileSlot& slot : m_fileSlots) {
        // A handle left from an earlier Initialize is kept. If an allocation fails, the handles
        // made so far stay in their slots until Finalize deletes them.
        if (slot.handle != nullptr) continue;
        slot.handle = new (allocator) FileHandle(allocator);
        if (slot.handle == nullptr) return false;
    }
    m_cacheManager.Initialise(useSystemCache, subDirectoryCount);
    // The writer is opened before the base class starts the thread. Opened afterwards, it could
    // overwrite the 1 that Run stores when it ends, and later chunks would be queued for nobody.
    if (GetThread() == nullptr) {
        ZKKR::ScopedLock lock(m_cacheWriteLock);
        m_writerClosed = 0;
    }
    // Passing this as the cacheable loader is how the base class recognises this object: it
    // compares the two pointers to choose the thread name and the work group.
    return FileLoader::Initialize(allocator, postProcessor, this, workBuffers, diskCache, properties);
}

bool CacheableFileLoader::Finalize() {
    // The base class joins the thread first. Only then can the lists and slots be taken apart
    // without their locks, since Run has set m_writerClosed and later posts no longer touch the
    // list.
    const bool result = FileLoader::Finalize();
    if (m_cacheWritesCreated != 0) {
        m_cacheWrites.Destroy();
        m_cacheWritesCreated = 0;
    }
    if (m_blockedTagsCreated != 0) {
        m_blockedTags.Destroy();
        m_blockedTagsCreated = 0;
    }
    if (m_commandsCreated != 0) {
        m_commands.Destroy();
        m_commandsCreated = 0;
    }
    m_skipped.Destroy();
    for (FileSlot& slot : m_fileSlots) {
        if (slot.handle == nullptr) continue;
        if (slot.stream.IsOpen()) slot.stream.Close();
        slot.handle->Close();
        ZKKR::DeleteObject(slot.handle, ZKKR::GetAllocatorOf(slot.handle));
        slot.handle = nullptr;
        slot.path = nullptr;
    }
    return result;
}

// ---- Posting ----

bool CacheableFileLoader::PostCacheWrite(const CacheWrite& write) {
    bool taken = false;
    {
        // Status 4 is stored before the lock is released. Stored later, it could overwrite the 11
        // or 18 of a writer that had already dealt with the chunk.
        ZKKR::ScopedLock lock(m_cacheWriteLock);
        if (m_writerClosed == 0) {
            AnswerCacheWrite(write, CacheableFileLoaderDetail::kCacheWritePosted);
            m_cacheWrites.push_back(write);
            taken = true;
        }
    }
    if (taken) {
        // The signal is set after the push. WaitForCacheWork resets it only while it holds the
        // lock and sees an empty list, so this wake-up cannot be lost.
        m_workSignal.Set(true);
        return true;
    }
    // The writer's thread has ended (the ROM loader may still be reading): answer at once, so the
    // poster neither waits for ever nor leaves a chunk behind.
    if (write.buffer == nullptr)
        AnswerCacheWrite(write, kCacheWriteStopped);
    else
        SkipChunk(write);
    // The result is true whether the chunk was queued or dealt with here, so it does not tell the
    // caller which of the two happened.
    return true;
}

void CacheableFileLoader::PostCacheTagCommand(const zk_int32* tag, bool blocked,
                                              void (*callback)(zk_int32, bool, void*), void* argument) {
    {
        ZKKR::ScopedLock lock(m_commandLock);
        CacheTagCommand command;
        command.callback = callback;
        command.argument = argument;
        // The tag is copied at once, so the caller's variable may go away after the call. The
        // argument is kept as a bare pointer and has to stay valid until the callback has run.
        command.tag = *tag;
        command.blocked = blocked ? 1 : 0;
        m_commands.push_back(command);
    }
    m_workSignal.Set(true);
}

void CacheableFileLoader::GetCacheFileName(const zk_wchar* path, bool patch, ZKTX::ZKWString& out) const {
    m_cacheManager.MakeCachePath(path, ResourceName::Length(path), patch, out);
}

// Paths are compared by their text here, while FindSlot and SlotFor compare pointers: an open
// request may name the same file through another string object.
bool CacheableFileLoader::IsBeingCached(const ZKTX::ZKWString& path, bool device, CacheSystem* diskCache) const {
    if (!device && diskCache != nullptr) {
        for (const DeviceSlot& slot : m_deviceSlots) {
            if (slot.path != nullptr && ResourceName::EqualNoCase(slot.path->c_str(), path.c_str())) return true;
        }
        return false;
    }
    for (const FileSlot& slot : m_fileSlots) {
        if (slot.path != nullptr && ResourceName::EqualNoCase(slot.path->c_str(), path.c_str())) return true;
    }
    return false;
}

// ---- Opening ----

zk_int32 CacheableFileLoader::DoOpen(const FileOpenRequest& request, zk_uint32& resultCode) {
    // An open that came back busy is tried again with the same request, so a stream left open by
    // earlier use is closed before each attempt.
    if (request.inputStream->IsOpen()) request.inputStream->Close();
    if (request.readMode == TransferTask::kReadFile) return OpenFileStream(request, resultCode);

    // While a slot holds the path its copy is incomplete. Refusing the open keeps a task from
    // reading a file that ends too early.
    if (IsBeingCached(*request.path, false, m_diskCache)) {
        resultCode = TransferTask::kLoaderOpenFailed;
        return 1;
    }
    if (m_diskCache != nullptr) {
        // No stream is opened for the device. The node found here goes to the task, and
        // FileLoader::ReadChunk later reads through it by offset.
        CacheIndexNode* node = m_diskCache->IsCacheFileOpen() ? m_diskCache->Find(*request.path) : nullptr;
        if (node == nullptr) {
            resultCode = TransferTask::kLoaderOpenFailed;
            return 1;
        }
        // Stored before the open status is exchanged (by the caller). The task may look at the
        // entry before it sees the status, so the store is atomic as well.
        if (request.diskCacheEntry != nullptr)
            std::atomic_ref<void*>(*request.diskCacheEntry).store(node, std::memory_order_release);
        resultCode = TransferTask::kOpenSucceeded;
        if (request.task != nullptr) request.task->CallOpenedCallback();
        return 0;
    }
    const ZKTX::ZKWString& path = *request.path;
    if (!m_cacheManager.OpenCacheFile(path.c_str(), path.size(), request.patchFlag != 0, *request.fileHandle)) {
        resultCode = TransferTask::kLoaderOpenFailed;
        return 1;
    }
    // On failure MapOpenFailure returns -1 for a busy stream, and CarryOutOpens then keeps the
    // request for the next pass.
    if (request.inputStream->Open(request.fileHandle, false)) {
        resultCode = TransferTask::kOpenSucceeded;
        if (request.task != nullptr) request.task->CallOpenedCallback();
        return 0;
    }
    // A missing copy is "not found" (15): the task then reads the requested file.
    return MapOpenFailure(request.inputStream->GetError(), resultCode);
}

// ---- The thread ----

void CacheableFileLoader::Run(ZKKR::ZKThreadMessagePort&) {
    // Both containers live across passes: a read stays in local until its last chunk, while writes
    // is emptied in each pass that finds chunks in it.
    LocalQueues local(m_allocator);
    CacheWriteList writes(m_allocator);
    while (IsRunning()) {
        TakeWork(local);
        TakeCacheWrites(writes);
        ApplyTagCommands();
        // A blocked tag counts as work. The loop therefore does not wait while one is set, and
        // passes without reads, writes, opens or closes purge its files again.
        if (local.IsEmpty() && writes.empty() && m_blockedTags.empty()) {
            if (!WaitForCacheWork()) break;
            continue;
        }
        ApplyThrottle();
        if (!local.HasReads()) {
            // Writes go before closes and opens. A last chunk written here frees its slot, so an
            // open of the same path later in this pass can already find the finished copy.
            if (!writes.empty()) {
                WriteAll(writes);
            } else if (local.opens.empty() && local.closes.empty()) {
                PurgeBlockedTags();
                // Idle-time reads (cache fills) are served as the ROM loader serves them: a task
                // whose read were dropped would wait for ever.
                if (!local.idleTime.empty()) ServeIdleTimeRead(local);
            }
            if (!local.closes.empty() || !local.opens.empty()) {
                CarryOutCloses(local);
                CarryOutOpens(local);
            }
        }
        // When chunks were taken and reads are pending, this pass writes instead of reading. Work
        // buffers are released that way before the next reads ask for more.
        if (writes.empty()) {
            ReadOne(local.ordinary);
            ReadAll(local.stream);
        }
        WriteAll(writes);
    }
    // Chunks posted until the end are still written (or answered), so no task waits on them;
    // later ones are answered by PostCacheWrite itself.
    {
        ZKKR::ScopedLock lock(m_cacheWriteLock);
        for (const CacheWrite& write : m_cacheWrites) writes.push_back(write);
        m_cacheWrites.clear();
        // The flag is set under the same lock hold that empties the list. A chunk posted at that
        // moment is either already in writes or finds the writer closed, so none falls between.
        m_writerClosed = 1;
    }
    WriteAll(writes);
}

bool CacheableFileLoader::WaitForCacheWork() {
    {
        // With all three locks held, no post can come between the test and the reset. A later post
        // sets the signal again, and the wait below then returns at once.
        ZKKR::ScopedLock queueLock(m_queueLock);
        ZKKR::ScopedLock writeLock(m_cacheWriteLock);
        ZKKR::ScopedLock commandLock(m_commandLock);
        if (SharedQueuesEmpty() && m_cacheWrites.empty() && m_blockedTags.empty() && m_commands.empty())
            m_workSignal.Set(false);
    }
    // Finalize clears the running flag before it sets the signal. If the reset above wiped out
    // that signal, the flag is already 0 here, and the thread does not go to sleep for ever.
    if (!IsRunning()) return false;
    m_workSignal.Lock(ZKKR::kSyncInfinite);
    return true;
}

void CacheableFileLoader::TakeCacheWrites(CacheWriteList& local) {
    ZKKR::ScopedLock lock(m_cacheWriteLock);
    for (const CacheWrite& write : m_cacheWrites) local.push_back(write);
    m_cacheWrites.clear();
}

void CacheableFileLoader::ApplyTagCommands() {
    ZKKR::ScopedLock lock(m_commandLock);
    for (const CacheTagCommand& command : m_commands) {
        // Old entries of the tag go first, so a tag is listed at most once. With tags 3 and 5,
        // blocking 3 gives 5, 3, and unblocking it leaves 5. The index stays put after an erase
        // because the next entry has moved into its place.
        for (zk_size_t i = 0; i < m_blockedTags.size();) {
            if (m_blockedTags[i] == command.tag)
                m_blockedTags.erase(m_blockedTags.begin() + i);
            else
                ++i;
        }
        if (command.blocked != 0) m_blockedTags.push_back(command.tag);
        // The callback runs after the list has changed but with the command lock still held, so it
        // must not wait for a thread that is posting a command.
        if (command.callback != nullptr) command.callback(command.tag, command.blocked != 0, command.argument);
    }
    m_commands.clear();
}

bool CacheableFileLoader::IsBlocked(zk_int32 tag) const {
    for (zk_int32 blocked : m_blockedTags) {
        if (blocked == tag) return true;
    }
    return false;
}

void CacheableFileLoader::PurgeBlockedTags() {
    for (zk_int32 tag : m_blockedTags) m_cacheManager.Purge(tag);
}

// ---- Writing ----

void CacheableFileLoader::WriteAll(CacheWriteList& local) {
    // Chunks are written in the order they were posted, which SlotFor relies on to see a file's
    // first chunk before the others.
    for (const CacheWrite& write : local) WriteChunk(write);
    local.clear();
}

void CacheableFileLoader::ReleaseBuffer(void* buffer) {
    if (buffer != nullptr && m_workBuffers != nullptr) m_workBuffers->Release(buffer);
}

void CacheableFileLoader::SkipChunk(const CacheWrite& write) {
    // The buffer is given back before the answer, because it may be the task's own destination,
    // which the task can let go once it reads 11. A middle chunk leaves the status word alone.
    ReleaseBuffer(write.buffer);
    if (write.lastChunk != 0) AnswerCacheWrite(write, kCacheWriteDone);
}

void CacheableFileLoader::WriteChunk(const CacheWrite& write) {
    // A tag of -1 means no tag and cannot be blocked. Suppose tag 7 is blocked at a file's first
    // chunk and unblocked before the second: the path is then in m_skipped, so SlotFor drops the
    // second chunk instead of panicking over a missing slot.
    if (write.cacheTag != -1 && IsBlocked(write.cacheTag)) {
        // A copy begun before the tag was blocked is not completed.
        if (m_diskCache == nullptr) {
            if (FileSlot* slot = FindSlot(m_fileSlots, write.path)) AbandonFileSlot(*slot);
        } else if (DeviceSlot* slot = FindSlot(m_deviceSlots, write.path)) {
            slot->record.state = CacheWriteRecord::kFailed;
            slot->path = nullptr;
        }
        // Its later chunks are dropped too, even when the tag is unblocked meanwhile.
        if (write.buffer == nullptr || write.lastChunk != 0)
            ForgetSkipped(write.path);
        else if (!IsSkipped(write.path))
            m_skipped.push_back(write.path);
        // The loader that stops a failed read waits for 18 on its empty chunk.
        if (write.buffer == nullptr) {
            AnswerCacheWrite(write, kCacheWriteStopped);
            return;
        }
        SkipChunk(write);
        return;
    }
    if (m_diskCache == nullptr)
        WriteFileChunk(write);
    else
        WriteDeviceChunk(write);
}

template <class Slot>
Slot* CacheableFileLoader::FindSlot(Slot (&slots)[kSlotCount], const ZKTX::ZKWString* path) {
    for (Slot& slot : slots) {
        // Slots are matched by address, so the chunks of one file must share one path object, and
        // it has to live until the slot is freed.
        if (slot.path == path) return &slot;
    }
    return nullptr;
}

bool CacheableFileLoader::IsSkipped(const ZKTX::ZKWString* path) const {
    for (const ZKTX::ZKWString* skipped : m_skipped) {
        if (skipped == path) return true;
    }
    return false;
}

void CacheableFileLoader::ForgetSkipped(const ZKTX::ZKWString* path) {
    for (zk_size_t i = 0; i < m_skipped.size(); ++i) {
        if (m_skipped[i] == path) {
            m_skipped.erase(m_skipped.begin() + i);
            return;
        }
    }
}

void CacheableFileLoader::AbandonFileSlot(FileSlot& slot) {
    if (slot.stream.IsOpen()) slot.stream.Close();
    slot.handle->Delete();
    slot.handle->Close();
    // Clearing the path is what frees the slot. The handle object stays for the next file.
    slot.path = nullptr;
}

template <class Slot>
Slot* CacheableFileLoader::SlotFor(Slot (&slots)[kSlotCount], const CacheWrite& write) {
    // A first chunk takes a free slot; later chunks find their file's slot by its path pointer.
    const ZKTX::ZKWString* wanted = write.firstChunk != 0 ? nullptr : write.path;
    // For a first chunk wanted is null, which matches a free slot. With A copying and one slot
    // free, B takes that slot; C then finds none and goes into m_skipped until its last or empty
    // chunk removes it.
    for (Slot& slot : slots) {
        if (slot.path == wanted) return &slot;
    }
    if (write.firstChunk != 0) {
        // Both slots are copying: this file is not copied, and none of its chunks is lost.
        if (write.buffer != nullptr && write.lastChunk == 0) m_skipped.push_back(write.path);
    } else {
        // A later chunk with neither a slot nor a skipped entry means that its first chunk was
        // never seen, so the posting order is broken.
        if (!IsSkipped(write.path)) ZK_PANIC("Entry is not found.");
        if (write.buffer == nullptr || write.lastChunk != 0) ForgetSkipped(write.path);
    }
    if (write.buffer == nullptr)
        AnswerCacheWrite(write, kCacheWriteStopped);
    else
        SkipChunk(write);
    return nullptr;
}

void CacheableFileLoader::WriteFileChunk(const CacheWrite& write) {
    FileSlot* slot = SlotFor(m_fileSlots, write);
    // SlotFor has already released the buffer and given any answer due, so doing either again here
    // would count it twice.
    if (slot == nullptr) return;
    if (write.firstChunk != 0) {
        if (slot->stream.IsOpen()) ZK_PANIC("pInfo->fileOutputStream is open in illegal state.");
        slot->path = write.path;
        const ZKTX::ZKWString& path = *write.path;
        // Whether this worked shows only in IsOpen. If the stream is not open, the slot stays
        // taken, and the chunks pass through unwritten until the last one frees it.
        m_cacheManager.OpenCacheFileForWriting(path.c_str(), path.size(), write.patchFlag != 0, *slot->handle,
                                               slot->stream);
    }
    if (write.buffer == nullptr) {
        // The read failed: its partial copy is not kept.
        AbandonFileSlot(*slot);
        AnswerCacheWrite(write, kCacheWriteStopped);
        return;
    }
    if (slot->stream.IsOpen()) {
        const zk_uint8* bytes = static_cast<const zk_uint8*>(write.buffer);
        zk_uint32 done = 0;
        // One Write may take only part of the data. For 65536 bytes, puts of 40000 and 25536
        // complete the chunk, while a put of 0 or a negative error ends the loop early.
        while (done < write.byteCount) {
            const zk_uint32 put = slot->stream.Write(bytes + done, write.byteCount - done);
            if (put == 0 || slot->stream.GetError() < 0) break;
            done += put;
        }
        // A copy that could not be written whole is not kept.
        if (done != write.byteCount) {
            // The slot keeps its path after a failed write, so the file's later chunks still find
            // it. With the stream closed they are only released, and the last one still answers
            // 11.
            slot->stream.Close();
            slot->handle->Delete();
            slot->handle->Close();
        }
    }
    ReleaseBuffer(write.buffer);
    if (write.lastChunk == 0) return;
    const bool written = slot->stream.IsOpen();
    if (written) slot->stream.Close();
    // Only a copy written to its end is registered, under the name that was built with the same
    // patch flag, so that PurgeBlockedTags can reach it by its tag.
    if (written && write.cacheTag != -1) {
        ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
        m_cacheManager.MakeCachePath(write.path->c_str(), write.path->size(), write.patchFlag != 0, name);
        m_cacheManager.Register(write.cacheTag, name.c_str());
    }
    slot->handle->Close();
    // The slot drops the path pointer before the answer, since the task may let go of the string
    // once it sees 11.
    slot->path = nullptr;
    AnswerCacheWrite(write, kCacheWriteDone);
}

void CacheableFileLoader::WriteDeviceChunk(const CacheWrite& write) {
    DeviceSlot* slot = SlotFor(m_deviceSlots, write);
    if (slot == nullptr) return;
    if (write.firstChunk != 0) {
        slot->path = write.path;
        m_diskCache->BeginWrite(write.path->c_str(), write.path->size(), write.totalSize, slot->record);
    }
    if (write.buffer == nullptr) {
        // A stopped copy is marked failed and never reaches Commit.
        slot->record.state = CacheWriteRecord::kFailed;
        slot->path = nullptr;
        AnswerCacheWrite(write, kCacheWriteStopped);
        return;
    }
    m_diskCache->Write(slot->record, write.buffer, write.byteCount);
    ReleaseBuffer(write.buffer);
    if (write.lastChunk == 0) return;
    // Commit comes only after the last chunk has been handed to Write.
    m_diskCache->Commit(slot->record);
    slot->path = nullptr;
    AnswerCacheWrite(write, kCacheWriteDone);
}

}  // namespace ZKRSD
