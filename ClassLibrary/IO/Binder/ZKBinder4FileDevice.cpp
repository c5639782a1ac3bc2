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
#include "ClassLibrary/IO/Binder/ZKBinderDevicePath.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKIO {

namespace ZKBinder4FileDeviceDetail {

// The worker's stack: the task manager's loop keeps its work small on the stack.
constexpr zk_uint32 kWorkerStackSize = 8192;

ZKKR::ZKAllocator* HeapOf(const BinderDeviceOptions* options) {
    return options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator();
}

std::string Narrow(const ZKTX::ZKWString& text) {
    std::string narrow;
    for (zk_wchar c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return narrow;
}

}  // namespace ZKBinder4FileDeviceDetail

// ---- Operator creaters -----------------------------------------------------------------------

ZKBinder4FileDevice::MemoryOperatorCreater::MemoryOperatorCreater(ZKKR::ZKAllocator* heap,
                                                                  const ZKUT::PODVector<zk_uint8>* key,
                                                                  const void* block, zk_uint32 size)
    : OperatorCreaterBase(heap, key), m_block(block), m_size(size), m_stream(block, size) {}

ZKFileOperator* ZKBinder4FileDevice::MemoryOperatorCreater::Create(const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                   FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                   const ZKBinder4Header* header) {
    return new (std::align_val_t(alignof(ZKBinder4FileOperator)), heap)
        ZKBinder4FileOperator(path, device, owner, heap, header, Key(), KeySize(), m_block, m_size);
}

ZKBinder4FileDevice::FileOperatorCreater::FileOperatorCreater(ZKKR::ZKAllocator* heap,
                                                              const ZKUT::PODVector<zk_uint8>* key,
                                                              const ZKTX::ZKWString& dataPath)
    : OperatorCreaterBase(heap, key), m_dataPath(dataPath.size(), dataPath.data(), dataPath.GetEncoding(), heap) {}

ZKFileOperator* ZKBinder4FileDevice::FileOperatorCreater::Create(const ZKTX::ZKWString& path, ZKFileDevice* device,
                                                                 FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                                 const ZKBinder4Header* header) {
    return new (std::align_val_t(alignof(ZKBinder4FileOperator)), heap)
        ZKBinder4FileOperator(path, device, owner, heap, header, Key(), KeySize(), m_dataPath.c_str());
}

zk_int32 ZKBinder4FileDevice::FileOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool usePatch) {
    return GetFileMediaType(m_dataPath.c_str(), usePatch);
}

ZKBinder4FileDevice::FileStreamOperatorCreater::FileStreamOperatorCreater(ZKKR::ZKAllocator* heap,
                                                                          const ZKUT::PODVector<zk_uint8>* key,
                                                                          const ZKTX::ZKWString& dataPath)
    : FileOperatorCreater(heap, key, dataPath), m_handle(m_dataPath.c_str(), heap), m_stream(&m_handle, false) {}

ZKBinder4FileDevice::FileStreamOperatorCreater::~FileStreamOperatorCreater() {
    m_stream.Close();
    m_handle.Close();
}

ZKFileOperator* ZKBinder4FileDevice::FileStreamOperatorCreater::Create(const ZKTX::ZKWString& path,
                                                                       ZKFileDevice* device, FileHandle* owner,
                                                                       ZKKR::ZKAllocator* heap,
                                                                       const ZKBinder4Header* header) {
    return new (std::align_val_t(alignof(ZKBinder4FileOperator)), heap)
        ZKBinder4FileOperator(path, device, owner, heap, header, Key(), KeySize(), &m_handle);
}

zk_int32 ZKBinder4FileDevice::FileStreamOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool) {
    return GetFileMediaType(m_dataPath.c_str(), m_handle.HasPatchOperator());
}

ZKBinder4FileDevice::RefFileStreamOperatorCreater::RefFileStreamOperatorCreater(ZKKR::ZKAllocator* heap,
                                                                                const ZKUT::PODVector<zk_uint8>* key,
                                                                                const ZKTX::ZKWString& dataPath,
                                                                                FileHandle* handle)
    : FileOperatorCreater(heap, key, dataPath), m_handle(handle) {}

ZKFileOperator* ZKBinder4FileDevice::RefFileStreamOperatorCreater::Create(const ZKTX::ZKWString& path,
                                                                          ZKFileDevice* device, FileHandle* owner,
                                                                          ZKKR::ZKAllocator* heap,
                                                                          const ZKBinder4Header* header) {
    return new (std::align_val_t(alignof(ZKBinder4FileOperator)), heap)
        ZKBinder4FileOperator(path, device, owner, heap, header, Key(), KeySize(), m_handle);
}

