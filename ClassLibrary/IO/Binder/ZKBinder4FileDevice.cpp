/*
 * Mounts a BND4 binder as a file device and runs the worker thread for its asynchronous reads.
 * Each constructor gives the base a header block, or reads one from a file, and then calls Build,
 * which makes the creater, the enumerator, the task manager and the thread. MakeOperator turns a
 * data source into an operator that borrows the device's header and key bytes. The destructor
 * undoes this in a fixed order: stop the manager, join the thread, free both, then let the base
 * release the rest.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileOperator.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/Binder/ZKBinderFileDeviceBaseImpl.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKIO {

// The header declares this instantiation extern, so files that include it do not generate the
// base's members themselves and link to the ones made here.
template class ZKBinderFileDeviceBase<ZKBinder4OperatorTraits>;

namespace ZKBinder4FileDeviceDetail {

// The worker's stack: the task manager's loop keeps its work small on the stack.
constexpr zk_uint32 kWorkerStackSize = 8192;

// A one-file binder states its header size in its first 64 bytes (the low 32 bits of the
// header-size field).
zk_uint64 HeaderSizeField(ZKFileInputStream& stream, zk_uint64) {
    ZKKR::ZKTemporaryHeap scope;
    zk_uint8* head = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(ZKBinder4Layout::kHeaderSize));
    if (head == nullptr || !ZKBinderHeaderCommon::ReadExactly(stream, head, ZKBinder4Layout::kHeaderSize)) return 0;
    const zk_uint32 size = ZKUT::LoadLittleEndian32(head + ZKBinder4Layout::kHeaderSizeOffset);
    // The rewind lets the caller read the header block from its first byte. A failed allocation, a
    // short read and a failed seek all answer 0.
    return stream.Seek(0, kSeekBegin) ? size : 0;
}

}  // namespace ZKBinder4FileDeviceDetail

// The source is tried in the order memory, open handle, path. The operator stores the key pointer,
// not a copy of the bytes, so the vector must neither change nor go away while an operator lives;
// the device reference each operator takes keeps it alive. A missing or empty key becomes a null
// pointer with size 0.
ZKFileOperator* ZKBinder4OperatorTraits::MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path,
                                                      ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                      const ZKBinder4Header* header,
                                                      const ZKUT::PODVector<zk_uint8>* keyBytes) {
    const bool keyed = keyBytes != nullptr && !keyBytes->empty();
    const void* key = keyed ? keyBytes->data() : nullptr;
    const zk_uint32 keySize = keyed ? static_cast<zk_uint32>(keyBytes->size()) : 0;
    void* block = ZKKR::HeapNew(sizeof(ZKBinder4FileOperator), alignof(ZKBinder4FileOperator), heap);
    if (block == nullptr) return nullptr;
    if (source.memory != nullptr)
        return ::new (block)
            ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize, source.block, source.blockSize);
    if (source.handle != nullptr)
        return ::new (block) ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize,
                                                   static_cast<const FileHandle*>(source.handle));
    return ::new (block) ZKBinder4FileOperator(path, device, owner, heap, header, key, keySize,
                                               source.dataPath != nullptr ? source.dataPath->c_str() : u"");
}

// ---- Construction ----------------------------------------------------------------------------

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options)
    : ZKBinderFileDeviceBase(options, kMemory, binder, binderSize, nullptr), m_key(m_heap) {
    // Header and data share the block, so data offsets count from the binder's own start.
    Build(options, binder, binderSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options)
    : ZKBinderFileDeviceBase(options, kMemory, header, headerSize, nullptr), m_key(m_heap) {
    Build(options, data, dataSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options)
    : ZKBinderFileDeviceBase(options, kMemoryHeader, header, headerSize, dataPath), m_key(m_heap) {
    Build(options, nullptr, 0, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options)
    : ZKBinderFileDeviceBase(options, kMemoryHeader, header, headerSize, dataPath), m_key(m_heap) {
    Build(options, nullptr, 0, dataHandle);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options)
    : ZKBinderFileDeviceBase(options, kBinderFile, nullptr, 0, nullptr), m_key(m_heap) {
    ZKBinderDeviceSupport::BinderFileParts parts;
    // The base was given no header block here, so the file has to be read before Build indexes
    // m_header and makes the creater. A null path is treated as an empty one.
    ReadBinderFile(ZKTX::ZKWString(binderPath != nullptr ? binderPath : u""), parts,
                   &ZKBinder4FileDeviceDetail::HeaderSizeField, m_heap);
    Build(options, nullptr, 0, nullptr);
}

void ZKBinder4FileDevice::Build(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize,
                                FileHandle* dataHandle) {
    // The constructors leave both pointers uninitialised and the destructor tests them, so they
    // are cleared before anything else.
    m_taskManager = nullptr;
    m_thread = nullptr;
    ZKKR::ScopedLock lock(GetLock());
    if (options != nullptr && (options->flags & BinderDeviceOptions::kBuildIndex))
        m_header.BuildIndex(m_backingKind == kMemory ? GetSystemHeapAllocator() : m_heap);
    // Only the address of m_key is passed. The vector is still empty here and gets its bytes at
    // the end of this method, before the lock is released.
    MakeCreaterAndEnumerator(options, memoryData, memorySize, dataHandle, &m_key);

    m_taskManager = new (std::align_val_t(alignof(ZKBinder4DataReadTaskManager)), m_heap) ZKBinder4DataReadTaskManager();
    // The thread is started only on a manager that initialised. If Initialise fails, the manager
    // stays and GetDataReadTaskManager still returns it, but HasWorker answers false.
    if (m_taskManager != nullptr && m_taskManager->Initialise(m_heap)) {
        m_thread = new (std::align_val_t(alignof(ZKKR::ZKThread)), ZKKR::GetDefaultHeap())
            ZKKR::ZKThread(m_taskManager, ZKBinder4FileDeviceDetail::kWorkerStackSize, 0, "ZKBinder4DataReadTask", 0);
        if (m_thread != nullptr) m_thread->Start();
    }

    // Both the pointer and the size must be set; otherwise m_key stays empty and MakeOperator
    // passes no key.
    if (options != nullptr && options->key != nullptr && options->keySize != 0) {
        const zk_uint8* key = static_cast<const zk_uint8*>(options->key);
        m_key.AssignRange(key, key + options->keySize, false);
    }
}

// The worker goes first; the shared parts follow in the base's destructor.
ZKBinder4FileDevice::~ZKBinder4FileDevice() {
    // Stop comes before the join so that the manager's loop can end. The thread runs on the
    // manager, so the manager is freed only after the join, and each object goes back to the heap
    // it came from: the thread to the default heap, the manager to m_heap.
    if (m_taskManager != nullptr) m_taskManager->Stop();
    if (m_thread != nullptr) {
        m_thread->Wait(-1);
        ZKKR::DeleteObject(m_thread, ZKKR::GetDefaultHeap());
    }
    ZKKR::DeleteObject(m_taskManager, m_heap);
}

// ---- Device operations -----------------------------------------------------------------------

bool ZKBinder4FileDevice::GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath,
                                            zk_uint64& offset) {
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDeviceSupport::Split(path, nullptr, rest, true)) return false;
    ZKBinder4Entry entry;
    if (m_header.GetEntryByName(rest.c_str(), &entry) != ZKBinder4Header::kSuccess) return false;
    // The entry's flags are not consulted: the offset leads to the stored bytes, which may be
    // compressed or enciphered.
    offset = entry.GetDataOffset();
    nativePath.assign(m_dataPath);
    // A memory backing has no data path and ends here, with offset already written and nativePath
    // empty, so callers must go by the return value.
    if (m_dataPath.empty()) return false;
    NativeFileLocation location;
    if (GetNativeFileLocation(m_dataPath.c_str(), &location)) {
        // The data file may itself lie inside another file, so the two offsets add up: an entry at
        // 0x200 in a data file that starts at 0x1000 is at 0x1200.
        offset += location.offset;
        nativePath.assign(location.nativePath);
    }
    return true;
}

}  // namespace ZKIO
