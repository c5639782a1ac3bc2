// The member definitions of ZKBinderFileDeviceBase, for the two device sources that instantiate it.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/Binder/ZKBinderFileDeviceBase.h"

namespace ZKIO {

template <class Traits>
ZKBinderFileDeviceBase<Traits>::ZKBinderFileDeviceBase(const BinderDeviceOptions* options, zk_uint32 kind,
                                                       const void* header, zk_size_t headerSize,
                                                       const zk_wchar* dataPath)
    : m_heap(options != nullptr && options->heap != nullptr ? options->heap : GetSystemHeapAllocator()),
      m_backingKind(kind),
      m_headerBlock(nullptr),
      m_headerBlockSize(0),
      m_creater(nullptr),
      m_enumerator(nullptr),
      m_dataPath(m_heap) {
    if (dataPath != nullptr) m_dataPath.assign(dataPath);
    if (header != nullptr) m_header.Open(header, headerSize, false, m_heap);
}

template <class Traits>
ZKBinderFileDeviceBase<Traits>::~ZKBinderFileDeviceBase() {
    ZKKR::DeleteObject(m_enumerator, m_heap);
    ZKKR::DeleteObject(m_creater, m_heap);
    m_header.Close();
    if (m_headerBlock != nullptr) m_heap->Free(m_headerBlock);
}

template <class Traits>
void ZKBinderFileDeviceBase<Traits>::ReadBinderFile(const ZKTX::ZKWString& path,
                                                    ZKBinderDeviceSupport::BinderFileParts& parts,
                                                    ZKBinderDeviceSupport::HeaderSizeOf oneFile,
                                                    ZKKR::ZKAllocator* cacheHeap) {
    ZKBinderDeviceSupport::SplitBinderFilePath(path, parts);
    m_backingKind = parts.isHeaderFile ? this->kHeaderFile : this->kBinderFile;
    m_dataPath.assign(parts.dataPath);
    m_headerBlock = ZKBinderDeviceSupport::ReadHeaderBlock(
        path, m_heap, parts.isHeaderFile ? &ZKBinderDeviceSupport::WholeFileIsHeader : oneFile, m_headerBlockSize);
    const zk_int32 result =
        m_headerBlock != nullptr ? m_header.Open(m_headerBlock, m_headerBlockSize, false, cacheHeap) : 0;
    if (m_headerBlock == nullptr || result != 0)
        ZKBinderDeviceSupport::TraceUnservable(Traits::kSourceFile, path, m_headerBlock != nullptr, result);
}

template <class Traits>
void ZKBinderFileDeviceBase<Traits>::MakeCreaterAndEnumerator(const BinderDeviceOptions* options,
                                                              const void* memoryData, zk_size_t memorySize,
                                                              FileHandle* dataHandle,
                                                              const ZKUT::PODVector<zk_uint8>* key) {
    const bool keepOpen = options != nullptr && (options->flags & BinderDeviceOptions::kKeepDataOpen) != 0;
    m_creater = MakeBinderOperatorCreater<Traits>(m_heap, key, IsMemoryBacked(), memoryData, memorySize, dataHandle,
                                                  keepOpen, m_dataPath);
    ZKKR::DeleteObject(m_enumerator, m_heap);
    m_enumerator = new (std::align_val_t(alignof(Enumerator)), m_heap) Enumerator(&m_header);
}

template <class Traits>
void ZKBinderFileDeviceBase<Traits>::ReplaceOperatorCreater(CreaterBase* creater) {
    ZKKR::DeleteObject(m_creater, m_heap);
    m_creater = creater;
}

template <class Traits>
ZKFileOperator* ZKBinderFileDeviceBase<Traits>::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*,
                                                               FileHandle* owner, ZKKR::ZKAllocator* heap, bool) {
    if (heap == nullptr) heap = m_heap;
    ZKTX::ZKWString rewritten(ZKTX::GetStringSystemAllocator());
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    if (!ZKBinderDeviceSupport::OperatorPath(path, rewritten, rest, Traits::DropsLeadingSeparator(m_header)))
        return nullptr;
    if (!m_header.Exists(rest.c_str())) return nullptr;
    if (m_creater == nullptr) ZKKR::Panic(Traits::kSourceFile, __LINE__, "m_pOperatorCreater is NULL...");
    ZKFileOperator* op = m_creater->Create(rewritten, this, owner, heap, &m_header);
    // Such an operator gives this reference back in its destructor.
    if (Traits::kReferencePerOperator && op != nullptr) AddRef();
    return op;
}

template <class Traits>
ZKFileEnumeratorSPI* ZKBinderFileDeviceBase<Traits>::GetEnumeratorSPI() {
    return m_enumerator;
}

template <class Traits>
zk_int32 ZKBinderFileDeviceBase<Traits>::GetMediaType(const ZKTX::ZKWString& path, bool usePatch) {
    if (m_creater == nullptr) ZKKR::Panic(Traits::kSourceFile, __LINE__, "m_pOperatorCreater is not Initialized...");
    if (IsMemoryBacked()) return kFileMediaFixedDisk;
    auto* creater = dynamic_cast<ZKBinderFileOperatorCreater<Traits>*>(m_creater);
    return creater != nullptr ? creater->GetMediaType(path, usePatch) : kFileMediaUnknown;
}

template <class Traits>
bool ZKBinderFileDeviceBase<Traits>::ContainsPath(const zk_wchar* path) const {
    ZKTX::ZKWString rest(ZKTX::GetStringSystemAllocator());
    return ZKBinderDeviceSupport::ContainedPath(path, rest) && m_header.Exists(rest.c_str());
}

}  // namespace ZKIO
