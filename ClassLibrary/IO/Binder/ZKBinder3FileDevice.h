// A BND3 binder mounted as a file device.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderFileDeviceBase.h"

struct BinderDeviceOptions;

namespace ZKIOD {
class ZKBinder3FileEnumeratorSPI;
}

namespace ZKIO {

// The BND3 generation of binder devices (see ZKBinderOperatorCreater.h, ZKBinderFileDeviceBase.h):
// operators take no key bytes, the device takes a reference for each operator it makes, and rooted
// names keep their leading separator.
struct ZKBinder3OperatorTraits {
    typedef ZKBinder3Header Header;
    typedef ZKIOD::ZKBinder3FileEnumeratorSPI Enumerator;
    static constexpr const char* kSourceFile = "ZKBinder3FileDevice";
    static constexpr bool kReferencePerOperator = true;
    static bool DropsLeadingSeparator(const ZKBinder3Header& header) { return !header.NamesAreRooted(); }
    static ZKFileOperator* MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path, ZKFileDevice* device,
                                        FileHandle* owner, ZKKR::ZKAllocator* heap, const ZKBinder3Header* header,
                                        const ZKUT::PODVector<zk_uint8>* key);
};
extern template class ZKBinderFileDeviceBase<ZKBinder3OperatorTraits>;

// Makes one BND3 binder look like a directory tree under its mount name (ZKBinderFileDeviceBase).
// A ".bnd3fat" index beside the binder is loaded (and checked) instead of built when there is one.
// Each operator holds a reference on the device, so an owned device outlives its operators. No
// worker thread and no key bytes.
class ZKBinder3FileDevice : public ZKBinderFileDeviceBase<ZKBinder3OperatorTraits> {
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

    const ZKTX::ZKWString& GetIndexPath() const { return m_indexPath; }

private:
    // The rest of every constructor, under the device lock: index, creater, enumerator.
    void Build(const BinderDeviceOptions* options, const void* index, const void* memoryData, zk_size_t memorySize,
               FileHandle* dataHandle);

    ZKTX::ZKWString m_indexPath;  // the path constructor's ".bnd3fat"; empty otherwise
};

}  // namespace ZKIO
