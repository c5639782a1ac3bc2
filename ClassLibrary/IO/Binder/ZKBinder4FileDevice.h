// A BND4 binder mounted as a file device, and the image provider that builds one from a file.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"
#include "ClassLibrary/IO/Binder/ZKBinderOperatorCreater.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

struct BinderDeviceOptions;

namespace ZKKR {
class ZKThread;
}
namespace ZKIOD {
class ZKBinder4FileEnumeratorSPI;
}

namespace ZKIO {

class ZKBinder4DataReadTaskManager;

// Makes the operators of BND4 devices over a data source (see ZKBinderOperatorCreater.h); operators
// get the device's key bytes.
struct ZKBinder4OperatorTraits {
    typedef ZKBinder4Header Header;
    static ZKFileOperator* MakeOperator(const BinderDataSource& source, const ZKTX::ZKWString& path, ZKFileDevice* device,
                                        FileHandle* owner, ZKKR::ZKAllocator* heap, const ZKBinder4Header* header,
                                        const ZKUT::PODVector<zk_uint8>* key);
};

// Makes one BND4 binder look like a directory tree under its mount name: "mount:/dir/name" opens
// entry "dir\name" through a ZKBinder4FileOperator. The header block stays in memory for the
// device's life (read once, with one read of its size, for the path constructor) and is checked
// against its length by the header view before any look-up; a block that cannot be read or is
// refused leaves a device that serves nothing. Entry bytes are read by the operators, from the
// source one operator creater (chosen at construction) gives them. A worker thread serves the
// asynchronous reads from construction to destruction. CreateOperator, GetMediaType,
// GetNativeLocation and ContainsPath take no lock and may run on several threads at once.
class ZKBinder4FileDevice : public ZKFileDevice, public ZKBinderOperatorCreaterFamily<ZKBinder4OperatorTraits> {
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

    // Null when the binder does not hold the path (or the path has no ':'); panics
    // "m_pOperatorCreater is NULL..." without a creater.
    ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                   ZKKR::ZKAllocator* heap, bool temporary) override;
    ZKFileEnumeratorSPI* GetEnumeratorSPI() override;
    // 0 for memory backings, else the data file's. Panics "m_pOperatorCreater is not
    // Initialized..." without a creater.
    zk_int32 GetMediaType(const ZKTX::ZKWString& path, bool usePatch) override;
    // The data file and the entry's data offset in it (through the file's own native location
    // when its device names one); false for an unknown entry or a memory backing.
    bool GetNativeLocation(const ZKTX::ZKWString& path, ZKTX::ZKWString& nativePath, zk_uint64& offset) override;

    bool ContainsPath(const zk_wchar* path) const;
    // Null when the manager could not be made.
    ZKBinder4DataReadTaskManager* GetDataReadTaskManager() const { return m_taskManager; }

    ZKKR::ZKAllocator* GetHeap() const { return m_heap; }
    zk_uint32 GetBackingKind() const { return m_backingKind; }
    const ZKBinder4Header& GetHeader() const { return m_header; }
    const ZKUT::PODVector<zk_uint8>& GetKey() const { return m_key; }
    const ZKTX::ZKWString& GetDataPath() const { return m_dataPath; }
    bool HasWorker() const { return m_thread != nullptr; }

protected:
    // For devices derived from this one: replaces the creater (deleting the old one); null leaves
    // the device without one.
    void ReplaceOperatorCreater(OperatorCreaterBase* creater);

private:
    // What every constructor does first: the fields, and the view over a header block in memory.
    struct FieldsTag {};
    ZKBinder4FileDevice(FieldsTag, const BinderDeviceOptions* options, zk_uint32 kind, const void* header,
                        zk_size_t headerSize, const zk_wchar* dataPath);
    // The fields before anything is read.
    void InitFields(const BinderDeviceOptions* options, zk_uint32 kind);
    // The rest of every constructor, under the device lock: index, creater, enumerator, worker, key.
    void Build(const BinderDeviceOptions* options, const void* memoryData, zk_size_t memorySize, FileHandle* dataHandle);

    ZKKR::ZKAllocator* m_heap;
    zk_uint32 m_backingKind;
    ZKBinder4Header m_header;
    zk_uint8* m_headerBlock;  // owned for kinds 1 and 3
    zk_size_t m_headerBlockSize;
    OperatorCreaterBase* m_creater;
    ZKBinder4DataReadTaskManager* m_taskManager;
    ZKKR::ZKThread* m_thread;
    ZKUT::PODVector<zk_uint8> m_key;
    ZKIOD::ZKBinder4FileEnumeratorSPI* m_enumerator;
    ZKTX::ZKWString m_dataPath;
};

}  // namespace ZKIO
