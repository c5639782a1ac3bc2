/*
 * Routes file reads to a queue set and brings their completions back on the calling thread.
 * StartRead and OpenRead pass the path through RewritePath, which the archive selector steers,
 * then hand it on. Completions arrive when Tick polls; Update wraps Tick in a frame, ageing
 * unanswered reads and counting idle frames, while WaitLowPriorityIdle pumps Tick by itself. Until
 * Initialize has made the queue set no read can start, and Finalize takes down the mounts, the
 * queue set and the published pointer in that order.
 */
#include "Framework/Source/Resource/FileLoadingService.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/FileOperation.h"
#include "Framework/Source/Resource/LiveResourceManager.h"

namespace FileLoadingServiceDetail {

FileLoadingService* g_service = nullptr;
// A settling tick's wait between polls; the sleep is rounded up to whole milliseconds.
constexpr zk_int32 kSettleWaitMicroseconds = 1000;

// The archive paths the selector steers between the two archive sets.
constexpr std::u16string_view kRewrittenRoots[] = {u"gamedata:/", u"parts:/", u"menu:/", u"orvane:/"};

}  // namespace FileLoadingServiceDetail

FileLoadingService* GetFileLoadingService() { return FileLoadingServiceDetail::g_service; }

FileLoadingService::FileLoadingService()
    : m_allocator(nullptr), m_dataAllocator(nullptr), m_queueSet(nullptr), m_archiveSet(-1), m_idleFrameCount(0),
      m_unmountListener(nullptr), m_unmountContext(nullptr) {}

FileLoadingService::~FileLoadingService() { Finalize(); }

FileLoadingServiceSettings FileLoadingService::GetDefaultSettings() {
    // The values fill the struct by position, so they must keep the order of its fields; the two
    // bounds are left out and keep their defaults.
    return FileLoadingServiceSettings{GetHeapAllocator(kAppHeapSystem), GetHeapAllocator(kAppHeapFileData),
                                      GetHeapAllocator(kAppHeapGlobal), kLowPriorityHeapSize};
}

bool FileLoadingService::Initialize(const FileLoadingServiceSettings& settings) {
    // An existing queue set means the service is already initialised; a second call is refused
    // before any member changes.
    if (m_queueSet != nullptr || settings.allocator == nullptr) return false;
    m_allocator = settings.allocator;
    m_dataAllocator = settings.dataAllocator;
    m_loadBoundFrames = settings.loadBoundFrames != 0 ? settings.loadBoundFrames
                                                      : FileLoadingServiceSettings::kDefaultLoadBoundFrames;
    m_settlePollBound = settings.settlePollBound != 0 ? settings.settlePollBound
                                                      : FileLoadingServiceSettings::kDefaultSettlePollBound;
    m_queueSet = new (m_allocator) FileLoadingQueueSet();
    if (m_queueSet == nullptr) return false;
    // Set before the loader starts, so that no read can be given up unreported. The queue set
    // keeps this object's address as the context.
    m_queueSet->SetGiveUpListener(&FileLoadingService::NoteGivenUp, this);
    const bool started = m_queueSet->Initialize(settings.allocator, settings.dataAllocator,
                                                settings.alternativeDataAllocator, settings.lowPriorityHeapSize);
    FileLoadingServiceDetail::g_service = this;
    return started;
}

void FileLoadingService::Finalize() {
    for (zk_int32 i = kMountSlotCount - 1; i >= 0; --i) {
        MountSlot& slot = m_mounts[i];
        if (slot.name != nullptr) {
            if (slot.archive)
                ZKEBL::UnmountEncryptedBinderLight(slot.name);
            else
                ZKIO::UnmountFileDevice(slot.name);
        }
        if (slot.device != nullptr) ZKKR::DeleteObject(slot.device, ZKKR::GetAllocatorOf(slot.device));
        // The name is kept aside because the slot is reset before the listener runs; a listener
        // that looks at the slot finds it empty.
        const zk_wchar* name = slot.name;
        slot = MountSlot();
        if (name != nullptr && m_unmountListener != nullptr) m_unmountListener(i, name, m_unmountContext);
    }
    if (m_queueSet != nullptr) {
        // Shutdown may still report reads through NoteGivenUp, and the delete below needs
        // m_allocator, so the members are cleared only afterwards.
        m_queueSet->Shutdown();
        ZKKR::DeleteObject(m_queueSet, m_allocator);
        m_queueSet = nullptr;
    }
    // The destructor also comes here, so a service that was never initialised must not withdraw
    // another one that is published.
    if (FileLoadingServiceDetail::g_service == this) FileLoadingServiceDetail::g_service = nullptr;
    m_allocator = nullptr;
    m_dataAllocator = nullptr;
}

