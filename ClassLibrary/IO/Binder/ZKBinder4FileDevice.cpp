#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder4DataReadTaskManager.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileOperator.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKIO {

namespace ZKBinder4FileDeviceDetail {

// The worker's stack: the task manager's loop keeps its work small on the stack.
constexpr zk_uint32 kWorkerStackSize = 8192;

ZKKR::ZKAllocator* HeapOf(const BinderDeviceOptions* options) {
    return options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
}

// How much of a binder file is its header block.
struct HeaderSizeOf {
    // A ".bhd" header file is all header.
    static zk_uint64 WholeFile(ZKFileInputStream&, zk_uint64 fileSize) { return fileSize; }
    // A one-file binder states it in its first 64 bytes (low 32 bits of the header-size field).
    static zk_uint64 HeadField(ZKFileInputStream& stream, zk_uint64) {
        ZKKR::ZKTemporaryHeap scope;
        zk_uint8* head = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(ZKBinder4Layout::kHeaderSize));
        if (head == nullptr || !stream.ReadExact(head, ZKBinder4Layout::kHeaderSize)) return 0;
        const zk_uint32 size = static_cast<zk_uint32>(ZKUT::LoadLittleEndian64(head + ZKBinder4Layout::kHeaderSizeOffset));
        return stream.Seek(0, kSeekBegin) ? size : 0;
    }
};

}  // namespace ZKBinder4FileDeviceDetail

// ---- Operator creaters -----------------------------------------------------------------------