zk_int32 ZKBinder4FileDevice::RefFileStreamOperatorCreater::GetMediaType(const ZKTX::ZKWString&, bool) {
    return m_handle != nullptr ? m_handle->GetMediaType() : kFileMediaUnknown;
}

// ---- Construction ----------------------------------------------------------------------------

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemory);
    m_header.Open(binder, binderSize, false, m_heap);
    Build(options, binder, binderSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemory);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, data, dataSize, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemoryHeader);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, nullptr, 0, nullptr);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
    InitFields(options, kMemoryHeader);
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    m_header.Open(header, headerSize, false, m_heap);
    Build(options, nullptr, 0, dataHandle);
}

ZKBinder4FileDevice::ZKBinder4FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options)
    : m_heap(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_key(ZKBinder4FileDeviceDetail::HeapOf(options)),
      m_dataPath(ZKBinder4FileDeviceDetail::HeapOf(options)) {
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
    if (ReadHeaderBlock(path)) {
        const zk_int32 result = m_header.Open(m_headerBlock, m_headerBlockSize, false, m_heap);
        if (result != ZKBinder4Header::kSuccess)
            ZKKR::Trace("ZKBinder4FileDevice: the header of %s is refused (%d); the device serves nothing\n",
                        ZKBinder4FileDeviceDetail::Narrow(path).c_str(), result);
    } else {
        ZKKR::Trace("ZKBinder4FileDevice: no header block could be read from %s; the device serves nothing\n",
                    ZKBinder4FileDeviceDetail::Narrow(path).c_str());
    }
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

bool ZKBinder4FileDevice::ReadHeaderBlock(const ZKTX::ZKWString& path) {
    FileHandle handle(path.c_str(), m_heap);
    ZKFileInputStream stream(&handle, false);
    if (!handle.IsOpen() || !stream.IsOpen()) return false;
    const zk_uint64 fileSize = handle.GetSize();
    zk_uint64 headerSize = fileSize;
    if (m_backingKind == kBinderFile) {
        ZKKR::ZKTemporaryHeap scope;
        zk_uint8* head = static_cast<zk_uint8*>(ZKKR::TemporaryHeapAllocate(ZKBinder4Layout::kHeaderSize));
        if (head == nullptr || !stream.ReadExact(head, ZKBinder4Layout::kHeaderSize)) return false;
        headerSize = static_cast<zk_uint32>(ZKUT::LoadLittleEndian64(head + ZKBinder4Layout::kHeaderSizeOffset));
        if (!stream.Seek(0, kSeekBegin)) return false;
    }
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

void ZKBinder4FileDevice::Build(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize,
                                FileHandle* dataHandle) {
    ZKKR::ScopedLock lock(GetLock());
    const zk_uint8 flags = options != nullptr ? options->flags : 0;
    if (flags & BinderDeviceOptions::kBuildIndex)
        m_header.BuildIndex(m_backingKind == kMemory ? GetSystemHeapAllocator() : m_heap);

    if (m_backingKind == kMemory) {
        m_creater = new (std::align_val_t(alignof(MemoryOperatorCreater)), m_heap)
            MemoryOperatorCreater(m_heap, &m_key, memoryData, static_cast<zk_uint32>(memorySize));
    } else if (dataHandle != nullptr) {
        m_creater = new (std::align_val_t(alignof(RefFileStreamOperatorCreater)), m_heap)
            RefFileStreamOperatorCreater(m_heap, &m_key, m_dataPath, dataHandle);
    } else if (flags & BinderDeviceOptions::kKeepDataOpen) {
        m_creater = new (std::align_val_t(alignof(FileStreamOperatorCreater)), m_heap)
            FileStreamOperatorCreater(m_heap, &m_key, m_dataPath);
    } else {
        m_creater = new (std::align_val_t(alignof(FileOperatorCreater)), m_heap)
            FileOperatorCreater(m_heap, &m_key, m_dataPath);
    }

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
    ZKTX::ZKWString rewritten(path.size(), path.data(), path.GetEncoding(), ZKTX::GetStringSystemAllocator());
    ZKBinderDevicePath::ToBackslashes(rewritten);
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDevicePath::Split(rewritten, nullptr, rest, true)) return nullptr;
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
    if (!ZKBinderDevicePath::Split(path, nullptr, rest, true)) return false;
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
    if (path == nullptr) return false;
    ZKTX::ZKWString copy(path);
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