void FileLoadingService::Tick() {
    if (m_queueSet == nullptr) return;
    m_queueSet->Poll();
    if (!m_settling) return;
    // A load that never answers must not hang the run: each read is waited for once, up to the
    // bound; one still unanswered then is left to the load bound, and the frames go on.
    zk_uint32 polls = 0;
    // With the default bound of 2000 polls and a sleep of 1 ms between them, one tick waits about
    // two seconds at least before it stops.
    while (m_queueSet->HasUnsettledReads() && polls < m_settlePollBound) {
        ZKKR::ZKThread::Sleep(FileLoadingServiceDetail::kSettleWaitMicroseconds);
        m_queueSet->Poll();
        ++polls;
    }
    // Marking also covers the reads that did not answer, which keeps the next settling tick from
    // waiting for them again.
    const zk_uint32 unanswered = m_queueSet->MarkReadsSettled();
    if (unanswered != 0) {
        char line[160];
        std::snprintf(line, sizeof(line),
                      "File loading: %u loads gave no answer within %u polls; the frames go on without them",
                      unanswered, polls);
        WriteLine(line);
    }
}

// A static function, as the queue set calls it through a plain pointer; the context is the service
// given in Initialize. A frame count of 0 stands for a read ended by the shutdown. Paths too long
// for the line are cut by snprintf.
void FileLoadingService::NoteGivenUp(const zk_wchar* path, zk_uint32 frames, void* context) {
    const FileLoadingService* service = static_cast<const FileLoadingService*>(context);
    const std::string narrow = LiveResourceManager::NarrowPath(path);
    char line[384];
    if (frames != 0)
        std::snprintf(line, sizeof(line), "File loading: %s gave no answer within %u frames; its load fails",
                      narrow.c_str(), frames);
    else
        std::snprintf(line, sizeof(line), "File loading: %s gave no answer before the shutdown; its load fails",
                      narrow.c_str());
    service->WriteLine(line);
}

void FileLoadingService::Update() {
    if (m_queueSet == nullptr) return;
    Tick();
    // Ageing follows the tick, so a read whose answer this tick delivers is not given up in the
    // same frame.
    m_queueSet->AgeReads(m_loadBoundFrames);
    if (m_queueSet->IsMainQueueBusy())
        m_idleFrameCount = 0;
    else
        ++m_idleFrameCount;
}

void FileLoadingService::WaitUntilIdle() {
    if (m_queueSet != nullptr) m_queueSet->WaitUntilIdle();
}

void FileLoadingService::WaitLowPriorityIdle() {
    // One step stands for one frame of ageing but lasts 100 ms: at the default bound of 1800, a
    // silent read holds this wait for about three minutes, against half a minute at 60 frames a
    // second.
    constexpr zk_int32 kStepMicroseconds = 100 * 1000;
    // Reads complete only on the loader's tick, which runs on this (the main) thread: the wait
    // ticks the loader itself, or a queued read would never end. Every step ages the reads as a
    // frame does, so one that never answers is given up after the load bound and the wait ends.
    while (m_queueSet != nullptr && HasLowPriorityLoads()) {
        Tick();
        // Asked again after the tick, so that the wait does not sleep a further step once the last
        // read is done.
        if (!HasLowPriorityLoads()) break;
        ZKKR::ZKThread::Sleep(kStepMicroseconds);
        m_queueSet->AgeReads(m_loadBoundFrames);
    }
}

bool FileLoadingService::IsBusy() const { return m_queueSet != nullptr && m_queueSet->IsBusy(); }

bool FileLoadingService::HasPrefetchPending() const {
    return m_queueSet != nullptr && m_queueSet->HasPrefetchPending();
}

