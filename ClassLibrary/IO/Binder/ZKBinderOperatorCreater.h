// The operator creaters of the binder devices: each makes the device's file operators over one kind
// of data source, chosen once when the device is built.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"

namespace ZKIO {

class ZKFileDevice;

// Where an operator reads the archive's bytes: a memory block (with a stream over it), the data
// file's path (each operator opens it), or an open handle shared by the operators. One is set.
struct BinderDataSource {
    const void* block = nullptr;
    zk_uint32 blockSize = 0;
    ZKMemoryInputStream* memory = nullptr;
    const ZKTX::ZKWString* dataPath = nullptr;
    FileHandle* handle = nullptr;
};

// One family of creaters per binder generation. Traits names the header view (Header) and makes
// the generation's operator over a source:
//   static ZKFileOperator* MakeOperator(const BinderDataSource&, const ZKTX::ZKWString& path,
//       ZKFileDevice*, FileHandle* owner, ZKKR::ZKAllocator* heap, const Header*,
//       const ZKUT::PODVector<zk_uint8>* key);
// key: the device's key bytes, or null for a generation without any. Each creater fills the data
// source once, at construction; Create hands it to every operator.
template <class Traits>
class ZKBinderOperatorCreaterBase {
public:
    typedef typename Traits::Header Header;

    explicit ZKBinderOperatorCreaterBase(const ZKUT::PODVector<zk_uint8>* key) : m_key(key) {}
    virtual ~ZKBinderOperatorCreaterBase() {}
    ZKBinderOperatorCreaterBase(const ZKBinderOperatorCreaterBase&) = delete;
    ZKBinderOperatorCreaterBase& operator=(const ZKBinderOperatorCreaterBase&) = delete;

    // A new operator on heap over the creater's source, or null when the heap is exhausted.
    virtual ZKFileOperator* Create(const ZKTX::ZKWString& path, ZKFileDevice* device, FileHandle* owner,
                                   ZKKR::ZKAllocator* heap, const Header* header) {
        return Traits::MakeOperator(m_source, path, device, owner, heap, header, m_key);
    }

protected:
    const ZKUT::PODVector<zk_uint8>* m_key;
    BinderDataSource m_source;
};

// Over a data block in memory (media type: fixed disk, answered by the device).
template <class Traits>
class ZKBinderMemoryOperatorCreater : public ZKBinderOperatorCreaterBase<Traits> {
public:
    ZKBinderMemoryOperatorCreater(const ZKUT::PODVector<zk_uint8>* key, const void* block, zk_uint32 size)
        : ZKBinderOperatorCreaterBase<Traits>(key), m_stream(block, size) {
        this->m_source.block = block;
        this->m_source.blockSize = size;
        this->m_source.memory = &m_stream;
    }

private:
    ZKMemoryInputStream m_stream;
};

// Over the data file's path, which each operator opens for itself.
template <class Traits>
class ZKBinderFileOperatorCreater : public ZKBinderOperatorCreaterBase<Traits> {
public:
    ZKBinderFileOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                const ZKTX::ZKWString& dataPath)
        : ZKBinderOperatorCreaterBase<Traits>(key),
          m_dataPath(dataPath.size(), dataPath.data(), dataPath.GetEncoding(), heap) {
        this->m_source.dataPath = &m_dataPath;
    }
    // The data file's storage.
    virtual zk_int32 GetMediaType(const ZKTX::ZKWString&, bool usePatch) {
        return GetFileMediaType(m_dataPath.c_str(), usePatch);
    }

protected:
    ZKTX::ZKWString m_dataPath;
};

