#include "ClassLibrary/IO/Binder/ZKBinder3FileDevice.h"

#include <new>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileEnumeratorSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileOperator.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKIO {

namespace ZKBinder3FileDeviceDetail {

ZKKR::ZKAllocator* HeapOf(const BinderDeviceOptions* options) {
    return options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
}

// How much of a binder file is its header block.
struct HeaderSizeOf {
    // A ".bhd" header file is all header.
    static zk_uint64 WholeFile(ZKFileInputStream&, zk_uint64 fileSize) { return fileSize; }
    // A one-file binder's header ends where record 0's data begins ("BHF3": the whole file); a
    // binder without records cannot tell, and gives 0.
    static zk_uint64 RecordZero(ZKFileInputStream& stream, zk_uint64) {
        return ZKBinder3Header::GetBinder3HeaderSize(&stream);
    }
};

}  // namespace ZKBinder3FileDeviceDetail

// ---- Operator creaters -----------------------------------------------------------------------

ZKFileOperator* ZKBinder3OperatorTraits::MakeOperator(const BinderDataSource& source,
                                                                  const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                  FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                  const ZKBinder3Header* header,
                                                                  const ZKUT::PODVector<zk_uint8>*) {
    void* block = ZKKR::HeapNew(sizeof(ZKBinder3FileOperator), alignof(ZKBinder3FileOperator), heap);
    if (block == nullptr) return nullptr;
    if (source.memory != nullptr) return ::new (block) ZKBinder3FileOperator(path, device, owner, header, source.memory, heap);
    if (source.handle != nullptr) return ::new (block) ZKBinder3FileOperator(path, device, owner, header, source.handle, heap);
    return ::new (block) ZKBinder3FileOperator(path, device, owner, header, *source.dataPath, heap);
}

// ---- Construction ----------------------------------------------------------------------------

