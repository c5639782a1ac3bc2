// A BND4 binder mounted as a file device, and the image provider that builds one from a file.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderFileDeviceBase.h"

struct BinderDeviceOptions;

namespace ZKKR {
class ZKThread;
}
namespace ZKIOD {
class ZKBinder4FileEnumeratorSPI;
}

namespace ZKIO {

class ZKBinder4DataReadTaskManager;

// The BND4 generation of binder devices (see ZKBinderOperatorCreater.h, ZKBinderFileDeviceBase.h):
// operators get the device's key bytes and take their device reference themselves.
struct ZKBinder4OperatorTraits {
    typedef ZKBinder4Header Header;
    typedef ZKIOD::ZKBinder4FileEnumeratorSPI Enumerator;
    static constexpr const char* kSourceFile = "ZKBinder4FileDevice";
    static constexpr bool kReferencePerOperator = false;
    static bool DropsLeadingSeparator(const ZKBinder4Header&) { return true; }
    static ZKFileOperator* MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path, ZKFileDevice* device,
                                        FileHandle* owner, ZKKR::ZKAllocator* heap, const ZKBinder4Header* header,
                                        const ZKUT::PODVector<zk_uint8>* key);
};
extern template class ZKBinderFileDeviceBase<ZKBinder4OperatorTraits>;

// Makes one BND4 binder look like a directory tree under its mount name (ZKBinderFileDeviceBase),
// handing its key bytes to every operator. A worker thread serves the asynchronous reads from
// construction to destruction. GetNativeLocation takes no lock either.
class ZKBinder4FileDevice : public ZKBinderFileDeviceBase<ZKBinder4OperatorTraits> {
public:
    // The memory forms take each block's length: the header view checks the block against it and
    // operators never read past the data block.
    // Header and data in one block.
    ZKBinder4FileDevice(const void* binder, zk_size_t binderSize, const BinderDeviceOptions* options);
    // Data offsets count from the data block's start.
    ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const void* data, zk_size_t dataSize,
                        const BinderDeviceOptions* options);
    ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath,
                        const BinderDeviceOptions* options);
    // Over the caller's open data file handle, which must outlive the device.
    ZKBinder4FileDevice(const void* header, zk_size_t headerSize, const zk_wchar* dataPath, FileHandle* dataHandle,
                        const BinderDeviceOptions* options);
    // A one-file binder, or a ".bhd" header file (compared without case) with its ".bdt" beside it.
    ZKBinder4FileDevice(const zk_wchar* binderPath, const BinderDeviceOptions* options);
    // Stops and joins the worker, then frees what the device owns.
    ~ZKBinder4FileDevice() override;

    // The data file and the entry's data offset in it (through the file's own native location
    // when its device names one); false for an unknown entry or a memory backing.
    bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset) override;

    // Null when the manager could not be made.
    ZKBinder4DataReadTaskManager* GetDataReadTaskManager() const { return m_taskManager; }

    const ZKUT::PODVector<zk_uint8>& GetKey() const { return m_key; }
    bool HasWorker() const { return m_thread != nullptr; }

private:
    // The rest of every constructor, under the device lock: index, creater, enumerator, worker, key.
    void Build(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize, FileHandle* dataHandle);

    ZKBinder4DataReadTaskManager* m_taskManager;
    ZKKR::ZKThread* m_thread;
    ZKUT::PODVector<zk_uint8> m_key;
};

}  // namespace ZKIO