// Opens the data file once, at construction, and shares the handle between operators. A data file
// that is not there yet is not shared: each operator then opens the data path itself, so a device
// built before its data file exists serves the entries once the file appears.
template <class Traits>
class ZKBinderFileStreamOperatorCreater : public ZKBinderFileOperatorCreater<Traits> {
public:
    ZKBinderFileStreamOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                      const ZKTX::ZKWString& dataPath)
        : ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath),
          m_handle(this->m_dataPath.c_str(), heap),
          m_stream(&m_handle, false) {
        if (m_handle.IsOpen()) this->m_source.handle = &m_handle;
    }
    ~ZKBinderFileStreamOperatorCreater() override {
        m_stream.Close();
        m_handle.Close();
    }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override {
        return GetFileMediaType(this->m_dataPath.c_str(), m_handle.HasPatchOperator());
    }

private:
    FileHandle m_handle;
    ZKFileInputStream m_stream;
};

// Reads through a file handle the caller keeps open for the device's life.
template <class Traits>
class ZKBinderRefFileStreamOperatorCreater : public ZKBinderFileOperatorCreater<Traits> {
public:
    ZKBinderRefFileStreamOperatorCreater(ZKKR::ZKAllocator* heap, const ZKUT::PODVector<zk_uint8>* key,
                                         const ZKTX::ZKWString& dataPath, FileHandle* handle)
        : ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath) {
        this->m_source.handle = handle;
    }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override {
        return this->m_source.handle != nullptr ? this->m_source.handle->GetMediaType() : kFileMediaUnknown;
    }
};

// The names a device of the generation gives its creaters and backing kinds (derive from it).
template <class Traits>
struct ZKBinderOperatorCreaterFamily {
    // Where the header block and the data live.
    enum BackingKind : zk_uint32 {
        kMemory = 0,        // header (and data) blocks given by the caller
        kBinderFile = 1,    // one file holds header and data
        kMemoryBinder = 2,  // one block given by the caller holds header and data (BND3)
        kHeaderFile = 3,    // a ".bhd" header file beside its ".bdt" data file
        kMemoryHeader = 4,  // header block given by the caller, data in a named file
    };
    typedef ZKBinderOperatorCreaterBase<Traits> OperatorCreaterBase;
    typedef ZKBinderMemoryOperatorCreater<Traits> MemoryOperatorCreater;
    typedef ZKBinderFileOperatorCreater<Traits> FileOperatorCreater;
    typedef ZKBinderFileStreamOperatorCreater<Traits> FileStreamOperatorCreater;
    typedef ZKBinderRefFileStreamOperatorCreater<Traits> RefFileStreamOperatorCreater;
};

// The creater a device's constructor chooses, on heap: over the memory block for a memory backing,
// else over the caller's handle when given, else sharing one open handle when keepOpen, else
// letting each operator open the data path.
template <class Traits>
ZKBinderOperatorCreaterBase<Traits>* MakeBinderOperatorCreater(ZKKR::ZKAllocator* heap,
                                                               const ZKUT::PODVector<zk_uint8>* key, bool memory,
                                                               const void* block, zk_size_t blockSize,
                                                               FileHandle* handle, bool keepOpen,
                                                               const ZKTX::ZKWString& dataPath) {
    if (memory)
        return new (std::align_val_t(alignof(ZKBinderMemoryOperatorCreater<Traits>)), heap)
            ZKBinderMemoryOperatorCreater<Traits>(key, block, static_cast<zk_uint32>(blockSize));
    if (handle != nullptr)
        return new (std::align_val_t(alignof(ZKBinderRefFileStreamOperatorCreater<Traits>)), heap)
            ZKBinderRefFileStreamOperatorCreater<Traits>(heap, key, dataPath, handle);
    if (keepOpen)
        return new (std::align_val_t(alignof(ZKBinderFileStreamOperatorCreater<Traits>)), heap)
            ZKBinderFileStreamOperatorCreater<Traits>(heap, key, dataPath);
    return new (std::align_val_t(alignof(ZKBinderFileOperatorCreater<Traits>)), heap)
        ZKBinderFileOperatorCreater<Traits>(heap, key, dataPath);
}

}  // namespace ZKIO