bool FileLoadingService::RewritePath(ZKTX::ZKWString& output, const zk_wchar* path) const {
    // A selector still at -1 leaves paths as they are. On false the output is untouched, so
    // callers must go on with their own path.
    if (m_archiveSet < 0 || path == nullptr) return false;
    const std::u16string_view whole(path);
    for (const std::u16string_view root : FileLoadingServiceDetail::kRewrittenRoots) {
        // The root must open the path, in the same case. With selector 1, "parts:/a" becomes
        // "1parts:/a"; that result no longer starts with a root, so it would not be rewritten
        // twice.
        if (!whole.starts_with(root)) continue;
        output.assign(m_archiveSet != 0 ? u"1" : u"0");
        output.append(path);
        return true;
    }
    return false;
}

FileReadOperation* FileLoadingService::StartRead(FileReadOperation* operation, const zk_wchar* path,
                                                 zk_uint32 readFlags, zk_int32 offset, zk_int32 length) {
    if (m_queueSet == nullptr) {
        // The caller has handed the operation over, normally with a reference count of 0, so no
        // Unref would ever free it; it is destroyed here and must not be used after a null return.
        if (operation != nullptr) operation->DeleteSelf();
        return nullptr;
    }
    // Declared outside the choice below because used may point into its buffer until the queue
    // set's call returns.
    ZKTX::ZKWString rewritten;
    const zk_wchar* used = RewritePath(rewritten, path) ? rewritten.c_str() : path;
    return m_queueSet->StartRead(operation, used, readFlags, offset, length);
}

FileReadOperation* FileLoadingService::OpenRead(const zk_wchar* path, zk_uint32 readFlags, zk_int32 offset,
                                                zk_int32 length) {
    if (m_queueSet == nullptr) return nullptr;
    ZKTX::ZKWString rewritten;
    const zk_wchar* used = RewritePath(rewritten, path) ? rewritten.c_str() : path;
    return m_queueSet->OpenRead(used, readFlags, offset, length);
}

bool FileLoadingService::MountArchive(const zk_wchar* mountName, const zk_wchar* headerPath, const zk_wchar* keyPath,
                                      ZKEBL::MountResult* result) {
    if (mountName == nullptr || headerPath == nullptr || keyPath == nullptr) {
        if (result != nullptr) *result = ZKEBL::MountResult::BadArguments;
        return false;
    }
    const ZKTX::ZKWString dataPath = ZKTX::ChangeExtension(headerPath, u".bdt");
    const ZKTX::ZKString narrowKey{ZKTX::ZKWString(keyPath)};
    if (!ZKEBL::MountEncryptedBinderLight(mountName, headerPath, dataPath.c_str(), m_allocator, narrowKey.c_str(),
                                          result))
        return false;
    for (MountSlot& slot : m_mounts) {
        // A null name marks a free slot. Finalize goes by the same test, so a name recorded here
        // is what gets the archive unmounted.
        if (slot.name != nullptr) continue;
        slot.name = mountName;
        slot.device = nullptr;
        slot.archive = true;
        break;
    }
    return true;
}

bool LoadFileToMemory(Memory& memory, const zk_wchar* path) {
    // Emptied first, so that the early returns and an empty file leave no old bytes behind.
    memory.Free();
    FileLoadingService* service = GetFileLoadingService();
    if (service == nullptr) return false;
    FileReadOperation* operation = service->OpenRead(path, 0, 0, -1);
    if (operation == nullptr) return false;
    // The operation starts at count 0 and Wait drops the reference it takes, so without this one
    // the operation could be gone before its result is read.
    operation->AddRef();
    operation->Wait();
    // A cancelled read also counts as finished without failure, but it brings no data: only a
    // read with data (of size 0 for an empty file) has succeeded.
    bool loaded = operation->Succeeded() && operation->GetData() != nullptr;
    if (loaded && operation->GetSize() > 0)
        loaded = memory.CopyFrom(operation->GetData(), static_cast<zk_uint32>(operation->GetSize()));
    // The bytes belong to the operation's request, so the reference is let go only after the copy.
    operation->Unref();
    return loaded;
}
