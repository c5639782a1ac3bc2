/*
 * Mounts a BND3 binder held in memory, in a file, or as a header with separate data. Each
 * constructor tells the base class where the header comes from, and the path form then reads the
 * file itself. Build finishes the device by attaching a path index, if one is asked for, and
 * making the creater and enumerator. MakeOperator turns a path into an operator over whichever
 * data source the binder has.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3FileDevice.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileEnumeratorSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileOperator.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/Binder/ZKBinderFileDeviceBaseImpl.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKIO {

// Pairs with the extern template declaration in the header: the base class's members are compiled
// here once, and other sources that use them link to this copy.
template class ZKBinderFileDeviceBase<ZKBinder3OperatorTraits>;

namespace ZKBinder3FileDeviceDetail {

// A one-file binder's header ends where record 0's data begins ("BHF3": the whole file); a binder
// without records cannot tell, and gives 0.
zk_uint64 HeaderEndsAtRecordZero(ZKFileInputStream& stream, zk_uint64) {
    // The second argument is unused; it is there to fit the callback that ReadBinderFile takes.
    return ZKBinder3Header::GetBinder3HeaderSize(&stream);
}

}  // namespace ZKBinder3FileDeviceDetail

// Memory wins over a handle, and a handle over a path. A source with neither memory nor handle
// must carry a dataPath, since the last line dereferences it. The key bytes are ignored.
ZKFileOperator* ZKBinder3OperatorTraits::MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path,
                                                      ZKFileDevice* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                                                      const ZKBinder3Header* header, const ZKUT::PODVector<zk_uint8>*) {
    void* block = ZKKR::HeapNew(sizeof(ZKBinder3FileOperator), alignof(ZKBinder3FileOperator), heap);
    if (block == nullptr) return nullptr;
    if (source.memory != nullptr) return ::new (block) ZKBinder3FileOperator(path, device, owner, header, source.memory, heap);
    if (source.handle != nullptr) return ::new (block) ZKBinder3FileOperator(path, device, owner, header, source.handle, heap);
    return ::new (block) ZKBinder3FileOperator(path, device, owner, header, *source.dataPath, heap);
}

// ---- Construction ----------------------------------------------------------------------------

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options,
                                         const void* index)
    : ZKBinderFileDeviceBase(options, kMemoryBinder, binder, binderSize, nullptr), m_indexPath(m_heap) {
    // Header and data share one block, so the whole binder is passed again as the data.
    Build(options, index, binder, binderSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const void* data,
                                         zk_size_t dataSize, const BinderDeviceOptions* options, const void* index)
    : ZKBinderFileDeviceBase(options, kMemory, header, headerSize, nullptr), m_indexPath(m_heap) {
    Build(options, index, data, dataSize, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         const BinderDeviceOptions* options, const void* index)
    : ZKBinderFileDeviceBase(options, kMemoryHeader, header, headerSize, dataPath), m_indexPath(m_heap) {
    Build(options, index, nullptr, 0, nullptr);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                                         FileHandle* dataHandle, const BinderDeviceOptions* options, const void* index)
    : ZKBinderFileDeviceBase(options, kMemoryHeader, header, headerSize, dataPath), m_indexPath(m_heap) {
    Build(options, index, nullptr, 0, dataHandle);
}

ZKBinder3FileDevice::ZKBinder3FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options,
                                         const void* index, ZKKR::ZKAllocator* cacheHeap)
    : ZKBinderFileDeviceBase(options, kBinderFile, nullptr, 0, nullptr), m_indexPath(m_heap) {
    ZKBinderDeviceSupport::BinderFileParts parts;
    ReadBinderFile(ZKTX::ZKWString(binderPath != nullptr ? binderPath : u""), parts,
                   &ZKBinder3FileDeviceDetail::HeaderEndsAtRecordZero, cacheHeap);
    // Set before Build, which looks at m_indexPath. No separator is added, so the directory brings
    // its own: "data\" and "chr" give "data\chr.bnd3fat".
    m_indexPath.assign(parts.directory);
    m_indexPath.append(parts.baseName);
    m_indexPath.append(u".bnd3fat");
    Build(options, index, nullptr, 0, nullptr);
}

// An index is attached when the options carry kBuildIndex: the caller's image first, else the file
// at m_indexPath, else one that SetIndex(nullptr) builds. The creater and enumerator are made in
// either case.
void ZKBinder3FileDevice::Build(const BinderDeviceOptions* options, const void* index, const void* memoryData,
                                zk_size_t memorySize, FileHandle* dataHandle) {
    ZKKR::ScopedLock lock(GetLock());
    if (options != nullptr && (options->flags & BinderDeviceOptions::kBuildIndex)) {
        bool attached = false;
        // A given image that is refused goes straight to building; the index file is not tried
        // then.
        if (index != nullptr) {
            attached = m_header.SetIndex(index);
        } else if (!m_indexPath.empty()) {
            // The loaded image is checked before it is used; a bad one is dropped for a built index.
            const FileHandle indexFile(m_indexPath.c_str(), nullptr);
            // Opening the file first tells a missing index, which passes silently, from a refused
            // one, which is traced.
            if (indexFile.IsOpen()) {
                attached = m_header.LoadIndexFile(m_indexPath.c_str());
                if (!attached) ZKKR::Trace("ZKBinder3FileDevice: the index file is refused; building one\n");
            }
        }
        if (!attached) m_header.SetIndex(nullptr);
    }
    MakeCreaterAndEnumerator(options, memoryData, memorySize, dataHandle, nullptr);
}

ZKBinder3FileDevice::~ZKBinder3FileDevice() {}

}  // namespace ZKIO
