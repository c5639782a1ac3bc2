// A BND3 binder mounted as a file device.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderOperatorCreater.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

struct BinderDeviceOptions;

namespace ZKIOD {
class ZKBinder3FileEnumeratorSPI;
}

namespace ZKIO {

// Makes the operators of BND3 devices over a data source (see ZKBinderOperatorCreater.h); BND3
// operators take no key bytes.
struct ZKBinder3OperatorTraits {
    typedef ZKBinder3Header Header;
    static ZKFileOperator* MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path, ZKFileDevice* device,
                                        FileHandle* owner, ZKKR::ZKAllocator* heap, const ZKBinder3Header* header,
                                        const ZKUT::PODVector<zk_uint8>* key);
};

// Makes one BND3 binder look like a directory tree under its mount name, as ZKBinder4FileDevice
// does for BND4: the header block stays in memory (checked by the view against its length), a
// ".bnd3fat" index beside the binder is loaded (and checked) instead of built when there is one,
// and entry bytes are read by ZKBinder3FileOperator from the source its creater gives it. Each
// operator holds a reference on the device, so an owned device outlives its operators. A block
// that cannot be read or is refused leaves a device that serves nothing. No worker thread and no
// key bytes. CreateOperator, GetMediaType and ContainsPath take no lock.
class ZKBinder3FileDevice : public ZKFileDevice, public ZKBinderOperatorCreaterFamily<ZKBinder3OperatorTraits> {
public:
    // The memory forms take each block's length (the view checks the header block against it).
    // index: a prebuilt path index image to attach (not owned), or null.
    ZKBinder3FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options, const void* index);
    ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const void* data, zk_size_t dataSize,
                        const BinderDeviceOptions* options, const void* index);
    ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                        const BinderDeviceOptions* options, const void* index);
    ZKBinder3FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath, FileHandle* dataHandle,
                        const BinderDeviceOptions* options, const void* index);
    // A one-file binder, or a ".bhd" header file (compared without case) with its ".bdt" beside it;
    // "<directory><base name>.bnd3fat" is the index file. cacheHeap: the view's query-cache heap.
    ZKBinder3FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options, const void* index,
                        ZKKR::ZKAllocator* cacheHeap);
    ~ZKBinder3FileDevice() override;

    ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                   ZKKR::ZKAllocator* heap, bool temporary) override;
    ZKFileEnumeratorSPI* GetEnumeratorSPI() override;
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;

    bool ContainsPath(const zk_wchar* path) const;

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint32 GetBackingKind() const { return m_backingKind; }
    const ZKBinder3Header& GetHeader() const { return m_header; }
    const ZKTX::ZKWString& GetIndexPath() const { return m_indexPath; }

protected:
    // For devices derived from this one: replaces the creater (deleting the old one).
    void ReplaceOperatorCreater(OperatorCreaterBase* creater);

private:
    // What every constructor does first: the fields, and the view over a header block in memory.
    struct FieldsTag {};
    ZKBinder3FileDevice(FieldsTag, const BinderDeviceOptions* options, zk_uint32 kind, const void* header,
                        zk_size_t headerSize, const zk_wchar* dataPath);
    void InitFields(const BinderDeviceOptions* options, zk_uint32 kind);
    // The rest of every constructor, under the device lock: index, creater, enumerator.
    void Build(const BinderDeviceOptions* options, const void* index, const void* memoryData, zk_size_t memorySize,
               FileHandle* dataHandle);

    ZKKR::ZKAllocator* m_heap;
    zk_uint32 m_backingKind;
    ZKBinder3Header m_header;
    zk_uint8* m_headerBlock;  // owned for kinds 1 and 3
    zk_size_t m_headerBlockSize;
    OperatorCreaterBase* m_creater;
    ZKIOD::ZKBinder3FileEnumeratorSPI* m_enumerator;
    // Kept for the creater of the path constructor and the index file; not part of the device's
    // shape otherwise.
    ZKTX::ZKWString m_dataPath;
    ZKTX::ZKWString m_indexPath;
};

}  // namespace ZKIO