ZKBinder3FileDevice::ZKBinder3FileDevice(FieldsTag, const BinderDeviceOptions* options, zk_uint32 kind,
                                         const void* header, zk_size_t headerSize, const zk_wchar* dataPath)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kind);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    if (header != nullptr) m_header.Open(header, headerSize, false, m_heap);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options,
                                         const void* index)
    : ZKBinder3FileDevice(FieldsTag(), options, kMemoryBinder, binder, binderSize, nullptr) {
    Build(options, index, binder, binderSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options, const void* index)
    : ZKBinder3FileDevice(FieldsTag(), options, kMemory, header, headerSize, nullptr) {
    Build(options, index, data, dataSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options, const void* index)
    : ZKBinder3FileDevice(FieldsTag(), options, kMemoryHeader, header, headerSize, dataPath) {
    Build(options, index, nullptr, 0, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options, const void* index)
    : ZKBinder3FileDevice(FieldsTag(), options, kMemoryHeader, header, headerSize, dataPath) {
    Build(options, index, nullptr, 0, dataHandle);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options,
                                         const void* index, ZKKR::ZKAllocator* cacheHeap)
    : ZKBinder3FileDevice(FieldsTag(), options, kBinderFile, nullptr, 0, nullptr) {
    const ZKTX::ZKWString path(binderPath != nullptr ? binderPath : u"");
    ZKBinderDeviceSupport::BinderFileParts parts;
    ZKBinderDeviceSupport::SplitBinderFilePath(path, parts);
    if (parts.isHeaderFile) m_backingKind = kHeaderFile;
    m_dataPath.assign(parts.dataPath);
    m_indexPath.assign(parts.directory);
    m_indexPath.append(parts.baseName);
    m_indexPath.append(u".bnd3fat");
    using ZKBinder3FileDeviceDetail::HeaderSizeOf;
    m_headerBlock = ZKBinderDeviceSupport::ReadHeaderBlock(
        path, m_heap, m_backingKind == kHeaderFile ? &HeaderSizeOf::WholeFile : &HeaderSizeOf::RecordZero,
        m_headerBlockSize);
    const zk_int32 result =
        m_headerBlock != nullptr ? m_header.Open(m_headerBlock, m_headerBlockSize, false, cacheHeap) : 0;
    if (m_headerBlock == nullptr || result != ZKBinder3Header::kSuccess)
        ZKBinderDeviceSupport::TraceUnservable("ZKBinder3FileDevice", path, m_headerBlock != nullptr, result);
    Build(options, index, nullptr, 0, nullptr);
}

void ZKBinder3FileDevice::InitFields(const BinderDeviceOptions* options, zk_uint32 kind) {
    m_heap = ZKBinder3FileDeviceDetail::HeapOf(options);
    m_backingKind = kind;
    m_headerBlock = nullptr;
    m_headerBlockSize = 0;
    m_creater = nullptr;
    m_enumerator = nullptr;
}

void ZKBinder3FileDevice::Build(const BinderDeviceOptions* options, const void* index, const void* memoryData,
                                zk_size_t memorySize, FileHandle* dataHandle) {
    ZKKR::ScopedLock lock(GetLock());
    const zk_uint8 flags = options != nullptr ? options->flags : 0;
    if (flags & BinderDeviceOptions::kBuildIndex) {
        bool attached = false;
        if (index != nullptr) {
            attached = m_header.SetIndex(index);
        } else if (!m_indexPath.empty()) {
            // The loaded image is checked before it is used; a bad one is dropped for a built index.
            const FileHandle indexFile(m_indexPath.c_str(), nullptr);
            if (indexFile.IsOpen()) {
                attached = m_header.LoadIndexFile(m_indexPath.c_str());
                if (!attached) ZKKR::Trace("ZKBinder3FileDevice: the index file is refused; building one\n");
            }
        }
        if (!attached) m_header.SetIndex(nullptr);
    }

    m_creater = MakeBinderOperatorCreater<ZKBinder3OperatorTraits>(
        m_heap, nullptr, m_backingKind == kMemory || m_backingKind == kMemoryBinder, memoryData, memorySize,
        dataHandle, (flags & BinderDeviceOptions::kKeepDataOpen) != 0, m_dataPath);

    ZKKR::DeleteObject(m_enumerator, m_heap);
    m_enumerator = new (std::align_val_t(alignof(ZKIOD::ZKBinder3FileEnumeratorSPI)), m_heap)
        ZKIOD::ZKBinder3FileEnumeratorSPI(&m_header);
}

ZKBinder3FileDevice::~ZKBinder3FileDevice() {
    ZKKR::DeleteObject(m_enumerator, m_heap);
    ZKKR::DeleteObject(m_creater, m_heap);
    m_header.Close();
    if (m_headerBlock != nullptr) m_heap->Free(m_headerBlock);
}

void ZKBinder3FileDevice::ReplaceOperatorCreater(OperatorCreaterBase* creater) {
    ZKKR::DeleteObject(m_creater, m_heap);
    m_creater = creater;
}

// ---- Device operations -----------------------------------------------------------------------

ZKFileOperator* ZKBinder3FileDevice::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*, FileHandle* owner,
                                                    ZKKR::ZKAllocator* heap, bool) {
    if (heap == nullptr) heap = m_heap;
    ZKTX::ZKWString rewritten(ZKTX::GetStringSystemAllocator());
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDeviceSupport::OperatorPath(path, rewritten, rest, !m_header.NamesAreRooted())) return nullptr;
    if (!m_header.Exists(rest.c_str())) return nullptr;
    if (m_creater == nullptr) ZK_PANIC("m_pOperatorCreater is NULL...");
    ZKFileOperator* op = m_creater->Create(rewritten, this, owner, heap, &m_header);
    // The operator gives this reference back in its destructor.
    if (op != nullptr) AddRef();
    return op;
}

ZKFileEnumeratorSPI* ZKBinder3FileDevice::GetEnumeratorSPI() { return m_enumerator; }

zk_int32 ZKBinder3FileDevice::GetMediaType(const ZKTX::ZKWString& path, bool usePatch) {
    if (m_creater == nullptr) ZK_PANIC("m_pOperatorCreater is not Initialized...");
    if (m_backingKind == kMemory || m_backingKind == kMemoryBinder) return kFileMediaFixedDisk;
    if (m_backingKind > kMemoryHeader) return kFileMediaUnknown;
    FileOperatorCreater* creater = dynamic_cast<FileOperatorCreater*>(m_creater);
    return creater != nullptr ? creater->GetMediaType(path, usePatch) : kFileMediaUnknown;
}

bool ZKBinder3FileDevice::ContainsPath(const zk_wchar* path) const {
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    return ZKBinderDeviceSupport::ContainedPath(path, rest) && m_header.Exists(rest.c_str());
}

}  // namespace ZKIO
