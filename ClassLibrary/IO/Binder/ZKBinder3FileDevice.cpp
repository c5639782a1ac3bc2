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
#include "ClassLibrary/IO/Binder/ZKBinderDevicePath.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKIO {

namespace ZKBinder3FileDeviceDetail {

ZKKR::ZKAllocator* HeapOf(const BinderDeviceOptions* options) {
    return options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
}

std::string NarrowPath(const ZKTX::ZKWString& text) {
    std::string narrow;
    for (zk_wchar c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

}  // namespace ZKBinder3FileDeviceDetail

// ---- Operator creaters -----------------------------------------------------------------------

ZKBinder3FileDevice::MemoryOperatorCreater::MemoryOperatorCreater(ZKKR::ZKAllocator* heap, const void* block,
                                                                  zk_uint32 size)
    : OperatorCreaterBase(heap), m_block(block), m_size(size), m_stream(block, size) {}

ZKFileOperator* ZKBinder3FileDevice::MemoryOperatorCreater::Create(const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                   FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                   const ZKBinder3Header* header) {
    return new (std::align_val_t(alignof(ZKBinder3FileOperator)), heap)
        ZKBinder3FileOperator(path, device, owner, header, &m_stream, heap);
}

ZKBinder3FileDevice::FileOperatorCreater::FileOperatorCreater(ZKKR::ZKAllocator* heap, const ZKTX::ZKWString& dataPath)
    : OperatorCreaterBase(heap), m_dataPath(dataPath.size(), dataPath.data(), dataPath.GetEncoding(), heap) {}

ZKFileOperator* ZKBinder3FileDevice::FileOperatorCreater::Create(const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                 FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                 const ZKBinder3Header* header) {
    return new (std::align_val_t(alignof(ZKBinder3FileOperator)), heap)
        ZKBinder3FileOperator(path, device, owner, header, m_dataPath, heap);
}

zk_int32 ZKBinder3FileDevice::FileOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool usePatch) {
    return GetFileMediaType(m_dataPath.c_str(), usePatch);
}

ZKBinder3FileDevice::FileStreamOperatorCreater::FileStreamOperatorCreater(ZKKR::ZKAllocator* heap,
                                                                          const ZKTX::ZKWString& dataPath)
    : FileOperatorCreater(heap, dataPath), m_handle(m_dataPath.c_str(), heap), m_stream(&m_handle, false) {}

ZKBinder3FileDevice::FileStreamOperatorCreater::~FileStreamOperatorCreater() {
    m_stream.Close();
    m_handle.Close();
}

ZKFileOperator* ZKBinder3FileDevice::FileStreamOperatorCreater::Create(const ZKTX::ZKWString& path,
                                                                       ZKFileDevice* device, FileHandle* owner,
                                                                       ZKKR::ZKAllocator* heap,
                                                                       const ZKBinder3Header* header) {
    return new (std::align_val_t(alignof(ZKBinder3FileOperator)), heap)
        ZKBinder3FileOperator(path, device, owner, header, &m_handle, heap);
}

zk_int32 ZKBinder3FileDevice::FileStreamOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool) {
    return GetFileMediaType(m_dataPath.c_str(), m_handle.HasPatchOperator());
}

ZKBinder3FileDevice::RefFileStreamOperatorCreater::RefFileStreamOperatorCreater(ZKKR::ZKAllocator* heap,
                                                                                const ZKTX::ZKWString& dataPath,
                                                                                FileHandle* handle)
    : FileOperatorCreater(heap, dataPath), m_handle(handle) {}

ZKFileOperator* ZKBinder3FileDevice::RefFileStreamOperatorCreater::Create(const ZKTX::ZKWString& path,
                                                                          ZKFileDevice* device, FileHandle* owner,
                                                                          ZKKR::ZKAllocator* heap,
                                                                          const ZKBinder3Header* header) {
    return new (std::align_val_t(alignof(ZKBinder3FileOperator)), heap)
        ZKBinder3FileOperator(path, device, owner, header, m_handle, heap);
}

zk_int32 ZKBinder3FileDevice::RefFileStreamOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool) {
    return m_handle != nullptr ? m_handle->GetMediaType() : kFileMediaUnknown;
}