ZKFileOperator* ZKBinder4OperatorTraits::MakeOperator(const BinderDataSource& source,
                                                                  const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                  FileHandle* owner, ZKKR::ZKAllocator* heap,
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

ZKBinder4FileDevice::ZKBinder4FileDevice(FieldsTag, const BinderDeviceOptions* options, zk_uint32 kind,
                                         const void* header, zk_size_t headerSize, const zk_wchar* dataPath)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kind);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    if (header != nullptr) m_header.Open(header, headerSize, false, m_heap);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options)
    : ZKBinder4FileDevice(FieldsTag(), options, kMemory, binder, binderSize, nullptr) {
    Build(options, binder, binderSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options)
    : ZKBinder4FileDevice(FieldsTag(), options, kMemory, header, headerSize, nullptr) {
    Build(options, data, dataSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options)
    : ZKBinder4FileDevice(FieldsTag(), options, kMemoryHeader, header, headerSize, dataPath) {
    Build(options, nullptr, 0, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options)
    : ZKBinder4FileDevice(FieldsTag(), options, kMemoryHeader, header, headerSize, dataPath) {
    Build(options, nullptr, 0, dataHandle);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options)
    : ZKBinder4FileDevice(FieldsTag(), options, kBinderFile, nullptr, 0, nullptr) {
    const ZKTX::ZKWString path(binderPath != nullptr ? binderPath : u"");
    ZKBinderDeviceSupport::BinderFileParts parts;
    ZKBinderDeviceSupport::SplitBinderFilePath(path, parts);
    if (parts.isHeaderFile) m_backingKind = kHeaderFile;
    m_dataPath.assign(parts.dataPath);
    using ZKBinder4FileDeviceDetail::HeaderSizeOf;
    m_headerBlock = ZKBinderDeviceSupport::ReadHeaderBlock(
        path, m_heap, m_backingKind == kHeaderFile ? &HeaderSizeOf::WholeFile : &HeaderSizeOf::HeadField,
        m_headerBlockSize);
    const zk_int32 result =
        m_headerBlock != nullptr ? m_header.Open(m_headerBlock, m_headerBlockSize, false, m_heap) : 0;
    if (m_headerBlock == nullptr || result != ZKBinder4Header::kSuccess)
        ZKBinderDeviceSupport::TraceUnservable("ZKBinder4FileDevice", path, m_headerBlock != nullptr, result);
    Build(options, nullptr, 0, nullptr);
}

void ZKBinder4FileDevice::InitFields(const BinderDeviceOptions* options, zk_uint32 kind) {
    m_heap = ZKBinder4FileDeviceDetail::HeapOf(options);
    m_backingKind = kind;
    m_headerBlock = nullptr;
    m_headerBlockSize = 0;
    m_creater = nullptr;
    m_taskManager = nullptr;
    m_thread = nullptr;
    m_enumerator = nullptr;
}

void ZKBinder4FileDevice::Build(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize,
                                FileHandle* dataHandle) {
    ZKKR::ScopedLock lock(GetLock());
    const zk_uint8 flags = options != nullptr ? options->flags : 0;
    if (flags & BinderDeviceOptions::kBuildIndex)
        m_header.BuildIndex(m_backingKind == kMemory ? GetSystemHeapAllocator() : m_heap);

    m_creater = MakeBinderOperatorCreater<ZKBinder4OperatorTraits>(m_heap, &m_key, m_backingKind == kMemory, memoryData,
                                                          memorySize, dataHandle,
                                                          (flags & BinderDeviceOptions::kKeepDataOpen) != 0, m_dataPath);

    ZKKR::DeleteObject(m_enumerator, m_heap);
    m_enumerator = new (std::align_val_t(alignof(ZKIOD::ZKBinder4FileEnumeratorSPI)), m_heap)
        ZKIOD::ZKBinder4FileEnumeratorSPI(&m_header);

    m_taskManager = new (std::align_val_t(alignof(ZKBinder4DataReadTaskManager)), m_heap) ZKBinder4DataReadTaskManager();
    if (m_taskManager != nullptr && m_taskManager->Initialise(m_heap)) {
        m_thread = new (std::align_val_t(alignof(ZKKR::ZKThread)), ZKKR::GetDefaultHeap())
            ZKKR::ZKThread(m_taskManager, ZKBinder4FileDeviceDetail::kWorkerStackSize, 0, "ZKBinder4DataReadTask", 0);
        if (m_thread != nullptr) m_thread->Start();
    }

    if (options != nullptr && options->key != nullptr && options->keySize != 0) {
        const zk_uint8* key = static_cast<const zk_uint8*>(options->key);
        m_key.AssignRange(key, key + options->keySize, false);
    }
}

ZKBinder4FileDevice::~ZKBinder4FileDevice() {
    if (m_taskManager != nullptr) m_taskManager->Stop();
    if (m_thread != nullptr) {
        m_thread->Wait(-1);
        ZKKR::DeleteObject(m_thread, ZKKR::GetDefaultHeap());
    }
    ZKKR::DeleteObject(m_taskManager, m_heap);
    ZKKR::DeleteObject(m_enumerator, m_heap);
    ZKKR::DeleteObject(m_creater, m_heap);
    m_header.Close();
    if (m_headerBlock != nullptr) m_heap->Free(m_headerBlock);
}

// ---- Device operations -----------------------------------------------------------------------

ZKFileOperator* ZKBinder4FileDevice::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*, FileHandle* owner,
                                                    ZKKR::ZKAllocator* heap, bool) {
    if (heap == nullptr) heap = m_heap;
    ZKTX::ZKWString rewritten(ZKTX::GetStringSystemAllocator());
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDeviceSupport::OperatorPath(path, rewritten, rest, true)) return nullptr;
    if (!m_header.Exists(rest.c_str())) return nullptr;
    if (m_creater == nullptr) ZK_PANIC("m_pOperatorCreater is NULL...");
    return m_creater->Create(rewritten, this, owner, heap, &m_header);
}

void ZKBinder4FileDevice::ReplaceOperatorCreater(OperatorCreaterBase* creater) {
    ZKKR::DeleteObject(m_creater, m_heap);
    m_creater = creater;
}

ZKFileEnumeratorSPI* ZKBinder4FileDevice::GetEnumeratorSPI() { return m_enumerator; }

zk_int32 ZKBinder4FileDevice::GetMediaType(const ZKTX::ZKWString& path, bool usePatch) {
    if (m_creater == nullptr) ZK_PANIC("m_pOperatorCreater is not Initialized...");
    if (m_backingKind == kMemory) return kFileMediaFixedDisk;
    if (m_backingKind > kMemoryHeader) return kFileMediaUnknown;
    FileOperatorCreater* creater = dynamic_cast<FileOperatorCreater*>(m_creater);
    return creater != nullptr ? creater->GetMediaType(path, usePatch) : kFileMediaUnknown;
}

bool ZKBinder4FileDevice::GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath,
                                            zk_uint64& offset) {
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDeviceSupport::Split(path, nullptr, rest, true)) return false;
    ZKBinder4Entry entry;
    if (m_header.GetEntryByName(rest.c_str(), &entry) != ZKBinder4Header::kSuccess) return false;
    offset = entry.GetDataOffset();
    nativePath.assign(m_dataPath);
    if (m_dataPath.empty()) return false;
    NativeFileLocation location;
    if (GetNativeFileLocation(m_dataPath.c_str(), &location)) {
        offset += location.offset;
        nativePath.assign(location.nativePath);
    }
    return true;
}

bool ZKBinder4FileDevice::ContainsPath(const zk_wchar* path) const {
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    return ZKBinderDeviceSupport::ContainedPath(path, rest) && m_header.Exists(rest.c_str());
}

}  // namespace ZKIO
