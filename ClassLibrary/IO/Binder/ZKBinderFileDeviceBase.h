// What the BND4 and BND3 file devices share: the header view over a block they keep, the operator
// creater and enumerator they own, and the device operations that only look names up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinderDeviceSupport.h"
#include "ClassLibrary/IO/Binder/ZKBinderOperatorCreater.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

struct BinderDeviceOptions;

namespace ZKIO {

// A binder mounted as a directory tree under its mount name: "mount:/dir/name" opens entry
// "dir\name". The header block stays in memory for the device's life and is checked against its
// length by the header view before any look-up; a block that cannot be read or is refused leaves
// a device that serves nothing (with a log line). Entry bytes are read by the operators from the
// source the creater chosen at construction gives them. CreateOperator, GetMediaType and
// ContainsPath take no lock and may run on several threads at once. Traits (one per generation)
// adds to the creaters' traits: Enumerator (the listing provider over the header view),
// kSourceFile (the source its panics name), DropsLeadingSeparator(header) and
// kReferencePerOperator (the device, not the operator, takes each operator's reference).
// Instantiated for the two generations only (in their device sources).
template <class Traits>
class ZKBinderFileDeviceBase : public ZKFileDevice, public ZKBinderOperatorCreaterFamily<Traits> {
public:
    typedef typename Traits::Header Header;
    typedef typename Traits::Enumerator Enumerator;
    typedef ZKBinderOperatorCreaterBase<Traits> CreaterBase;

    // Frees the enumerator, the creater and an owned header block; closes the view.
    ~ZKBinderFileDeviceBase() override;

    // Null when the binder does not hold the path (or the path has no ':'); panics
    // "m_pOperatorCreater is NULL..." without a creater. The operator's path is the caller's with
    // every '/' rewritten to '\'.
    ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                   ZKKR::ZKAllocator* heap, bool temporary) override;
    ZKFileEnumeratorSPI* GetEnumeratorSPI() override;
    // 0 for memory backings, else the data file's. Panics "m_pOperatorCreater is not
    // Initialized..." without a creater.
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;
    // Whether the binder holds the path; false for a path without ':'.
    bool ContainsPath(const zk_wchar* path) const;

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint32 GetBackingKind() const { return m_backingKind; }
    const Header& GetHeader() const { return m_header; }
    const ZKTX::ZKWString& GetDataPath() const { return m_dataPath; }

protected:
    // The fields, and the view over a header block in memory (null: none yet).
    ZKBinderFileDeviceBase(const BinderDeviceOptions* options, zk_uint32 kind, const void* header,
                           zk_size_t headerSize, const zk_wchar* dataPath);
    // The path constructor's reading: the kind and data path the binder path gives, the header
    // block (one-file binders sized by oneFile, header files whole), and the view over it with
    // the cache heap.
    void ReadBinderFile(const ZKTX::ZKWString& path, ZKBinderDeviceSupport::BinderFileParts& parts,
                        ZKBinderDeviceSupport::HeaderSizeOf oneFile, ZKKR::ZKAllocator* cacheHeap);
    // The creater the backing asks for, and the enumerator over the view.
    void MakeCreaterAndEnumerator(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize,
                                  FileHandle* dataHandle, const ZKUT::PODVector<zk_uint8>* key);
    // For devices derived from this one: replaces the creater (deleting the old one); null leaves
    // the device without one.
    void ReplaceOperatorCreater(CreaterBase* creater);
    bool IsMemoryBacked() const {
        return m_backingKind == this->kMemory || m_backingKind == this->kMemoryBinder;
    }

    ZKKR::ZKAllocator* m_heap;
    zk_uint32 m_backingKind;
    Header m_header;
    zk_uint8* m_headerBlock;  // owned for kinds 1 and 3
    zk_size_t m_headerBlockSize;
    CreaterBase* m_creater;
    Enumerator* m_enumerator;
    ZKTX::ZKWString m_dataPath;  // empty for memory backings
};

}  // namespace ZKIO