// ---- Construction ----------------------------------------------------------------------------

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options,
                                         const void* index)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemoryBinder);
    m_header.Open(binder, binderSize, false, m_heap);
    Build(options, index, binder, binderSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options, const void* index)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemory);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, index, data, dataSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options, const void* index)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemoryHeader);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, index, nullptr, 0, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options, const void* index)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemoryHeader);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, index, nullptr, 0, dataHandle);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options,
                                         const void* index, ZKKR::ZKAllocator* cacheHeap)
    : m_dataPath(ZKBinder3FileDeviceDetail::HeapOf(options)), m_indexPath(ZKBinder3FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kBinderFile);
    const ZKTX::ZKWString path(binderPath != nullptr ? binderPath : u"");
    ZKBinderDevicePath::BinderFileParts parts;
    ZKBinderDevicePath::SplitBinderFilePath(path, parts);
    if (parts.isHeaderFile) {
        m_backingKind = kHeaderFile;
        m_dataPath.assign(parts.directory);
        m_dataPath.append(parts.baseName);
        m_dataPath.append(u".bdt");
    } else {
        m_dataPath.assign(path);
    }
    m_indexPath.assign(parts.directory);
    m_indexPath.append(parts.baseName);
    m_indexPath.append(u".bnd3fat");
    if (ReadHeaderBlock(path)) {
        const zk_int32 result = m_header.Open(m_headerBlock, m_headerBlockSize, false, cacheHeap);
        if (result != ZKBinder3Header::kSuccess)
            ZKKR::Trace("ZKBinder3FileDevice: the header of %s is refused (%d); the device serves nothing\n",
                        ZKBinder3FileDeviceDetail::NarrowPath(path).c_str(), result);
    } else {
        ZKKR::Trace("ZKBinder3FileDevice: no header block could be read from %s; the device serves nothing\n",
                    ZKBinder3FileDeviceDetail::NarrowPath(path).c_str());
    }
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

bool ZKBinder3FileDevice::ReadHeaderBlock(const ZKTX::ZKWString& path) {
    FileHandle handle(path.c_str(), m_heap);
    ZKFileInputStream stream(&handle, false);
    if (!handle.IsOpen() || !stream.IsOpen()) return false;
    const zk_uint64 fileSize = handle.GetSize();
    // A one-file binder without records has no record 0 to tell its header size: 0, nothing read.
    const zk_uint64 headerSize =
        m_backingKind == kHeaderFile ? fileSize : ZKBinder3Header::GetBinder3HeaderSize(&stream);
    if (headerSize == 0 || fileSize < headerSize) return false;
    zk_uint8* block = static_cast<zk_uint8*>(m_heap->Allocate(static_cast<zk_size_t>(headerSize)));
    if (block == nullptr) return false;
    if (!stream.ReadExact(block, static_cast<zk_uint32>(headerSize))) {
        m_heap->Free(block);
        return false;
    }
    stream.Close();
    m_headerBlock = block;
    m_headerBlockSize = static_cast<zk_size_t>(headerSize);
    return true;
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
                if (!attached)
                    ZKKR::Trace("ZKBinder3FileDevice: the index %s is refused; building one\n",
                                ZKBinder3FileDeviceDetail::NarrowPath(m_indexPath).c_str());
            }
        }
        if (!attached) m_header.SetIndex(nullptr);
    }

    if (m_backingKind == kMemory || m_backingKind == kMemoryBinder) {
        m_creater = new (std::align_val_t(alignof(MemoryOperatorCreater)), m_heap)
            MemoryOperatorCreater(m_heap, memoryData, static_cast<zk_uint32>(memorySize));
    } else if (dataHandle != nullptr) {
        m_creater = new (std::align_val_t(alignof(RefFileStreamOperatorCreater)), m_heap)
            RefFileStreamOperatorCreater(m_heap, m_dataPath, dataHandle);
    } else if (flags & BinderDeviceOptions::kKeepDataOpen) {
        m_creater = new (std::align_val_t(alignof(FileStreamOperatorCreater)), m_heap)
            FileStreamOperatorCreater(m_heap, m_dataPath);
    } else {
        m_creater = new (std::align_val_t(alignof(FileOperatorCreater)), m_heap) FileOperatorCreater(m_heap, m_dataPath);
    }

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
    ZKTX::ZKWString rewritten(path.size(), path.data(), path.GetEncoding(), ZKTX::GetStringSystemAllocator());
    ZKBinderDevicePath::ToBackslashes(rewritten);
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDevicePath::Split(rewritten, nullptr, rest, !m_header.NamesAreRooted())) return nullptr;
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
    if (path == nullptr) return false;
    const ZKTX::ZKWString copy(path);
    const zk_size_t colon = copy.find(u':');
    // A path without a mount name is not one of the binder's.
    if (colon == ZKTX::ZKWString::npos) return false;
    zk_size_t start = colon + 1;
    if (start < copy.size() && (copy[start] == u'/' || copy[start] == u'\\')) ++start;
    ZKTX::ZKWString rest(copy.substr(start));
    ZKBinderDevicePath::ToBackslashes(rest);
    return m_header.Exists(rest.c_str());
}

}  // namespace ZKIO
